// The key classes: one key text, its parts, and the condition built from it.
#include <gtest/gtest.h>

#include <functional>

#include "ImporterFixture.h"
#include "importers/RecordKeys.h"
#include "platform/Db.h"

namespace {

// RecInfoKubun, Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum,
// TokuNum_SyubetuCD, Kyori, TrackCD.
const QString kKey = QStringLiteral(
    "1"
    "2023"
    "1126"
    "05"
    "05"
    "08"
    "11"
    "000123"
    "2400"
    "11");

TEST(RecordKeys, TheCourseRecordKeyReadsItsTenParts) {
  clsKeyRC key;
  key.setStr(kKey);
  // The ten widths 1, 4, 4, 2, 2, 2, 2, 6, 4 and 2 sum to 29, so Year is characters 2 to 5, JyoCD
  // 10 and 11, Kyori 24 to 27 and TrackCD 28 and 29.
  ASSERT_EQ(kKey.size(), 29);
  EXPECT_EQ(key.ValueArray(), QVariantList({"1", "2023", "1126", "05", "05", "08", "11", "000123", "2400", "11"}));
  EXPECT_EQ(key.Year(), "2023");   // characters 2 to 5
  EXPECT_EQ(key.TrackCD(), "11");  // characters 28 and 29
  EXPECT_EQ(key.KYORI(), "2400");
  EXPECT_EQ(key.FieldArray(), QVariantList({"RecInfoKubun", "Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum",
                                            "TokuNum_SyubetuCD", "Kyori", "TrackCD"}));
  // Each part becomes [Field]='value', joined by AND in key order after one leading space.
  EXPECT_EQ(key.SQLWHEREString(),
            " WHERE [RecInfoKubun]='1' AND [Year]='2023' AND [MonthDay]='1126' AND [JyoCD]='05' AND [Kaiji]='05' "
            "AND [Nichiji]='08' AND [RaceNum]='11' AND [TokuNum_SyubetuCD]='000123' AND [Kyori]='2400' "
            "AND [TrackCD]='11'");
  // A key text that ends early gives what is there.
  key.setStr(kKey.left(25));
  // Cut to 25 characters, Kyori (24 to 27) keeps only characters 24 and 25, and TrackCD starts
  // past the end, so it reads empty.
  EXPECT_EQ(key.KYORI(), "24");
  EXPECT_EQ(key.TrackCD(), "");
}

TEST(RecordKeys, SettingAPartOverwritesItsPlaceAndNothingElse) {
  const struct {
    const char* value;
    QString expected;
  } cases[] = {
      {"9", kKey.left(9) + "9" + kKey.mid(10)},     // position 10 only
      {"987", kKey.left(9) + "98" + kKey.mid(11)},  // positions 10 and 11 only
      {"", kKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    clsKeyRC key;
    key.setStr(kKey);
    // JyoCD is characters 10 and 11. "9" writes only position 10 and keeps the old 11. "987" is
    // cut to the two-character width. An empty value changes nothing.
    key.setJyoCD(QString::fromLatin1(c.value));
    EXPECT_EQ(key.str(), c.expected);
  }
  // The key text never grows.
  clsKeyRC key;
  // A 28-character key holds only the first character of TrackCD, so setting "99" writes position
  // 28 and the length stays 28.
  key.setStr(kKey.left(28));
  key.setTrackCD(QStringLiteral("99"));
  EXPECT_EQ(key.str(), kKey.left(27) + "9");
}

TEST(RecordKeys, OnAnEmptyKeyEveryPartIsEmptyAndEverySetFails) {
  clsKeyRC key;
  // With no key text, each of the ten parts reads as an empty string.
  for (const QVariant& v : key.ValueArray()) EXPECT_EQ(v, "");
  const std::function<void(const QString&)> setters[] = {
      [&](const QString& v) { key.setRecInfoKubun(v); }, [&](const QString& v) { key.setYear(v); },
      [&](const QString& v) { key.setMonthDay(v); },     [&](const QString& v) { key.setJyoCD(v); },
      [&](const QString& v) { key.setKaiji(v); },        [&](const QString& v) { key.setNichiji(v); },
      [&](const QString& v) { key.setRaceNum(v); },      [&](const QString& v) { key.setTokuNum_SyubetuCD(v); },
      [&](const QString& v) { key.setKYORI(v); },        [&](const QString& v) { key.setTrackCD(v); },
  };
  // Each setter must throw VbError with kInvalidCall. Reaching ADD_FAILURE means the setter
  // returned without throwing.
  for (const auto& set : setters) {
    try {
      set(QStringLiteral("1"));
      ADD_FAILURE() << "set on an empty key";
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), vberr::kInvalidCall);
    }
  }
  // None of the ten refused sets leaves any character in the key text.
  EXPECT_EQ(key.str(), "");
}

TEST(RecordKeys, ASingleQuoteIsDoubledInsideItsLiteral) {
  clsKeyUM horse;
  horse.setStr(QStringLiteral("20'9104321"));
  // The quote inside the horse number is doubled, so the value stays one SQL string literal.
  EXPECT_EQ(horse.SQLWHEREString(), " WHERE [KettoNum]='20''9104321'");
  clsKeyCH trainer;
  trainer.setStr(QStringLiteral("01234"));
  EXPECT_EQ(trainer.SQLWHEREString(), " WHERE [ChokyosiCode]='01234'");
  clsKeyRC record;
  record.setStr(kKey);
  // The six characters fill TokuNum_SyubetuCD exactly, so the doubled quote shows up in that
  // part's literal.
  record.setTokuNum_SyubetuCD(QStringLiteral("00'123"));
  EXPECT_TRUE(record.SQLWHEREString().contains(QStringLiteral("[TokuNum_SyubetuCD]='00''123'")));
}

class RecordKeysFromRows : public imptest::ImporterTest {};

TEST_F(RecordKeysFromRows, SetFromRSJoinsTheTenColumnsOfTheCurrentRow) {
  makeFiles({QStringLiteral("RECORD")});
  execute(QStringLiteral("RECORD"),
          QStringLiteral("INSERT INTO RECORD (RecInfoKubun, Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum, "
                         "TokuNum_SyubetuCD, Kyori, TrackCD) VALUES ('1', '2023', '1126', '05', '05', '08', '11', "
                         "'000123', '2400', '11')"));
  db::Connection conn;
  conn.open(store::tableFilePath(QStringLiteral("RECORD")));
  db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM RECORD"));
  clsKeyRC key;
  // SetFromRS reads the ten key columns by name from the current row and joins them in key order,
  // which gives back the same 29 characters.
  key.SetFromRS(rs);
  EXPECT_EQ(key.str(), kKey);
  db::TableCursor cursor(conn, QStringLiteral("RECORD"));
  ASSERT_TRUE(cursor.moveFirst());
  // Clearing the key first shows that the table cursor fills it in by itself.
  key.setStr(QString());
  key.SetFromRS(cursor);
  EXPECT_EQ(key.str(), kKey);

  // Without a current row, or a column of the key, it fails and keeps the
  // key text.
  rs.moveNext();
  // The table has one row, so after moveNext there is no current row.
  EXPECT_THROW(key.SetFromRS(rs), VbError);
  db::Recordset partial = conn.query(QStringLiteral("SELECT Year, MonthDay FROM RECORD"));
  // This query lacks eight of the ten key columns, so the read throws.
  EXPECT_THROW(key.SetFromRS(partial), VbError);
  EXPECT_EQ(key.str(), kKey);
  // A NULL column adds nothing.
  db::Recordset nulls =
      conn.query(QStringLiteral("SELECT RecInfoKubun, Year, MonthDay, JyoCD, Kaiji, Nichiji, "
                                "RaceNum, NULL AS TokuNum_SyubetuCD, Kyori, TrackCD FROM RECORD"));
  key.SetFromRS(nulls);
  // The NULL TokuNum_SyubetuCD adds no characters. The 23-character result drops characters 18 to
  // 23, and Kyori and TrackCD move six places left.
  EXPECT_EQ(key.str(), kKey.left(17) + kKey.mid(23));
}

}  // namespace

// Race-day changes, schedules, data-mining forecasts and course records.
#include <QRegularExpression>

#include "ImporterFixture.h"
#include "platform/Cp932.h"

using namespace imptest;

namespace {

// A HappyoTime field shared by the announcement records built below.
const Fields kHappyo{{"HappyoTime", "06010930"}};

// Puts the race id for day 0601, venue 05, race 11 in front of the given fields, so every record
// built here shares one race key.
QByteArray change(const QString& kind, const QString& dataKubun, const QString& makeDate, const Fields& fields) {
  return record(kind, dataKubun, makeDate,
                raceId(QStringLiteral("0601"), QStringLiteral("05"), QStringLiteral("11")) + fields);
}

// Every slot of a WH record: horse i + 1 with a weight that tells the record.
Fields weights(const QString& tag) {
  Fields out = kHappyo;
  for (int i = 1; i <= 18; ++i) {
    const QString item = QStringLiteral("BataijyuInfo%1.").arg(i);
    // For i = 7 the slot gets Umaban "07", Bamei tag + "7", BaTaijyu "407" and ZogenSa the tag's
    // first letter + "02".
    out.append({item + "Umaban", QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))});
    out.append({item + "Bamei", tag + QString::number(i)});
    out.append({item + "BaTaijyu", QStringLiteral("4%1").arg(i, 2, 10, QLatin1Char('0'))});
    out.append({item + "ZogenFugo", "+"});
    out.append({item + "ZogenSa", tag.left(1) + "02"});
  }
  return out;
}

class ChangeImportersTest : public ImporterTest {};

TEST_F(ChangeImportersTest, BodyWeightSlotsGoToTheirColumnsByPosition) {
  makeFiles({QStringLiteral("BATAIJYU")});
  // Slot 0 holds horse 18: the slot, not the horse number, picks the columns.
  Fields first = weights(QStringLiteral("A"));
  // Index 1 is BataijyuInfo1.Umaban, because index 0 holds the HappyoTime copied from kHappyo.
  first.replace(1, {"BataijyuInfo1.Umaban", "18"});
  import(QStringLiteral("WH"), {change(QStringLiteral("WH"), "1", "20240601", first)});
  QVariantMap row = rows(QStringLiteral("BATAIJYU")).at(0);
  EXPECT_EQ(row.value("Umaban1"), "18");
  EXPECT_EQ(row.value("BaTaijyu1"), "401");
  EXPECT_EQ(row.value("ZogenSa18"), "A02");
  EXPECT_EQ(row.value("Bamei18").toString().trimmed(), "A18");

  // An equal date replaces; every one of the 94 columns after the key is
  // written again, the slots left empty included.
  Fields second{{"HappyoTime", "06011000"}};
  second.append({QStringLiteral("BataijyuInfo1.BaTaijyu"), QStringLiteral("500")});
  import(QStringLiteral("WH"), {change(QStringLiteral("WH"), "2", "20240601", second)});
  const QVariantMap after = rows(QStringLiteral("BATAIJYU")).at(0);
  // Counts, over every column of the schema, the values that differ between the first import and
  // the second.
  int changed = 0;
  const store::TableSchema* t = store::schema(u"BATAIJYU");
  for (const store::Column& c : t->columns) changed += after.value(c.name) != row.value(c.name);
  EXPECT_EQ(changed, 94 - 2);  // all but RecordSpec and the equal MakeDate
  EXPECT_EQ(after.value("BaTaijyu1"), "500");
  // Umaban18 held "18" before; the second record carries only slot 1's weight, so the other slots
  // are written back as blanks.
  EXPECT_EQ(after.value("Umaban18"), "  ");
  EXPECT_EQ(after.value("HappyoTime"), "06011000");
  EXPECT_EQ(after.value("MakeDate"), "20240601");
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ChangeImportersTest, KeysOfOneRowPerAnnouncementAndDeletesOfExactlyThatRow) {
  makeFiles({QStringLiteral("TORIKESI_JYOGAI"), QStringLiteral("KISHU_CHANGE"), QStringLiteral("TENKO_BABA"),
             QStringLiteral("HASSOU_CHANGE"), QStringLiteral("COURSE_CHANGE")});
  // dataKubun "0" makes the record a delete; the reason code stays the same in every call.
  auto av = [](const char* dk, const char* umaban) {
    return change(QStringLiteral("AV"), dk, "20240601", kHappyo + Fields{{"Umaban", umaban}, {"JiyuKubun", "001"}});
  };
  auto jc = [](const char* dk, const char* time, const char* umaban) {
    return change(QStringLiteral("JC"), dk, "20240601",
                  Fields{{"HappyoTime", time}, {"Umaban", umaban}, {"AtoKisyuName", QStringLiteral("騎手　花子")}});
  };
  auto we = [](const char* dk, const char* henko) {
    return record(QStringLiteral("WE"), dk, "20240601",
                  Fields{{"Year", "2024"},
                         {"MonthDay", "0601"},
                         {"JyoCD", "05"},
                         {"Kaiji", "02"},
                         {"Nichiji", "03"},
                         {"HappyoTime", "06010930"},
                         {"HenkoID", henko},
                         {"AtoTenkoCD", "2"}});
  };
  import(QStringLiteral("AV"), {av("1", "03"), av("1", "07"), av("0", "03")});
  // Inserts for horses 03 and 07 and then a delete for 03 leave only 07, so the horse number is
  // part of the key.
  EXPECT_EQ(column(QStringLiteral("TORIKESI_JYOGAI"), QStringLiteral("Umaban")), QStringList{"07"});

  import(QStringLiteral("JC"), {jc("1", "06010930", "04"), jc("1", "06011015", "04"), jc("1", "06011015", "09")});
  // Two records share the announcement time 06011015 but differ in horse, and horse 04 appears at
  // two times, yet three rows result: time and horse together key a row.
  EXPECT_EQ(column(QStringLiteral("KISHU_CHANGE"), QStringLiteral("HappyoTime")),
            QStringList({"06010930", "06011015", "06011015"}));
  EXPECT_EQ(rows(QStringLiteral("KISHU_CHANGE")).at(0).value("AtoKisyuName").toString().trimmed(),
            QStringLiteral("騎手　花子"));
  import(QStringLiteral("JC"), {jc("0", "06011015", "04")});
  // The delete for horse 04 at 06011015 removes only that row; 04 at 06010930 and 09 stay.
  EXPECT_EQ(column(QStringLiteral("KISHU_CHANGE"), QStringLiteral("Umaban")), QStringList({"04", "09"}));

  import(QStringLiteral("WE"), {we("1", "1"), we("1", "2"), we("1", "3")});
  // Each HenkoID of the same day gives a row of its own.
  EXPECT_EQ(column(QStringLiteral("TENKO_BABA"), QStringLiteral("HenkoID")), QStringList({"1", "2", "3"}));
  import(QStringLiteral("WE"), {we("0", "2")});
  // Deleting HenkoID 2 leaves the other two rows in place.
  EXPECT_EQ(column(QStringLiteral("TENKO_BABA"), QStringLiteral("HenkoID")), QStringList({"1", "3"}));

  import(QStringLiteral("TC"), {change(QStringLiteral("TC"), "1", "20240601",
                                       kHappyo + Fields{{"AtoHassoTime", "1540"},
                                                        { "MaeHassoTime",
                                                          "1525" }})});
  EXPECT_EQ(column(QStringLiteral("HASSOU_CHANGE"), QStringLiteral("AtoHassoTime")), QStringList{"1540"});
  import(QStringLiteral("CC"), {change(QStringLiteral("CC"), "1", "20240601", kHappyo + Fields{{
                                                                                "JiyuKubun",
                                                                                "2"
                                                                              }}),
                                change(QStringLiteral("CC"), "0", "20240602", {})});
  // The CC delete carries no HappyoTime and a later MakeDate, yet the table ends empty, so it
  // reaches the row inserted just before it.
  EXPECT_EQ(count(QStringLiteral("COURSE_CHANGE")), 0);
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ChangeImportersTest, AFailedInsertIsLoggedOnlyWhereItsImporterSaysSoAndTheUpdateAfterItIs) {
  // An insert refused for another reason than its key: the update runs
  // next, finds no row, and that failure is logged. The change notices and
  // the forecasts keep the insert's own failure silent; a schedule logs it.
  const struct {
    const char* kind;
    const char* table;
    // The bytes handed to Add unchanged.
    QByteArray record;
    QStringList logged;  // what the lines hold, in order
  } cases[] = {
      {"DM", "MINING", change(QStringLiteral("DM"), "1", "20240601", {}), {"3021"}},
      {"WH", "BATAIJYU", change(QStringLiteral("WH"), "1", "20240601", kHappyo), {"3021"}},
      {"YS",
       "SCHEDULE",
       record(QStringLiteral("YS"), "1", "20240601",
              Fields{{"Year", "2024"}, {"MonthDay", "0601"}, {"JyoCD", "05"}, {"Kaiji", "02"}, {"Nichiji", "03"}}),
       {"injected failure", "3021"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const QString table = QString::fromLatin1(c.table);
    makeFiles({table});
    // The trigger refuses every insert with a message the log lines can be matched against,
    // whatever the key holds.
    execute(table, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                       .arg(table));
    // Only lines written after this point count, since earlier cases in the loop leave lines of
    // their own.
    const qsizetype before = errorLines().size();
    auto importer = newImporter(QString::fromLatin1(c.kind));
    importer->OpenDB();
    EXPECT_FALSE(importer->Add(c.record));
    importer->CloseDB();
    const QStringList lines = errorLines().mid(before);
    // DM and WH give exactly one line, the update's 3021, while YS adds the trigger's own message
    // in front of it.
    ASSERT_EQ(lines.size(), c.logged.size()) << lines.join('\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].contains(c.logged[i])) << lines[i].toStdString();
    // No case leaves a row behind, whatever it logs.
    EXPECT_EQ(count(table), 0);
  }
}

// --- Schedules, forecasts, course records -------------------------------------------

TEST_F(ChangeImportersTest, OneScheduleRowPerMeetingDayAndEveryForecastColumn) {
  makeFiles({QStringLiteral("SCHEDULE"), QStringLiteral("MINING")});
  // The records of one meeting day, told apart only by make date and grade.
  auto day = [](const char* makeDate, const char* grade) {
    return record(QStringLiteral("YS"), "1", makeDate,
                  Fields{{"Year", "2024"},
                         {"MonthDay", "0601"},
                         {"JyoCD", "05"},
                         {"Kaiji", "02"},
                         {"Nichiji", "03"},
                         {"Jyusyo3.GradeCD", grade}});
  };
  import(QStringLiteral("YS"), {day("20240520", "A"), day("20240521", "B"), day("20240519", "C")});
  // B, with the latest make date 20240521, replaces A, and C, dated 20240519, arrives last but
  // does not replace B.
  EXPECT_EQ(column(QStringLiteral("SCHEDULE"), QStringLiteral("Jyusyo3GradeCD")), QStringList{"B"});

  Fields forecast{{"MakeHM", "0930"}};
  // Slot i's DMTime is "1" followed by i padded to four digits, so slot 18 gives "10018".
  for (int i = 1; i <= 18; ++i)
    forecast.append({QStringLiteral("DMUma%1.DMTime").arg(i), QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0'))});
  import(QStringLiteral("DM"), {change(QStringLiteral("DM"), "1", "20240601", forecast)});
  const QVariantMap row = rows(QStringLiteral("MINING")).at(0);
  EXPECT_EQ(row.value("MakeHM"), "0930");
  EXPECT_EQ(row.value("DMTime18"), "10018");
  int forecastColumns = 0;
  for (auto it = row.begin(); it != row.end(); ++it) {
    const QString& name = it.key();
    // Only the four per-horse forecast column families are counted: 18 slots times 4 makes 72,
    // each one non-null even where the record left it blank.
    if (!QRegularExpression(QStringLiteral("^(Umaban|DMTime|DMGosaP|DMGosaM)\\d+$")).match(name).hasMatch()) continue;
    ++forecastColumns;
    EXPECT_FALSE(it.value().isNull()) << name.toStdString();
  }
  EXPECT_EQ(forecastColumns, 72);
  EXPECT_EQ(row.value("DMGosaM18"), "    ");  // blanks stay blanks
}

TEST_F(ChangeImportersTest, ACourseRecordIsKeyedByItsBytesBehindADoubleByteRaceName) {
  makeFiles({QStringLiteral("RECORD")});
  // SyubetuCD varies between calls, and together with TokuNum it forms the key column checked
  // below.
  auto courseRecord = [](const char* dk, const QString& hondai, const char* syubetu) {
    return change(QStringLiteral("RC"), dk, "20240601",
                  Fields{{"RecInfoKubun", "1"},
                         {"TokuNum", "0123"},
                         {"Hondai", hondai},
                         {"SyubetuCD", syubetu},
                         {"Kyori", "2400"},
                         {"TrackCD", "11"},
                         {"RecTime", "2224"}});
  };
  // The race id stands one byte later in RC than in other records.
  const QString name = QStringLiteral("東京優駿（日本ダービー）");
  import(QStringLiteral("RC"), {courseRecord("1", name, "11"), courseRecord("1", name, "12")});
  // The two records differ only in SyubetuCD and give two rows, keyed by TokuNum followed by
  // SyubetuCD: "0123" + "11" is "012311".
  EXPECT_EQ(column(QStringLiteral("RECORD"), QStringLiteral("TokuNum_SyubetuCD")), QStringList({"012311", "012312"}));
  import(QStringLiteral("RC"), {courseRecord("0", name, "12")});
  // The delete for SyubetuCD 12 removes that row only.
  EXPECT_EQ(column(QStringLiteral("RECORD"), QStringLiteral("TokuNum_SyubetuCD")), QStringList{"012311"});
  // The double-byte race name comes back whole, which shows the fields after it were cut at the
  // right bytes.
  EXPECT_EQ(rows(QStringLiteral("RECORD")).at(0).value("Hondai").toString().trimmed(), name);
  EXPECT_TRUE(errorLines().isEmpty());
}

}  // namespace

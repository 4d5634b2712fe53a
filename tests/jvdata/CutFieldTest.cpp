// The cutter: byte positions, widths and per-field decoding.
#include <limits>

#include "JVTestSupport.h"
#include "jvdata/basSetDataFromByte.h"

using basSetDataFromByte::cutField;
using jvtest::sjis;

// cutField reads from the 1-based position `pos` and then moves it on by the whole width, even
// when fewer bytes remain. From byte 12 of a 13-byte record, a width-4 cut gets only bytes 12 and
// 13, "LM", yet `pos` still becomes 16, the same as when all four bytes are there.
TEST(CutField, AdvancesByTheFullWidthAndTakesWhatRemains) {
  const QByteArray thirteen = "ABCDEFGHIJKLM";
  int pos = 12;
  EXPECT_EQ(cutField(thirteen, pos, 4), QStringLiteral("LM"));
  EXPECT_EQ(pos, 16);

  const QByteArray longer = "ABCDEFGHIJKLMNOPQRST";
  pos = 12;
  EXPECT_EQ(cutField(longer, pos, 4), QStringLiteral("LMNO"));
  EXPECT_EQ(pos, 16);
}

// A start past the last byte, or an empty record, yields empty text and still advances by the
// width, so later fields keep their positions. The last case shows the position stopping at the
// largest int instead of wrapping: max − 1 plus 4 would overflow, and the expected value is the
// maximum itself.
TEST(CutField, FieldPastTheEndIsEmpty) {
  const QByteArray thirteen = "ABCDEFGHIJKLM";
  for (int start : {14, 20, 1000}) {
    int pos = start;
    const QString text = cutField(thirteen, pos, 5);
    EXPECT_TRUE(text.isEmpty()) << start;
    EXPECT_EQ(pos, start + 5);
  }
  int pos = 1;
  EXPECT_TRUE(cutField(QByteArray(), pos, 3).isEmpty());
  EXPECT_EQ(pos, 4);
  pos = std::numeric_limits<int>::max() - 1;
  EXPECT_TRUE(cutField(thirteen, pos, 4).isEmpty());
  EXPECT_EQ(pos, std::numeric_limits<int>::max());
}

// Nothing is trimmed. Each full-width blank is two bytes in Shift JIS, so six characters fill the
// 12-byte name field, and half-width blanks come back in place too.
TEST(CutField, KeepsBlanksAsTheyStand) {
  struct Case {
    QString text;
    int width;
  };
  const Case cases[] = {
      {QStringLiteral("テスト　　　"), 12},  // trailing full-width blanks of a name
      {QStringLiteral("  "), 2},             // a code field of half-width blanks
      {QStringLiteral(" A "), 3},            // leading and trailing half-width blanks
  };
  for (const Case& c : cases) {
    const QByteArray record = sjis(c.text);
    ASSERT_EQ(record.size(), c.width);
    int pos = 1;
    EXPECT_EQ(cutField(record, pos, c.width), c.text);
  }
}

// Thirty double-byte characters take 60 bytes, so the 60-byte cut returns 30 characters and leaves
// `pos` at 61, where the two-byte cut finds "XY".
TEST(CutField, DoubleByteCharactersCountTwoBytesAndOneCharacter) {
  const QString name = QStringLiteral("東京優駿日本ダービー記念競走第一回目の特別なレース名前長めの題名です");
  ASSERT_EQ(name.size(), 34);
  const QString thirty = name.left(30);
  const QByteArray record = sjis(thirty) + "XY";
  ASSERT_EQ(record.size(), 62);
  int pos = 1;
  const QString text = cutField(record, pos, 60);
  EXPECT_EQ(text.size(), 30);
  EXPECT_EQ(text, thirty);
  EXPECT_EQ(cutField(record, pos, 2), QStringLiteral("XY"));
}

TEST(CutField, CharacterSplitAtAFieldEndDoesNotSpillIntoTheNext) {
  // "ア" is 0x83 0x41: cut after its lead byte, the first field ends in U+FFFD
  // and the next one reads the trail byte on its own.
  const QByteArray record = QByteArray("AB") + sjis(QStringLiteral("ア")) + "C";
  int pos = 1;
  EXPECT_EQ(cutField(record, pos, 3), QStringLiteral("AB\uFFFD"));
  // Byte 0x41 read alone is "A", so the second field is "AC" and not a second replacement
  // character.
  EXPECT_EQ(cutField(record, pos, 2), QStringLiteral("AC"));
}

TEST(CutField, StartsFromTheFirstByteOfTheViewHandedOver) {
  // A record inside a larger buffer: position 1 is the first byte of the view.
  const QByteArray buffer = "xxRA1yy";
  const QByteArrayView record = QByteArrayView(buffer).sliced(2, 3);
  int pos = 1;
  EXPECT_EQ(cutField(record, pos, 2), QStringLiteral("RA"));
  // sliced(2, 3) is "RA1", so this cut starts at byte 3 of the view and, with one byte left,
  // returns "1" without reaching the trailing "yy".
  EXPECT_EQ(cutField(record, pos, 3), QStringLiteral("1"));
}

// Refilling a used structure from a short record must give the same entries as filling a fresh
// one. Every field past the end becomes empty instead of keeping the text of the earlier fill, and
// that includes the line end.
TEST(Filler, RefillFromATruncatedRecordLeavesNothingOfTheEarlierOne) {
  const auto full = jvdata::buildRecord(QStringLiteral("SE"), {{"Bamei", QStringLiteral("テストホース")},
                                                               {"KettoNum", "2019105432"},
                                                               {"AiteUma3.Bamei", QStringLiteral("アイテウマ")},
                                                               {"KyakusituKubun", "3"}});
  ASSERT_TRUE(full);
  JVRecSE rec;
  basSetDataFromByte::setDataSE(*full, rec);
  ASSERT_EQ(rec.KyakusituKubun, QStringLiteral("3"));

  // Cut inside Bamei (bytes 41-76): 10 of its 36 bytes remain.
  const QByteArray truncated = full->left(50);
  basSetDataFromByte::setDataSE(truncated, rec);
  JVRecSE fresh;
  basSetDataFromByte::setDataSE(truncated, fresh);
  EXPECT_EQ(jvdata::entryValues(rec), jvdata::entryValues(fresh));
  // Ten bytes are five double-byte characters, so the sixth character of the name is lost.
  EXPECT_EQ(rec.Bamei, QStringLiteral("テストホー"));
  EXPECT_EQ(rec.KettoNum, QStringLiteral("2019105432"));
  EXPECT_TRUE(rec.AiteUma[2].Bamei.isEmpty());
  EXPECT_TRUE(rec.KyakusituKubun.isEmpty());
  EXPECT_TRUE(rec.crlf.isEmpty());
}

// HaronTimeL3 occupies bytes 391–393, so a 393-byte record ends exactly after it. Every rival
// horse, TimeDiff and DMJyuni then read as empty.
TEST(Filler, SeCutAfterItsWeightToLastFurlongsHasEmptyRivalsAndResultTail) {
  const auto full = jvdata::buildRecord(
      QStringLiteral("SE"),
      {{"HaronTimeL3", "345"}, {"AiteUma1.KettoNum", "2019100001"}, {"TimeDiff", "0012"}, {"DMJyuni", "01"}});
  ASSERT_TRUE(full);
  JVRecSE rec;
  basSetDataFromByte::setDataSE(full->left(393), rec);
  EXPECT_EQ(rec.HaronTimeL3, QStringLiteral("345"));
  for (const JVAiteUma& aite : rec.AiteUma) {
    EXPECT_TRUE(aite.KettoNum.isEmpty());
    EXPECT_TRUE(aite.Bamei.isEmpty());
  }
  EXPECT_TRUE(rec.TimeDiff.isEmpty());
  EXPECT_TRUE(rec.DMJyuni.isEmpty());
}

// QString copies share their data until one is written, and refilling `rec` must leave `kept`
// holding the first number.
TEST(Filler, RefillDoesNotChangeACopyOfAnEarlierField) {
  // The importers may keep a field's text while the structure is refilled.
  const auto first = jvdata::buildRecord(QStringLiteral("SE"), {{"KettoNum", "2019100001"}});
  const auto second = jvdata::buildRecord(QStringLiteral("SE"), {{"KettoNum", "2020200002"}});
  ASSERT_TRUE(first && second);
  JVRecSE rec;
  basSetDataFromByte::setDataSE(*first, rec);
  const QString kept = rec.KettoNum;
  basSetDataFromByte::setDataSE(*second, rec);
  EXPECT_EQ(kept, QStringLiteral("2019100001"));
  EXPECT_EQ(rec.KettoNum, QStringLiteral("2020200002"));
}

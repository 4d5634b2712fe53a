// The shipped CodeTable.csv: generated from data/codetable/codes.tsv, in the
// form the reader expects, with the names the program looks up.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "jvdata/codetable/CodeTableGen.h"
#include "app/ZB_function.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "support/AppFolder.h"

namespace {

// Both paths are fixed at build time from VELTRANO_SOURCE_DIR: the TSV the generator reads, and
// the committed CSV its output is compared with.
const QString kSource = QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/codes.tsv");
const QString kShipped = QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv");

// Returns an empty array when the file cannot be opened, so an unreadable file compares as empty.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(CodeTableFile, IsWhatItsSourceGivesByteForByte) {
  const QByteArray shipped = readAll(kShipped);
  ASSERT_FALSE(shipped.isEmpty());
  // Generation takes the current year because some names depend on it, as the race-sign rules
  // below show.
  EXPECT_TRUE(codetable::generateFromFile(kSource, QDate::currentDate().year()) == shipped)
      << "run: codetable data/codetable/codes.tsv data/codetable/CodeTable.csv";
  // The build's copy under bin must match the committed file byte for byte as well.
  EXPECT_TRUE(readAll(QStringLiteral(VELTRANO_BINARY_DIR "/bin/CodeTable.csv")) == shipped)
      << "the copy next to the program is stale";
}

TEST(CodeTableFile, EveryLineEndsInCrLfAndHoldsTableCodeAndNames) {
  const QByteArray shipped = readAll(kShipped);
  ASSERT_TRUE(shipped.endsWith("\r\n"));
  EXPECT_FALSE(shipped.endsWith("\r\n\r\n"));
  // left() strips the final CR LF before the split on LF, so every piece but the last still ends
  // in CR and the last has none.
  const QList<QByteArray> lines = shipped.left(shipped.size() - 2).split('\n');
  for (const QByteArray& line : lines) {
    ASSERT_TRUE(line.endsWith('\r') || &line == &lines.back()) << line.toStdString();
    // At least two commas mean a table, a code and one or more names.
    EXPECT_GE(line.count(','), 2) << line.toStdString();
    // A CR anywhere but at the end would be a stray line break inside a field.
    EXPECT_FALSE(line.contains('\r') && !line.endsWith('\r'));
  }
  // The total line count, the sum of nineteen counts: 455.
  EXPECT_EQ(lines.size(), 108 + 9 + 9 + 11 + 86 + 105 + 5 + 30 + 5 + 7 + 8 + 6 + 9 + 4 + 12 + 28 + 5 + 4 + 4);
}

TEST(CodeTableFile, NamesTheCallersLookUp) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  QFile::copy(kShipped, folder.file(QStringLiteral("CodeTable.csv")));
  // Position counts the names after the table and the code, starting at 1; an empty expectation
  // means the name is empty or the line ends before it.
  const std::vector<std::tuple<const char*, const char*, int, const char*>> cases = {
      {"2001", "05", 3, "東京"},
      {"2001", "10", 3, "小倉"},
      {"2001", "07", 2, "名"},
      {"2001", "30", 3, "門別"},
      {"2001", "32", 4, "岩見沢"},
      {"2001", "48", 2, "古"},
      {"2001", "48", 3, "名古"},
      {"2001", "49", 4, "紀三寺"},
      {"2001", "58", 3, "N-札"},
      {"2001", "61", 1, "中京競馬場（地方競馬）"},
      {"2001", "A0", 3, "他外"},
      {"2001", "C7", 3, "ア首"},
      {"2001", "B6", 4, "オース"},
      {"2001", "H0", 6, "GER"},
      {"2001", "C4", 1, "(未使用)"},
      {"2001", "C4", 2, ""},
      {"2002", "1", 2, "土"},
      {"2002", "3", 7, "(祝)"},
      {"2003", "A", 1, "G1（平地競走）"},
      {"2003", "F", 4, " JGⅠ "},
      {"2005", "13", 3, "サラ系３歳上"},
      {"2005", "18", 5, "THREE-YEAR-OLDS & UP STEEPLE-CHASE"},
      {"2006", "A02", 1, "(混合) 若手騎手"},
      {"2006", "002", 1, "若手騎手"},
      {"2006", "021", 1, "牝 (指定)"},
      {"2006", "E01", 1, "[抽](指定)"},
      {"2006", "K03", 1, "(市)(抽) 関西配布馬 [指定]"},
      {"2006", "N31", 2, "INT C･G DSN"},
      {"2006", "A11", 2, "MIX C"},
      {"2007", "005", 1, "５００万円以下"},
      {"2007", "010", 1, "１０００万円以下"},
      {"2007", "100", 1, "１億円以下"},
      {"2007", "005", 2, ""},  // its English name holds commas: the line ends before it
      {"2007", "701", 5, "新馬  "},
      {"2007", "999", 4, "ｵｰﾌﾟﾝ"},
      {"2007", "5", 1, ""},
      {"2008", "4", 2, "SPECIAL WEIGHT"},
      {"2009", "10", 3, "Turf Str."},
      {"2009", "23", 3, "Dirt"},
      {"2009", "27", 3, "Sand"},
      {"2009", "52", 3, "Turf→Dirt"},
      {"2009", "12", 1, "平地　芝  　　左回り  外回り"},
      {"2011", "6", 2, "Light Snow"},
      {"2202", "1", 2, "満年齢0～4歳　C 満年齢5歳～ 　H"},
      {"2202", "3", 4, "騙"},
      {"2203", "08", 1, "栗粕毛"},
      {"2203", "11", 3, "w."},
  };
  for (const auto& [table, code, position, expected] : cases)
    EXPECT_EQ(ZB_function::getCodeName(QString::fromUtf8(table), QString::fromUtf8(code), position),
              QString::fromUtf8(expected))
        << table << "/" << code << "/" << position;
  // No lookup may raise a message box; the reader shows one for a missing or malformed file.
  EXPECT_TRUE(host->shown.empty());
}

TEST(CodeTableRules, RaceSignsFollowTheYear) {
  // The same sign code is named differently by year: 002 reads one way for 2003 and another for
  // 2004.
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("002"), 2003), QStringLiteral("見習騎手"));
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("002"), 2004), QStringLiteral("若手騎手"));
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("A02"), 2003), QStringLiteral("(混合) 見習騎手"));
  // Code 000 yields an empty name.
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("000"), 2026), QString());
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("A01"), 2026), QStringLiteral("(混合)(指定)"));
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("A11"), 2026), QStringLiteral("(混合) 牡 (指定)"));
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("F04"), 2026), QStringLiteral("(市)(抽)(特指)"));
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("M04"), 2026), QStringLiteral("九州産馬 (特指)"));
  EXPECT_EQ(codetable::raceSignName(QStringLiteral("N31"), 2026), QStringLiteral("(国際) 牡・ｾﾝ (指定)"));
  // raceSignLetters gives the letter form of a sign; code 002 has none.
  EXPECT_EQ(codetable::raceSignLetters(QStringLiteral("F04")), QStringLiteral("(A)(S) SD"));
  EXPECT_EQ(codetable::raceSignLetters(QStringLiteral("002")), QString());
  // An unknown leading letter is a source error, not an empty name.
  EXPECT_THROW(codetable::raceSignName(QStringLiteral("Z01"), 2026), codetable::SourceError);
}

TEST(CodeTableRules, AmountConditions) {
  // The argument is the amount in millions of yen: 5 gives the five names for 5,000,000, and 10
  // gives the 1000下 short form.
  EXPECT_EQ(codetable::conditionNames(5),
            (QStringList{QStringLiteral("５００万円以下"), QStringLiteral("5,000,000 & LESS"),
                         QStringLiteral("収得賞金が500万円以下の馬が出走できる。"), QStringLiteral("500万下"),
                         QStringLiteral(" 500下")}));
  EXPECT_EQ(codetable::conditionNames(10).at(4), QStringLiteral("1000下"));
}

TEST(CodeTableRules, GeneratorCutsAtCommasAndRejectsUnknownRules) {
  // [2007 3] opens table 2007 with three names; 001-002 is a code range, and = asks for the name
  // the table's rule generates.
  const QString source = QStringLiteral("[2007 3]\n001-002\t=\t=\t=\n[2100 3]\n1\ta\t\"b, c\"\td\n2\t\" x \"\n");
  const QByteArray csv = codetable::generate(source, 2026);
  const QList<QByteArray> lines = csv.split('\n');
  // Four CR LF lines plus the empty piece after the last LF.
  ASSERT_EQ(lines.size(), 5);
  // The rule's second name holds commas, so the line stops after the first name.
  EXPECT_EQ(cp932::decode(lines[0]), QStringLiteral("2007,001,１００万円以下\r"));
  // The quoted b, c holds a comma, so the line ends before it and d is dropped as well.
  EXPECT_TRUE(lines[2] == "2100,1,a\r");
  // Quotes are removed but inner blanks are kept, and missing names become empty fields up to the
  // header's three.
  EXPECT_TRUE(lines[3] == "2100,2, x ,,\r");
  // Each of these is rejected: = in table 2100, which has no rule; more names than the header
  // allows; and a row before any header.
  EXPECT_THROW(codetable::generate(QStringLiteral("[2100 2]\n1\t=\n"), 2026), codetable::SourceError);
  EXPECT_THROW(codetable::generate(QStringLiteral("[2100 1]\n1\ta\tb\n"), 2026), codetable::SourceError);
  EXPECT_THROW(codetable::generate(QStringLiteral("1\ta\n"), 2026), codetable::SourceError);
}

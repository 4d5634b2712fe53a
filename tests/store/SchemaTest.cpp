// The layout of every table: counts and widths against the record lengths,
// the names the patterns make, the keys and indexes, the creation list and
// the odds file router.
#include <gtest/gtest.h>

#include <QSet>

#include "app/basMain.h"
#include "store/Layout.h"
#include "store/Schema.h"

namespace {

// Throws instead of returning null, so a misspelled name in one of the test tables fails that test
// under its own name instead of dereferencing null. Google Test reports the uncaught exception as
// a failure.
const store::TableSchema& table(const char* name) {
  const store::TableSchema* t = store::schema(QString::fromLatin1(name));
  if (!t) throw std::runtime_error(std::string("no table ") + name);
  return *t;
}

// Google Test compares a std::string with a const char* by content, which lets the tests compare
// names against string literals and print them.
std::string str(const QString& s) { return s.toStdString(); }

}  // namespace

// --- Column counts and widths ---------------------------------------------------

struct Shape {
  const char* table;
  int columns;
  int charWidth;  // sum of the CHAR widths
  // The columns that are not counted in the CHAR sum. In the odds tables these are the trailing
  // list columns, which the placement test expects to have width 0.
  int textColumns;
};

TEST(Schema, EveryTableHasItsColumnCountAndWidthSum) {
  const Shape shapes[] = {
      {"TOKU_RACE", 36, 655, 0},       {"TOKU", 16, 86, 0},
      {"RACE", 110, 1270, 0},          {"UMA_RACE_A", 25, 288, 0},
      {"UMA_RACE_B", 55, 290, 0},      {"HARAI", 199, 717, 0},
      {"ODDS_TANPUKUWAKU", 22, 76, 3}, {"ODDS_UMAREN", 15, 51, 1},
      {"ODDS_WIDE", 15, 51, 1},        {"ODDS_UMATAN", 15, 51, 1},
      {"ODDS_SANREN", 15, 51, 1},      {"UMA", 225, 1575, 0},
      {"HANSYOKU", 19, 243, 0},        {"SANKU", 26, 176, 0},
      {"KISHU", 67, 1015, 0},          {"CHOKYO", 42, 704, 0},
      {"KISHU_SEISEKI", 175, 1058, 0}, {"CHOKYO_SEISEKI", 175, 1058, 0},
      {"SEISAN", 27, 535, 0},          {"BANUSI", 27, 475, 0},
      {"TENKO_BABA", 16, 40, 0},       {"TORIKESI_JYOGAI", 13, 76, 0},
      {"KISHU_CHANGE", 20, 159, 0},    {"HASSOU_CHANGE", 12, 43, 0},
      {"COURSE_CHANGE", 15, 48, 0},    {"BATAIJYU", 100, 845, 0},
      {"RECORD", 47, 499, 0},          {"HANRO", 14, 58, 0},
      {"MINING", 82, 301, 0},          {"SCHEDULE", 45, 380, 0},
      {"RAKaiSel", 17, 237, 0},
  };
  // This collects the schema's own name rather than s.table, so the set is keyed by the names the
  // store declares.
  QSet<QString> covered;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.table);
    const store::TableSchema& t = table(s.table);
    EXPECT_EQ(static_cast<int>(t.columns.size()), s.columns);
    EXPECT_EQ(t.charWidthSum(), s.charWidth);
    EXPECT_EQ(t.textColumnCount(), s.textColumns);
    covered << t.name;
  }
  // Every table of the store is in the list above, and only those.
  EXPECT_EQ(store::tables().size(), std::size(shapes));
  // A table named twice in the list would shrink the set below the list's length. Together with
  // the count on the line above, this means each store table appears exactly once.
  EXPECT_EQ(covered.size(), static_cast<qsizetype>(std::size(shapes)));
  // The lookup is by whole name, so a name that begins with an existing table's name, as
  // ODDS_SANREN does here, still gives nullptr.
  EXPECT_EQ(store::schema(u"ODDS_SANRENTAN"), nullptr);
}

// Names are compared in lower case because column lookup ignores case, as the spelling test shows.
// Two names that differ only in case could not both be reached.
TEST(Schema, NoTableRepeatsAColumnName) {
  for (const store::TableSchema& t : store::tables()) {
    QSet<QString> seen;
    for (const store::Column& c : t.columns) {
      EXPECT_FALSE(seen.contains(c.name.toLower())) << str(t.name) << "." << str(c.name);
      seen << c.name.toLower();
    }
  }
}

// --- Names from the patterns -------------------------------------------------------

struct Placed {
  const char* table;
  int number;  // 1-based column number in the table
  const char* name;
  // The expected Column::width. It is 0 for the odds list columns that stand last.
  int width;
};

TEST(Schema, PatternNamesStandWhereTheRecordPutsThem) {
  // The numbers show the group sizes: single-win slot 1 takes HARAI columns 83 to 85 and slot 2
  // starts at 86, so three slots of three fields end at 91 and place payouts start at 92. In UMA,
  // Ba1Chakukaisu1 at 71 and Ba3Chakukaisu5 at 87 give 71 + 2*6 + 4, so each group holds six
  // counts.
  const Placed placed[] = {
      // Slot-major payouts: every field of slot 1, then slot 2.
      {"HARAI", 83, "PayTansyoUmaban1", 2},
      {"HARAI", 84, "PayTansyoPay1", 9},
      {"HARAI", 85, "PayTansyoNinki1", 2},
      {"HARAI", 86, "PayTansyoUmaban2", 2},
      {"HARAI", 92, "PayFukusyoUmaban1", 2},
      {"HARAI", 146, "PayReserved1Kumiban1", 4},
      {"HARAI", 173, "PaySanrenpukuKumiban1", 6},
      {"HARAI", 199, "PaySanrentanNinki6", 4},
      // Nested counts: outer number first.
      {"UMA", 71, "Ba1Chakukaisu1", 3},
      {"UMA", 87, "Ba3Chakukaisu5", 3},
      {"UMA", 113, "Jyotai1Chakukaisu1", 3},
      {"UMA", 184, "Jyotai12Chakukaisu6", 3},
      {"UMA", 220, "Kyori6Chakukaisu6", 3},
      {"UMA", 16, "Ketto3InfoHansyokuNum1", 8},
      {"UMA", 17, "Ketto3InfoBamei1", 36},
      {"UMA", 43, "Ketto3InfoBamei14", 36},
      {"UMA", 53, "RuikeiHonsyoHeiti", 9},
      {"UMA", 55, "RuikeiFukaHeichi", 9},
      {"KISHU_SEISEKI", 20, "Jyo1Chakukaisu1", 6},
      {"KISHU_SEISEKI", 139, "Jyo20Chakukaisu6", 6},
      {"CHOKYO_SEISEKI", 175, "Kyori6Chakukaisu6", 6},
      // The number inside the name.
      {"SCHEDULE", 10, "Jyusyo1TokuNum", 4},
      {"SCHEDULE", 22, "Jyusyo2TokuNum", 4},
      {"SCHEDULE", 45, "Jyusyo3TrackCD", 2},
      {"KISHU", 21, "HatuKiJyo1Hatukijyoid", 16},
      {"KISHU", 32, "HatuKiJyo2IJyoCD", 1},
      {"KISHU", 33, "HatuSyori1Hatusyoriid", 16},
      {"KISHU", 41, "SaikinJyusyo1SaikinJyusyoid", 16},
      {"KISHU", 67, "SaikinJyusyo3Bamei", 36},
      {"CHOKYO", 16, "SaikinJyusyo1SaikinJyusyoid", 16},
      // Four runs of three, numbered from 0.
      {"RAKaiSel", 6, "JyoCD0", 2},
      {"RAKaiSel", 8, "JyoCD2", 2},
      {"RAKaiSel", 9, "Dai0", 12},
      {"RAKaiSel", 12, "DaiToolTip0", 60},
      {"RAKaiSel", 17, "GradeCD2", 1},
      // Groups per runner and per slot.
      {"RACE", 98, "Corner1", 1},
      {"RACE", 100, "Jyuni1", 70},
      {"RACE", 101, "Corner2", 1},
      {"RACE", 62, "TorokuTosu", 2},
      {"TOKU_RACE", 36, "TorokuTosu", 3},
      {"UMA_RACE_B", 30, "Jyuni1c", 2},
      {"UMA_RACE_B", 42, "KettoNum1", 10},
      {"UMA_RACE_B", 43, "Bamei1", 36},
      {"BATAIJYU", 11, "Umaban1", 2},
      {"BATAIJYU", 16, "Umaban2", 2},
      {"BATAIJYU", 100, "ZogenSa18", 3},
      {"MINING", 82, "DMGosaM18", 4},
      {"RECORD", 4, "RecInfoKubun", 1},
      {"RECORD", 11, "TokuNum_SyubetuCD", 6},
      {"RECORD", 47, "RecUmaKisyuName3", 34},
      {"HANSYOKU", 9, "BameiKana", 40},
      {"SEISAN", 10, "H_SetYear", 4},
      {"SEISAN", 21, "R_FukaSyokin", 10},
      {"BANUSI", 27, "R_ChakuKaisu6", 6},
      // The odds lists stand last.
      {"ODDS_TANPUKUWAKU", 19, "TotalHyosuWakuren", 11},
      {"ODDS_TANPUKUWAKU", 20, "TanData", 0},
      {"ODDS_SANREN", 13, "SanrenFlag", 1},
      {"ODDS_SANREN", 15, "Data", 0},
  };
  for (const Placed& p : placed) {
    const store::TableSchema& t = table(p.table);
    // ASSERT rather than EXPECT, so that a short table ends the test before the 1-based number is
    // used as an index past the end.
    ASSERT_LE(p.number, static_cast<int>(t.columns.size())) << p.table;
    // A 1-based number becomes a 0-based index: HARAI column 83 is columns[82].
    const store::Column& c = t.columns[p.number - 1];
    EXPECT_EQ(str(c.name), p.name) << p.table << " column " << p.number;
    EXPECT_EQ(c.width, p.width) << p.table << "." << p.name;
  }
}

// The tables listed here hang under another record, so they lack the record-head columns that the
// other tables have.
TEST(Schema, ChildTablesHaveNoRecordHead) {
  for (const char* name : {"KISHU_SEISEKI", "CHOKYO_SEISEKI", "TOKU", "UMA_RACE_B", "RAKaiSel"}) {
    const store::TableSchema& t = table(name);
    EXPECT_EQ(t.column(u"RecordSpec"), nullptr) << name;
    EXPECT_EQ(t.column(u"MakeDate"), nullptr) << name;
  }
  // A child table starts with its parent's key; for example, each trainer's results start with the
  // trainer code.
  EXPECT_EQ(str(table("KISHU_SEISEKI").columns[0].name), "KisyuCode");
  EXPECT_EQ(str(table("CHOKYO_SEISEKI").columns[0].name), "ChokyosiCode");
  // The key of UMA_RACE_B uses B_-prefixed columns and has no meeting-number column, in either
  // form.
  EXPECT_EQ(table("UMA_RACE_B").column(u"Kaiji"), nullptr);
}

// Column lookup ignores case and returns the Column under its declared spelling. For example,
// "TanDATA" and "H_Fukasyokin" reach TanData and H_FukaSyokin.
TEST(Schema, ImportersSpellingsReachTheirColumns) {
  struct Spelling {
    const char* table;
    const char* written;
    const char* declared;
  };
  const Spelling spellings[] = {
      {"ODDS_TANPUKUWAKU", "TanDATA", "TanData"},
      {"ODDS_TANPUKUWAKU", "FukuDATA", "FukuData"},
      {"ODDS_TANPUKUWAKU", "WakuDATA", "WakuData"},
      {"ODDS_UMAREN", "DATA", "Data"},
      {"ODDS_SANREN", "DATA", "Data"},
      {"SEISAN", "H_Fukasyokin", "H_FukaSyokin"},
      {"BANUSI", "R_Fukasyokin", "R_FukaSyokin"},
      {"BANUSI", "H_Chakukaisu1", "H_ChakuKaisu1"},
      {"SEISAN", "R_Chakukaisu6", "R_ChakuKaisu6"},
  };
  for (const Spelling& s : spellings) {
    const store::Column* c = table(s.table).column(QString::fromLatin1(s.written));
    ASSERT_NE(c, nullptr) << s.table << "." << s.written;
    EXPECT_EQ(str(c->name), s.declared);
  }
  // Table lookup ignores case as well: "race" finds RACE.
  EXPECT_NE(store::schema(u"race"), nullptr);
  // Only case is ignored; a name spelled with different letters finds nothing.
  EXPECT_EQ(table("UMA").column(u"RuikeiHonsyoHeichi"), nullptr);  // the table spells it Heiti
}

// --- Keys and indexes -------------------------------------------------------------------

TEST(Schema, PrimaryKeysHaveTheirColumnsInOrder) {
  // The key of one race. The day key below is the same list without RaceNum.
  const QStringList race = {"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji", "RaceNum"};
  const QStringList day = {"Year", "MonthDay", "JyoCD", "Kaiji", "Nichiji"};
  struct Key {
    const char* table;
    QStringList columns;
  };
  const Key keys[] = {
      {"TOKU_RACE", race},
      {"TOKU", race + QStringList{"Num"}},
      {"RACE", race},
      {"UMA_RACE_A", race + QStringList{"Umaban", "KettoNum"}},
      {"UMA_RACE_B", {"B_Year", "B_MonthDay", "B_JyoCD", "B_RaceNum", "B_Umaban", "B_KettoNum"}},
      {"HARAI", race},
      {"ODDS_TANPUKUWAKU", race},
      {"ODDS_UMAREN", race},
      {"ODDS_WIDE", race},
      {"ODDS_UMATAN", race},
      {"ODDS_SANREN", race},
      {"UMA", {"KettoNum"}},
      {"HANSYOKU", {"HansyokuNum"}},
      {"SANKU", {"KettoNum"}},
      {"KISHU", {"KisyuCode"}},
      {"KISHU_SEISEKI", {"KisyuCode", "Num"}},
      {"CHOKYO", {"ChokyosiCode"}},
      {"CHOKYO_SEISEKI", {"ChokyosiCode", "Num"}},
      {"SEISAN", {"BreederCode"}},
      {"BANUSI", {"BanusiCode"}},
      {"TENKO_BABA", day + QStringList{"HappyoTime", "HenkoID"}},
      {"TORIKESI_JYOGAI", race + QStringList{"Umaban"}},
      {"KISHU_CHANGE", race + QStringList{"HappyoTime", "Umaban"}},
      {"HASSOU_CHANGE", race},
      {"COURSE_CHANGE", race},
      {"BATAIJYU", race},
      {"RECORD", QStringList{"RecInfoKubun"} + race + QStringList{"TokuNum_SyubetuCD", "Kyori", "TrackCD"}},
      {"HANRO", {"TresenKubun", "ChokyoDate", "ChokyoTime", "KettoNum"}},
      {"MINING", race},
      {"SCHEDULE", day},
      {"RAKaiSel", {"Year", "MonthDay", "JyoCD"}},
  };
  // A table added to the store without a row here fails at this point instead of going unchecked.
  ASSERT_EQ(std::size(keys), store::tables().size());
  for (const Key& k : keys) {
    const store::TableSchema& t = table(k.table);
    // keyColumnNames must give the key columns in key order. A correct set of columns in the wrong
    // order fails.
    EXPECT_EQ(t.keyColumnNames(), k.columns) << k.table;
    for (const store::KeyColumn& c : t.primaryKey) {
      EXPECT_NE(t.column(c.name), nullptr) << k.table << "." << str(c.name);
      // Only RAKaiSel has descending key columns, Year and MonthDay; its JyoCD and the key columns
      // of every other table ascend.
      const bool descending = t.name == QLatin1String("RAKaiSel") && c.name != QLatin1String("JyoCD");
      EXPECT_EQ(c.descending, descending) << k.table << "." << str(c.name);
    }
  }
}

// Some index names are the bare column name (UMA, KISHU). Others add "Key" (HANSYOKU, CHOKYO,
// SEISAN and so on). The test checks each name and its order.
TEST(Schema, FurtherIndexesCarryTheirNames) {
  using Ix = std::pair<const char*, const char*>;  // index name, column
  struct Indexes {
    const char* table;
    std::vector<Ix> indexes;
  };
  const Indexes all[] = {
      {"RACE", {{"Kyori", "Kyori"}}},
      {"UMA_RACE_A", {{"KettoNum", "KettoNum"}}},
      {"UMA_RACE_B", {{"Time", "Time"}}},
      {"UMA",
       {{"Bamei", "Bamei"},
        {"BameiKana", "BameiKana"},
        {"BameiEng", "BameiEng"},
        {"ChokyosiCode", "ChokyosiCode"},
        {"BreederCode", "BreederCode"},
        {"BanusiCode", "BanusiCode"}}},
      {"HANSYOKU", {{"BameiKey", "Bamei"}, {"BameiKanaKey", "BameiKana"}, {"BameiEngKey", "BameiEng"}}},
      {"SANKU", {{"BreederCodeKey", "BreederCode"}, {"FNumKey", "FNum"}, {"MNumKey", "MNum"}}},
      {"KISHU",
       {{"KisyuName", "KisyuName"},
        {"KisyuNameKana", "KisyuNameKana"},
        {"KisyuRyakusyo", "KisyuRyakusyo"},
        {"KisyuNameEng", "KisyuNameEng"}}},
      {"CHOKYO",
       {{"ChokyosiNameKey", "ChokyosiName"},
        {"ChokyosiNameKanaKey", "ChokyosiNameKana"},
        {"ChokyosiRyakusyoKey", "ChokyosiRyakusyo"},
        {"ChokyosiNameEngKey", "ChokyosiNameEng"}}},
      {"SEISAN",
       {{"BreederName_CoKey", "BreederName_Co"},
        {"BreederNameKey", "BreederName"},
        {"BreederNameKanaKey", "BreederNameKana"},
        {"BreederNameEngKey", "BreederNameEng"}}},
      {"BANUSI",
       {{"BanusiName_CoKey", "BanusiName_Co"},
        {"BanusiNameKey", "BanusiName"},
        {"BanusiNameKanaKey", "BanusiNameKana"},
        {"BanusiNameEngKey", "BanusiNameEng"}}},
      {"HANRO", {{"KettoNumKey", "KettoNum"}}},
  };
  size_t total = 0;
  QSet<QString> withIndexes;
  for (const Indexes& expected : all) {
    const store::TableSchema& t = table(expected.table);
    withIndexes << t.name;
    // ASSERT, so that the loop below never indexes past the expected list when the counts differ.
    ASSERT_EQ(t.indexes.size(), expected.indexes.size()) << expected.table;
    for (size_t i = 0; i < t.indexes.size(); ++i) {
      EXPECT_EQ(str(t.indexes[i].name), expected.indexes[i].first) << expected.table;
      EXPECT_EQ(str(t.indexes[i].column), expected.indexes[i].second) << expected.table;
    }
    total += t.indexes.size();
  }
  // The expected lists add up to 1+1+1+6+3+3+4+4+4+4+1 = 32 indexes.
  EXPECT_EQ(total, 32u);
  // Tables missing from the list above must have no index at all.
  for (const store::TableSchema& t : store::tables()) {
    if (!withIndexes.contains(t.name)) {
      EXPECT_TRUE(t.indexes.empty()) << str(t.name);
    }
  }
}

// --- Creation list and odds files ----------------------------------------------------------

TEST(Layout, CreationListHasTheFortyNineEntriesInOrder) {
  // The order is part of the contract. The two split odds tables give ten entries each, numbered 0
  // to 9, and the 29 other tables give one each: 9 + 10 + 10 + 20 = 49.
  QStringList expected = {"TOKU_RACE",        "TOKU",        "RACE",     "UMA_RACE_A", "UMA_RACE_B", "HARAI",
                          "ODDS_TANPUKUWAKU", "ODDS_UMAREN", "ODDS_WIDE"};
  for (int n = 0; n <= 9; ++n) expected << QStringLiteral("ODDS_UMATAN%1").arg(n);
  for (int n = 0; n <= 9; ++n) expected << QStringLiteral("ODDS_SANREN%1").arg(n);
  expected << QStringList{"UMA",    "KISHU",    "KISHU_SEISEKI", "CHOKYO",          "CHOKYO_SEISEKI",
                          "SEISAN", "BANUSI",   "HANSYOKU",      "SANKU",           "RECORD",
                          "HANRO",  "BATAIJYU", "TENKO_BABA",    "TORIKESI_JYOGAI", "KISHU_CHANGE",
                          "MINING", "SCHEDULE", "RAKaiSel",      "HASSOU_CHANGE",   "COURSE_CHANGE"};
  EXPECT_EQ(store::creationList(), expected);
}

TEST(Layout, TableFilesAreTheMaintenanceNamesLessLinkTables) {
  // This is called before subDBFileNames is read below.
  basMain::initSubDBNames();
  QSet<QString> names;
  // Of the 50 maintenance file names, index 46 is not a table file. The other 49 must be exactly
  // the files of the 49 creation entries, compared as sets so that order is ignored.
  for (int i = 0; i < 50; ++i) {
    if (i != 46) names << basMain::subDBFileNames[i];
  }
  QSet<QString> files;
  // If two entries mapped to one file, the set would shrink and the comparison would fail.
  for (const QString& entry : store::creationList()) files << store::tableFileName(entry);
  EXPECT_EQ(files, names);
  EXPECT_EQ(basMain::subDBFileNames[46], QStringLiteral("LinkTables.mdb"));
}

TEST(Layout, SplitEntriesHoldTheirTableWithoutTheDigit) {
  // Only a split entry loses its trailing digit. UMA_RACE_A keeps its final letter, because it is
  // a table of its own.
  EXPECT_EQ(store::tableOfEntry("ODDS_SANREN7"), QStringLiteral("ODDS_SANREN"));
  EXPECT_EQ(store::tableOfEntry("ODDS_UMATAN0"), QStringLiteral("ODDS_UMATAN"));
  EXPECT_EQ(store::tableOfEntry("UMA_RACE_A"), QStringLiteral("UMA_RACE_A"));
  // The file name is "sub" + entry + ".mdb", and the link target puts "dataDB/" in front of that.
  EXPECT_EQ(store::tableFileName("ODDS_SANREN7"), QStringLiteral("subODDS_SANREN7.mdb"));
  EXPECT_EQ(store::linkTarget("ODDS_SANREN7"), QStringLiteral("dataDB/subODDS_SANREN7.mdb"));
  // Every creation entry, including all twenty split ones, must lead back to a schema.
  for (const QString& entry : store::creationList()) {
    EXPECT_NE(store::schema(store::tableOfEntry(entry)), nullptr) << str(entry);
  }
}

// Exactly the two-character codes "01" to "10" map to the code minus one, so "05" gives 4 and "10"
// gives 9. Every other string gives 0, so file 0 holds course 01 together with everything
// unrecognised.
TEST(Layout, OddsRouterSendsEachCentralCourseToItsFileAndAllElseToFileZero) {
  const std::pair<const char*, int> cases[] = {
      {"01", 0},
      {"05", 4},
      {"09", 8},
      {"10", 9},
      // Not one of the ten courses: a text comparison would let some of
      // these through ("0A" would give file -1).
      {"0A", 0},
      {"00", 0},
      {"11", 0},
      {"1", 0},
      {"5", 0},
      {"", 0},
      {" 5", 0},
      {"05 ", 0},
      {"30", 0},
      {"A5", 0},
  };
  for (const auto& [code, file] : cases) {
    EXPECT_EQ(store::oddsFileNumber(QString::fromLatin1(code)), file) << '"' << code << '"';
  }
  // Digits that are not ASCII are not accepted, although they read as 10.
  EXPECT_EQ(store::oddsFileNumber(QStringLiteral("１０")), 0);  // full-width digits
  // oddsEntry appends the file number to the table name: "05" gives 4, which gives ODDS_UMATAN4.
  EXPECT_EQ(store::oddsEntry("ODDS_UMATAN", "05"), QStringLiteral("ODDS_UMATAN4"));
  EXPECT_EQ(store::oddsEntry("ODDS_SANREN", "10"), QStringLiteral("ODDS_SANREN9"));
  // An unrecognised code falls to entry 0 instead of producing a name with -1 in it.
  EXPECT_EQ(store::oddsEntry("ODDS_SANREN", "0A"), QStringLiteral("ODDS_SANREN0"));
}

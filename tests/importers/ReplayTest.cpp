// Whole race days through every importer: each column is written, and
// importing the same records again gives the same database, row for row.
#include <QDirIterator>

#include "ImporterFixture.h"

using namespace imptest;

namespace {

// The eighteen kinds replayed here. Their order is also the order in which allFiles collects each
// kind's table files.
const QStringList kKinds{"RA", "SE", "TK", "HR", "O1", "O2", "O3", "O4", "O5",
                         "WH", "WE", "AV", "JC", "TC", "CC", "YS", "DM", "RC"};

// Each table file of every kind, listed once in first-seen order. SetUp creates exactly this set
// and snapshot reads it back, so the two always cover the same files.
QStringList allFiles() {
  QStringList files;
  for (const QString& kind : kKinds)
    for (const QString& f : filesOf(kind))
      if (!files.contains(f)) files << f;
  return files;
}

// Imports the records as the download run does: one importer per kind for the
// whole run, closed and opened again whenever the kind changes.
void run(const QList<QByteArray>& records) {
  // One importer per kind is kept alive for the whole run, so a kind met again after another kind
  // reuses its first object rather than a new one.
  QHash<QString, std::shared_ptr<clsIImport>> importers;
  std::shared_ptr<clsIImport> current;
  QString currentKind;
  for (const QByteArray& rec : records) {
    // The kind is the first two bytes of the record. A record shorter than that yields a shorter
    // kind, which still gets its own importer.
    const QString kind = QString::fromLatin1(rec.left(2));
    // A session is opened only when the kind changes. Consecutive records of one kind, such as
    // raceDay's two O1 records in a row, share one OpenDB/CloseDB pair.
    if (kind != currentKind) {
      if (current) current->CloseDB();
      // The importer from newImporter is owned by the shared_ptr from here on and lives as long as
      // the map.
      if (!importers.contains(kind)) importers.insert(kind, std::shared_ptr<clsIImport>(newImporter(kind)));
      current = importers.value(kind);
      current->OpenDB();
      currentKind = kind;
    }
    // A refused record does not stop the run. Its first 27 bytes are printed so the failing record
    // can be found.
    EXPECT_TRUE(current->Add(rec)) << rec.left(27).toStdString();
  }
  // The last kind's session is closed after the loop. With no records, current stays null and
  // nothing is opened.
  if (current) current->CloseDB();
}

class ReplayTest : public ImporterTest {
 protected:
  // Every kind's table files are made before each test, so any kind can be fed without further
  // setup.
  void SetUp() override { makeFiles(allFiles()); }

  // Every row of every table, and every file of the odds store.
  QStringList snapshot() const {
    QDirIterator it(folder.path() + QStringLiteral("ODDS"), QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
      const QString path = it.next();
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      // A file is recorded as its path under the folder plus the hex of all its bytes, so a change
      // of any single byte shows in the comparison.
      files << path.mid(folder.path().size()) + u':' + QString::fromLatin1(f.readAll().toHex());
    }
    // Sorted because QDirIterator does not promise an order, so two snapshots of the same store
    // compare equal.
    files.sort();
    return storedRows(allFiles()) + files;
  }
};

TEST_F(ReplayTest, ARecordWithEveryFieldLeavesNoColumnEmpty) {
  for (const QString& kind : kKinds) {
    SCOPED_TRACE(kind.toStdString());
    // Tables are not cleared between kinds, so a table shared by several kinds is checked again
    // with the earlier kinds' rows in it.
    run({everyField(kind)});
    int rowsSeen = 0;
    for (const QString& entry : filesOf(kind)) {
      for (const QVariantMap& row : rows(entry)) {
        ++rowsSeen;
        for (auto it = row.begin(); it != row.end(); ++it)
          EXPECT_FALSE(it.value().isNull()) << entry.toStdString() << '.' << it.key().toStdString();
      }
    }
    // At least one row per kind, so the null check cannot pass on an empty table.
    EXPECT_GE(rowsSeen, 1);
  }
  // The special registration writes one horse row per slot.
  EXPECT_EQ(count(QStringLiteral("TOKU")), 300);
  // No record of any kind produced an error line.
  EXPECT_TRUE(errorLines().isEmpty());
}

// Two races of one day from the first nominations to the payouts. The runners
// of race 11 came under "00" and a later race record of kind "2" follows them,
// as the data service sends a day.
QList<QByteArray> raceDay() {
  // Every race key and day record shares this day and racecourse, so all records fall on one day
  // at one course.
  const QString md = QStringLiteral("0601");
  const QString jyo = QStringLiteral("05");
  QList<QByteArray> out;
  auto add = [&](const QString& kind, const char* dk, const char* date, const QString& raceNum, const Fields& f) {
    out << record(kind, QString::fromLatin1(dk), QString::fromLatin1(date), raceId(md, jyo, raceNum) + f);
  };
  // Races 11 and 12 each receive the same sequence of records, which doubles the expected counts
  // below, such as two jockey changes per race giving 4.
  for (const QString& rn : {QStringLiteral("11"), QStringLiteral("12")}) {
    add("TK", "1", "20240520", rn,
        {{"TokuUma1.Num", "001"}, {"TokuUma1.KettoNum", "2021100001"}, {"TokuUma2.Num", "002"}});
    add("TK", "2", "20240527", rn, {{"TokuUma1.Num", "001"}, {"TokuUma1.KettoNum", "2021100001"}});
    add("RA", "1", "20240527", rn, {{"Hondai", QStringLiteral("テスト特別")}, {"Kyori", "2000"}});
    // The first runners come under number "00". The race record of kind "2" that follows lets the
    // numbered runners of the next loop take their place.
    for (int h = 1; h <= 3; ++h)
      add("SE", "1", "20240527", rn, {{"Umaban", "00"}, {"KettoNum", QStringLiteral("202110000%1").arg(h)}});
    add("RA", "2", "20240530", rn, {{"Hondai", QStringLiteral("テスト特別")}, {"Kyori", "2000"}});
    for (int h = 1; h <= 3; ++h)
      add("SE", "2", "20240530", rn,
          {{"Umaban", QStringLiteral("0%1").arg(h)},
           {"KettoNum", QStringLiteral("202110000%1").arg(h)},
           {"Futan", "570"}});
    add("DM", "1", "20240531", rn, {{"DMUma1.Umaban", "01"}, {"DMUma1.DMTime", "12000"}});
    // O1 to O5 share one announcement time and field count.
    const Fields happyo{{"HappyoTime", "06010900"}, {"TorokuTosu", "03"}};
    add("O1", "1", "20240601", rn,
        happyo + Fields{{"TansyoFlag", "1"},
                        {"FukusyoFlag", "0"},
                        {"WakurenFlag", "1"},
                        {"OddsTansyo1.Umaban", "01"},
                        {"OddsTansyo1.Odds", "0035"}});
    // This second O1 record has the same announcement time as the one before but different sale
    // flags, so both records must settle the same way on every replay.
    add("O1", "1", "20240601", rn,
        happyo +
            Fields{{"TansyoFlag", "1"}, {"FukusyoFlag", "1"}, {"WakurenFlag", "0"}, {"OddsFukusyo1.Umaban", "02"}});
    add("O2", "1", "20240601", rn, happyo + Fields{{"UmarenFlag", "1"}, {"OddsUmaren1.Kumiban", "0102"}});
    add("O3", "1", "20240601", rn, happyo + Fields{{"WideFlag", "1"}});
    add("O4", "1", "20240601", rn, happyo + Fields{{"UmatanFlag", "1"}, {"OddsUmatan1.Kumiban", "0102"}});
    add("O5", "1", "20240601", rn, happyo + Fields{{"SanrenFlag", "1"}, {"OddsSanren1.Kumiban", "010203"}});
    add("WH", "1", "20240601", rn,
        {{"HappyoTime", "06010930"}, {"BataijyuInfo1.Umaban", "01"}, {"BataijyuInfo1.BaTaijyu", "480"}});
    add("AV", "1", "20240601", rn, {{"HappyoTime", "06011000"}, {"Umaban", "02"}, {"JiyuKubun", "001"}});
    add("AV", "1", "20240601", rn, {{"HappyoTime", "06011000"}, {"Umaban", "03"}, {"JiyuKubun", "001"}});
    // A data kind "0" record for horse 03 follows its own change record. The test expects only
    // horse 02 to remain per race in TORIKESI_JYOGAI.
    add("AV", "0", "20240601", rn, {{"Umaban", "03"}});
    add("JC", "1", "20240601", rn, {{"HappyoTime", "06011010"}, {"Umaban", "01"}, {"AtoKisyuCode", "01234"}});
    // A second jockey change for the same horse at a later time. Both are kept: two per race.
    add("JC", "1", "20240601", rn, {{"HappyoTime", "06011020"}, {"Umaban", "01"}, {"AtoKisyuCode", "05678"}});
    add("TC", "1", "20240601", rn, {{"HappyoTime", "06011030"}, {"AtoHassoTime", "1545"}});
    add("CC", "1", "20240601", rn, {{"HappyoTime", "06011040"}, {"AtoKyori", "1800"}});
    add("RA", "7", "20240602", rn, {{"Hondai", QStringLiteral("テスト特別")}, {"Kyori", "2000"}, {"SyussoTosu", "03"}});
    for (int h = 1; h <= 3; ++h)
      add("SE", "7", "20240602", rn,
          {{"Umaban", QStringLiteral("0%1").arg(h)},
           {"KettoNum", QStringLiteral("202110000%1").arg(h)},
           {"KakuteiJyuni", QStringLiteral("0%1").arg(h)}});
    add("HR", "1", "20240602", rn, {{"PayTansyo1.Umaban", "01"}, {"PayTansyo1.Pay", "000000350"}});
  }
  const Fields day{{"Year", "2024"}, {"MonthDay", md}, {"JyoCD", jyo}, {"Kaiji", "02"}, {"Nichiji", "03"}};
  // Two weather records for one day, with the same data kind but different HenkoID and
  // announcement time.
  out << record("WE", "1", "20240601", day + Fields{{"HappyoTime", "06010800"}, {"HenkoID", "1"}, {"AtoTenkoCD", "1"}});
  out << record("WE", "1", "20240601",
                day + Fields{{"HappyoTime", "06011200"}, {"HenkoID", "2"}, {"AtoSibaBabaCD", "2"}});
  out << record("YS", "1", "20240501", day + Fields{{"Jyusyo1.Hondai", QStringLiteral("テスト記念")}});
  out << record("YS", "2", "20240525", day);
  out << record("RC", "1", "20240602",
                raceId(md, jyo, "11") + Fields{{"RecInfoKubun", "1"},
                                               {"Hondai", QStringLiteral("テスト特別")},
                                               {"SyubetuCD", "13"},
                                               {"Kyori", "2000"},
                                               {"TrackCD", "11"}});
  // A later RC record of data kind "0" for the same race 11 as the one above.
  out << record(
      "RC", "0", "20240603",
      raceId(md, jyo, "11") + Fields{{"RecInfoKubun", "2"}, {"SyubetuCD", "13"}, {"Kyori", "2000"}, {"TrackCD", "11"}});
  // A raw H6 record: bytes 3 to 10 hold the make date "20240601", followed by a race key, 200
  // filler bytes and CRLF.
  QByteArray h6 = "H61202406012024060105020311" + QByteArray(200, '7') + "\r\n";
  out << h6;
  // QByteArray is implicitly shared, so this in-place replace detaches the copy. The record
  // already appended keeps "20240601", and the second gets "20240602".
  out << h6.replace(3, 8, "20240602");
  return out;
}

TEST_F(ReplayTest, ImportingTheSameRaceDayTwiceGivesTheSameDatabase) {
  const QList<QByteArray> records = raceDay();
  run(records);
  const QStringList first = snapshot();
  // The identical records are fed again through fresh importers. The snapshot must not change, so
  // replay adds, drops and rewrites nothing.
  run(records);
  EXPECT_EQ(snapshot(), first);
  // The day left what it should: runners under their numbers, no "00".
  EXPECT_EQ(column(QStringLiteral("UMA_RACE_A"), QStringLiteral("Umaban")),
            QStringList({"01", "02", "03", "01", "02", "03"}));
  // Per race, the AV row for horse 03 is removed by its data kind "0" record, leaving horse 02 in
  // each race.
  EXPECT_EQ(column(QStringLiteral("TORIKESI_JYOGAI"), QStringLiteral("Umaban")), QStringList({"02", "02"}));
  // Two jockey changes in each of two races, still 4 after the replay.
  EXPECT_EQ(count(QStringLiteral("KISHU_CHANGE")), 4);
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ReplayTest, AReplayedProvisionalRunnerStandsBesideItsRunnerUntilALaterRaceRecord) {
  // A provisional runner "00" for horse 2021100001 in race 11.
  const QByteArray provisional =
      record("SE", "1", "20240527", raceId("0601", "05", "11") + Fields{{"Umaban", "00"}, {"KettoNum", "2021100001"}});
  // A race record of kind "2", the kind that removes leftover "00" rows.
  const QByteArray drawn = record("RA", "2", "20240530", raceId("0601", "05", "11"));
  const QByteArray runner =
      record("SE", "2", "20240530", raceId("0601", "05", "11") + Fields{{"Umaban", "05"}, {"KettoNum", "2021100001"}});
  // The numbered runner takes over the provisional row, leaving only "05".
  run({provisional, drawn, runner});
  EXPECT_EQ(column(QStringLiteral("UMA_RACE_A"), QStringLiteral("Umaban")), QStringList{"05"});
  // The "00" row was taken over; the old record finds no row to take back and
  // adds one, which only a race record of kind "2" to "7" removes again.
  run({provisional});
  EXPECT_EQ(column(QStringLiteral("UMA_RACE_A"), QStringLiteral("Umaban")), QStringList({"00", "05"}));
  EXPECT_EQ(column(QStringLiteral("UMA_RACE_B"), QStringLiteral("B_Umaban")), QStringList({"00", "05"}));
  // With both rows there (a file of runners replayed after its races), the
  // runner's record finds its own row first and leaves the "00" row alone.
  run({runner});
  // The "00" row keeps the data kind "1" of its record, and the runner's row keeps "2".
  for (const QString& entry : {QStringLiteral("UMA_RACE_A"), QStringLiteral("UMA_RACE_B")})
    EXPECT_EQ(column(entry, QStringLiteral("DataKubun")), QStringList({"1", "2"})) << entry.toStdString();
  // Replaying the race record of kind "2" removes the "00" row from both tables and leaves the
  // runner.
  run({drawn});
  EXPECT_EQ(column(QStringLiteral("UMA_RACE_A"), QStringLiteral("Umaban")), QStringList{"05"});
  EXPECT_EQ(column(QStringLiteral("UMA_RACE_B"), QStringLiteral("B_Umaban")), QStringList{"05"});
}

}  // namespace

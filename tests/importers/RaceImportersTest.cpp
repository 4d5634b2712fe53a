// Races, runners and special registrations: the provisional runner rows, the
// take-over of the "00" rows, and the horse rows kept in step with their race.
#include <sqlite3.h>

#include <QHash>

#include "ImporterFixture.h"
#include "importers/RunBatch.h"

using namespace imptest;

namespace {

const QString kRace = QStringLiteral("RACE");
const QString kUmaA = QStringLiteral("UMA_RACE_A");
const QString kUmaB = QStringLiteral("UMA_RACE_B");
const QString kTokuRace = QStringLiteral("TOKU_RACE");
const QString kToku = QStringLiteral("TOKU");
const QString kHorse1 = QStringLiteral("2021100001");

QByteArray race(const QString& dataKubun, const QString& makeDate, const QString& raceNum = QStringLiteral("11")) {
  return record(QStringLiteral("RA"), dataKubun, makeDate,
                raceId(QStringLiteral("0601"), QStringLiteral("05"), raceNum) +
                    Fields{{"Hondai", QStringLiteral("東京優駿")}, {"Kyori", "2400"}});
}

QByteArray runner(const QString& dataKubun, const QString& makeDate, const QString& umaban,
                  const QString& kettoNum = QStringLiteral("2021100001"), const QString& raceNum = QStringLiteral("11"),
                  const Fields& more = {}) {
  return record(QStringLiteral("SE"), dataKubun, makeDate,
                raceId(QStringLiteral("0601"), QStringLiteral("05"), raceNum) +
                    Fields{{"Umaban", umaban}, {"KettoNum", kettoNum}, {"Bamei", QStringLiteral("テストホース")}} +
                    more);
}

class RaceImportersTest : public ImporterTest {
 protected:
  void SetUp() override { makeFiles({kRace, kUmaA, kUmaB, kTokuRace, kToku}); }

  // Umaban / B_Umaban with DataKubun of every runner row, in key order.
  static QStringList runners(const QString& entry) {
    const bool b = entry == kUmaB;
    QStringList out;
    for (const QVariantMap& row : rows(entry))
      out << row.value(b ? "B_RaceNum" : "RaceNum").toString() + QLatin1Char('/') +
                 row.value(b ? "B_Umaban" : "Umaban").toString() + QLatin1Char('/') +
                 row.value(b ? "B_KettoNum" : "KettoNum").toString().right(1) + QLatin1Char(':') +
                 row.value("DataKubun").toString();
    return out;
  }
};

// --- RA ---------------------------------------------------------------------------

TEST_F(RaceImportersTest, ARaceDeleteRemovesTheRaceRowAndNoRunnerRow) {
  import(QStringLiteral("RA"), {race(QStringLiteral("1"), QStringLiteral("20240520"))});
  import(QStringLiteral("SE"), {runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00"))});
  import(QStringLiteral("RA"), {race(QStringLiteral("0"), QStringLiteral("20240601"))});
  EXPECT_EQ(count(kRace), 0);
  EXPECT_EQ(runners(kUmaA), QStringList{"11/00/1:1"});
  EXPECT_EQ(runners(kUmaB), QStringList{"11/00/1:1"});
}

TEST_F(RaceImportersTest, RacesOfKindsTwoToSevenRemoveTheProvisionalRunnersOfTheirRace) {
  for (const char* kind : {"1", "2", "3", "4", "5", "6", "7", "8", "9"}) {
    SCOPED_TRACE(kind);
    for (const QString& entry : {kRace, kUmaA, kUmaB})
      execute(entry, QStringLiteral("DELETE FROM %1").arg(store::tableOfEntry(entry)));
    // A newer race row is stored, so the race record's own row stays.
    import(QStringLiteral("RA"), {race(QStringLiteral("7"), QStringLiteral("20240701"))});
    import(QStringLiteral("SE"),
           {runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00")),
            runner(QStringLiteral("2"), QStringLiteral("20240520"), QStringLiteral("03"), QStringLiteral("2021100002")),
            runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00"), QStringLiteral("2021100003"),
                   QStringLiteral("12"))});
    // UMA_RACE_B knows no meeting or day: a B row of another meeting of the
    // same race number goes with the race's own.
    execute(kUmaB,
            QStringLiteral("INSERT INTO UMA_RACE_B (DataKubun, B_Year, B_MonthDay, B_JyoCD, B_RaceNum, "
                           "B_Umaban, B_KettoNum) VALUES ('1', '2024', '0601', '05', '11', '00', '2021100009')"));

    import(QStringLiteral("RA"), {race(QString::fromLatin1(kind), QStringLiteral("20240601"))});

    const bool removes = QByteArray("234567").contains(kind);
    EXPECT_EQ(runners(kUmaA),
              removes ? QStringList({"11/03/2:2", "12/00/3:1"}) : QStringList({"11/00/1:1", "11/03/2:2", "12/00/3:1"}));
    EXPECT_EQ(runners(kUmaB), removes ? QStringList({"11/03/2:2", "12/00/3:1"})
                                      : QStringList({"11/00/1:1", "11/00/9:1", "11/03/2:2", "12/00/3:1"}));
    EXPECT_EQ(column(kRace, QStringLiteral("DataKubun")), QStringList{"7"});
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(RaceImportersTest, AFailedProvisionalDeleteLeavesBothRunnerTablesAndTheRace) {
  import(QStringLiteral("SE"), {runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00"))});
  execute(kUmaB, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON UMA_RACE_B "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  clsImportRA ra;
  ra.OpenDB();
  EXPECT_FALSE(ra.Add(race(QStringLiteral("2"), QStringLiteral("20240601"))));
  ra.CloseDB();
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_EQ(runners(kUmaA), QStringList{"11/00/1:1"});
  EXPECT_EQ(count(kRace), 0);
}

// --- SE ---------------------------------------------------------------------------

TEST_F(RaceImportersTest, TheRunnerTakesItsProvisionalRowsOverInBothTables) {
  import(QStringLiteral("SE"), {runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00"))});
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("2"), QStringLiteral("20240530"), QStringLiteral("05"), kHorse1, QStringLiteral("11"),
                 {{"Futan", "570"},
                  { "KisyuRyakusyo",
                    QStringLiteral("騎手太") }})});
  EXPECT_EQ(runners(kUmaA), QStringList{"11/05/1:2"});
  EXPECT_EQ(runners(kUmaB), QStringList{"11/05/1:2"});
  EXPECT_EQ(rows(kUmaA)[0].value("MakeDate"), "20240530");
  EXPECT_EQ(rows(kUmaB)[0].value("KisyuRyakusyo"), QStringLiteral("騎手太  "));
  // Two runners of one race each have a provisional row of their own.
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00"), QStringLiteral("2021100002")),
          runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00"), QStringLiteral("2021100003"))});
  EXPECT_EQ(runners(kUmaA), QStringList({"11/00/2:1", "11/00/3:1", "11/05/1:2"}));
  EXPECT_EQ(runners(kUmaB), QStringList({"11/00/2:1", "11/00/3:1", "11/05/1:2"}));
  EXPECT_TRUE(errorLines().isEmpty());
}

// The importer learns once per race and batch whether the race has
// provisional runners; one stored later in the same batch is still taken over.
TEST_F(RaceImportersTest, AProvisionalRowStoredEarlierInTheSameBatchIsTakenOver) {
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("2"), QStringLiteral("20240530"), QStringLiteral("05"), QStringLiteral("2021100002")),
          runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00")),
          runner(QStringLiteral("2"), QStringLiteral("20240530"), QStringLiteral("07")),
          runner(QStringLiteral("2"), QStringLiteral("20240530"), QStringLiteral("03"), QStringLiteral("2021100003"))});
  EXPECT_EQ(runners(kUmaA), QStringList({"11/03/3:2", "11/05/2:2", "11/07/1:2"}));
  EXPECT_EQ(runners(kUmaB), QStringList({"11/03/3:2", "11/05/2:2", "11/07/1:2"}));
}

TEST_F(RaceImportersTest, AnOlderRunnerRecordChangesNeitherTableAndAMissingResultRowIsAdded) {
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("7"), QStringLiteral("20240601"), QStringLiteral("05"), kHorse1, QStringLiteral("11"),
                 {{ "KakuteiJyuni",
                    "01" }})});
  execute(kUmaB, QStringLiteral("UPDATE UMA_RACE_B SET KakuteiJyuni = '09'"));
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("2"), QStringLiteral("20240530"), QStringLiteral("05"), kHorse1, QStringLiteral("11"),
                 {{ "KakuteiJyuni",
                    "03" }})});
  EXPECT_EQ(runners(kUmaA), QStringList{"11/05/1:7"});
  EXPECT_EQ(rows(kUmaB)[0].value("KakuteiJyuni"), "09");

  execute(kUmaB, QStringLiteral("DELETE FROM UMA_RACE_B"));
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("7"), QStringLiteral("20240601"), QStringLiteral("05"), kHorse1, QStringLiteral("11"),
                 {{ "KakuteiJyuni",
                    "01" }})});
  ASSERT_EQ(count(kUmaB), 1);
  EXPECT_EQ(rows(kUmaB)[0].value("KakuteiJyuni"), "01");
  EXPECT_EQ(count(kUmaA), 1);
}

TEST_F(RaceImportersTest, ARunnerDeleteRemovesItsHorseNumberOnly) {
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00")),
          runner(QStringLiteral("2"), QStringLiteral("20240530"), QStringLiteral("05"), QStringLiteral("2021100002"))});
  import(QStringLiteral("SE"),
         {runner(QStringLiteral("0"), QStringLiteral("20240601"), QStringLiteral("05")),
          runner(QStringLiteral("0"), QStringLiteral("20240601"), QStringLiteral("05"), QStringLiteral("2021100002"))});
  EXPECT_EQ(runners(kUmaA), QStringList{"11/00/1:1"});
  EXPECT_EQ(runners(kUmaB), QStringList{"11/00/1:1"});
}

TEST_F(RaceImportersTest, AFailureOnTheResultRowLeavesTheEntryRowAsItWas) {
  import(QStringLiteral("SE"), {runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("00"))});
  execute(kUmaB, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON UMA_RACE_B "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  clsImportSE se;
  se.OpenDB();
  EXPECT_FALSE(se.Add(runner(QStringLiteral("2"), QStringLiteral("20240530"), QStringLiteral("05"))));
  se.CloseDB();
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_EQ(runners(kUmaA), QStringList{"11/00/1:1"});
  EXPECT_EQ(runners(kUmaB), QStringList{"11/00/1:1"});
}

// Inside one batch, each of two runners that fail after their entry row went
// in leaves nothing of itself, and the runners stored before, between and
// after them stay.
TEST_F(RaceImportersTest, RunnersThatFailMidBatchLeaveTheRestOfTheBatchStored) {
  execute(kUmaB, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON UMA_RACE_B "
                                "WHEN NEW.B_Umaban IN ('03', '06') "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  clsImportSE se;
  se.OpenDB();
  for (int umaban = 1; umaban <= 8; ++umaban) {
    const QString number = QStringLiteral("%1").arg(umaban, 2, 10, QLatin1Char('0'));
    const bool refused = umaban == 3 || umaban == 6;
    EXPECT_EQ(se.Add(runner(QStringLiteral("1"), QStringLiteral("20240520"), number,
                            QStringLiteral("202110000%1").arg(umaban))),
              !refused)
        << umaban;
  }
  se.CloseDB();
  EXPECT_EQ(errorLines().size(), 2);
  const QStringList stored{"11/01/1:1", "11/02/2:1", "11/04/4:1", "11/05/5:1", "11/07/7:1", "11/08/8:1"};
  EXPECT_EQ(runners(kUmaA), stored);
  EXPECT_EQ(runners(kUmaB), stored);
}

// A trigger condition that counts its calls per runner number: true for
// '03' always, and for '01' from its second write on (its rewrite).
QHash<QString, int> refusedCalls;

void refuseRewrites(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const QString umaban = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
  const int call = ++refusedCalls[umaban];
  sqlite3_result_int(ctx, umaban == QLatin1String("03") || (umaban == QLatin1String("01") && call > 1));
}

int runnerRowsWritten = 0;

void countRunnerRow(sqlite3_context* ctx, int, sqlite3_value**) {
  ++runnerRowsWritten;
  sqlite3_result_null(ctx);
}

// The two functions above on every connection opened while it stands.
class TestFunctions {
 public:
  TestFunctions() { sqlite3_auto_extension(reinterpret_cast<Init>(add)); }
  ~TestFunctions() { sqlite3_cancel_auto_extension(reinterpret_cast<Init>(add)); }

 private:
  using Init = void (*)();
  static int add(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_create_function(db, "refused", 1, SQLITE_UTF8, nullptr, refuseRewrites, nullptr, nullptr);
    return sqlite3_create_function(db, "counted", 0, SQLITE_UTF8, nullptr, countRunnerRow, nullptr, nullptr);
  }
};

// When a record fails after it changed rows, the records of its session are
// written again; should one of those fail now, the records reported stored
// cannot be kept: the batch goes, and its close reports them lost. The next
// record goes on in a new batch.
TEST_F(RaceImportersTest, ARecordRefusedWhenWrittenAgainDropsTheBatchAndTheLossIsReported) {
  const TestFunctions functions;
  refusedCalls.clear();
  for (const char* umaban : {"01", "03"})
    execute(kUmaB, QStringLiteral("CREATE TRIGGER refuse%1 BEFORE INSERT ON UMA_RACE_B "
                                  "WHEN NEW.B_Umaban = '%1' AND refused(NEW.B_Umaban) "
                                  "BEGIN SELECT RAISE(ABORT, 'refused %1'); END")
                       .arg(QLatin1String(umaban)));
  clsImportSE se;
  se.OpenDB();
  QList<bool> added;
  for (const char* umaban : {"01", "02", "03", "04"})
    added << se.Add(runner(QStringLiteral("1"), QStringLiteral("20240520"), QLatin1String(umaban),
                           QStringLiteral("20211000") + QLatin1String(umaban)));
  se.CloseDB();

  EXPECT_EQ(added, (QList<bool>{true, true, false, true}));
  EXPECT_TRUE(se.closeFailed());
  EXPECT_EQ(se.lostRecords(), 2);
  EXPECT_EQ(count(kUmaA), 1);
  EXPECT_EQ(count(kUmaB), 1);
  const QString rewritten = QStringLiteral("書き直したときの失敗");
  const QStringList lines = errorLines();
  const QStringList first = lines.filter(QStringLiteral("refused 03"));
  const QStringList again = lines.filter(QStringLiteral("refused 01"));
  ASSERT_EQ(first.size(), 1) << lines.join(u'\n').toStdString();
  ASSERT_EQ(again.size(), 1) << lines.join(u'\n').toStdString();
  EXPECT_FALSE(first.front().contains(rewritten));
  EXPECT_TRUE(again.front().contains(rewritten));
}

// A failure late in a batch of some thousand runners, over 1 MiB of records
// in all: what is undone and written again is the session the failed record
// belongs to, not every record since the batch began, whose bytes a session
// would otherwise keep.
TEST_F(RaceImportersTest, AFailureLateInALongBatchWritesAgainOnlyTheRecordsOfItsSession) {
  constexpr int kRunners = 2100;
  const TestFunctions functions;
  runnerRowsWritten = 0;
  execute(kUmaB, QStringLiteral("CREATE TRIGGER counting AFTER INSERT ON UMA_RACE_B BEGIN SELECT counted(); END"));
  execute(kUmaB, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON UMA_RACE_B WHEN NEW.B_KettoNum = '2000002100' "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  clsImportSE se;
  se.OpenDB();
  int stored = 0;
  for (int n = 1; n <= kRunners; ++n)
    stored += se.Add(runner(QStringLiteral("1"), QStringLiteral("20240520"), QStringLiteral("01"),
                            QStringLiteral("20%1").arg(n, 8, 10, QLatin1Char('0'))))
                  ? 1
                  : 0;
  se.CloseDB();
  EXPECT_FALSE(se.closeFailed());
  EXPECT_EQ(stored, kRunners - 1);
  EXPECT_EQ(count(kUmaA), kRunners - 1);
  EXPECT_EQ(count(kUmaB), kRunners - 1);
  // Every runner once, and the few of the failed one's session once more.
  EXPECT_GE(runnerRowsWritten, kRunners - 1);
  EXPECT_LT(runnerRowsWritten, kRunners - 1 + 16);
}

// An importer's records that follow a failure, or another importer's record
// on the same connection, run under savepoints: thousands of stored runners
// rewritten so give a savepoint journal of megabytes, once refused as if the
// disk were full.
TEST_F(RaceImportersTest, ThousandsOfRunnersRewrittenAfterAFailureOrAnotherImportersRecordAreAllStored) {
  constexpr int kRunners = 3000;
  const auto runnerNo = [](int n, const QString& makeDate) {
    return runner(QStringLiteral("1"), makeDate, QStringLiteral("01"),
                  QStringLiteral("20%1").arg(n, 8, 10, QLatin1Char('0')));
  };
  {
    clsImportSE se;
    se.OpenDB();
    for (int n = 1; n <= kRunners; ++n) ASSERT_TRUE(se.Add(runnerNo(n, QStringLiteral("20240520"))));
    se.CloseDB();
  }
  execute(kUmaB, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON UMA_RACE_B WHEN NEW.B_KettoNum = '2000000000' "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  clsImportSE se;
  se.OpenDB();
  ASSERT_TRUE(se.Add(runnerNo(kRunners + 1, QStringLiteral("20240521"))));
  ASSERT_TRUE(se.Add(runnerNo(kRunners + 2, QStringLiteral("20240521"))));
  EXPECT_FALSE(se.Add(
      runner(QStringLiteral("1"), QStringLiteral("20240521"), QStringLiteral("01"), QStringLiteral("2000000000"))));
  int stored = 0;
  for (int n = 1; n <= kRunners; ++n) stored += se.Add(runnerNo(n, QStringLiteral("20240521"))) ? 1 : 0;
  se.CloseDB();
  EXPECT_EQ(stored, kRunners);
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_EQ(count(kUmaA), kRunners + 2);
  EXPECT_EQ(count(kUmaB), kRunners + 2);
  EXPECT_EQ(column(kUmaA, QStringLiteral("MakeDate")).count(QStringLiteral("20240521")), kRunners + 2);

  // As in a download run: the race importer's record first, on the same
  // connection, then the runners after it.
  {
    importers::RunBatch run;
    clsImportRA ra;
    ra.OpenDB();
    ASSERT_TRUE(ra.Add(race(QStringLiteral("2"), QStringLiteral("20240522"))));
    ra.CloseDB();
    clsImportSE again;
    again.OpenDB();
    stored = 0;
    for (int n = 1; n <= kRunners; ++n) stored += again.Add(runnerNo(n, QStringLiteral("20240522"))) ? 1 : 0;
    again.CloseDB();
    run.commitAll();
    EXPECT_FALSE(run.commitFailed());
  }
  EXPECT_EQ(stored, kRunners);
  EXPECT_EQ(column(kUmaA, QStringLiteral("MakeDate")).count(QStringLiteral("20240522")), kRunners);
}

// --- TK ---------------------------------------------------------------------------

// A registration with the slots given as (slot, Num) pairs; slot n holds the
// horse "20211000" + n.
QByteArray registration(const QString& dataKubun, const QString& makeDate, const QList<QPair<int, QString>>& used) {
  Fields fields = raceId(QStringLiteral("0601"), QStringLiteral("05"), QStringLiteral("11")) +
                  Fields{{"Hondai", QStringLiteral("特別登録")}, {"TorokuTosu", "018"}};
  for (const QPair<int, QString>& s : used) {
    const QString item = QStringLiteral("TokuUma%1.").arg(s.first + 1);
    fields.append({item + "Num", s.second});
    fields.append({item + "KettoNum", QStringLiteral("2021100%1").arg(s.first, 3, 10, QLatin1Char('0'))});
    fields.append({item + "Bamei", QStringLiteral("登録馬%1").arg(s.first)});
  }
  return record(QStringLiteral("TK"), dataKubun, makeDate, fields);
}

TEST_F(RaceImportersTest, HorseRowsFollowTheSlotsInUseOfTheLatestRegistration) {
  // Slot 1 is blank between two in use; "000" is a number like any other.
  import(QStringLiteral("TK"),
         {registration(QStringLiteral("1"), QStringLiteral("20240501"), {{0, "001"}, {2, "000"}, {3, "004"}, {
                                                                           299,
                                                                           " 12"
                                                                         }})});
  EXPECT_EQ(column(kToku, QStringLiteral("Num")), QStringList({" 12", "000", "001", "004"}));
  EXPECT_EQ(column(kToku, QStringLiteral("KettoNum")),
            QStringList({"2021100299", "2021100002", "2021100000", "2021100003"}));
  EXPECT_EQ(rows(kToku)[1].value("Bamei").toString().trimmed(), QStringLiteral("登録馬2"));

  // Fewer nominations later: nothing stale stays.
  import(QStringLiteral("TK"), {registration(QStringLiteral("2"), QStringLiteral("20240508"), {{ 0, "001" }})});
  EXPECT_EQ(column(kToku, QStringLiteral("Num")), QStringList{"001"});
  // An older one changes neither table.
  import(QStringLiteral("TK"), {registration(QStringLiteral("1"), QStringLiteral("20240501"),
                                             {{0, "001"},
                                              { 1,
                                                "002" }})});
  EXPECT_EQ(column(kToku, QStringLiteral("Num")), QStringList{"001"});
  EXPECT_EQ(column(kTokuRace, QStringLiteral("DataKubun")), QStringList{"2"});
  // No slot in use: the race row alone, and its horse rows go.
  import(QStringLiteral("TK"), {registration(QStringLiteral("2"), QStringLiteral("20240515"), {})});
  EXPECT_EQ(count(kToku), 0);
  EXPECT_EQ(column(kTokuRace, QStringLiteral("MakeDate")), QStringList{"20240515"});
  // A delete takes the race row and every horse row of the race.
  import(QStringLiteral("TK"), {registration(QStringLiteral("2"), QStringLiteral("20240516"),
                                             {{ 5,
                                                "006" }}),
                                registration(QStringLiteral("0"), QStringLiteral("20240517"), {})});
  EXPECT_EQ(count(kToku), 0);
  EXPECT_EQ(count(kTokuRace), 0);
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(RaceImportersTest, AFailureWhileAHorseRowIsWrittenLeavesNothingOfTheRecord) {
  execute(kToku, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TOKU WHEN NEW.Num = '003' "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  clsImportTK tk;
  tk.OpenDB();
  // As a new race...
  EXPECT_FALSE(
      tk.Add(registration(QStringLiteral("1"), QStringLiteral("20240501"), {{0, "001"}, {1, "002"}, {2, "003"}})));
  tk.CloseDB();
  EXPECT_EQ(count(kTokuRace), 0);
  EXPECT_EQ(count(kToku), 0);
  // ...and as an update of a stored one.
  tk.OpenDB();
  ASSERT_TRUE(tk.Add(registration(QStringLiteral("1"), QStringLiteral("20240501"), {{0, "001"}})));
  EXPECT_FALSE(tk.Add(registration(QStringLiteral("2"), QStringLiteral("20240508"), {{1, "002"}, {2, "003"}})));
  tk.CloseDB();
  EXPECT_EQ(column(kTokuRace, QStringLiteral("MakeDate")), QStringList{"20240501"});
  EXPECT_EQ(column(kToku, QStringLiteral("Num")), QStringList{"001"});
  EXPECT_EQ(errorLines().size(), 2);
}

TEST_F(RaceImportersTest, HorseRowsLeftWithoutTheirRaceRowDoNotBlockTheRegistration) {
  import(QStringLiteral("TK"), {registration(QStringLiteral("1"), QStringLiteral("20240501"), {{ 0, "001" }})});
  execute(kTokuRace, QStringLiteral("DELETE FROM TOKU_RACE"));
  import(QStringLiteral("TK"), {registration(QStringLiteral("1"), QStringLiteral("20240501"), {{ 0, "001" }})});
  EXPECT_EQ(count(kTokuRace), 1);
  EXPECT_EQ(count(kToku), 1);
}

}  // namespace

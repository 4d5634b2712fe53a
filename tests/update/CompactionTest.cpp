// Compaction of grown database files at a file switch: which kinds, the
// threshold, a rebuild that keeps rows, keys and data, and every way a job
// can fail without losing the table or leaving its work file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "UpdateFixture.h"
#include "platform/Db.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "store/clsCreateMDB.h"
#include "support/ActingHost.h"
#include "support/TableFiles.h"
#include "update/DownloadRun.h"
#include "update/OptimizeFiles.h"

using namespace updatetest;
using update::FileCompaction;

namespace {

// Raw bytes show that a file was left untouched; rows show that its content survived a rebuild
// that changed its bytes.
QByteArray bytesOf(const QString& path) { return tablefiles::bytes(path); }
QStringList rowsOf(const QString& path, const QString& table) { return tablefiles::rows(path, table); }

}  // namespace

class CompactionTest : public UpdateTest {
 protected:
  // Answers message boxes from its scripted list. It is installed in place of the fixture's host
  // for each test and put back by the destructor.
  ActingHost acting;
  bool cancel = false;
  bool aborted = false;
  // Counts the host's yield calls, which come between the slices of a copy. onYield lets a test
  // act at that moment.
  int yields = 0;
  std::function<void()> onYield;
  QStringList statuses;

  CompactionTest() {
    msgbox::setHost(&acting);
    QDir().mkpath(store::dataDBFolder());
  }
  ~CompactionTest() override { msgbox::setHost(&host.get()); }

  // abortRun sets cancel as well as aborted, so every job after the aborted one sees the run as
  // cancelled. The fixed timer value names the work folder, "Optimizing45296.5".
  FileCompaction::Host compactionHost() {
    FileCompaction::Host h;
    h.log = log;
    h.status = [this](const QString& s) { statuses << s; };
    h.yield = [this] {
      ++yields;
      if (onYield) onYield();
    };
    h.cancelled = [this] { return cancel; };
    h.abortRun = [this] {
      aborted = true;
      cancel = true;
    };
    h.timer = [] { return 45296.5f; };
    return h;
  }

  // withIndexes false together with duplicateKeys true makes a source whose primary key cannot be
  // rebuilt.
  QString makeFile(const QString& entry, int rows, bool withIndexes = true, bool duplicateKeys = false) {
    return tablefiles::make(entry, rows, withIndexes, duplicateKeys);
  }
  static std::int64_t sizeOf(const QString& path) { return QFileInfo(path).size(); }
  // Hidden entries count too. Every test expects none to be left when the run ends.
  QStringList workFiles() const {
    return QDir(store::dataDBFolder()).entryList({"Optimizing*"}, QDir::Files | QDir::Hidden);
  }
  // Only the compaction lines, taken out of the whole run log.
  QStringList optimizeLog() const { return logLines.filter("最適化"); }
};

TEST_F(CompactionTest, OnlyHCO5RASEAndUMHaveFiles) {
  EXPECT_EQ(FileCompaction::filesOf("HC"), QStringList({"subHANRO.mdb"}));
  EXPECT_EQ(FileCompaction::filesOf("RA"), QStringList({"subRACE.mdb"}));
  EXPECT_EQ(FileCompaction::filesOf("SE"), QStringList({"subUMA_RACE_A.mdb", "subUMA_RACE_B.mdb"}));
  EXPECT_EQ(FileCompaction::filesOf("UM"), QStringList({"subUMA.mdb"}));
  ASSERT_EQ(FileCompaction::filesOf("O5").size(), 10);
  EXPECT_EQ(FileCompaction::filesOf("O5").last(), "subODDS_SANREN9.mdb");
  // A file exists on disk. So the not-needed result below comes from the kind having no files
  // listed, not from a missing file.
  makeFile("ODDS_UMATAN0", 3);
  for (const char* kind : {"O4", "WE", "H1", ""}) {
    SCOPED_TRACE(kind);
    logLines.clear();
    // A threshold of zero, so any listed file that exists would be rebuilt.
    FileCompaction(compactionHost(), 0).optimizeIfLarge(QString::fromLatin1(kind));
    EXPECT_EQ(logLines, QStringList({"最適化：確認", "最適化：不要"}));
  }
}

TEST_F(CompactionTest, ExactlyTheThresholdDoesNotRebuildOneByteMoreRebuildsEveryFileOfTheKind) {
  const QString a = makeFile("UMA_RACE_A", 40);
  const QString b = makeFile("UMA_RACE_B", 3);
  const QStringList rowsA = rowsOf(a, "UMA_RACE_A"), rowsB = rowsOf(b, "UMA_RACE_B");
  const QByteArray bytesA = bytesOf(a);
  // b must be the smaller file, so that its rebuild below shows one large file rebuilds every file
  // of the kind.
  ASSERT_GT(sizeOf(a), sizeOf(b));

  // The threshold equals a's size, and a file is rebuilt only when it is larger than the
  // threshold.
  FileCompaction(compactionHost(), sizeOf(a)).optimizeIfLarge("SE");
  EXPECT_EQ(logLines, QStringList({"最適化：確認", "最適化：不要"}));
  EXPECT_EQ(bytesOf(a), bytesA);

  logLines.clear();
  // One byte below a's size: a exceeds it, and b, though far smaller, is rebuilt along with it.
  FileCompaction(compactionHost(), sizeOf(a) - 1).optimizeIfLarge("SE");
  const QString work = store::dataDBFolder() + "Optimizing45296.5";
  // Each file goes through copy, completion, index build and rename before the next file's job
  // begins.
  EXPECT_EQ(logLines,
            QStringList({"最適化：確認", "最適化：ジョブループ開始", "最適化：コネクションオブジェクト生成",
                         "最適化：" + a, "最適化：mAsyncCN_ExecuteComplete " + a, "最適化：インデックス作成開始",
                         "最適化：インデックス作成終了", "最適化：リネーム成功", "最適化：" + b,
                         "最適化：mAsyncCN_ExecuteComplete " + b, "最適化：インデックス作成開始",
                         "最適化：インデックス作成終了", "最適化：リネーム成功", "最適化：全ジョブ終了",
                         "最適化：ジョブループ終了", "最適化：終了"}));
  EXPECT_EQ(statuses, QStringList({"最適化中:" + a, "インデックス作成中:" + work + "subUMA_RACE_A.mdb", "最適化中:" + b,
                                   "インデックス作成中:" + work + "subUMA_RACE_B.mdb", "最適化終了"}));
  // The bytes differ, so the file was rebuilt, yet its rows are the same.
  EXPECT_NE(bytesOf(a), bytesA);
  EXPECT_EQ(rowsOf(a, "UMA_RACE_A"), rowsA);
  EXPECT_EQ(rowsOf(b, "UMA_RACE_B"), rowsB);
  EXPECT_TRUE(workFiles().isEmpty());
  EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(CompactionTest, ARebuiltFileKeepsItsRowsItsIndexesAndAnswersBetweenSlices) {
  const QString path = makeFile("RACE", 23);
  const QStringList rows = rowsOf(path, "RACE");
  // The third argument is the slice size. 23 rows make five slices, with four gaps between them.
  FileCompaction(compactionHost(), 0, 5).optimizeIfLarge("RA");
  EXPECT_EQ(rowsOf(path, "RACE"), rows);
  EXPECT_GE(yields, 4);  // 23 rows in slices of 5
  db::Connection conn;
  conn.open(path);
  const store::TableSchema& t = *store::schema(u"RACE");
  db::IndexInfo primary;
  // The rebuilt primary key is unique and has the schema's key columns. The index count is the
  // schema's indexes plus this one.
  ASSERT_TRUE(conn.indexInfo("RACE", "PrimaryKey", primary));
  EXPECT_TRUE(primary.unique);
  EXPECT_EQ(primary.columns, t.keyColumnNames());
  EXPECT_EQ(conn.indexes("RACE").size(), static_cast<qsizetype>(t.indexes.size() + 1));
  // A copy of an existing row must be refused. This shows the unique index is in force and not
  // only listed.
  try {
    conn.execute("INSERT INTO RACE SELECT * FROM RACE LIMIT 1");
    ADD_FAILURE() << "a duplicate key was stored";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isDuplicateKey());
  }
}

TEST_F(CompactionTest, ASourceHeldOpenAsksAndIgnoreKeepsIt) {
  const QString path = makeFile("RACE", 5);
  const QByteArray before = bytesOf(path);
  // An open connection keeps the source from being replaced, so the swap fails and the user is
  // asked.
  db::Connection holder;
  holder.open(path);
  acting.answers = {msgbox::vbIgnore};
  FileCompaction(compactionHost(), 0).optimizeIfLarge("RA");
  ASSERT_EQ(acting.shown.size(), 1u);
  EXPECT_EQ(acting.shown[0].prompt, "ファイルを削除できません。");
  EXPECT_EQ(acting.shown[0].title, "Garnoll：最適化中のエラー");
  EXPECT_EQ(acting.shown[0].style, msgbox::vbExclamation | msgbox::vbAbortRetryIgnore | msgbox::vbDefaultButton2);
  EXPECT_NE(logIndex("最適化：リネーム失敗　無視"), -1);
  // Ignore leaves the source as it was, still removes the work file and does not end the run.
  EXPECT_EQ(bytesOf(path), before);
  EXPECT_TRUE(workFiles().isEmpty());
  EXPECT_FALSE(aborted);
}

TEST_F(CompactionTest, RetryReplacesTheFileOnceItIsFree) {
  const QString path = makeFile("RACE", 5);
  const QStringList rows = rowsOf(path, "RACE");
  auto holder = std::make_unique<db::Connection>();
  holder->open(path);
  acting.answers = {msgbox::vbRetry};
  // The holder is released while the box is up, so the swap after Retry finds the file free.
  acting.onShow = [&] { holder.reset(); };
  FileCompaction(compactionHost(), 0).optimizeIfLarge("RA");
  EXPECT_EQ(optimizeLog().filter("リネーム"), QStringList({"最適化：リネーム失敗　リトライ", "最適化：リネーム成功"}));
  EXPECT_EQ(rowsOf(path, "RACE"), rows);
  EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(CompactionTest, AbortEndsTheRunAndTheRemainingFilesAreStillVisited) {
  const QString a = makeFile("UMA_RACE_A", 5);
  const QString b = makeFile("UMA_RACE_B", 5);
  const QByteArray bytesB = bytesOf(b);
  // Only a is held. b stays free but is never rebuilt, because the abort has set cancel.
  db::Connection holder;
  holder.open(a);
  acting.answers = {msgbox::vbAbort};
  FileCompaction(compactionHost(), 0).optimizeIfLarge("SE");
  EXPECT_TRUE(aborted);
  EXPECT_NE(logIndex("最適化：リネーム失敗　中止"), -1);
  // The cancel ends the next job at once, without a message of its own.
  EXPECT_NE(logIndex("最適化：" + b), -1);
  EXPECT_NE(logIndex("最適化：キャンセル " + b), -1);
  EXPECT_EQ(acting.shown.size(), 1u);
  EXPECT_EQ(bytesOf(b), bytesB);
  EXPECT_TRUE(workFiles().isEmpty());
  EXPECT_NE(logIndex("最適化：全ジョブ終了"), -1);
}

TEST_F(CompactionTest, AJobThatFailsKeepsItsSourceAndLeavesNoWorkFile) {
  // An index that cannot be made (the old file holds a key twice) must not
  // put a file without its PrimaryKey in place of the source; it is only
  // logged. A file that is no database cannot be copied: that one says so.
  const QString race = makeFile("RACE", 6, false, true);
  const QString uma = store::tableFilePath("UMA");
  {
    QFile f(uma);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 5000 bytes of 'x' make a file that no database opens.
    f.write(QByteArray(5000, 'x'));
  }
  const QByteArray raceBefore = bytesOf(race), umaBefore = bytesOf(uma);
  const struct {
    const char* kind;
    QStringList boxes;
  } jobs[] = {{"RA", {}}, {"UM", {"最適化失敗"}}};
  for (const auto& job : jobs) {
    SCOPED_TRACE(job.kind);
    acting.shown.clear();
    logLines.clear();
    FileCompaction(compactionHost(), 0).optimizeIfLarge(QString::fromLatin1(job.kind));
    EXPECT_EQ(acting.prompts(), job.boxes);
    for (const auto& shown : acting.shown) EXPECT_EQ(shown.title, msgbox::defaultTitle());
    EXPECT_TRUE(workFiles().isEmpty());
    EXPECT_EQ(logIndex("最適化：リネーム成功"), -1);
  }
  EXPECT_EQ(bytesOf(race), raceBefore);
  EXPECT_EQ(bytesOf(uma), umaBefore);
  // The copy's error in the run's log, the index's in the trace log.
  EXPECT_EQ(logLines.filter(QRegularExpression("^ERROR No:")).size(), 1);
  EXPECT_TRUE(QString::fromUtf8(folder.read("trace.log")).contains("UNIQUE constraint failed"));
}

TEST_F(CompactionTest, ACancelledCopyEndsItsJobAndEveryJobAfterIt) {
  const QString a = makeFile("UMA_RACE_A", 12);
  const QString b = makeFile("UMA_RACE_B", 12);
  const QByteArray bytesA = bytesOf(a), bytesB = bytesOf(b);
  // Sets cancel at the first yield, after the first slice of a's copy.
  onYield = [&] { cancel = true; };  // the user cancels while the first slice is done
  FileCompaction(compactionHost(), 0, 5).optimizeIfLarge("SE");
  // Two cancel lines: a's copy ends, and b's job ends at once.
  EXPECT_EQ(logLines.filter("最適化：キャンセル").size(), 2);
  EXPECT_TRUE(acting.shown.empty());
  EXPECT_EQ(bytesOf(a), bytesA);
  EXPECT_EQ(bytesOf(b), bytesB);
  EXPECT_TRUE(workFiles().isEmpty());
  EXPECT_NE(logIndex("最適化：ジョブループ終了"), -1);
}

TEST_F(CompactionTest, TheDownloadCompactsAtAFileSwitchReopensTheImporterAndAnAbortEndsIt) {
  const QString race = makeFile("RACE", 8);
  const QStringList rows = rowsOf(race, "RACE");
  addFile("RACE", "20240102000000", {rec("RA", "1")});
  addFile("RACE", "20240103000000", {rec("RA", "2")});
  update::DownloadDeps d = downloadDeps(sim);
  // A threshold of zero, so the switch to the second file compacts the race file.
  d.optimizeThreshold = 0;
  update::DownloadRun run(std::move(d));
  run.load();
  EXPECT_EQ(run.startTick().kind, update::Outcome::Completed);
  const int closed = logIndex("<Close DB");
  ASSERT_NE(closed, -1);
  // The check comes right after the database is closed, and the database is opened again right
  // after compaction ends.
  EXPECT_EQ(logLines[closed + 1], "最適化：確認");
  EXPECT_EQ(logLines[logIndex("最適化：終了") + 1], ">Open DB");
  EXPECT_EQ(rowsOf(race, "RACE"), rows);
  // The importer is closed before compaction and opened again after it.
  EXPECT_EQ(journal.events.mid(0, 5),
            QStringList({"RA#1 open", "RA#1 add RA1", "RA#1 close", "RA#1 open", "RA#1 add RA2"}));

  // An Abort at a failed swap ends the run at its next pass; the cancel
  // button asks nothing meanwhile.
  logLines.clear();
  acting.shown.clear();
  journal = Journal();
  update::JVLinkSimulator second;
  for (const char* stamp : {"20240104000000", "20240105000000", "20240106000000"})
    second.addFile(stored("RACE", stamp, {rec("RA")}));
  // Held open so the swap at the first file switch fails and asks; the scripted answer is Abort.
  db::Connection holder;
  holder.open(race);
  acting.answers = {msgbox::vbAbort};
  update::DownloadDeps d2 = downloadDeps(second);
  d2.optimizeThreshold = 0;
  // The user presses the cancel button while the window answers after the abort.
  struct ClickingView : update::DownloadView {
    update::DownloadRun* run = nullptr;
    int clicksWhileFinishing = 0;
    // Clicks cancel only while Finish() is true, that is, while the run finishes after the abort.
    // Each click is counted.
    void yield() override {
      if (!run || !run->Finish()) return;
      ++clicksWhileFinishing;
      run->cmdCancel_Click();
    }
  } view;
  update::DownloadRun aborted(std::move(d2), &view);
  view.run = &aborted;
  aborted.load();
  EXPECT_EQ(aborted.startTick().kind, update::Outcome::Cancelled);
  EXPECT_GE(view.clicksWhileFinishing, 1);
  EXPECT_EQ(acting.prompts(), QStringList({"ファイルを削除できません。"}));  // only the failed swap
  // Two reads: the run stops at its next pass after the abort, before the third file.
  EXPECT_EQ(second.count(Call::ReadBytes), 2);
  EXPECT_FALSE(aborted.Finish());
  // The aborted run keeps nothing, so lastTime still holds the first run's value.
  EXPECT_EQ(AE_iniPara::lastTime, "20240103000000");
}

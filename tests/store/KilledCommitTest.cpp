// A save of a table file killed inside the commit that grows the file: the
// next start must play the journal back and keep the file with its rows.
#include <signal.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <string>

#include "StoreFixture.h"
#include "store/DataDBSetup.h"

namespace {

const char* const kChildFolder = "VELTRANO_KILLED_COMMIT_FOLDER";
constexpr int kKeptRows = 20;

// A VFS over the default one whose files of one database kill the process at
// the first write that would lengthen the file. The commit has then written
// and synced its journal and written the file's first page, whose header
// counts the pages the file is about to have; the file is still short of
// them.
class KillingVfs {
 public:
  explicit KillingVfs(const QString& database) {
    target() = QFile::encodeName(database).toStdString();
    real() = sqlite3_vfs_find(nullptr);
    vfs_ = *real();
    vfs_.zName = "killing";
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~KillingVfs() { sqlite3_vfs_unregister(&vfs_); }
  KillingVfs(const KillingVfs&) = delete;
  KillingVfs& operator=(const KillingVfs&) = delete;

  // From here on a write past the end of the file kills.
  static void arm() { armed() = true; }

 private:
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
  }
  static std::string& target() {
    static std::string path;
    return path;
  }
  static bool& armed() {
    static bool on = false;
    return on;
  }
  static sqlite3_io_methods& methods() {
    static sqlite3_io_methods m{};
    return m;
  }
  using Write = int (*)(sqlite3_file*, const void*, int, sqlite3_int64);
  static Write& realWrite() {
    static Write write = nullptr;
    return write;
  }

  static int writeOrDie(sqlite3_file* file, const void* data, int bytes, sqlite3_int64 offset) {
    sqlite3_int64 size = 0;
    if (armed() && file->pMethods->xFileSize(file, &size) == SQLITE_OK && offset + bytes > size) std::raise(SIGKILL);
    return realWrite()(file, data, bytes, offset);
  }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = real()->xOpen(real(), name, file, flags, outFlags);
    if (rc != SQLITE_OK || !name || !(flags & SQLITE_OPEN_MAIN_DB) || target() != name || !file->pMethods) return rc;
    methods() = *file->pMethods;
    realWrite() = methods().xWrite;
    methods().xWrite = writeOrDie;
    file->pMethods = &methods();
    return rc;
  }

  sqlite3_vfs vfs_{};
};

// The page count of the file's header times its page size.
qint64 sizeTheHeaderCounts(const QByteArray& file) {
  const auto number = [&](int at, int bytes) {
    qint64 n = 0;
    for (int i = 0; i < bytes; ++i) n = (n << 8) | static_cast<unsigned char>(file[at + i]);
    return n;
  };
  const qint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
  return number(28, 4) * pageSize;
}

}  // namespace

class KilledCommit : public StoreTest {
 protected:
  const store::TableSchema& race = *store::schema(u"RACE");

  void addRows(db::Connection& conn, int from, int to) {
    conn.beginTrans();
    for (int i = from; i < to; ++i)
      insertKey(conn, race, keyOf(race, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))));
    conn.commitTrans();
  }
};

// Runs in a child process only: a save into the RACE file of the folder
// that VELTRANO_KILLED_COMMIT_FOLDER names, killed inside the commit of its
// second transaction, which grows the file.
TEST_F(KilledCommit, ChildSaveThatIsKilled) {
  const QByteArray child = qgetenv(kChildFolder);
  if (child.isEmpty()) GTEST_SKIP() << "the child of the tests of killed commits";
  ZB_function::appPath = QString::fromLocal8Bit(child);
  const QString path = store::tableFilePath(QStringLiteral("RACE"));
  KillingVfs killing(path);
  db::Connection conn;
  conn.open(path);
  addRows(conn, 0, kKeptRows);
  KillingVfs::arm();
  // Rows of the RACE file's key alone still fill several pages.
  addRows(conn, kKeptRows, 2000);
  ADD_FAILURE() << "the commit was not killed";
}

TEST_F(KilledCommit, TheNextStartPlaysTheJournalBackAndKeepsTheFile) {
  ASSERT_TRUE(store::createDataDB());
  host->shown.clear();
  setLastTime(QStringLiteral("20240601120000"));
  basMain::theAppObject.reset();

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildFolder), folder.path());
  process.setProcessEnvironment(env);
  process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=KilledCommit.ChildSaveThatIsKilled"});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitStatus(), QProcess::CrashExit) << process.readAllStandardOutput().toStdString();

  // What the kill left: a journal, and a file shorter than its header says.
  const QString path = store::tableFilePath(QStringLiteral("RACE"));
  ASSERT_TRUE(QFile::exists(store::journalPath(path)));
  const QByteArray killed = folder.read(QStringLiteral("dataDB/subRACE.mdb"));
  ASSERT_GT(sizeTheHeaderCounts(killed), killed.size());

  EXPECT_TRUE(store::createDataDB());
  EXPECT_FALSE(QFile::exists(path + QStringLiteral(".damaged")));
  EXPECT_FALSE(QFile::exists(store::journalPath(path)));
  auto conn = openEntry(QStringLiteral("RACE"));
  EXPECT_EQ(count(*conn, QStringLiteral("RACE")), kKeptRows);
  EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  EXPECT_EQ(iniLastTime(), QStringLiteral("20240601120000"));
  EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20240601120000"));
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(u'|').toStdString();
}

// A save killed inside its commit: the next start must play the journals
// back, keep the files with their rows and leave no journal or super-journal
// behind. One save grows a table file; another writes two table files at
// once, so that SQLite commits them through a super-journal.
#include <signal.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <initializer_list>
#include <ostream>
#include <string>

#include "StoreFixture.h"
#include "store/DataDBSetup.h"

namespace {

const char* const kChildFolder = "VELTRANO_KILLED_COMMIT_FOLDER";
const char* const kChildKill = "VELTRANO_KILLED_COMMIT_AT";
constexpr int kKeptRows = 20;

// Whether a write to the watched file kills: its bytes, where they go, and
// the file's size before it.
using KillRule = bool (*)(const char* data, int bytes, sqlite3_int64 offset, sqlite3_int64 size);

// A VFS over the default one whose handles of one file (a database or a
// journal) kill the process at the first write the rule picks, once armed.
class KillingVfs {
 public:
  KillingVfs(const QString& file, KillRule rule) {
    target() = QFile::encodeName(file).toStdString();
    killing() = rule;
    real() = sqlite3_vfs_find(nullptr);
    vfs_ = *real();
    vfs_.zName = "killing";
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~KillingVfs() { sqlite3_vfs_unregister(&vfs_); }
  KillingVfs(const KillingVfs&) = delete;
  KillingVfs& operator=(const KillingVfs&) = delete;

  // From here on the rule kills.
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
  static KillRule& killing() {
    static KillRule rule = nullptr;
    return rule;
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
    if (armed() && file->pMethods->xFileSize(file, &size) == SQLITE_OK &&
        killing()(static_cast<const char*>(data), bytes, offset, size))
      std::raise(SIGKILL);
    return realWrite()(file, data, bytes, offset);
  }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = real()->xOpen(real(), name, file, flags, outFlags);
    if (rc != SQLITE_OK || !name || target() != name || !file->pMethods) return rc;
    methods() = *file->pMethods;
    realWrite() = methods().xWrite;
    methods().xWrite = writeOrDie;
    file->pMethods = &methods();
    return rc;
  }

  sqlite3_vfs vfs_{};
};

// The commit has then written and synced its journal and written the file's
// first page, whose header counts the pages the file is about to have; the
// file is still short of them.
bool lengthensTheFile(const char*, int bytes, sqlite3_int64 offset, sqlite3_int64 size) {
  return offset + bytes > size;
}

// A journal's header starts with these bytes only once the journal is live
// (synced, and so played back at the next opening); until then they are
// zeros, and the journal is cold: SQLite neither plays it back nor removes it.
const QByteArray& liveJournalMagic() {
  static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
  return magic;
}

bool makesTheJournalLive(const char* data, int bytes, sqlite3_int64 offset, sqlite3_int64) {
  return offset == 0 && QByteArray::fromRawData(data, bytes).startsWith(liveJournalMagic());
}

bool anyWrite(const char*, int, sqlite3_int64, sqlite3_int64) { return true; }

bool journalIsLive(const QString& journal) {
  QFile file(journal);
  return file.open(QIODevice::ReadOnly) && file.read(liveJournalMagic().size()) == liveJournalMagic();
}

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

// Where a save over the RACE and UMA files is killed. SQLite commits two
// files through a super-journal (subRACE.mdb-mj…) that names both journals:
// file by file, RACE first, it names the super-journal at the end of the
// file's journal, makes that journal live and writes the file; deleting the
// super-journal then commits both.
struct TwoFileKill {
  const char* name;
  const char* entry;  // whose file kills
  bool inJournal;     // its journal, not the file itself
  KillRule rule;
  bool raceJournalLive;  // what the kill leaves
  bool umaJournalLive;
};

void PrintTo(const TwoFileKill& kill, std::ostream* os) { *os << kill.name; }

const TwoFileKill kTwoFileKills[] = {
    // Both journals cold, RACE's naming the super-journal; neither file written.
    {"BeforeTheFirstJournalWentLive", "RACE", true, makesTheJournalLive, false, false},
    // RACE's journal live and the RACE file written; UMA's journal cold,
    // naming the super-journal, and the UMA file untouched.
    {"BeforeTheSecondJournalWentLive", "UMA", true, makesTheJournalLive, true, false},
    // Both journals live: the super-journal decides that both roll back.
    {"WhileTheSecondFileWasWritten", "UMA", false, anyWrite, true, true},
};

const TwoFileKill* twoFileKill(const QByteArray& name) {
  for (const TwoFileKill& kill : kTwoFileKills)
    if (name == kill.name) return &kill;
  return nullptr;
}

}  // namespace

class KilledCommit : public StoreTest {
 protected:
  const store::TableSchema& race = *store::schema(u"RACE");
  const store::TableSchema& uma = *store::schema(u"UMA");

  void addRows(db::Connection& conn, int from, int to, std::initializer_list<const store::TableSchema*> tables) {
    conn.beginTrans();
    for (const store::TableSchema* t : tables)
      for (int i = from; i < to; ++i)
        insertKey(conn, *t, keyOf(*t, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))));
    conn.commitTrans();
  }

  // A store with its data time, and a save into it that `childTest` makes
  // in a process of its own, which dies inside the save (`kill`: where).
  void saveAndDie(const char* childTest, const char* kill = "") {
    ASSERT_TRUE(store::createDataDB());
    host->shown.clear();
    setLastTime(QStringLiteral("20240601120000"));
    basMain::theAppObject.reset();

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFolder), folder.path());
    env.insert(QString::fromLatin1(kChildKill), QString::fromLatin1(kill));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=KilledCommit.") + QString::fromLatin1(childTest)});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::CrashExit) << process.readAllStandardOutput().toStdString();
  }

  // The file holds the rows of the saves before the killed one, and is sound.
  void expectKeptRows(const QString& entry, const QString& table) {
    SCOPED_TRACE(entry.toStdString());
    EXPECT_FALSE(QFile::exists(store::tableFilePath(entry) + QStringLiteral(".damaged")));
    auto conn = openEntry(entry);
    EXPECT_EQ(count(*conn, table), kKeptRows);
    EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  }
  // The start repaired the store without a word, and the data time stays.
  void expectNothingSaid() {
    EXPECT_EQ(iniLastTime(), QStringLiteral("20240601120000"));
    EXPECT_EQ(AE_iniPara::lastTime, QStringLiteral("20240601120000"));
    EXPECT_TRUE(host->shown.empty()) << host->prompts().join(u'|').toStdString();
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
  KillingVfs killing(path, lengthensTheFile);
  db::Connection conn;
  conn.open(path);
  addRows(conn, 0, kKeptRows, {&race});
  KillingVfs::arm();
  // Rows of the RACE file's key alone still fill several pages.
  addRows(conn, kKeptRows, 2000, {&race});
  ADD_FAILURE() << "the commit was not killed";
}

TEST_F(KilledCommit, TheNextStartPlaysTheJournalBackAndKeepsTheFile) {
  saveAndDie("ChildSaveThatIsKilled");

  // What the kill left: a journal, and a file shorter than its header says.
  const QString path = store::tableFilePath(QStringLiteral("RACE"));
  ASSERT_TRUE(QFile::exists(store::journalPath(path)));
  const QByteArray killed = folder.read(QStringLiteral("dataDB/subRACE.mdb"));
  ASSERT_GT(sizeTheHeaderCounts(killed), killed.size());

  EXPECT_TRUE(store::createDataDB());
  EXPECT_FALSE(QFile::exists(store::journalPath(path)));
  expectKeptRows(QStringLiteral("RACE"), QStringLiteral("RACE"));
  expectNothingSaid();
}

// Runs in a child process only: a save into the RACE and UMA files of the
// folder that VELTRANO_KILLED_COMMIT_FOLDER names, on one connection, killed
// inside the commit of its second transaction where VELTRANO_KILLED_COMMIT_AT
// says (a TwoFileKill).
TEST_F(KilledCommit, ChildSaveOverTwoFilesThatIsKilled) {
  const QByteArray child = qgetenv(kChildFolder);
  if (child.isEmpty()) GTEST_SKIP() << "the child of the tests of killed commits";
  ZB_function::appPath = QString::fromLocal8Bit(child);
  const TwoFileKill* kill = twoFileKill(qgetenv(kChildKill));
  ASSERT_NE(kill, nullptr);
  const QString file = store::tableFilePath(QString::fromLatin1(kill->entry));
  KillingVfs killing(kill->inJournal ? store::journalPath(file) : file, kill->rule);
  db::Connection conn;
  conn.open(store::tableFilePath(QStringLiteral("RACE")));
  conn.attach(store::tableFilePath(QStringLiteral("UMA")), QStringLiteral("uma"));
  addRows(conn, 0, kKeptRows, {&race, &uma});
  KillingVfs::arm();
  addRows(conn, kKeptRows, 200, {&race, &uma});
  ADD_FAILURE() << "the commit was not killed";
}

class KilledCommitOverTwoFiles : public KilledCommit, public ::testing::WithParamInterface<TwoFileKill> {};

TEST_P(KilledCommitOverTwoFiles, OneStartRollsBothBackAndLeavesNoJournalBehind) {
  saveAndDie("ChildSaveOverTwoFilesThatIsKilled", GetParam().name);

  // What the kill left: the super-journal, and both journals, live or cold.
  const QString dataDB = store::dataDBFolder();
  const QRegularExpression leftOver(QStringLiteral("-mj|-journal$"));
  ASSERT_EQ(filesIn(dataDB).filter(QRegularExpression(QStringLiteral("^subRACE\\.mdb-mj"))).size(), 1)
      << filesIn(dataDB).join(u' ').toStdString();
  const QString raceJournal = store::journalPath(store::tableFilePath(QStringLiteral("RACE")));
  const QString umaJournal = store::journalPath(store::tableFilePath(QStringLiteral("UMA")));
  ASSERT_TRUE(QFile::exists(raceJournal));
  ASSERT_TRUE(QFile::exists(umaJournal));
  ASSERT_EQ(journalIsLive(raceJournal), GetParam().raceJournalLive);
  ASSERT_EQ(journalIsLive(umaJournal), GetParam().umaJournalLive);

  EXPECT_TRUE(store::createDataDB());
  EXPECT_EQ(filesIn(dataDB).filter(leftOver), QStringList());
  expectKeptRows(QStringLiteral("RACE"), QStringLiteral("RACE"));
  expectKeptRows(QStringLiteral("UMA"), QStringLiteral("UMA"));
  expectNothingSaid();
}

INSTANTIATE_TEST_SUITE_P(AtEachStepOfTheCommit, KilledCommitOverTwoFiles, ::testing::ValuesIn(kTwoFileKills),
                         [](const ::testing::TestParamInfo<TwoFileKill>& info) {
                           return std::string(info.param.name);
                         });

// A first start killed part-way through the store's creation: the next start
// must leave the very store that an uninterrupted first start makes, and the
// download must start from the beginning again.
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "StoreFixture.h"
#include "store/DataDBSetup.h"
#include "store/clsCreateMDB.h"

namespace {

using store::CreationStep;

struct Kill {
  CreationStep step;
  const char* entry;  // "" for data.mdb
};

struct KillCase {
  const char* name;
  std::vector<Kill> kills;  // one killed start after another
  bool told;                // the start after them tells the user of new tables
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

// Everything a start leaves behind but the trace log: the files, the schema
// and row count of every database, the links and the last download time.
QStringList databaseSnapshot(const QString& path) {
  QStringList out;
  db::Connection conn;
  conn.open(path);
  const db::Recordset rs = conn.query(
      QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name COLLATE NOCASE"));
  for (const QVariantList& row : rs.rows()) {
    QString line = row.at(0).toString() + QLatin1Char(' ') + row.at(1).toString() + QLatin1Char(' ') +
                   row.at(2).toString() + QLatin1Char(' ') + row.at(3).toString();
    if (row.at(0).toString() == QStringLiteral("table")) {
      line += QStringLiteral(" rows=") +
              conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteIdent(row.at(1).toString())).toString();
    }
    out << line;
  }
  for (const db::Link& link : conn.links())
    out << QStringLiteral("link ") + link.name + QLatin1Char(' ') + link.database + QLatin1Char(' ') + link.foreignName;
  return out;
}

QStringList storeSnapshot(const QString& appFolder) {
  QStringList out;
  const auto listing = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
  for (const QString& name : QDir(appFolder).entryList(listing, QDir::Name)) {
    if (name != QStringLiteral("trace.log")) out << name;
  }
  const QDir dataDB(appFolder + QStringLiteral("dataDB"));
  for (const QString& name : dataDB.entryList(listing, QDir::Name)) {
    out << QStringLiteral("dataDB/") + name;
    out << databaseSnapshot(dataDB.filePath(name));
  }
  out << databaseSnapshot(appFolder + QStringLiteral("data.mdb"));
  return out;
}

}  // namespace

class KilledFirstStart : public StoreTest, public ::testing::WithParamInterface<KillCase> {
 protected:
  // The first start of a folder that kept only its settings, from a store
  // that the user deleted.
  void prepare() { setLastTime(QStringLiteral("20240601120000")); }

  // The same first start, never interrupted, in a folder of its own.
  QStringList referenceStore() {
    QTemporaryDir other;
    const QString mine = ZB_function::appPath;
    ZB_function::appPath = other.path() + QLatin1Char('/');
    prepare();
    EXPECT_TRUE(store::createDataDB());
    QStringList snapshot = storeSnapshot(ZB_function::appPath);
    snapshot << QStringLiteral("LastTime ") + iniLastTime();
    basMain::theAppObject.reset();
    ZB_function::appPath = mine;
    host->shown.clear();
    return snapshot;
  }

  void startAndDie(const Kill& kill) {
    QProcess child;
    child.start(QStringLiteral(KILLED_START_PROGRAM),
                {folder.path(), QString::number(static_cast<int>(kill.step)), QString::fromLatin1(kill.entry)});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit)
        << "not killed at step " << static_cast<int>(kill.step) << " " << kill.entry << ": "
        << child.readAllStandardError().toStdString();
  }
};

TEST_P(KilledFirstStart, TheNextStartLeavesTheStoreOfAnUninterruptedOne) {
  const QStringList reference = referenceStore();
  ASSERT_TRUE(reference.contains(QStringLiteral("LastTime 20030401000000")));

  prepare();
  for (const Kill& kill : GetParam().kills) startAndDie(kill);
  EXPECT_TRUE(store::createDataDB());

  QStringList after = storeSnapshot(folder.path());
  after << QStringLiteral("LastTime ") + iniLastTime();
  EXPECT_EQ(after, reference);
  EXPECT_TRUE(store::missingTableFiles().isEmpty());
  EXPECT_TRUE(store::linkDatabaseComplete());
  EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
  ASSERT_EQ(host->shown.size(), GetParam().told ? 1u : 0u);
  if (GetParam().told) {
    EXPECT_TRUE(host->shown[0].prompt.contains(QStringLiteral("すべてのデータを最初から取り直します")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    AtEveryKindOfStep, KilledFirstStart,
    ::testing::Values(KillCase{"LinkDatabaseWithoutTables", {{CreationStep::LinkDatabaseOpened, ""}}, false},
                      KillCase{"InsideTheFirstFile", {{CreationStep::TableCreated, "TOKU_RACE"}}, false},
                      KillCase{"BeforeAFileCommitted", {{CreationStep::IndexesCreated, "RACE"}}, true},
                      KillCase{"BeforeAFileWasRenamed", {{CreationStep::FileCommitted, "ODDS_UMATAN0"}}, true},
                      KillCase{"AfterAFileWasRenamed", {{CreationStep::FileInPlace, "ODDS_SANREN9"}}, true},
                      KillCase{"BeforeTheLastFileWasRenamed", {{CreationStep::FileCommitted, "COURSE_CHANGE"}}, true},
                      KillCase{"BeforeTheLinksCommitted", {{CreationStep::LinksWritten, ""}}, false},
                      KillCase{"AfterTheLinksCommitted", {{CreationStep::LinksCommitted, ""}}, false},
                      // The repairing starts are killed too: while a file is made, and
                      // when the new data.mdb is complete but not yet in place.
                      KillCase{"AndTheRepairsKilledAgain",
                               {{CreationStep::FileCommitted, "HANRO"},
                                {CreationStep::FileInPlace, "MINING"},
                                {CreationStep::LinksCommitted, ""}},
                               false}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

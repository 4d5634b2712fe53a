// The database layer: connections, errors, transactions and batches, schema
// helpers and link databases. The table cursor has its own file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "platform/Db.h"
#include "platform/KeptConnection.h"
#include "support/OtherProgram.h"

using namespace db;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shared with the cursor tests.
namespace dbtest {

// Any exception that is not a DbError passes through to the test.
DbError errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DbError& e) {
    return e;
  }
  ADD_FAILURE() << "no DbError thrown";
  return DbError(0, QString());
}

// A table file as the store makes them: CHAR columns, a UNIQUE PrimaryKey
// over NOT NULL key columns, and a secondary index.
void createRaceFile(const QString& path, const QString& table) {
  Connection conn;
  // CreateNew refuses an existing file, so every path given here must be new.
  conn.open(path, QString(), OpenMode::CreateNew);
  // quoteIdent puts the caller's table name in as a quoted identifier.
  conn.execute(QStringLiteral("CREATE TABLE %1 (Year CHAR(4) NOT NULL, MonthDay CHAR(4) NOT NULL, JyoCD CHAR(2) NOT "
                              "NULL, RaceNum CHAR(2) NOT NULL, MakeDate CHAR(8), Hondai CHAR(60))")
                   .arg(quoteIdent(table)));
  // The name PrimaryKey is the index a TableCursor opens on when none is given.
  conn.execute(
      QStringLiteral("CREATE UNIQUE INDEX PrimaryKey ON %1 (Year, MonthDay, JyoCD, RaceNum)").arg(quoteIdent(table)));
  conn.execute(QStringLiteral("CREATE INDEX MakeDateKey ON %1 (MakeDate)").arg(quoteIdent(table)));
}

}  // namespace dbtest

using dbtest::errorOf;

namespace {

class DbTest : public ::testing::Test {
 protected:
  // Every file of a test lives in its own temporary folder, removed with the fixture.
  QString file(const QString& name) const { return tmp.filePath(name); }

  // A new database file holding RACE with its PrimaryKey.
  QString raceFile(const QString& name) {
    const QString path = file(name);
    dbtest::createRaceFile(path, "RACE");
    return path;
  }

  // Only files, sorted by name, so a leftover journal or a file created by mistake shows up in the
  // list.
  QStringList folderEntries() const { return QDir(tmp.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir tmp;
};

// --- Connections ---------------------------------------------------------------

TEST_F(DbTest, OpeningAMissingFileFailsAndCreatesNothing) {
  Connection conn;
  // A plain open of a missing file fails rather than creating one.
  const DbError e = errorOf([&] { conn.open(file("data.mdb")); });
  EXPECT_EQ(e.number(), kErrProvider);
  // The message names the file that could not be opened.
  EXPECT_THAT(e.description().toStdString(), HasSubstr("data.mdb"));
  EXPECT_FALSE(conn.isOpen());
  EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(DbTest, AFileThatIsNoDatabaseFailsAtOpen) {
  const struct {
    const char* name;
    QByteArray content;
  } cases[] = {{"text.mdb", QByteArray("ID,NAME\r\n1,abc\r\n").repeated(40)}, {"empty.mdb", QByteArray()}};
  for (const auto& c : cases) {
    QFile f(file(c.name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    Connection conn;
    const DbError e = errorOf([&] { conn.open(file(c.name)); });
    EXPECT_EQ(e.number(), kErrProvider) << c.name;
    EXPECT_THAT(e.description().toStdString(), HasSubstr("not a database")) << c.name;
    EXPECT_FALSE(conn.isOpen()) << c.name;
    // The size is unchanged: the failed open wrote nothing into the file.
    EXPECT_EQ(QFileInfo(file(c.name)).size(), c.content.size()) << c.name;
  }
}

TEST_F(DbTest, AFileDamagedInsideStillOpensButIsNotIntact) {
  const QString path = file("track.dat");
  {
    Connection conn;
    conn.open(path, QString(), OpenMode::CreateNew);
    conn.execute("CREATE TABLE version (date CHAR(10))");
    conn.execute("INSERT INTO version VALUES ('2024-06-01')");
    conn.execute("CREATE TABLE days (day INTEGER, text CHAR(80))");
    conn.beginTrans();
    // 2000 rows of 80 characters in one transaction spread the days table over many pages.
    for (int i = 0; i < 2000; ++i) conn.execute("INSERT INTO days VALUES (?, ?)", {i, QString(80, u'x')});
    conn.commitTrans();
    // requireIntact passes on the file as written.
    requireIntact(conn);  // whole
  }
  // Half a page of the rows overwritten, far from the first table.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // The file must reach past the overwritten range so the write lands inside it.
  ASSERT_GT(f.size(), 28672 + 2048);
  ASSERT_TRUE(f.seek(28672));
  f.write(QByteArray(2048, '\x5A'));
  f.close();

  Connection conn;
  // The damaged file still opens and the version row reads back; only the integrity check finds
  // the damage.
  conn.open(path);
  EXPECT_EQ(conn.scalar("SELECT date FROM version").toString(), QStringLiteral("2024-06-01"));
  const DbError e = errorOf([&] { requireIntact(conn); });
  EXPECT_EQ(e.number(), kErrProvider);
  // The low byte of an extended SQLite result code is its primary code, here SQLITE_CORRUPT.
  EXPECT_EQ(e.sqliteCode() & 0xff, SQLITE_CORRUPT);
  EXPECT_THAT(e.description().toStdString(), HasSubstr("track.dat"));
}

TEST_F(DbTest, CreateNewMakesAFileThatOpensAndRefusesAnExistingOne) {
  {
    Connection conn;
    conn.open(file("new.mdb"), QString(), OpenMode::CreateNew);
    conn.execute("CREATE TABLE T (A CHAR(2))");
  }
  Connection again;
  // A second CreateNew on the same path fails and leaves the connection closed.
  const DbError e = errorOf([&] { again.open(file("new.mdb"), QString(), OpenMode::CreateNew); });
  EXPECT_EQ(e.number(), kErrProvider);
  EXPECT_FALSE(again.isOpen());

  // An empty new file still has its header, so it opens as a database.
  Connection empty;
  empty.open(file("empty.mdb"), QString(), OpenMode::CreateNew);
  empty.close();
  // Reopened without CreateNew, the new empty file passes the check that refused the empty file
  // written by hand.
  empty.open(file("empty.mdb"));
  EXPECT_TRUE(empty.tableNames().isEmpty());
  again.open(file("new.mdb"));
  EXPECT_TRUE(again.tableExists("T"));
}

TEST_F(DbTest, OpeningAnOpenConnectionFailsAndKeepsTheFirst) {
  const QString first = raceFile("subRACE.mdb");
  const QString second = raceFile("other.mdb");
  Connection conn;
  conn.open(first);
  conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')");
  // A second open on an open connection is refused.
  const DbError e = errorOf([&] { conn.open(second); });
  EXPECT_EQ(e.number(), kErrProvider);
  ASSERT_TRUE(conn.isOpen());
  // The first file stays open and usable: state 1, its path and its row.
  EXPECT_EQ(conn.state(), 1);
  EXPECT_EQ(conn.path(), first);
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 1);
}

TEST_F(DbTest, APasswordIsAcceptedAndNotEnforced) {
  const QString path = raceFile("Moskel.dat");
  Connection conn;
  // The password is taken, and the file opens like any other.
  conn.open(path, "any-password");
  EXPECT_TRUE(conn.tableExists("RACE"));
}

TEST_F(DbTest, JournalModeIsDeleteAndLeavesNoSideFiles) {
  const QString path = raceFile("subRACE.mdb");
  {
    // A file left in WAL mode by some other tool is switched back.
    Connection conn;
    conn.open(path);
    // The first connection leaves the file in WAL mode when it closes.
    conn.execute("PRAGMA journal_mode=WAL");
  }
  Connection conn;
  conn.open(path);
  // Opening switches the journal back to delete mode.
  EXPECT_EQ(conn.scalar("PRAGMA journal_mode").toString(), "delete");
  conn.beginBatch();
  conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')");
  conn.commitBatch();
  conn.execute("UPDATE RACE SET Hondai = 'x'");
  // After a batch and a plain write, only the database file remains: no journal or WAL file.
  EXPECT_THAT(folderEntries(), ElementsAre("subRACE.mdb"));
}

TEST_F(DbTest, ABusyFileIsWaitedForTheCommandTimeoutOnce) {
  const QString path = raceFile("subRACE.mdb");
  Connection other;
  other.open(path);
  // The other connection's open write transaction holds the file's lock.
  other.beginTrans();
  other.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')");

  // With no time-out a locked file fails at once with the engine's message.
  Connection conn;
  conn.commandTimeout = 0;
  conn.open(path);
  QElapsedTimer clock;
  clock.start();
  DbError e = errorOf([&] { conn.execute("DELETE FROM RACE"); });
  EXPECT_EQ(e.number(), kErrProvider);
  EXPECT_TRUE(e.isBusy());
  EXPECT_THAT(e.description().toStdString(), HasSubstr("database is locked"));
  // Under half a second: with commandTimeout 0 there is no waiting.
  EXPECT_LT(clock.elapsed(), 500);

  // With one, the statement waits that long, then fails the same way.
  conn.commandTimeout = 1;
  // lockWaitsRunOut is a running count, so only its growth over one statement is compared.
  const quint64 before = lockWaitsRunOut();
  clock.restart();
  e = errorOf([&] { conn.execute("DELETE FROM RACE"); });
  EXPECT_TRUE(e.isBusy());
  // commandTimeout is in seconds: one second of waiting, well under five.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_LT(clock.elapsed(), 5000);
  // Exactly one wait ran out, so the statement waited once and did not try again.
  EXPECT_EQ(lockWaitsRunOut() - before, 1u);
  // Releases the lock so the file is free when the fixture ends.
  other.rollbackTrans();
}

// SQLite writes changed pages out of a full cache while a transaction goes
// on, for which it needs the file's exclusive lock; refused, it keeps the
// page in memory and asks again at the next page, each time after the whole
// busy time-out. Another program's read made such a transaction wait once
// per page without end. Now the statement that met the refusal fails after
// one wait, and the transaction, once rolled back, leaves the file as it was.
TEST_F(DbTest, AWriteOutOfTheCacheThatAnotherProgramRefusesFailsTheStatementAfterOneWait) {
  const QString path = raceFile("subRACE.mdb");
  Connection conn;
  conn.commandTimeout = 1;
  conn.open(path);
  // A negative cache_size is in KiB, so the cache fills after a few dozen inserts.
  conn.execute("PRAGMA cache_size=-64");  // 16 pages
  // The other program's hold is checked before the test relies on it.
  OtherProgram reader(path);
  ASSERT_TRUE(reader.holds());
  const quint64 before = lockWaitsRunOut();
  conn.beginBatch();
  int stored = 0;
  std::optional<DbError> failure;
  // stored ends one past the last successful insert, since the ++ runs after the failing statement
  // too; MonthDay padded to four digits keeps every key distinct.
  for (; stored < 400 && !failure; ++stored) {
    try {
      conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum, Hondai) VALUES ('2020', ?, '06', '01', ?)",
                   {QStringLiteral("%1").arg(stored, 4, 10, QLatin1Char('0')), QString(60, QLatin1Char('x'))});
    } catch (const DbError& e) {
      failure = e;
    }
  }
  ASSERT_TRUE(failure) << "no statement failed";
  EXPECT_TRUE(failure->isBusy()) << failure->description().toStdString();
  // More than twenty rows went in before the failure, so it came from writing pages out of the
  // full cache, not from the first write.
  EXPECT_GT(stored, 20);  // the cache was full first
  // One time-out for the whole transaction, not one for each page.
  EXPECT_EQ(lockWaitsRunOut() - before, 1u);
  // lockRefused stays set until the batch is rolled back.
  EXPECT_TRUE(conn.lockRefused());
  conn.rollbackBatch();
  EXPECT_FALSE(conn.lockRefused());
  reader.letGo();
  // Nothing of the failed batch reached the file.
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 0);
  conn.beginBatch();
  // Once the other program lets go, a new batch commits normally.
  conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')");
  conn.commitBatch();
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 1);
}

// The lock table names the locks of other processes only; asking it keeps
// the locks this program holds (closing any descriptor of a file drops them
// all): the other program still cannot read past this one's exclusive lock.
TEST_F(DbTest, OnlyAnotherProgramsLockOnAFileIsSeenAndTheLookKeepsThisProgramsOwn) {
  const QString path = raceFile("subRACE.mdb");
  // A missing file reports false rather than failing.
  EXPECT_FALSE(lockedByAnotherProgram(path));
  EXPECT_FALSE(lockedByAnotherProgram(file("missing.mdb")));
  {
    OtherProgram reader(path);
    ASSERT_TRUE(reader.holds());
    EXPECT_TRUE(lockedByAnotherProgram(path));
    reader.letGo();
    // After letGo the other program's lock is gone.
    EXPECT_FALSE(lockedByAnotherProgram(path));
  }
  Connection conn;
  conn.open(path);
  // BEGIN EXCLUSIVE gives this program the file's exclusive lock.
  conn.execute("BEGIN EXCLUSIVE");
  // This program's own lock is not reported.
  EXPECT_FALSE(lockedByAnotherProgram(path));
  OtherProgram reader(path);
  // The other program still cannot get its hold, so the look did not drop this program's lock.
  EXPECT_FALSE(reader.holds());
  conn.execute("ROLLBACK");
}

TEST_F(DbTest, ValuesGoInAsBoundParametersAndComeBackAsStored) {
  Connection conn;
  conn.open(file("v.mdb"), QString(), OpenMode::CreateNew);
  conn.execute("CREATE TABLE T (Name CHAR(40), Num INTEGER, Ratio REAL)");
  // Quotes, semicolon and comment marks go in as plain text, since the value is bound, not spliced
  // into the SQL.
  const QString hostile = QStringLiteral("O'Hara\"); DROP TABLE T; --");
  const QString japanese = QStringLiteral("ディープインパクト　①～");
  EXPECT_EQ(conn.execute("INSERT INTO T VALUES (?, ?, ?)", {hostile, 12, 2.5}), 1);
  EXPECT_EQ(conn.execute("INSERT INTO T VALUES (?, ?, ?)", {japanese, QVariant(), QVariant()}), 1);
  // An empty string, 2^40 (beyond 32 bits) and a negative fraction are stored as given.
  EXPECT_EQ(conn.execute("INSERT INTO T VALUES (?, ?, ?)", {QString(""), qlonglong(1) << 40, -0.125}), 1);

  Recordset rs = conn.query("SELECT Name, Num, Ratio FROM T ORDER BY rowid");
  ASSERT_EQ(rs.recordCount(), 3);
  EXPECT_EQ(rs.field("Name").toString(), hostile);
  EXPECT_EQ(rs.field("Num").toLongLong(), 12);
  EXPECT_EQ(rs.field("Ratio").toDouble(), 2.5);
  rs.moveNext();
  EXPECT_EQ(rs.field("Name").toString(), japanese);
  EXPECT_TRUE(rs.field("Num").isNull());
  // text() of a NULL field is the empty string, while field() stays null.
  EXPECT_EQ(rs.text("Num"), "");
  rs.moveNext();
  EXPECT_FALSE(rs.field("Name").isNull());  // "" is not null
  EXPECT_EQ(rs.field("Num").toLongLong(), qlonglong(1) << 40);
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM T WHERE Name = ?", {japanese}).toInt(), 1);
  // Only the Japanese row has a NULL Num and gets 5.
  EXPECT_EQ(conn.execute("UPDATE T SET Num = ? WHERE Num IS NULL", {5}), 1);
  // Only the 2^40 row is over 100; the rows holding 12 and 5 remain.
  EXPECT_EQ(conn.execute("DELETE FROM T WHERE Num > ?", {100}), 1);
}

TEST_F(DbTest, IdentifiersMatchWithoutCase) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  conn.execute("insert into race (year, monthday, jyocd, racenum, hondai) values ('2020', '0105', '06', '11', 'A')");
  EXPECT_TRUE(conn.tableExists("race"));
  EXPECT_EQ(conn.columns("Race").size(), 6);
  IndexInfo pk;
  EXPECT_TRUE(conn.indexInfo("RACE", "primarykey", pk));
  // A bracketed name and a lower-case one both find their columns.
  const Recordset rs = conn.query("SELECT [Hondai], jyocd FROM Race");
  EXPECT_EQ(rs.field("HONDAI").toString(), "A");
  EXPECT_EQ(rs.text("JyoCD"), "06");
  // fieldIndex ignores case too and counts from 0: JyoCD is the second column.
  EXPECT_EQ(rs.fieldIndex("jyoCD"), 1);
}

TEST_F(DbTest, AQuotedNameThatIsNoColumnFailsInsteadOfBecomingText) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')");
  // A double-quoted name that is a column still works as a column.
  EXPECT_EQ(conn.query("SELECT * FROM RACE WHERE \"RaceNum\" = '01'").recordCount(), 1);
  // Left to its old habit, the engine would compare with the text "Kyori" and
  // find nothing, silently.
  EXPECT_THROW(conn.query("SELECT * FROM RACE WHERE \"Kyori\" = '1600'"), DbError);
}

TEST_F(DbTest, RecordsetCountsExactlyAndGuardsItsRow) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  for (const char* race : {"01", "02", "03"})
    conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', ?)", {race});
  Recordset rs = conn.query("SELECT RaceNum FROM RACE WHERE RaceNum > ? ORDER BY RaceNum", {"01"});
  // The count is exact: 02 and 03 are past 01.
  EXPECT_EQ(rs.recordCount(), 2);
  EXPECT_FALSE(rs.eof());
  rs.moveLast();
  EXPECT_EQ(rs.text("RaceNum"), "03");
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  // Past the last row, field() fails with kErrNoCurrentRow.
  EXPECT_EQ(errorOf([&] { rs.field("RaceNum"); }).number(), kErrNoCurrentRow);
  rs.moveFirst();
  // An unknown name or an out-of-range index fails with kErrProvider, a different number from the
  // missing row.
  EXPECT_EQ(errorOf([&] { rs.field("Nothing"); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { rs.field(5); }).number(), kErrProvider);

  Recordset none = conn.query("SELECT * FROM RACE WHERE RaceNum = '99'");
  // An empty result is at bof and eof at once.
  EXPECT_EQ(none.recordCount(), 0);
  EXPECT_TRUE(none.eof());
  EXPECT_TRUE(none.bof());
  EXPECT_EQ(errorOf([&] { none.field("RaceNum"); }).number(), kErrNoCurrentRow);
  // scalar gives null when the query returns no row.
  EXPECT_TRUE(conn.scalar("SELECT RaceNum FROM RACE WHERE RaceNum = '99'").isNull());
}

TEST_F(DbTest, ErrorsCarryTheirNumberAndTheEnginesMessage) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  conn.execute("CREATE TABLE P (Code CHAR(5) PRIMARY KEY, Name CHAR(10))");
  // These rows make the first two cases duplicates.
  conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')");
  conn.execute("INSERT INTO P VALUES ('00001', 'a')");
  const struct {
    const char* sql;
    int number;
    const char* message;
  } cases[] = {
      {"INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')", kErrDuplicateKey,
       "UNIQUE constraint failed: RACE.Year"},
      {"INSERT INTO P VALUES ('00001', 'b')", kErrDuplicateKey, "UNIQUE constraint failed: P.Code"},
      {"INSERT INTO RACE (Year, MonthDay, JyoCD) VALUES ('2020', '0105', '06')", kErrProvider,
       "NOT NULL constraint failed: RACE.RaceNum"},
      {"SELEC * FROM RACE", kErrProvider, "syntax error"},
      {"SELECT * FROM NOPE", kErrProvider, "no such table: NOPE"},
      {"SELECT Nope FROM RACE", kErrProvider, "no such column: Nope"},
  };
  for (const auto& c : cases) {
    const DbError e = errorOf([&] { conn.execute(c.sql); });
    EXPECT_EQ(e.number(), c.number) << c.sql;
    // isDuplicateKey holds exactly for kErrDuplicateKey.
    EXPECT_EQ(e.isDuplicateKey(), c.number == kErrDuplicateKey) << c.sql;
    EXPECT_THAT(e.description().toStdString(), HasSubstr(c.message)) << c.sql;
  }
  // The failed statements left nothing behind: still the one row.
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 1);
}

TEST_F(DbTest, OneStatementPerCall) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  // Two statements in one call are refused before either runs, so the table survives.
  const DbError e = errorOf([&] { conn.execute("DELETE FROM RACE; DROP TABLE RACE"); });
  EXPECT_EQ(e.number(), kErrProvider);
  EXPECT_TRUE(conn.tableExists("RACE"));
  // One statement followed only by a comment is accepted.
  EXPECT_NO_THROW(conn.execute("DELETE FROM RACE; -- all of it\n"));
}

TEST_F(DbTest, AStatementIsPreparedOnceAndReused) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  Statement insert = conn.prepare("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES (?, ?, ?, ?)");
  for (int race = 1; race <= 12; ++race)
    EXPECT_EQ(insert.execute({"2020", "0105", "06", QString::asprintf("%02d", race)}), 1);
  Statement select = conn.prepare("SELECT RaceNum FROM RACE WHERE RaceNum >= ? ORDER BY RaceNum");
  // Parameters count from 1; result columns below count from 0.
  select.bindText(1, "11");
  QStringList seen;
  while (select.step()) seen << select.text(0);
  EXPECT_THAT(seen, ElementsAre("11", "12"));
  // reset starts the query over with the binding kept, so 11 comes first again.
  select.reset();
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), "11");
  EXPECT_EQ(select.columnName(0), "RaceNum");
  conn.close();
  // The statement outlives the connection, and stepping it then fails with kErrProvider.
  EXPECT_EQ(errorOf([&] { select.step(); }).number(), kErrProvider);
}

TEST_F(DbTest, TextReboundToAParameterReadsBackAsBound) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  // ?1 in length() reuses the first parameter, so one binding feeds both columns.
  Statement echo = conn.prepare("SELECT ?, length(?1)");
  // Short after long, long after short, double-byte between plain text: the
  // buffer a parameter keeps never shows through.
  for (const QString& text :
       {QStringLiteral("2024060105"), QStringLiteral("11"), QStringLiteral(""), QStringLiteral("東京優駿"),
        QStringLiteral("0123456789ABCDEFGHIJ"), QStringLiteral(" 7")}) {
    // reset comes before each bind so the new text replaces the old.
    echo.reset();
    echo.bindText(1, text);
    ASSERT_TRUE(echo.step());
    EXPECT_EQ(echo.text(0), text);
    // length() counts characters, which for these texts equals QString::size.
    EXPECT_EQ(echo.value(1).toInt(), text.size());
    EXPECT_FALSE(echo.isNull(0));
  }
}

// --- Transactions and batches -----------------------------------------------------

TEST_F(DbTest, TransactionsCommitAndRollBack) {
  const QString path = raceFile("subRACE.mdb");
  Connection conn;
  conn.open(path);
  auto insert = [&](const char* race) {
    conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', ?)", {race});
  };
  conn.beginTrans();
  insert("01");
  // The inner transaction is nested in the outer one.
  conn.beginTrans();  // nested
  insert("02");
  EXPECT_EQ(conn.transactionDepth(), 2);
  // Rolling back the inner level drops 02 only; the outer one still holds 01.
  conn.rollbackTrans();
  insert("03");
  conn.commitTrans();
  conn.beginTrans();
  insert("04");
  conn.rollbackTrans();
  EXPECT_EQ(conn.transactionDepth(), 0);
  // With no transaction open, commit and rollback are refused.
  EXPECT_EQ(errorOf([&] { conn.commitTrans(); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { conn.rollbackTrans(); }).number(), kErrProvider);

  Connection reader;
  reader.open(path);
  const Recordset rs = reader.query("SELECT RaceNum FROM RACE ORDER BY RaceNum");
  // Only 01 and 03 survived: 02 was in the rolled-back inner level and 04 in a rolled-back
  // transaction.
  ASSERT_EQ(rs.recordCount(), 2);
  EXPECT_EQ(rs.rows()[0][0].toString(), "01");
  EXPECT_EQ(rs.rows()[1][0].toString(), "03");
}

TEST_F(DbTest, InABatchTransactionsAreSavepointsAndTheFileCommitsOnce) {
  const QString path = raceFile("subRACE.mdb");
  Connection conn;
  conn.open(path);
  Connection reader;
  reader.open(path);
  auto record = [&](const char* race, bool keep) {
    conn.beginTrans();
    conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', ?)", {race});
    conn.execute("UPDATE RACE SET Hondai = ? WHERE RaceNum = ?", {QStringLiteral("R") + race, race});
    keep ? conn.commitTrans() : conn.rollbackTrans();
  };
  conn.beginBatch();
  EXPECT_TRUE(conn.inBatch());
  record("01", true);
  // The rollback undoes only record 02 inside the batch.
  record("02", false);  // leaves record 01 of the same batch
  record("03", true);
  EXPECT_EQ(conn.transactionDepth(), 0);
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 2);
  // commitTrans inside a batch does not reach the file, so the second connection sees nothing yet.
  EXPECT_EQ(reader.scalar("SELECT count(*) FROM RACE").toInt(), 0);  // nothing committed yet
  conn.commitBatch();
  EXPECT_FALSE(conn.inBatch());
  // The subquery fixes the order that group_concat joins in.
  EXPECT_EQ(reader.scalar("SELECT group_concat(Hondai) FROM (SELECT Hondai FROM RACE ORDER BY RaceNum)").toString(),
            "R01,R03");

  conn.beginBatch();
  record("04", true);
  // The rolled-back batch drops 04.
  conn.rollbackBatch();
  conn.beginBatch();
  record("05", true);
  conn.close();  // an open batch goes with the connection
  // The close dropped 05, so the reader still sees the two committed rows.
  EXPECT_EQ(reader.scalar("SELECT count(*) FROM RACE").toInt(), 2);
}

// A savepoint or a statement inside a transaction keeps the first state of
// every page it changes that the transaction had changed before. Past a few
// dozen pages that journal goes to a temporary file, and it must then be
// written and read back whole: here it grows to some 6 MiB in both cases,
// and the savepoint's rollback restores every row from it.
TEST_F(DbTest, ASavepointOrAStatementWhoseJournalGrowsToMegabytesCompletes) {
  constexpr int kRows = 30000;
  const QString path = file("big.mdb");
  Connection conn;
  conn.open(path, QString(), OpenMode::CreateNew);
  conn.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)");
  conn.execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
      "INSERT INTO t SELECT i, printf('%0200d', i) FROM n",
      {kRows});
  const auto rewrite = [&](const char* text) {
    // Two rows of every three, 20000 of 30000, get a new value of the same 200-character length.
    conn.execute("UPDATE t SET v = printf('%s%0197d', ?, k) WHERE k % 3 <> 0", {QString::fromLatin1(text)});
  };
  conn.beginBatch();
  rewrite("aaa");  // every page of the table changed once in the batch
  // A statement of the batch: its own journal holds those pages again.
  rewrite("bbb");
  // A savepoint over the same pages, undone.
  conn.beginTrans();
  rewrite("ccc");
  // Rolling back the savepoint restores the bbb values of all 20000 rows.
  conn.rollbackTrans();
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM t WHERE v LIKE 'bbb%'").toInt(), kRows - kRows / 3);
  conn.commitBatch();
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM t WHERE v LIKE 'bbb%'").toInt(), kRows - kRows / 3);
  // After the commit the file passes SQLite's integrity check.
  EXPECT_EQ(conn.scalar("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(DbTest, BatchMisuseIsRefused) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  conn.beginTrans();
  // A batch cannot start inside a transaction.
  EXPECT_EQ(errorOf([&] { conn.beginBatch(); }).number(), kErrProvider);
  conn.rollbackTrans();
  conn.beginBatch();
  // Nor inside another batch.
  EXPECT_EQ(errorOf([&] { conn.beginBatch(); }).number(), kErrProvider);
  conn.beginTrans();
  // commitBatch is refused while a transaction is still open.
  EXPECT_EQ(errorOf([&] { conn.commitBatch(); }).number(), kErrProvider);
  conn.commitTrans();
  EXPECT_NO_THROW(conn.commitBatch());
  // Once committed, the batch is gone and a second commitBatch is refused.
  EXPECT_EQ(errorOf([&] { conn.commitBatch(); }).number(), kErrProvider);
  // rollbackBatch with no batch is quietly accepted.
  EXPECT_NO_THROW(conn.rollbackBatch());  // nothing to roll back
}

// SQLite rolls the whole transaction back on a full disk. The records after
// that must not be committed one by one as if the batch were still there.
TEST_F(DbTest, ABatchLostToTheDatabaseIsNotReportedAsCommitted) {
  const QString path = file("t.mdb");
  Connection conn;
  conn.open(path, QString(), OpenMode::CreateNew);
  conn.execute("CREATE TABLE T (X TEXT)");
  conn.beginBatch();
  conn.beginTrans();
  conn.execute("INSERT INTO T VALUES ('first')");
  conn.commitTrans();
  // Capping the file at four pages makes the 3000-character rows fill it within a few inserts.
  conn.execute("PRAGMA max_page_count = 4");
  conn.beginTrans();
  const DbError full = errorOf([&] {
    for (int i = 0; i < 100; ++i) conn.execute("INSERT INTO T VALUES (?)", {QString(3000, QLatin1Char('x'))});
  });
  EXPECT_THAT(full.description().toStdString(), HasSubstr("full"));
  // Once the database has rolled the whole transaction back, rollbackTrans, beginTrans and
  // commitBatch all fail rather than carry on as if the batch were open.
  EXPECT_EQ(errorOf([&] { conn.rollbackTrans(); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { conn.beginTrans(); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { conn.commitBatch(); }).number(), kErrProvider);
  // The lost batch is ended, not left open.
  EXPECT_FALSE(conn.inBatch());
  // Even the record committed inside the batch is gone, since the batch never reached the file.
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM T").toInt(), 0);
}

TEST_F(DbTest, AnAttachedFileCommitsAndRollsBackWithTheBatch) {
  const QString main = raceFile("subRACE.mdb");
  dbtest::createRaceFile(file("subOTHER.mdb"), "RACE");
  Connection conn;
  conn.open(main);
  // A relative path is taken from the folder of the connection's own file.
  conn.attach("subOTHER.mdb", "b");  // relative to the connection's folder
  // The unqualified RACE is main's table.
  EXPECT_TRUE(conn.tableExists("RACE"));
  conn.beginBatch();
  for (const char* race : {"01", "02"}) {
    conn.beginTrans();
    conn.execute("INSERT INTO main.RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', ?)", {race});
    conn.execute("INSERT INTO b.RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', ?)", {race});
    // Committing or rolling back one record covers both files.
    race == QStringLiteral("01") ? conn.commitTrans() : conn.rollbackTrans();
  }
  conn.commitBatch();
  conn.detach("b");
  // After detach the schema name b is unknown.
  EXPECT_EQ(errorOf([&] { conn.execute("SELECT * FROM b.RACE"); }).number(), kErrProvider);
  Connection other;
  other.open(file("subOTHER.mdb"));
  // Both files hold 01 only: the rollback of 02 reached each of them.
  EXPECT_EQ(other.scalar("SELECT group_concat(RaceNum) FROM RACE").toString(), "01");
  EXPECT_EQ(conn.scalar("SELECT group_concat(RaceNum) FROM RACE").toString(), "01");
  // Attaching a missing file is refused and creates nothing.
  EXPECT_EQ(errorOf([&] { conn.attach("missing.mdb", "m"); }).number(), kErrProvider);
  EXPECT_FALSE(QFile::exists(file("missing.mdb")));
}

TEST_F(DbTest, AnAttachedFileGetsThePageCacheOfTheConnectionsOwnFile) {
  dbtest::createRaceFile(file("subOTHER.mdb"), "RACE");
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  conn.execute("PRAGMA cache_size=-12345");
  conn.attach("subOTHER.mdb", "b");
  // The attached file takes the cache size set on the connection's own file, -12345.
  EXPECT_EQ(conn.scalar("PRAGMA b.cache_size").toInt(), -12345);
}

// --- Idle connections ---------------------------------------------------------------

TEST_F(DbTest, OnlyRegisteredConnectionsNotInUseAreReleasedAndOnlyThoseOnTheFile) {
  const QString race = raceFile("subRACE.mdb");
  const QString other = raceFile("subOTHER.mdb");
  Connection idle, reading, stepping, elsewhere, unregistered;
  // Only four of the five connections are registered; the registrations are declared after the
  // connections and so are destroyed before them.
  const IdleRegistration idleKept(idle), readingKept(reading), steppingKept(stepping), elsewhereKept(elsewhere);
  for (Connection* conn : {&idle, &reading, &stepping, &unregistered}) conn->open(race);
  elsewhere.open(other);
  unregistered.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2024', '0101', '05', '01')");
  unregistered.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2024', '0101', '05', '02')");
  // A load in progress: in a read transaction, or in the middle of a query.
  reading.beginTrans();
  // A read inside an open transaction counts as work in progress.
  reading.scalar("SELECT COUNT(*) FROM RACE");
  Statement rows = stepping.prepare("SELECT * FROM RACE");
  // A statement stepped once and not reset keeps its connection busy.
  ASSERT_TRUE(rows.step());

  // The same file under another spelling of its path.
  releaseIdleConnections(tmp.path() + "/./subRACE.mdb");
  EXPECT_FALSE(idle.isOpen());
  EXPECT_TRUE(reading.isOpen());
  EXPECT_TRUE(stepping.isOpen());
  EXPECT_TRUE(elsewhere.isOpen());
  // elsewhere is on another file, and unregistered was never registered.
  EXPECT_TRUE(unregistered.isOpen());

  // Once their work is done, every one of them may go.
  reading.commitTrans();
  // reset ends the statement's work.
  rows.reset();
  // With no path, every registered connection not in use goes, on any file.
  releaseIdleConnections();
  EXPECT_FALSE(reading.isOpen());
  EXPECT_FALSE(stepping.isOpen());
  EXPECT_FALSE(elsewhere.isOpen());
  EXPECT_TRUE(unregistered.isOpen());
}

TEST_F(DbTest, AConnectionNoLongerRegisteredStaysOpen) {
  Connection conn;
  conn.open(raceFile("subRACE.mdb"));
  { const IdleRegistration kept(conn); }
  // An ended registration keeps the connection out of the release.
  releaseIdleConnections();
  EXPECT_TRUE(conn.isOpen());
}

// --- Schema -----------------------------------------------------------------------

TEST_F(DbTest, SchemaHelpersDescribeTablesColumnsAndIndexes) {
  Connection conn;
  conn.open(file("s.mdb"), QString(), OpenMode::CreateNew);
  conn.execute(
      "CREATE TABLE RAKaiSel (Year CHAR(4) NOT NULL, Kaiji CHAR(2) NOT NULL, Num CHAR(2) NOT NULL, "
      "Memo TEXT, Name VARCHAR(20), Cnt INTEGER)");
  // Year and Num are descending; Kaiji is ascending.
  conn.execute("CREATE UNIQUE INDEX PrimaryKey ON RAKaiSel (Year DESC, Kaiji, Num DESC)");
  conn.execute("CREATE INDEX NumKey ON RAKaiSel (Num)");
  // KAISAI's key comes from a PRIMARY KEY clause, not from a named index.
  conn.execute("CREATE TABLE KAISAI (Year CHAR(4) NOT NULL, JyoCD CHAR(2) NOT NULL, PRIMARY KEY (JyoCD, Year))");
  // createLink only records the link; the linked file is not touched here.
  conn.createLink(Link{"RACE", "dataDB/subRACE.mdb", "RACE"});

  // Only the file's own tables, in name order (RAKaiSel was created first); the link and MSysLinks
  // are left out.
  EXPECT_THAT(conn.tableNames(), ElementsAre("KAISAI", "RAKaiSel"));
  EXPECT_TRUE(conn.tableExists("MSysLinks"));
  EXPECT_TRUE(conn.tableExists("RACE"));  // a link
  EXPECT_FALSE(conn.tableExists("UMA"));
  // An unknown table gives no columns rather than an error.
  EXPECT_TRUE(conn.columns("UMA").isEmpty());

  const QList<ColumnInfo> cols = conn.columns("RAKaiSel");
  ASSERT_EQ(cols.size(), 6);
  const struct {
    const char* name;
    const char* type;
    int width;
    bool notNull;
  } expected[] = {{"Year", "CHAR(4)", 4, true}, {"Kaiji", "CHAR(2)", 2, true},      {"Num", "CHAR(2)", 2, true},
                  {"Memo", "TEXT", 0, false},   {"Name", "VARCHAR(20)", 20, false}, {"Cnt", "INTEGER", 0, false}};
  for (int i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].name, expected[i].name);
    EXPECT_EQ(cols[i].type, expected[i].type);
    EXPECT_EQ(cols[i].width, expected[i].width) << expected[i].name;
    EXPECT_EQ(cols[i].notNull, expected[i].notNull) << expected[i].name;
  }

  const QList<IndexInfo> idx = conn.indexes("RAKaiSel");
  ASSERT_EQ(idx.size(), 2);
  EXPECT_EQ(idx[0].name, "NumKey");
  EXPECT_FALSE(idx[0].unique);
  EXPECT_THAT(idx[0].columns, ElementsAre("Num"));
  EXPECT_EQ(idx[1].name, "PrimaryKey");
  EXPECT_TRUE(idx[1].unique);
  EXPECT_THAT(idx[1].columns, ElementsAre("Year", "Kaiji", "Num"));
  // One descending flag per index column, in index order.
  EXPECT_THAT(idx[1].descending, ElementsAre(true, false, true));

  // Index names are unique per file, so a second table's PrimaryKey may be its
  // PRIMARY KEY clause.
  IndexInfo pk;
  // The name PrimaryKey finds the PRIMARY KEY clause of KAISAI, with its columns in clause order.
  ASSERT_TRUE(conn.indexInfo("KAISAI", "PrimaryKey", pk));
  EXPECT_TRUE(pk.unique);
  EXPECT_THAT(pk.columns, ElementsAre("JyoCD", "Year"));
  // NumKey belongs to RAKaiSel, so it is not found on KAISAI.
  EXPECT_FALSE(conn.indexInfo("KAISAI", "NumKey", pk));
}

// --- Links ------------------------------------------------------------------------

class DbLinkTest : public DbTest {
 protected:
  // An application folder: data.mdb with links into dataDB.
  QString makeApp(const QString& folder, const QList<Link>& links) {
    const QString app = file(folder);
    QDir().mkpath(app + "/dataDB");
    Connection conn;
    conn.open(app + "/data.mdb", QString(), OpenMode::CreateNew);
    for (const Link& link : links) {
      // Backslashes become slashes to find the target on disk; the link itself keeps the path as
      // given.
      const QString target = QDir(app).absoluteFilePath(QString(link.database).replace('\\', '/'));
      // A target is created only when missing, with the link's foreign table in it.
      if (!QFile::exists(target)) dbtest::createRaceFile(target, link.foreignName);
      conn.createLink(link);
    }
    return app;
  }

  static QStringList attachedFiles(Connection& conn) {
    QStringList names;
    // main and temp are left out so only attached files remain; the list is sorted by file name.
    const Recordset rs = conn.query("SELECT file FROM pragma_database_list WHERE name NOT IN ('main', 'temp')");
    for (const QVariantList& row : rs.rows()) names << QFileInfo(row[0].toString()).fileName();
    names.sort();
    return names;
  }
};

TEST_F(DbLinkTest, ALinkIsATableUnderItsName) {
  const QString app = makeApp("app", {{"RACE", "dataDB\\subRACE.mdb", "RACE"}});
  Connection conn;
  conn.open(app + "/data.mdb");
  ASSERT_EQ(conn.links().size(), 1);
  // links() returns the path as stored, backslash included.
  EXPECT_EQ(conn.links()[0].database, "dataDB\\subRACE.mdb");
  // Inserts, updates and deletes through the link name all reach the linked table.
  EXPECT_EQ(conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '01')"), 1);
  EXPECT_EQ(conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', '02')"), 1);
  EXPECT_EQ(conn.execute("UPDATE race SET Hondai = 'x' WHERE RaceNum = '01'"), 1);
  EXPECT_EQ(conn.execute("DELETE FROM RACE WHERE RaceNum = '02'"), 1);
  EXPECT_EQ(conn.query("SELECT r.Hondai FROM RACE AS r").text("Hondai"), "x");
  EXPECT_EQ(conn.columns("RACE").size(), 6);

  TableCursor cursor(conn, "RACE");
  // A TableCursor opens on a link as on a table.
  EXPECT_TRUE(cursor.seek({"2020", "0105", "06", "01"}));

  Connection table;
  table.open(app + "/dataDB/subRACE.mdb");
  // Opened directly, the linked file holds what went through the link: row 01 with Hondai x.
  EXPECT_EQ(table.scalar("SELECT group_concat(RaceNum || Hondai) FROM RACE").toString(), "01x");
}

TEST_F(DbLinkTest, ALinkNamedOtherThanItsTableShowsThatTable) {
  const QString app = makeApp("app", {{"ODDS_SANREN7", "dataDB/subODDS_SANREN7.mdb", "ODDS_SANREN"},
                                      {"ODDS_SANREN3", "dataDB/subODDS_SANREN3.mdb", "ODDS_SANREN"}});
  {
    Connection seven;
    seven.open(app + "/dataDB/subODDS_SANREN7.mdb");
    EXPECT_TRUE(seven.tableExists("ODDS_SANREN"));
    seven.execute("INSERT INTO ODDS_SANREN (Year, MonthDay, JyoCD, RaceNum) VALUES ('2021', '0105', '08', '07')");
  }
  Connection conn;
  conn.open(app + "/data.mdb");
  // Each link name reaches its own file's ODDS_SANREN table.
  EXPECT_EQ(conn.scalar("SELECT JyoCD FROM ODDS_SANREN7").toString(), "08");
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM ODDS_SANREN3").toInt(), 0);
  // The two same-named foreign tables can be joined in one query.
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM ODDS_SANREN7 a JOIN ODDS_SANREN3 b ON a.Year = b.Year").toInt(), 0);
  const QList<ColumnInfo> cols = conn.columns("ODDS_SANREN7");
  ASSERT_EQ(cols.size(), 6);
  EXPECT_EQ(cols[0].width, 4);
  EXPECT_TRUE(cols[0].notNull);
  // A file holding links only lists no tables of its own.
  EXPECT_TRUE(conn.tableNames().isEmpty());
}

TEST_F(DbLinkTest, LinksFollowTheApplicationFolderWhenItMoves) {
  const QString elsewhere = file("shared/subUMA.mdb");
  QDir().mkpath(file("shared"));
  dbtest::createRaceFile(elsewhere, "UMA");
  const QString inside = file("before/dataDB/subHARAI.mdb");  // absolute, inside the folder
  const QString app = makeApp(
      "before", {{"RACE", "dataDB/subRACE.mdb", "RACE"}, {"UMA", elsewhere, "UMA"}, {"HARAI", inside, "HARAI"}});
  {
    Connection conn;
    conn.open(app + "/data.mdb");
    conn.execute("INSERT INTO RACE (Year, MonthDay, JyoCD, RaceNum, Hondai) VALUES ('2020', '0105', '06', '01', 'A')");
  }
  // The application folder moves with everything in it; the shared folder stays.
  ASSERT_TRUE(QDir().rename(app, file("after")));
  Connection conn;
  conn.open(file("after/data.mdb"));
  // The relative link follows the folder.
  EXPECT_EQ(conn.scalar("SELECT Hondai FROM RACE").toString(), "A");
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM UMA").toInt(), 0);  // absolute path outside
  // The absolute link into the old folder still works after the move.
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM HARAI").toInt(), 0);
  // That absolute link was kept relative to the application folder.
  EXPECT_EQ(conn.links()[2].database, "dataDB/subHARAI.mdb");
}

TEST_F(DbLinkTest, AMissingLinkedFileFailsAndIsNotCreated) {
  const QString app = makeApp("app", {{"RACE", "dataDB/subRACE.mdb", "RACE"}});
  Connection conn;
  conn.open(app + "/data.mdb");
  // A link to a missing file is recorded without complaint.
  conn.createLink({"HARAI", "dataDB/subHARAI.mdb", "HARAI"});
  const DbError e = errorOf([&] { conn.query("SELECT * FROM HARAI"); });
  EXPECT_EQ(e.number(), kErrProvider);
  // Reading it fails with a message naming the missing file.
  EXPECT_THAT(e.description().toStdString(), HasSubstr("subHARAI.mdb"));
  EXPECT_FALSE(QFile::exists(app + "/dataDB/subHARAI.mdb"));
  // Link names clash without regard to case.
  EXPECT_EQ(errorOf([&] { conn.createLink({"race", "x.mdb", "RACE"}); }).number(), kErrDuplicateKey);
}

TEST_F(DbLinkTest, ElevenAndMoreLinksTakeTurnsLeastRecentlyUsedFirst) {
  QList<Link> links;
  for (int i = 0; i < 12; ++i)
    links << Link{QStringLiteral("L%1").arg(i), QStringLiteral("dataDB/sub%1.mdb").arg(i), QStringLiteral("T")};
  const QString app = makeApp("app", links);
  for (int i = 0; i < 12; ++i) {
    Connection table;
    table.open(QStringLiteral("%1/dataDB/sub%2.mdb").arg(app).arg(i));
    table.execute("INSERT INTO T (Year, MonthDay, JyoCD, RaceNum) VALUES ('2020', '0105', '06', ?)",
                  {QString::asprintf("%02d", i)});
  }
  Connection conn;
  conn.open(app + "/data.mdb");
  auto read = [&](int i) { return conn.scalar(QStringLiteral("SELECT RaceNum FROM L%1").arg(i)).toInt(); };
  // Reading L0 to L9 attaches ten files.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(read(i), i);
  // Preparing a statement on L1 counts as a use of L1.
  Statement held = conn.prepare("SELECT RaceNum FROM L1");  // a use of L1
  // Reading L0 leaves L2 as the least recently used.
  EXPECT_EQ(read(0), 0);                                    // L2 is now the least recently used
  // Attaching the eleventh file detaches L2.
  EXPECT_EQ(read(10), 10);
  QStringList expected;
  for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) expected << QStringLiteral("sub%1.mdb").arg(i);
  expected.sort();
  // Ten files stay attached: L2 is the only one missing.
  EXPECT_EQ(attachedFiles(conn).join(' ').toStdString(), expected.join(' ').toStdString());
  // Two rounds over all twelve links make them take turns.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 12; ++i) ASSERT_EQ(read(i), i) << "round " << round;
  // A statement prepared while its link was attached attaches it again.
  ASSERT_TRUE(held.step());
  EXPECT_EQ(held.value(0).toInt(), 1);
  held.reset();

  // Inside a transaction no file is detached: the eleventh link fails.
  conn.close();
  conn.open(app + "/data.mdb");
  for (int i = 0; i < 10; ++i) ASSERT_EQ(read(i), i);
  conn.beginTrans();
  // In a transaction no file is detached, so the eleventh link fails.
  EXPECT_EQ(errorOf([&] { read(11); }).number(), kErrProvider);
  conn.rollbackTrans();
  // After the rollback the eleventh link attaches again.
  EXPECT_EQ(read(11), 11);
}

}  // namespace

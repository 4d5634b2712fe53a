// The table-direct cursor: seek in index order, walk, add, edit and delete
// rows, in the way the importers' insert-or-update cycle uses it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "platform/Db.h"

using namespace db;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace dbtest {  // in DbTest.cpp
// Runs the action and hands back the DbError it throws; when nothing is thrown it records a test
// failure and returns an error numbered 0, so the caller's comparison of number() fails too.
DbError errorOf(const std::function<void()>& action);
// Makes a new file holding the named table with CHAR columns, a UNIQUE PrimaryKey over Year,
// MonthDay, JyoCD and RaceNum, and a MakeDateKey index on MakeDate.
void createRaceFile(const QString& path, const QString& table);
}  // namespace dbtest

using dbtest::errorOf;

namespace {

// Each test gets a new temporary folder, a RACE file with five rows and an open connection that
// its cursors are built on.
class DbCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file must exist before conn.open: open without CreateNew refuses a missing file.
    path = tmp.filePath("subRACE.mdb");
    dbtest::createRaceFile(path, "RACE");
    conn.open(path);
    // Stored out of key order, so that index order shows.
    const char* rows[][6] = {
        {"2020", "0105", "06", "02", "20200101", "B"}, {"2020", "0105", "06", "01", "20200101", "A"},
        {"2020", "0105", "07", "01", "20200101", "C"}, {"2019", "1228", "06", "11", "20191201", "Z"},
        {"2020", "0111", "06", "01", "20200105", "D"},
    };
    // Inserted in list order, the rowids run B, A, C, Z, D, while PrimaryKey order is Z (2019), A,
    // B, C, D, and MakeDateKey order is Z, then B, A, C on the shared date 20200101, then D.
    for (const auto& r : rows)
      conn.execute("INSERT INTO RACE VALUES (?, ?, ?, ?, ?, ?)", {r[0], r[1], r[2], r[3], r[4], r[5]});
  }

  // Hondai of every row from the current one to the end.
  static QStringList walk(TableCursor& cursor) {
    // Leaves the cursor at eof, so a caller must seek or moveFirst before reading again.
    QStringList seen;
    for (; !cursor.eof(); cursor.moveNext()) seen << cursor.text("Hondai");
    return seen;
  }

  // gmock matchers below compare std::string values.
  static std::vector<std::string> strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
  }

  // Reads the stored value through plain SQL rather than the cursor, so a test sees what update()
  // actually wrote to the file.
  QString stored(const char* race) {
    return conn
        .scalar(
            "SELECT Hondai FROM RACE WHERE Year = '2020' AND MonthDay = '0105' AND JyoCD = '06' AND "
            "RaceNum = ?",
            {race})
        .toString();
  }

  // Declared before conn, so conn is destroyed first and its file is closed before the folder is
  // removed.
  QTemporaryDir tmp;
  QString path;
  Connection conn;
};

TEST_F(DbCursorTest, OpensOnThePrimaryKeyAtTheFirstRow) {
  // The lower-case table name still finds RACE; with no index named, the cursor opens on
  // PrimaryKey, whose first row is Z from 2019.
  TableCursor cursor(conn, "race");
  EXPECT_THAT(strings(cursor.keyColumns()), ElementsAre("Year", "MonthDay", "JyoCD", "RaceNum"));
  EXPECT_EQ(cursor.columnNames().size(), 6);
  EXPECT_FALSE(cursor.eof());
  EXPECT_EQ(cursor.text("hondai"), "Z");
  // An unknown table or index fails in the constructor with kErrProvider, not on the first read.
  EXPECT_EQ(errorOf([&] { TableCursor(conn, "NOPE"); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { TableCursor(conn, "RACE", "NoIndex"); }).number(), kErrProvider);

  // On an empty table the cursor starts at eof and moveFirst reports false.
  conn.execute("DELETE FROM RACE");
  TableCursor empty(conn, "RACE");
  EXPECT_TRUE(empty.eof());
  EXPECT_FALSE(empty.moveFirst());
}

TEST_F(DbCursorTest, SeekFindsTheFirstEqualRowInIndexOrder) {
  TableCursor cursor(conn, "RACE");
  const struct {
    QVariantList key;
    const char* first;  // nullptr: none
  } cases[] = {
      {{"2020", "0105", "06", "01"}, "A"},
      {{"2020", "0105", "06", "02"}, "B"},
      {{"2020", "0105", "06"}, "A"},  // a prefix of the key
      {{"2020", "0105"}, "A"},
      {{"2020"}, "A"},
      {{"2019"}, "Z"},
      {{"2020", "0105", "08"}, nullptr},
      {{"2020", "0105", "06", "03"}, nullptr},
      {{"2018"}, nullptr},
  };
  // One cursor serves every case: each seek positions afresh, whatever the previous one found, and
  // a failed seek leaves it at eof.
  for (const auto& c : cases) {
    const bool found = cursor.seek(c.key);
    EXPECT_EQ(found, c.first != nullptr) << c.key.size();
    EXPECT_EQ(cursor.eof(), c.first == nullptr);
    if (c.first) {
      EXPECT_EQ(cursor.text("Hondai"), c.first);
    }
  }
  // A key with five values against a four-column index is refused rather than cut down to the
  // first four.
  EXPECT_EQ(errorOf([&] { cursor.seek({"2020", "0105", "06", "01", "x"}); }).number(), kErrProvider);
}

TEST_F(DbCursorTest, MoveNextWalksOnInIndexOrderAcrossKeys) {
  TableCursor cursor(conn, "RACE");
  EXPECT_THAT(strings(walk(cursor)), ElementsAre("Z", "A", "B", "C", "D"));
  // The prefix seek only picks the starting row; moveNext goes on past the prefix into C and D.
  ASSERT_TRUE(cursor.seek({"2020", "0105", "06"}));
  EXPECT_THAT(strings(walk(cursor)), ElementsAre("A", "B", "C", "D"));
  EXPECT_TRUE(cursor.eof());
  // At eof, moveNext and every read or write of the current row fail with kErrNoCurrentRow;
  // moveFirst brings the cursor back.
  EXPECT_EQ(errorOf([&] { cursor.moveNext(); }).number(), kErrNoCurrentRow);
  EXPECT_EQ(errorOf([&] { cursor.field("Hondai"); }).number(), kErrNoCurrentRow);
  EXPECT_EQ(errorOf([&] { cursor.setField("Hondai", "x"); }).number(), kErrNoCurrentRow);
  EXPECT_EQ(errorOf([&] { cursor.deleteCurrent(); }).number(), kErrNoCurrentRow);
  ASSERT_TRUE(cursor.moveFirst());
  EXPECT_EQ(cursor.text("Hondai"), "Z");
}

TEST_F(DbCursorTest, OtherIndexesAndDescendingColumnsSetTheOrder) {
  conn.execute("CREATE TABLE SEL (Year CHAR(4) NOT NULL, Num CHAR(2) NOT NULL, Name CHAR(10))");
  // Year DESC puts 2021 first, with Num ascending within each year.
  conn.execute("CREATE UNIQUE INDEX SelKey ON SEL (Year DESC, Num)");
  for (const char* r : {"2019 01", "2021 02", "2020 01", "2021 01", "2020 03"}) {
    const QStringList parts = QString::fromLatin1(r).split(' ');
    conn.execute("INSERT INTO SEL VALUES (?, ?, ?)", {parts[0], parts[1], QString::fromLatin1(r)});
  }
  TableCursor sel(conn, "SEL", "SelKey");
  QStringList seen;
  for (; !sel.eof(); sel.moveNext()) seen << sel.text("Name");
  EXPECT_THAT(strings(seen), ElementsAre("2021 01", "2021 02", "2020 01", "2020 03", "2019 01"));
  // With the descending Year, seeking 2020 lands on 2020 01, and the next row in index order is
  // 2020 03.
  ASSERT_TRUE(sel.seek({"2020"}));
  sel.moveNext();
  EXPECT_EQ(sel.text("Name"), "2020 03");

  // A non-unique index: equal keys in the order they were stored.
  TableCursor byDate(conn, "RACE", "MakeDateKey");
  // Three rows share 20200101; the walk gives them as stored (B, A, C) and then goes on to D.
  ASSERT_TRUE(byDate.seek({"20200101"}));
  EXPECT_THAT(strings(walk(byDate)), ElementsAre("B", "A", "C", "D"));
}

TEST_F(DbCursorTest, RowsWithNullInTheIndexColumnsAreOutsideEveryWalk) {
  conn.execute("CREATE TABLE W (Id CHAR(2) NOT NULL, Tag CHAR(4), Sub CHAR(2))");
  conn.execute("CREATE INDEX TagKey ON W (Tag, Sub)");
  // NULL sorts first: the rows with NULL come before the first reachable
  // one, and (y, NULL) right after (x, 1).
  const QVariantList rows[] = {
      {"1", QVariant(), "a"}, {"2", QVariant(), QVariant()}, {"3", "x", "1"}, {"4", "y", QVariant()}, {"5", "y", "1"},
      {"6", "z", "2"},
  };
  // Ids 1 and 2 have a NULL Tag and id 4 a NULL Sub, so only 3, 5 and 6 remain in the walk.
  for (const QVariantList& r : rows) conn.execute("INSERT INTO W VALUES (?, ?, ?)", r);
  const auto ids = [](TableCursor& cursor) {
    QStringList seen;
    for (; !cursor.eof(); cursor.moveNext()) seen << cursor.text("Id");
    return strings(seen);
  };

  TableCursor byTag(conn, "W", "TagKey");
  EXPECT_THAT(ids(byTag), ElementsAre("3", "5", "6"));
  // moveFirst skips the NULL rows as the constructor did.
  ASSERT_TRUE(byTag.moveFirst());
  EXPECT_THAT(ids(byTag), ElementsAre("3", "5", "6"));
  ASSERT_TRUE(byTag.seek({"y"}));
  EXPECT_THAT(ids(byTag), ElementsAre("5", "6"));
  // A NULL in the sought key matches no row.
  EXPECT_FALSE(byTag.seek({QVariant()}));
}

TEST_F(DbCursorTest, AddNewFailsAtOnceOnAStoredKey) {
  TableCursor cursor(conn, "RACE");
  const QStringList key{"Year", "MonthDay", "JyoCD", "RaceNum"};
  // The key is checked in addNew itself, before any update().
  const DbError e = errorOf([&] { cursor.addNew(key, {"2020", "0105", "06", "01"}); });
  EXPECT_EQ(e.number(), kErrDuplicateKey);
  EXPECT_TRUE(e.isDuplicateKey());
  EXPECT_FALSE(cursor.editPending());
  // With nothing pending, update() writes nothing, and the five rows and A stay as they were.
  cursor.update();  // nothing pending: nothing written
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 5);
  EXPECT_EQ(stored("01"), "A");

  // Key columns given in another order are still the same key.
  EXPECT_EQ(errorOf([&] {
              // Key values are matched to columns by name, not by position.
              cursor.addNew({"RaceNum", "JyoCD", "MonthDay", "Year"}, {"01", "06", "0105", "2020"});
            }).number(),
            kErrDuplicateKey);
}

TEST_F(DbCursorTest, AddNewThenUpdateWritesOneRowThatBecomesCurrent) {
  TableCursor cursor(conn, "RACE");
  cursor.addNew({"Year", "MonthDay", "JyoCD", "RaceNum"}, {"2020", "0105", "06", "03"});
  EXPECT_TRUE(cursor.editPending());
  EXPECT_EQ(cursor.text("RaceNum"), "03");
  // Columns outside the key start as NULL in the pending row.
  EXPECT_TRUE(cursor.field("Hondai").isNull());
  cursor.setField("MakeDate", "20200102");
  cursor.setField("hondai", "new");
  EXPECT_EQ(cursor.text("Hondai"), "new");
  // Still five rows: addNew and setField write nothing until update().
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 5);  // not before update()
  const quint64 before = conn.changeStamp();
  cursor.update();
  // The change stamp grows by exactly one, so the new row with all its fields goes in as a single
  // INSERT rather than an insert followed by an update.
  EXPECT_EQ(conn.changeStamp(), before + 1);  // one INSERT
  EXPECT_FALSE(cursor.editPending());
  EXPECT_EQ(stored("03"), "new");
  EXPECT_EQ(cursor.text("MakeDate"), "20200102");
  // After update() the new row 2020 0105 06 03 is current; the next row in key order is C, with
  // JyoCD 07.
  cursor.moveNext();
  EXPECT_EQ(cursor.text("Hondai"), "C");

  cursor.addNew({"Year", "MonthDay", "JyoCD", "RaceNum"}, {"2020", "0105", "06", "04"});
  cursor.setField("Hondai", "dropped");
  // cancelUpdate drops the pending row, so the following update() has nothing to write and the
  // cursor is still on C.
  cursor.cancelUpdate();
  cursor.update();
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE WHERE RaceNum = '04'").toInt(), 0);
  EXPECT_EQ(cursor.text("Hondai"), "C");  // still where it was
}

TEST_F(DbCursorTest, NullInANotNullKeyColumnIsRefused) {
  TableCursor cursor(conn, "RACE");
  const DbError e = errorOf([&] {
    // A NULL for a NOT NULL key column is refused at addNew and leaves no pending edit.
    cursor.addNew({"Year", "MonthDay", "JyoCD", "RaceNum"}, {"2020", QVariant(), "06", "09"});
  });
  EXPECT_EQ(e.number(), kErrProvider);
  EXPECT_FALSE(cursor.editPending());
  // Left out of the key and never set: the INSERT is refused.
  cursor.addNew({"Year", "MonthDay", "JyoCD"}, {"2020", "0105", "06"});
  // addNew accepts a key without RaceNum, but the INSERT at update() fails on its NOT NULL
  // constraint.
  EXPECT_EQ(errorOf([&] { cursor.update(); }).number(), kErrProvider);
  // The failed update() leaves the edit pending; cancelUpdate is needed to drop it.
  cursor.cancelUpdate();
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 5);
  // Two values for one column name, and a column the table lacks, are both refused with
  // kErrProvider.
  EXPECT_EQ(errorOf([&] { cursor.addNew({"Year"}, {"2020", "0105"}); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { cursor.addNew({"Nope"}, {"2020"}); }).number(), kErrProvider);
}

TEST_F(DbCursorTest, SetFieldAndUpdateChangeTheCurrentRow) {
  TableCursor cursor(conn, "RACE");
  ASSERT_TRUE(cursor.seek({"2020", "0105", "06", "02"}));
  cursor.setField("Hondai", "B2");
  cursor.setField("MakeDate", "20200109");
  // Both fields go to the B row alone; the A row is untouched.
  cursor.update();
  EXPECT_EQ(stored("02"), "B2");
  EXPECT_EQ(stored("01"), "A");
  EXPECT_EQ(conn.scalar("SELECT MakeDate FROM RACE WHERE Hondai = 'B2'").toString(), "20200109");

  // A key changed into a stored key: the duplicate-key error, the edit kept
  // until cancelled, the row unchanged.
  cursor.setField("RaceNum", "01");
  cursor.setField("Hondai", "clash");
  // RaceNum 01 would repeat A's key, so update() fails while the edit stays pending.
  EXPECT_EQ(errorOf([&] { cursor.update(); }).number(), kErrDuplicateKey);
  EXPECT_TRUE(cursor.editPending());
  // Once cancelled, the stored row and the cursor both read B2 again.
  cursor.cancelUpdate();
  EXPECT_EQ(stored("02"), "B2");
  EXPECT_EQ(cursor.text("Hondai"), "B2");

  // Moving saves a pending edit, as the old record sets did.
  cursor.setField("Hondai", "B3");
  // The pending B3 is written before the cursor leaves the row.
  cursor.moveNext();
  EXPECT_EQ(stored("02"), "B3");
  EXPECT_EQ(cursor.text("Hondai"), "C");
}

TEST_F(DbCursorTest, DeleteCurrentKeepsThePositionForMoveNext) {
  TableCursor cursor(conn, "RACE");
  ASSERT_TRUE(cursor.seek({"2020", "0105", "06", "02"}));
  // The deleted row leaves no current row, but eof stays false and the position is kept.
  cursor.deleteCurrent();
  EXPECT_FALSE(cursor.eof());
  EXPECT_EQ(errorOf([&] { cursor.field("Hondai"); }).number(), kErrNoCurrentRow);
  // moveNext goes from the deleted B's place to C, the next row in key order.
  cursor.moveNext();
  EXPECT_EQ(cursor.text("Hondai"), "C");
  EXPECT_EQ(conn.scalar("SELECT count(*) FROM RACE").toInt(), 4);

  // A row deleted by another statement is noticed at the next read.
  conn.execute("DELETE FROM RACE WHERE Hondai = 'C'");
  // C was deleted through conn, not the cursor; the read finds no row, and moveNext still goes on
  // to D.
  EXPECT_EQ(errorOf([&] { cursor.text("Hondai"); }).number(), kErrNoCurrentRow);
  cursor.moveNext();
  EXPECT_EQ(cursor.text("Hondai"), "D");
}

// The importers' cycle: in a batch, per record a transaction; insert, and on
// the duplicate-key error roll back and update the stored row unless newer.
TEST_F(DbCursorTest, TheImportCycleInABatch) {
  TableCursor cursor(conn, "RACE");
  const QStringList keyCols{"Year", "MonthDay", "JyoCD", "RaceNum"};
  // One record: insert in its own transaction; on any DbError, cancelUpdate before rollbackTrans
  // so no pending edit outlives the transaction, and rethrow unless it is the duplicate key.
  auto add = [&](const QVariantList& key, const QString& makeDate, const QString& hondai) {
    conn.beginTrans();
    try {
      cursor.addNew(keyCols, key);
      cursor.setField("MakeDate", makeDate);
      cursor.setField("Hondai", hondai);
      cursor.update();
      conn.commitTrans();
      return;
    } catch (const DbError& e) {
      cursor.cancelUpdate();
      conn.rollbackTrans();
      if (!e.isDuplicateKey()) throw;
    }
    ASSERT_TRUE(cursor.seek(key));
    // MakeDate is YYYYMMDD text, so string order is date order: B's stored 20200101 is later than
    // 20191231 and stays; an equal date falls through and overwrites.
    if (cursor.text("MakeDate") > makeDate) return;
    conn.beginTrans();
    cursor.setField("MakeDate", makeDate);
    cursor.setField("Hondai", hondai);
    cursor.update();
    conn.commitTrans();
  };
  // In the batch each commitTrans is a savepoint; only commitBatch writes the file.
  conn.beginBatch();
  add({"2020", "0105", "06", "05"}, "20200102", "new");
  add({"2020", "0105", "06", "01"}, "20200103", "newer");  // replaces A
  add({"2020", "0105", "06", "02"}, "20191231", "older");  // B stays
  add({"2020", "0105", "06", "05"}, "20200102", "again");  // equal date: replaces
  // A record that fails half-way leaves nothing of itself behind.
  conn.beginTrans();
  // This record inserts row 06 and then edits row 01 before its transaction is rolled back,
  // undoing both.
  cursor.addNew(keyCols, {"2020", "0105", "06", "06"});
  cursor.update();
  ASSERT_TRUE(cursor.seek({"2020", "0105", "06", "01"}));
  cursor.setField("Hondai", "half");
  cursor.update();
  EXPECT_EQ(cursor.text("Hondai"), "half");
  conn.rollbackTrans();
  // After the rollback the cursor reads row 01 again rather than keeping the "half" value.
  EXPECT_EQ(cursor.text("Hondai"), "newer");  // read again after the rollback
  conn.commitBatch();

  // A second connection sees only what commitBatch wrote: 01 newer, 02 still B, 05 again, and no
  // 06.
  Connection reader;
  reader.open(path);
  const Recordset rs = reader.query(
      "SELECT RaceNum || ':' || Hondai FROM RACE WHERE Year = '2020' AND MonthDay = '0105' AND JyoCD = '06' "
      "ORDER BY RaceNum");
  QStringList rows;
  for (const QVariantList& row : rs.rows()) rows << row[0].toString();
  EXPECT_THAT(strings(rows), ElementsAreArray({"01:newer", "02:B", "05:again"}));
}

// A running statement would keep a lock on the file between the importer's
// calls and block every other connection that writes it.
TEST_F(DbCursorTest, TheCursorHoldsNoLockBetweenCalls) {
  TableCursor cursor(conn, "RACE");
  ASSERT_TRUE(cursor.seek({"2020", "0105", "06"}));
  cursor.moveNext();
  Connection other;
  // With no time-out any lock held by conn would make the UPDATE below fail at once.
  other.commandTimeout = 0;
  other.open(path);
  // The cursor sits on B; the update of D succeeds, so the cursor holds no lock between calls.
  EXPECT_EQ(other.execute("UPDATE RACE SET Hondai = 'elsewhere' WHERE Hondai = 'D'"), 1);
  cursor.moveNext();
  cursor.moveNext();
  // From B two moves reach D, which shows the other connection's value: the cursor reads the row
  // when it arrives, not before.
  EXPECT_EQ(cursor.text("Hondai"), "elsewhere");
}

TEST_F(DbCursorTest, ClosingTheConnectionBeforeItsCursorEndsTheBatchAndTheLock) {
  TableCursor cursor(conn, "RACE");
  conn.beginBatch();
  cursor.addNew({"Year", "MonthDay", "JyoCD", "RaceNum"}, {"2020", "0105", "06", "07"});
  cursor.update();
  conn.close();
  Connection other;
  other.commandTimeout = 0;
  other.open(path);
  // Without conn closing, the open batch would keep this write out.
  EXPECT_EQ(other.execute("DELETE FROM RACE WHERE Hondai = 'A'"), 1);
  // 5 rows plus row 07 minus A would give 5; 4 shows the batch's insert went with the close.
  EXPECT_EQ(other.scalar("SELECT count(*) FROM RACE").toInt(), 4);
  // A cursor whose connection is closed fails with kErrProvider, not kErrNoCurrentRow.
  EXPECT_EQ(errorOf([&] { cursor.text("Hondai"); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { cursor.seek({"2020"}); }).number(), kErrProvider);
  // close() is still allowed afterwards and leaves the cursor closed and at eof.
  cursor.close();
  EXPECT_FALSE(cursor.isOpen());
  EXPECT_TRUE(cursor.eof());
}

TEST_F(DbCursorTest, ACursorFailsOnceItsConnectionIsClosed) {
  TableCursor cursor(conn, "RACE");
  conn.close();
  // Without a batch, the closed connection makes reads and seeks fail the same way.
  EXPECT_EQ(errorOf([&] { cursor.text("Hondai"); }).number(), kErrProvider);
  EXPECT_EQ(errorOf([&] { cursor.seek({"2020"}); }).number(), kErrProvider);
  cursor.close();
  EXPECT_FALSE(cursor.isOpen());
  EXPECT_TRUE(cursor.eof());
}

}  // namespace

// A full disk recognised wherever it shows, and told in the user's words.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <stdexcept>

#include "platform/Db.h"
#include "platform/DiskFull.h"
#include "platform/FileReplace.h"
#include "support/FullDisk.h"

namespace {

// Runs body and hands back whatever it threw, of any type, or a null exception_ptr when it threw
// nothing.
template <class F>
std::exception_ptr failureOf(F&& body) {
  try {
    body();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

QByteArray contents(const QString& path) {
  QFile f(path);
  // An unreadable or absent file reads as the marker text, so it never equals stored contents.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(DiskFull, OnlySQLitesFullCodeAndAWriteRefusedForRoomAreAFullDisk) {
  // Each case pairs a failure with whether isFull must call it a full disk; only SQLITE_FULL and
  // kDiskFull count, and a null pointer is not full.
  const struct {
    const char* name;
    std::exception_ptr failure;
    bool full;
  } cases[] = {
      {"SQLITE_FULL",
       std::make_exception_ptr(db::DbError(db::kErrProvider, QStringLiteral("database or disk is full"), SQLITE_FULL)),
       true},
      {"an I/O error",
       std::make_exception_ptr(db::DbError(db::kErrProvider, QStringLiteral("disk I/O error"), SQLITE_IOERR_WRITE)),
       false},
      {"a key held twice",
       std::make_exception_ptr(db::DbError(db::kErrDuplicateKey, QStringLiteral("UNIQUE"), SQLITE_CONSTRAINT_UNIQUE)),
       false},
      {"no SQLite code", std::make_exception_ptr(db::DbError(db::kErrProvider, QStringLiteral("closed"))), false},
      {"a file write without room", std::make_exception_ptr(VbError(vberr::kDiskFull, QStringLiteral("odds"))), true},
      {"a file write refused", std::make_exception_ptr(VbError(vberr::kPathFileAccess, QStringLiteral("odds"))), false},
      // The program's own error 13 shares its number with SQLITE_FULL.
      {"a type mismatch", std::make_exception_ptr(VbError(vberr::kTypeMismatch, QStringLiteral("型"))), false},
      {"no VbError", std::make_exception_ptr(std::runtime_error("full")), false},
      {"nothing", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(diskfull::isFull(c.failure), c.full);
  }
}

TEST(DiskFull, SQLitesOwnFullDiskIsRecognisedOnTheConnectionThatMetIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  db::Connection conn;
  conn.open(dir.filePath("capped.mdb"), QString(), db::OpenMode::CreateNew);
  conn.execute(QStringLiteral("CREATE TABLE T (X BLOB)"));
  // SQLite will not lower the limit below the pages already in use, so the file is held at its
  // present size and the 20000-byte blob below needs pages it cannot get.
  conn.scalar(QStringLiteral("PRAGMA max_page_count = 1"));  // no page more than it has
  const std::exception_ptr failure =
      failureOf([&] { conn.execute(QStringLiteral("INSERT INTO T VALUES (zeroblob(20000))")); });
  ASSERT_TRUE(failure);
  // The failure the connection itself raised is recognised, not only a DbError built by hand as in
  // the first test.
  EXPECT_TRUE(diskfull::isFull(failure));
  try {
    std::rethrow_exception(failure);
  } catch (const VbError& e) {
    // A handler that sees only the VbError recognises it as well.
    EXPECT_TRUE(diskfull::isFull(e));
    // A VbError rebuilt from just its number and description is not full, so recognition rests on
    // the thrown object itself, not on its text or number.
    EXPECT_FALSE(diskfull::isFull(VbError(e.number(), e.description())));
  }
}

TEST(DiskFull, AWriteErrorIsAFullDiskOnlyForLackOfRoom) {
  const QString what = QStringLiteral("/x/ODDS/H62024/202406010511 に書き込めません。");
  // Only ENOSPC is lack of room; EACCES and EIO stand for the other write errors.
  for (const int osError : {ENOSPC, EACCES, EIO}) {
    SCOPED_TRACE(osError);
    try {
      diskfull::raiseWriteError(osError, what);
      // Reached only if raiseWriteError returned without throwing.
      ADD_FAILURE() << "nothing raised";
    } catch (const VbError& e) {
      // ENOSPC raises kDiskFull and any other number kPathFileAccess; the description passes
      // through unchanged either way.
      EXPECT_EQ(e.number(), osError == ENOSPC ? vberr::kDiskFull : vberr::kPathFileAccess);
      EXPECT_EQ(e.description(), what);
      EXPECT_EQ(diskfull::isFull(e), osError == ENOSPC);
    }
  }
}

TEST(DiskFull, TheWordsNameTheDiskOfThePathOrOfItsNearestFolderThatExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // fullDiskWords works out the expected words on its own; the same words must come for the
  // folder, a file in it, and a path whose folders do not exist, all on one disk.
  const QString expected = fullDiskWords(dir.path(), QStringLiteral("データの更新"));
  EXPECT_EQ(diskfull::text(dir.path(), QStringLiteral("データの更新")), expected);
  // A file, and a file whose folders a full disk kept from being made.
  QFile(dir.filePath("Anal.mdb")).open(QIODevice::WriteOnly);
  EXPECT_EQ(diskfull::text(dir.filePath("Anal.mdb"), QStringLiteral("データの更新")), expected);
  EXPECT_EQ(
      diskfull::text(dir.filePath("情報ファイル/new/JRA更新ファイル070107版.dat"), QStringLiteral("データの更新")),
      expected);
}

TEST(DiskFull, AFullDiskGoesOnInWordsAndAnyOtherErrorAsItWas) {
  const QString words = fullDiskWords(QDir::tempPath(), QStringLiteral("指数の書き出し"));
  // rethrowInWords needs an exception being handled, so each failure is rethrown and caught first;
  // failureOf then keeps what rethrowInWords throws.
  const auto inWords = [](const std::exception_ptr& failure) {
    return failureOf([&] {
      try {
        std::rethrow_exception(failure);
      } catch (...) {
        diskfull::rethrowInWords(QDir::tempPath(), QStringLiteral("指数の書き出し"));
      }
    });
  };
  // describeCurrent also reads the exception being handled: the words for a full disk, else the
  // failure's own description.
  const auto described = [](const std::exception_ptr& failure) {
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      return diskfull::describeCurrent(QDir::tempPath(), QStringLiteral("指数の書き出し"));
    }
  };

  const std::exception_ptr full =
      std::make_exception_ptr(db::DbError(db::kErrProvider, QStringLiteral("database or disk is full"), SQLITE_FULL));
  EXPECT_EQ(described(full), words);
  try {
    // The DbError handler comes first, so a DbError still thrown is reported rather than reaching
    // the VbError handler.
    std::rethrow_exception(inWords(full));
  } catch (const db::DbError&) {
    ADD_FAILURE() << "SQLite's error went on";
  } catch (const VbError& e) {
    // The full disk keeps the error number kErrProvider but takes the words as its description.
    EXPECT_EQ(e.number(), db::kErrProvider);
    EXPECT_EQ(e.description(), words);
  }

  const std::exception_ptr other = std::make_exception_ptr(
      db::DbError(db::kErrDuplicateKey, QStringLiteral("UNIQUE constraint failed"), SQLITE_CONSTRAINT_UNIQUE));
  EXPECT_EQ(described(other), QStringLiteral("UNIQUE constraint failed"));
  try {
    // Any other failure leaves rethrowInWords as the same DbError, with its SQLite code and text
    // intact.
    std::rethrow_exception(inWords(other));
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.sqliteCode(), SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(e.description(), QStringLiteral("UNIQUE constraint failed"));
  }
}

// The test's full disk, which the tests of the writers rely on, is what the
// program meets on a real one.
TEST(DiskFull, TheTestsFullDiskRefusesDatabaseAndFileWritesBelowItsPathOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The trailing slash lets file names be appended directly.
  const QString full = dir.filePath("full/");
  const QString free = dir.filePath("free/");
  ASSERT_TRUE(QDir().mkpath(full) && QDir().mkpath(free));
  // Both folders get a database, a table and a stored file before the disk fills, so every write
  // below goes to files that already exist.
  for (const QString& folder : {full, free}) {
    db::Connection c;
    c.open(folder + "t.mdb", QString(), db::OpenMode::CreateNew);
    c.execute(QStringLiteral("CREATE TABLE T (X TEXT)"));
    ASSERT_TRUE(fileio::replaceFile(folder + "odds", "H6 stored", false));
  }
  {
    // While disk lives, writes below full fail; free is untouched, and everything below full works
    // again after the block.
    FullDisk disk(full);
    db::Connection refused;
    refused.open(full + "t.mdb");
    const std::exception_ptr failure =
        failureOf([&] { refused.execute(QStringLiteral("INSERT INTO T VALUES ('x')")); });
    EXPECT_TRUE(diskfull::isFull(failure));
    int error = 0;
    // The refused replace reports ENOSPC through error, keeps the old contents and leaves no other
    // file, hidden or not, beside the two.
    EXPECT_FALSE(fileio::replaceFile(full + "odds", "H6 newer", false, &error));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(contents(full + "odds"), "H6 stored");
    EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList({"odds", "t.mdb"}));

    db::Connection taken;
    taken.open(free + "t.mdb");
    taken.execute(QStringLiteral("INSERT INTO T VALUES ('x')"));
    EXPECT_TRUE(fileio::replaceFile(free + "odds", "H6 newer", false));
  }
  db::Connection after;
  after.open(full + "t.mdb");
  after.execute(QStringLiteral("INSERT INTO T VALUES ('x')"));
  EXPECT_TRUE(fileio::replaceFile(full + "odds", "H6 newer", false));
  EXPECT_EQ(contents(full + "odds"), "H6 newer");
}

}  // namespace

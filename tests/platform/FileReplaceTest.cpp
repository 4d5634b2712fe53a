#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/FileReplace.h"

namespace {

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A file written whole, made or replaced, leaves nothing beside it, whether
// it waits for the disk or leaves that to a later sync.
TEST(FileReplace, AFileIsMadeOrReplacedWholeAndNothingIsLeftBesideIt) {
  for (const bool sync : {true, false}) {
    SCOPED_TRACE(sync ? "synced" : "synced later");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("0B31202412150501.txt");
    ASSERT_TRUE(fileio::replaceFile(path, "H6 a longer first record\r\n", sync));
    EXPECT_EQ(contents(path), "H6 a longer first record\r\n");
    ASSERT_TRUE(fileio::replaceFile(path, "H6 shorter\r\n", sync));
    EXPECT_EQ(contents(path), "H6 shorter\r\n");
    ASSERT_TRUE(fileio::replaceFile(path, QByteArray(), sync));
    EXPECT_EQ(contents(path), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"0B31202412150501.txt"}));
    EXPECT_TRUE(fileio::syncFileSystem(dir.path()));
    EXPECT_TRUE(fileio::syncPath(path));
    EXPECT_TRUE(fileio::syncPath(dir.path(), true));
  }
}

TEST(FileReplace, AFileThatCannotBeWrittenFailsAndTheOldOneStays) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int error = 0;
  EXPECT_FALSE(fileio::replaceFile(dir.filePath("none/odds.txt"), "O6", true, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(fileio::syncFileSystem(dir.filePath("none")));
  EXPECT_FALSE(fileio::syncPath(dir.filePath("none/odds.txt")));
  // A folder in the file's place: the name cannot be taken, and the folder
  // with what it holds stays.
  const QString taken = dir.filePath("taken");
  ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
  EXPECT_FALSE(fileio::replaceFile(taken, "O6", false));
  EXPECT_TRUE(QFileInfo(taken + "/inside").isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace

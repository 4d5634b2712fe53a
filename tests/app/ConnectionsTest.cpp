/*
 * Tests ZB_function's program path, its shared database connections and the TrackFilePassword
 * setting. The connections are the six cnSub slots plus cnData, cnKaisai and cnBaba. A failed open
 * normally shows one OK-only box and returns false; with kanriMode set to true it throws VbError
 * instead. A ReportOpenFailuresOnce scope limits the box to one per file. Because the connections
 * are globals, the fixture closes all of them and clears kanriMode after each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "app/ZB_function.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

namespace {

const QString kOpenFailed = QStringLiteral("dataファイルが開けません");

// A database file with one row, so a working connection can be told apart.
void makeDatabase(const QString& path, const QString& tag) {
  // CreateNew makes the file, and each database gets one row tagged a or b so that tagOf tells
  // which file a connection holds.
  db::Connection c;
  c.open(path, QString(), db::OpenMode::CreateNew);
  c.execute(QStringLiteral("CREATE TABLE T (v TEXT)"));
  c.execute(QStringLiteral("INSERT INTO T VALUES (?)"), {tag});
}

QString tagOf(db::Connection& c) { return c.scalar(QStringLiteral("SELECT v FROM T")).toString(); }

class Connections : public ::testing::Test {
 protected:
  void SetUp() override {
    makeDatabase(folder.file(QStringLiteral("a.mdb")), QStringLiteral("a"));
    makeDatabase(folder.file(QStringLiteral("b.mdb")), QStringLiteral("b"));
  }
  void TearDown() override {
    for (auto& c : ZB_function::cnSub) c.close();
    ZB_function::cnBaba.close();
    ZB_function::cnData.close();
    ZB_function::cnKaisai.close();
    // kanriMode is shared as well; leaving it true would make later tests throw instead of showing
    // boxes.
    ZA_public::kanriMode = false;
  }
  TempAppFolder folder;
  msgbox::ScopedScriptedHost boxes;
};

}  // namespace

TEST(AppPath, IsTheProgramFolderWithOneSlashAndFixedAfterTheFirstCall) {
  // appPath holds the cached result; clearing it makes getAppPath compute the path again.
  ZB_function::appPath.clear();
  const QString first = ZB_function::getAppPath();
  EXPECT_EQ(first, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  EXPECT_FALSE(first.endsWith(QStringLiteral("//")));
  EXPECT_EQ(ZB_function::getAppPath(), first);
  ZB_function::appPath = QStringLiteral("/");  // a program in the root folder keeps a single slash
  EXPECT_EQ(ZB_function::getAppPath(), QStringLiteral("/"));
  ZB_function::appPath.clear();
}

TEST_F(Connections, EverySlotOpensAFileWithoutPassword) {
  // Slots 0 to 5 are valid, and an empty password opens a file that has none.
  for (std::int32_t slot = 0; slot <= 5; ++slot) {
    EXPECT_TRUE(ZB_function::openSubConn(slot, folder.file(QStringLiteral("a.mdb")), QString())) << slot;
    EXPECT_EQ(tagOf(ZB_function::cnSub[slot]), QStringLiteral("a"));
  }
  EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(Connections, FailedOpensShowTheMessageAndReturnFalse) {
  const QString missing = folder.file(QStringLiteral("missing.mdb"));
  folder.write(QStringLiteral("foreign.mdb"), "this is not a database file, just some text\r\n");
  struct Case {
    std::int32_t slot;
    QString path;
  };
  // A missing file, a text file that is not a database and the two out-of-range slots 6 and -1
  // each fail the same way.
  for (const Case& c :
       {Case{1, missing}, Case{2, folder.file(QStringLiteral("foreign.mdb"))},
        Case{6, folder.file(QStringLiteral("a.mdb"))}, Case{-1, folder.file(QStringLiteral("a.mdb"))}}) {
    boxes->shown.clear();
    EXPECT_FALSE(ZB_function::openSubConn(c.slot, c.path, QString())) << c.slot;
    ASSERT_EQ(boxes->shown.size(), 1u) << c.slot;
    EXPECT_EQ(boxes->shown[0].prompt, kOpenFailed);
    EXPECT_EQ(boxes->shown[0].style, msgbox::vbOKOnly);
  }
  EXPECT_FALSE(QFile::exists(missing));  // opening never creates a file
  // No failed open leaves any slot open.
  for (auto& c : ZB_function::cnSub) EXPECT_FALSE(c.isOpen());
}

TEST_F(Connections, ReopeningAnOpenSlotFailsAndKeepsTheFirstConnection) {
  ASSERT_TRUE(ZB_function::openSubConn(1, folder.file(QStringLiteral("a.mdb")), QString()));
  // A second open on an occupied slot is refused with the usual message, and the first connection
  // is kept.
  EXPECT_FALSE(ZB_function::openSubConn(1, folder.file(QStringLiteral("b.mdb")), QString()));
  EXPECT_EQ(boxes->prompts(), QStringList{kOpenFailed});
  EXPECT_EQ(tagOf(ZB_function::cnSub[1]), QStringLiteral("a"));
  ZB_function::cnSub[1].close();
  EXPECT_TRUE(ZB_function::openSubConn(1, folder.file(QStringLiteral("b.mdb")), QString()));
  EXPECT_EQ(tagOf(ZB_function::cnSub[1]), QStringLiteral("b"));
}

TEST_F(Connections, InMakerModeTheErrorReachesTheCaller) {
  ZA_public::kanriMode = true;
  // A missing file and slot 6 both throw, and so does openDataConn; none of them shows a box.
  EXPECT_THROW(ZB_function::openSubConn(1, folder.file(QStringLiteral("missing.mdb")), QString()), VbError);
  EXPECT_THROW(ZB_function::openSubConn(6, folder.file(QStringLiteral("a.mdb")), QString()), VbError);
  EXPECT_THROW(ZB_function::openDataConn(folder.file(QStringLiteral("missing.mdb"))), VbError);
  EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(Connections, NamedConnectionsOpenTheirFiles) {
  ZB_function::openDataConn(folder.file(QStringLiteral("a.mdb")));
  ZB_function::openKaisaiConn(folder.file(QStringLiteral("b.mdb")));
  ZB_function::openBabaConn(folder.file(QStringLiteral("a.mdb")));
  EXPECT_EQ(tagOf(ZB_function::cnData), QStringLiteral("a"));
  EXPECT_EQ(tagOf(ZB_function::cnKaisai), QStringLiteral("b"));
  EXPECT_EQ(tagOf(ZB_function::cnBaba), QStringLiteral("a"));
  ZB_function::openDataConn(folder.file(QStringLiteral("b.mdb")));  // still open: refused, first kept
  EXPECT_EQ(boxes->prompts(), QStringList{kOpenFailed});
  EXPECT_EQ(tagOf(ZB_function::cnData), QStringLiteral("a"));
  ZB_function::cnKaisai.close();
  ZB_function::openKaisaiConn(folder.file(QStringLiteral("missing.mdb")));
  // A failed open on the closed connection adds one box and leaves the connection closed.
  EXPECT_EQ(boxes->prompts().size(), 2);
  EXPECT_FALSE(ZB_function::cnKaisai.isOpen());
}

TEST_F(Connections, InsideAReportOnceScopeEachFileThatFailsIsReportedOnce) {
  const QString missing = folder.file(QStringLiteral("missing.mdb"));
  const QString other = folder.file(QStringLiteral("other.mdb"));
  {
    // Failures are counted per file, not per connection. The missing file, tried through cnBaba
    // and slot 1 three times each, gives one box, and other.mdb gives a second.
    ZB_function::ReportOpenFailuresOnce once;
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(ZB_function::openBabaConn(missing));
      EXPECT_FALSE(ZB_function::openSubConn(1, missing, QString()));
    }
    EXPECT_FALSE(ZB_function::openSubConn(2, other, QString()));
    // A successful open inside the scope is unaffected by it.
    EXPECT_TRUE(ZB_function::openSubConn(3, folder.file(QStringLiteral("a.mdb")), QString()));
  }
  EXPECT_EQ(boxes->prompts(), (QStringList{kOpenFailed, kOpenFailed}));
  // Outside the scope every failure is reported again.
  EXPECT_FALSE(ZB_function::openBabaConn(missing));
  EXPECT_EQ(boxes->prompts().size(), 3);
}

TEST_F(Connections, TrackFilePasswordIsASettingReadOncePerStart) {
  folder.write(QStringLiteral("Veltrano.ini"), "[Database]\r\nTrackFilePassword=secret\r\n");
  // The value comes from Veltrano.ini in the application folder and is kept after the first call.
  EXPECT_EQ(ZB_function::trackFilePassword(), QStringLiteral("secret"));
  // Edited while the program runs: the value read first holds until the
  // next start.
  folder.write(QStringLiteral("Veltrano.ini"), "[Database]\r\nTrackFilePassword=other\r\n");
  EXPECT_EQ(ZB_function::trackFilePassword(), QStringLiteral("secret"));
  // A start in another folder reads its own: none without a settings file,
  // the delivered value from the file shipped with the program.
  {
    TempAppFolder bare;
    // A new application folder counts as a new start, so the value is read again; with no settings
    // file it is empty.
    EXPECT_EQ(ZB_function::trackFilePassword(), QString());
  }
  TempAppFolder installed;
  QFile shipped(QStringLiteral(VELTRANO_SOURCE_DIR "/config/Veltrano.ini"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  installed.write(QStringLiteral("Veltrano.ini"), shipped.readAll());
  // The settings file under config holds the delivered value, and this call must return it.
  EXPECT_EQ(ZB_function::trackFilePassword(), QStringLiteral("qiso"));
}

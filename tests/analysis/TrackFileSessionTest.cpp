// A race load reads the track information file through one connection: the
// figures and the messages are those of the steps opening the file one by
// one, in every state the file can be in.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "AnalysisFixtures.h"
#include "analysis/AC_anaSisuu.h"
#include "analysis/AC_anaSisuu02.h"
#include "analysis/TrackFileSession.h"
#include "platform/MsgBox.h"

using namespace ZA_public;
using ZB_function::cnBaba;
using ZB_function::cnSub;

namespace {

class TrackFileSession : public ::testing::Test {
 protected:
  void SetUp() override { anatest::defaultSettings(); }

  static void analyse() {
    AC_anaSisuu::anaSisuuAll();
    AC_anaSisuu02::calYosou();
  }

  anatest::AppFolder folder;
  msgbox::ScopedScriptedHost host;
};

TEST_F(TrackFileSession, ALoadOpensTheFileOnceAndGivesTheFiguresOfTheStepsOneByOne) {
  anatest::writeTrackFile(folder.trackFile(), anatest::bigTrackRows());
  anatest::buildBigRace();
  analyse();
  const anatest::ModelFields stepByStep = anatest::modelFields();

  anatest::buildBigRace();
  {
    TrackFile::Session load;
    umaIdx = 1;
    AC_anaSisuu::calUmaSisuu();
    // The session reads through a connection of its own.
    EXPECT_FALSE(cnBaba.isOpen());
    // Gone from the folder: every later step reads through the connection
    // that the first one opened, or it would fail.
    ASSERT_TRUE(QFile::remove(folder.trackFile()));
    analyse();
    EXPECT_FALSE(cnSub[1].isOpen());
  }
  EXPECT_FALSE(cnBaba.isOpen());
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(anatest::firstDifference(anatest::modelFields(), stepByStep), QString());
  EXPECT_NE(tekiseiKisyu(2), 0.0f);
  EXPECT_NE(tekiseiWaku(2), 0.0f);
}

TEST_F(TrackFileSession, EveryStateOfTheFileGivesTheMessagesAndFiguresOfTheStepsOneByOne) {
  const auto withoutTables = [this] {
    TrackFile::createFile(folder.trackFile(), QString());
    db::Connection conn;
    conn.open(folder.trackFile());
    conn.execute(QStringLiteral("DROP TABLE T_kisyu"));
    conn.execute(QStringLiteral("DROP TABLE T_waku"));
  };
  const auto unreadableVariant = [this] {
    anatest::TrackRows rows;
    rows.avetime = {{QStringLiteral("05"), QStringLiteral("ave"), 1600, 1, 96.5}};
    rows.kisyu = {{QStringLiteral("騎手A"), 12}};
    rows.waku = {{QStringLiteral("05"), 1600, 0, 1, 1.1}};
    anatest::writeTrackFile(folder.trackFile(), rows);
    db::Connection conn;
    conn.open(folder.trackFile());
    conn.execute(QStringLiteral("INSERT INTO T_sisuu VALUES (?, '05', 1, 1, 'slow', 12)"),
                 {TrackFile::dateValue(anatest::kRaceDay.addDays(-10))});
  };
  const auto notADatabase = [this] {
    QFile f(folder.trackFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  };
  const struct {
    const char* name;
    std::function<void()> write;
  } files[] = {
      {"missing", [] {}},
      {"no database", notADatabase},
      {"an older file without jockeys and draws", withoutTables},
      {"a variant that is no number", unreadableVariant},
  };
  // Horse 1 ran on the day of the unreadable variant, horse 2 a day later.
  const auto buildRace = [] {
    anatest::RaceBuilder race(2, 1);
    race.run(1, 0).kisyu(QStringLiteral("騎手A")).waku(1);
    race.run(2, 0).kisyu(QStringLiteral("騎手A")).waku(2);
    race.run(1, 1).daysAgo(10).at(QStringLiteral("05"), 1600, 1).time(96).kisyu(QStringLiteral("騎手A"));
    race.run(2, 1).daysAgo(9).at(QStringLiteral("05"), 1600, 1).time(95).kisyu(QStringLiteral("騎手A"));
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    QFile::remove(folder.trackFile());
    f.write();
    buildRace();
    analyse();
    const QStringList stepByStepMessages = host->prompts();
    const anatest::ModelFields stepByStep = anatest::modelFields();
    EXPECT_FALSE(stepByStepMessages.isEmpty());

    host->shown.clear();
    buildRace();
    {
      TrackFile::Session load;
      analyse();
    }
    EXPECT_EQ(host->prompts(), stepByStepMessages);
    EXPECT_EQ(anatest::firstDifference(anatest::modelFields(), stepByStep), QString());
    EXPECT_FALSE(cnBaba.isOpen());
    EXPECT_FALSE(cnSub[1].isOpen());
    host->shown.clear();
  }
  // After the step that failed on the unreadable variant the file opened
  // again for the next runner.
  EXPECT_EQ(zenSisuu(1, 1), 0.0f);
  EXPECT_EQ(zenSisuu(2, 1), 85.0f);
  EXPECT_EQ(tekiseiWaku(2), 0.3f);
}

// As when each step opened the file: after a step that failed, the next one
// reads the file as it is now.
TEST_F(TrackFileSession, AStepThatFailsClosesTheFileAndTheNextOneOpensItAgain) {
  const QDate day = anatest::kRaceDay.addDays(-10);
  anatest::TrackRows rows;
  rows.avetime = {{QStringLiteral("05"), QStringLiteral("ave"), 1600, 1, 96.5}};
  anatest::writeTrackFile(folder.trackFile(), rows);
  {
    db::Connection conn;
    conn.open(folder.trackFile());
    conn.execute(QStringLiteral("INSERT INTO T_sisuu VALUES (?, '05', 1, 1, NULL, 12)"), {TrackFile::dateValue(day)});
  }
  anatest::RaceBuilder race(2, 1);
  race.run(1, 1).date(day).at(QStringLiteral("05"), 1600, 1).time(96);
  race.run(2, 1).date(day).at(QStringLiteral("05"), 1600, 1).time(96);

  TrackFile::Session load;
  umaIdx = 1;
  AC_anaSisuu::calUmaSisuu();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("U_sisuu算出エラー(err-AC01)")});
  EXPECT_FALSE(cnBaba.isOpen());
  QFile::remove(folder.trackFile());
  rows.sisuu = {{day, QStringLiteral("05"), 1, 1, 0.5, 12}};
  anatest::writeTrackFile(folder.trackFile(), rows);
  umaIdx = 2;
  AC_anaSisuu::calUmaSisuu();
  EXPECT_EQ(zenBabaSisuu(2, 1), 0.5f);
  EXPECT_EQ(zenSisuu(2, 1), 80.0f);
}

TEST_F(TrackFileSession, ASessionInsideAnotherLeavesTheFileToTheOuterOne) {
  anatest::writeTrackFile(folder.trackFile(), {});
  anatest::RaceBuilder race(1, 1);
  {
    TrackFile::Session load;
    {
      TrackFile::Session rerun;
      AC_anaSisuu02::calYosou();
    }
    EXPECT_NE(TrackFile::Session::current(), nullptr);
  }
  EXPECT_FALSE(cnBaba.isOpen());
  EXPECT_EQ(TrackFile::Session::current(), nullptr);
  EXPECT_TRUE(host->shown.empty());
}

}  // namespace

// The session's connection stays open from one load to the next: between
// loads it keeps no writer out, and a load after the file was replaced reads
// the new file, as a step opening it would.
TEST_F(TrackFileSession, TheKeptFileStopsNoWriterBetweenLoadsAndAReplacedFileIsReadAnew) {
  anatest::writeTrackFile(folder.trackFile(), anatest::bigTrackRows());
  anatest::buildBigRace();
  {
    TrackFile::Session load;
    analyse();
  }
  const anatest::ModelFields onTheFirstFile = anatest::modelFields();
  {
    db::Connection writer;
    writer.open(folder.trackFile());
    writer.commandTimeout = 0;
    writer.execute(QStringLiteral("CREATE TABLE probe (x INTEGER)"));
  }

  ASSERT_TRUE(QFile::remove(folder.trackFile()));
  anatest::TrackRows other = anatest::bigTrackRows();
  for (auto& row : other.avetime) row.time += 1.0;
  anatest::writeTrackFile(folder.trackFile(), other);
  anatest::buildBigRace();
  analyse();
  const anatest::ModelFields stepByStep = anatest::modelFields();
  ASSERT_NE(anatest::firstDifference(stepByStep, onTheFirstFile), QString());

  anatest::buildBigRace();
  {
    TrackFile::Session load;
    analyse();
  }
  EXPECT_EQ(anatest::firstDifference(anatest::modelFields(), stepByStep), QString());
  EXPECT_TRUE(host->shown.empty());
}

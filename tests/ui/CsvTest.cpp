// The CSV export of the speed and last-3-furlong indices.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "AnalysisFixtures.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "ui/AF_print.h"

using namespace ZA_public;

namespace {

// Each test gets an AppFolder for output paths and a scripted message-box host; the host answers
// save dialogs from fileAnswers and records every request and message shown.
class CsvExport : public testing::Test {
 protected:
  // Resets the shared kanriMode flag so every test starts in the same mode, whatever ran before in
  // the process.
  CsvExport() { kanriMode = false; }

  // Four horse slots: an indexed horse, an empty slot, a horse with a comma
  // in its name and no index, and a horse with negative halves.
  void fixtureRace() {
    // Four horses with runs 0 to 4; horse 2 keeps indices but gets no name, and the expected file
    // shows it is left out entirely.
    anatest::RaceBuilder race(4, 4, QStringLiteral("05"), 1600, 1, anatest::kRaceDay);
    raceNum = 11;
    umaBamei(1) = QStringLiteral("アオノキセキ");
    umaBamei(2) = QString();
    umaBamei(3) = QStringLiteral("カンマ,ウマ");
    umaBamei(4) = QStringLiteral("ミドリ\"ノ\"ホシ");
    const int waku[] = {1, 2, 5, 8};
    for (int h = 1; h <= 4; ++h) race.run(h, 0).waku(waku[h - 1]);
    // Run values that round on a half: the expected row reads 84, 86 and -2 for 84.5, 85.5 and
    // -2.5, so halves go to the even neighbour; the 0 of run 2 is written as nothing, not as 0.
    race.run(1, 1).sisuu(84.5f).agari(40.5f);
    race.run(1, 2).sisuu(0).agari(41.5f);
    race.run(1, 3).sisuu(85.5f).agari(0);
    race.run(1, 4).sisuu(-2.5f).agari(39.4f);
    race.run(2, 1).sisuu(70).agari(50);
    // Horse 4 has only run 2 filled: -3.5 is written as -4 and 60.6 as 61.
    race.run(4, 2).sisuu(-3.5f).agari(60.6f);
  }

  // An unopenable file yields an empty array, which never equals a non-empty expected encoding.
  QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  anatest::AppFolder folder;
  msgbox::ScopedScriptedHost host;
};

}  // namespace

TEST_F(CsvExport, TheFileHoldsBothBlocksInCodePage932WithCrLf) {
  fixtureRace();
  const QString path = folder.path(QStringLiteral("out.csv"));
  // Queues the dialog's answer; with no queued answer the request counts as cancelled, as the
  // cancelling test relies on.
  host->fileAnswers.push_back(path);
  AF_print::writeCsv();
  // Both blocks share the header row, and a bare divider line names the second block; the name
  // with a comma is quoted, and inner quotes are doubled.
  const QString expected = QStringLiteral(
      "枠番,馬番,馬名\r\n"
      "1,1,アオノキセキ,84,86,-2\r\n"
      "5,3,\"カンマ,ウマ\"\r\n"
      "8,4,\"ミドリ\"\"ノ\"\"ホシ\",-4\r\n"
      "上がり指数\r\n"
      "枠番,馬番,馬名\r\n"
      "1,1,アオノキセキ,40,42,39\r\n"
      "5,3,\"カンマ,ウマ\"\r\n"
      "8,4,\"ミドリ\"\"ノ\"\"ホシ\",61\r\n");
  EXPECT_EQ(fileBytes(path), cp932::encode(expected));
  EXPECT_EQ(host->prompts(), QStringList{path + QStringLiteral("へ出力しました")});
  // The horse loops leave the shared counter past the last horse.
  EXPECT_EQ(umaIdx, 5);

  ASSERT_EQ(host->fileRequests.size(), 1u);
  const msgbox::FileRequest& request = host->fileRequests.front();
  EXPECT_EQ(request.title, QStringLiteral("CSVの出力"));
  // The default name is the race day as yymmdd followed by the race number: 2024-06-02 and race 11
  // give 24060211.
  EXPECT_EQ(request.fileName, QStringLiteral("24060211.csv"));
  EXPECT_EQ(request.filter, QStringLiteral("CSVファイル (*.csv);;すべてのファイル (*.*)"));
  EXPECT_TRUE(request.overwriteWithoutAsking);
}

TEST_F(CsvExport, ARaceWithoutNamesGivesTheHeadersAndTheDividerOnly) {
  iniRaceData();
  umaCount = 1;
  redimRaceData(1, 1);
  // csvText builds the same text without the dialog; with no named horse only the two headers and
  // the divider remain.
  EXPECT_EQ(AF_print::csvText(), QStringLiteral("枠番,馬番,馬名\r\n上がり指数\r\n枠番,馬番,馬名\r\n"));
}

TEST_F(CsvExport, TheDefaultNameIsTheRaceDayAndTheRaceNumberWithoutZeros) {
  const struct {
    QDate day;
    int race;
    const char* name;
  } cases[] = {{QDate(2024, 6, 2), 11, "24060211.csv"},
               {QDate(2024, 6, 2), 1, "2406021.csv"},
               {QDate(2009, 12, 27), 10, "09122710.csv"},
               {QDate(), 0, "9912300.csv"}};
  for (const auto& c : cases) {
    raceDate = c.day;
    raceNum = c.race;
    EXPECT_EQ(AF_print::csvDefaultName(), QLatin1String(c.name));
  }
}

// Nothing is queued for the dialog, so the single request is cancelled.
TEST_F(CsvExport, CancellingWritesAndShowsNothing) {
  fixtureRace();
  AF_print::writeCsv();
  EXPECT_EQ(host->fileRequests.size(), 1u);
  EXPECT_TRUE(host->shown.empty());
  // The folder holds only the code table it started with.
  EXPECT_EQ(QDir(folder.path(QString())).entryList({QStringLiteral("*.csv")}, QDir::Files),
            QStringList{QStringLiteral("CodeTable.csv")});
}

TEST_F(CsvExport, AnExistingFileIsReplacedAndAnUnwritablePathIsReportedWithItsReason) {
  fixtureRace();
  const QString path = folder.path(QStringLiteral("out.csv"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 5000 bytes of filler: a result shorter than this proves the old file was truncated rather
    // than written over in place.
    old.write(QByteArray(5000, 'x'));
  }
  host->fileAnswers.push_back(path);
  AF_print::writeCsv();
  EXPECT_TRUE(fileBytes(path).startsWith(cp932::encode(QStringLiteral("枠番,馬番,馬名\r\n1,1,"))));
  EXPECT_LT(fileBytes(path).size(), 5000);

  // Clears the success message so only the failure message is counted.
  host->shown.clear();
  // A path inside a folder that does not exist cannot be opened for writing.
  const QString nowhere = folder.path(QStringLiteral("no such folder/out.csv"));
  host->fileAnswers.push_back(nowhere);
  AF_print::writeCsv();
  EXPECT_FALSE(QFile::exists(nowhere));
  ASSERT_EQ(host->shown.size(), 1u);
  const QString message = host->shown.front().prompt;
  EXPECT_TRUE(message.startsWith(nowhere + QStringLiteral("へ出力できませんでした。\n"))) << message.toStdString();
  // The message must be longer than its fixed prefix, so some reason text follows the newline.
  EXPECT_GT(message.size(), (nowhere + QStringLiteral("へ出力できませんでした。\n")).size());
}

// Settings of Veltrano.ini that the web reader and the local-racing merge
// read: the two sites, the page time-out and the maker's project folder.
#include <gtest/gtest.h>

#include <QFile>

#include "app/ZB_function.h"
#include "support/AppFolder.h"

namespace {

class ProgramSettings : public ::testing::Test {
 protected:
  void settings(const QString& text) { folder.write(QStringLiteral("Veltrano.ini"), text.toUtf8()); }
  TempAppFolder folder;
};

}  // namespace

TEST_F(ProgramSettings, TheSitesHaveNoDefault) {
  EXPECT_EQ(ZB_function::webRaceSite(), QString());
  EXPECT_EQ(ZB_function::webUmaSite(), QString());
  QFile shipped(QStringLiteral(VELTRANO_SOURCE_DIR "/config/Veltrano.ini"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  folder.write(QStringLiteral("Veltrano.ini"), shipped.readAll());
  EXPECT_EQ(ZB_function::webRaceSite(), QString());
  EXPECT_EQ(ZB_function::webPageTimeout(), 30.0);
  settings("[Web]\r\nRaceCardSite=https://race.example.jp\r\nHorsePageSite=https://db.example.jp\r\n");
  EXPECT_EQ(ZB_function::webRaceSite(), "https://race.example.jp");
  EXPECT_EQ(ZB_function::webUmaSite(), "https://db.example.jp");
}

TEST_F(ProgramSettings, ThePageTimeOut) {
  const struct {
    const char* value;
    double seconds;
  } cases[] = {{"", 30}, {"12", 12}, {"0.25", 0.25}, {"0", 30}, {"-5", 30}, {"soon", 30}};
  for (const auto& c : cases) {
    settings(QStringLiteral("[Web]\r\nPageTimeout=%1\r\n").arg(QString::fromUtf8(c.value)));
    EXPECT_EQ(ZB_function::webPageTimeout(), c.seconds) << c.value;
  }
}

// A relative project folder lies below the root of the application
// folder's drive; an absolute one is taken as it stands.
TEST_F(ProgramSettings, TheLocalRacingDatabaseLiesInTheMakersProjectFolder) {
  const struct {
    const char* folder;
    const char* file;
  } cases[] = {{"Brisquel/", "/Brisquel/NAR_data.mdb"},
               {"Brisquel\\NAR", "/Brisquel/NAR/NAR_data.mdb"},
               {"/srv/maker", "/srv/maker/NAR_data.mdb"},
               {"", "/NAR_data.mdb"}};
  for (const auto& c : cases) {
    settings(QStringLiteral("[Maker]\r\nProjectFolder=%1\r\n").arg(QString::fromUtf8(c.folder)));
    EXPECT_EQ(ZB_function::narDataFile(), QString::fromUtf8(c.file)) << c.folder;
  }
}

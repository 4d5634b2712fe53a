// The body weights announced on the race day.
#include "RaceTestSupport.h"

using namespace ZA_public;
using namespace racetest;

namespace {

const QDate kDay(2005, 5, 29);

class Bataijyu : public RaceTest {
 protected:
  // The model as the past-run reader leaves it: `runners` horses, run 0 of
  // each with horse number = index and a weight of 480.
  void model(int runners, const QString& umaTable = QStringLiteral("UMA")) {
    iniRaceData();
    raceDate = kDay;
    raceNum = 11;
    raceJyo = QStringLiteral("05");
    umaCount = runners;
    redimRaceData(runners, 1);
    AA_readData::umaTable = umaTable;
    for (int h = 1; h <= runners; ++h) {
      zenDate(h, 0) = kDay;
      zenUmaban(h, 0) = h;
      zenBaTaijyu(h, 0) = 480;
    }
  }
  static void announce(const QStringList& byNumber) {
    Batch b;
    b.weights(keyOn(kDay, QStringLiteral("05"), QStringLiteral("11")), byNumber);
  }
  static std::vector<int> weights() {
    std::vector<int> w;
    for (int h = 1; h <= umaCount; ++h) w.push_back(zenBaTaijyu(h, 0));
    return w;
  }
};

TEST_F(Bataijyu, AnnouncedWeightsReplaceRunZerosAndABlankOneKeepsIt) {
  model(3);
  AA_readData::readBataijyu();
  EXPECT_EQ(weights(), (std::vector<int>{480, 480, 480})) << "nothing announced";

  announce({QStringLiteral("470"), QStringLiteral("   "), QStringLiteral("502")});
  AA_readData::readBataijyu();
  EXPECT_EQ(weights(), (std::vector<int>{470, 480, 502}));

  // A racecourse kept by its name matches no announcement.
  model(3);
  raceJyo = QStringLiteral("門別");
  AA_readData::readBataijyu();
  EXPECT_EQ(weights(), (std::vector<int>{480, 480, 480}));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());
}

TEST_F(Bataijyu, ANineteenthRunnerFailsAfterTheEighteenWeights) {
  QStringList all;
  for (int n = 1; n <= 18; ++n) all << QString::number(400 + n);
  announce(all);
  model(19);
  AA_readData::readBataijyu();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("readData算出エラー(err-AA04)")});
  EXPECT_EQ(zenBaTaijyu(18, 0), 418);
  EXPECT_EQ(zenBaTaijyu(19, 0), 480);
  EXPECT_FALSE(ZB_function::cnSub[1].isOpen());
}

// Registrations are numbered in list order; the weights go by each runner's
// own horse number, and a runner without an entry of the day gets none.
TEST_F(Bataijyu, ARegistrationTakesTheWeightOfEachRunnersHorseNumber) {
  announce({QStringLiteral("401"), QStringLiteral("402"), QStringLiteral("403")});
  model(3, QStringLiteral("TOKU"));
  zenUmaban(1, 0) = 3;
  zenUmaban(2, 0) = 1;
  zenDate(3, 0) = QDate();
  zenUmaban(3, 0) = 0;
  zenBaTaijyu(3, 0) = 0;
  AA_readData::readBataijyu();
  EXPECT_EQ(weights(), (std::vector<int>{403, 401, 0}));
  EXPECT_TRUE(messages().isEmpty());
}

}  // namespace

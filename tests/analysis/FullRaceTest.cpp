#include <gtest/gtest.h>

#include "AnalysisFixtures.h"
#include "analysis/AC_anaSisuu.h"
#include "analysis/AC_anaSisuu02.h"
#include "platform/MsgBox.h"

using namespace ZA_public;

namespace {

TEST(FullRace, EighteenRunnersTwiceGiveTheSameAndMatchTheHandFigures) {
  anatest::defaultSettings();
  anatest::AppFolder folder;
  msgbox::ScopedScriptedHost host;
  anatest::writeTrackFile(folder.trackFile(), anatest::bigTrackRows());
  anatest::buildBigRace();

  AC_anaSisuu::anaSisuuAll();
  EXPECT_EQ(umaIdx, 19);
  umaIdx = 2;
  AC_anaSisuu02::calYosou();
  EXPECT_EQ(umaIdx, 2);  // the prediction keeps to its own horse counter
  const anatest::ModelFields first = anatest::modelFields();
  AC_anaSisuu::anaSisuuAll();
  AC_anaSisuu02::calYosou();
  EXPECT_EQ(anatest::firstDifference(anatest::modelFields(), first), QString());
  EXPECT_TRUE(host->shown.empty());

  // Figures worked out by hand from the builder's inputs (base time
  // 0.06 s/m on turf, 0.0625 s/m on dirt, the day's variant and the time
  // offset of each run).
  struct RunFigure {
    int h, r;
    float sisuu, agari, baba;
  };
  const RunFigure runs[] = {
      {1, 1, 56.66666793823242f, 89.99998474121094f, 0.0f},                   // 阪神 1200 turf, 1 s slow
      {5, 10, 69.66670989990234f, 85.2249984741211f, -0.10000000149011612f},  // 中山 2400 dirt
      {18, 29, 68.3333511352539f, 74.94998931884766f, 0.30000001192092896f},  // the last recent run
      {2, 17, 61.99998474121094f, 71.66667175292969f, 0.0f},                  // a day without a variant
      {3, 6, 58.88886260986328f, 82.5666732788086f, -0.4000000059604645f},
  };
  for (const RunFigure& f : runs) {
    EXPECT_EQ(zenSisuu(f.h, f.r), f.sisuu) << f.h << "/" << f.r;
    EXPECT_EQ(zenAgariSisuu(f.h, f.r), f.agari) << f.h << "/" << f.r;
    EXPECT_EQ(zenBabaSisuu(f.h, f.r), f.baba) << f.h << "/" << f.r;
  }
  // 418 recent indices: position round(0.3 x 418) = 125.
  EXPECT_EQ(rentaiLine, 71.33331298828125f);
  EXPECT_EQ(graphBase, 0);
  EXPECT_EQ(umaRunEnd(7), 150);
  // Horse 1 meets horses 7 and 13 in every race: 27 ahead, 21 behind.
  EXPECT_EQ(taisenWinLose(1, 0, 0), 27.0f);
  EXPECT_EQ(taisenWinLose(1, 0, 1), 21.0f);
  EXPECT_EQ(kyakusituVal(1, 0), 3.733333110809326f);
  EXPECT_EQ(kyakusituVal(1, 1), 20.0f);
  EXPECT_EQ(hoseiAve(1), 58.61989212036133f);
  EXPECT_EQ(kisoSisuu(1), 60.07050323486328f);
  EXPECT_EQ(AC_anaSisuu02::hoseiCount(10), 31);
  EXPECT_EQ(kisoSisuu(10), 73.24616241455078f);
  // Five marks, on five different horses.
  int marked = 0;
  for (int h = 1; h <= umaCount; ++h) marked += umaSirusi(h).isEmpty() ? 0 : 1;
  EXPECT_EQ(marked, 5);
}

}  // namespace

#pragma once
// A small race for the window's views, filled straight into the race model
// as the loader and the analysis would leave it, and the race load's tail
// (what the loader does to the window after reading).

#include <QComboBox>
#include <QTabBar>

#include "AnalysisFixtures.h"
#include "app/AE_iniPara.h"
#include "platform/GridModel.h"
#include "platform/GridWidget.h"
#include "race/AA_mainLink.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"
#include "ui/AD_drawGraph.h"
#include "ui/Picture.h"

namespace uitest {

inline const QDate kRaceDay(2024, 6, 2);

// The texts of columns `from` to `to` of a grid row.
inline QStringList rowTexts(const controls::GridModel& grid, int row, int from, int to) {
  QStringList texts;
  for (int c = from; c <= to; ++c) texts << grid.TextMatrix(row, c);
  return texts;
}

// The items of a combo box, in order.
inline QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

struct HorseRow {
  const char16_t* name;
  const char16_t* sexAge;
  int waku;
  const char16_t* jockey;
  float futan;
  int weight;
  const char16_t* mark;
  float yosou;
  float kiso;
  float kyakusitu;
};

inline const HorseRow kHorses[] = {
    {u"アオノキセキ", u"牡4歳", 1, u"横山典弘", 57, 480, u"◎", 82, 78, 1.5f},
    {u"ベニザクラ", u"牝3歳", 2, u"武豊", 55, 452, u"○", 75, 71, 2.5f},
    {u"カゼノオト", u"牡5歳", 3, u"福永祐一", 57.5f, 0, u"", 64, 60, 4.0f},
    {u"ミドリノホシ", u"セ6歳", 3, u"新人騎手", 56, 500, u"▲", 70, 0, 0},
};

// Four runners, eight earlier runs each, one every 35 days; indices that
// climb and fall around the reference line 70.
inline void buildRace() {
  using namespace ZA_public;
  anatest::RaceBuilder race(4, 8, QStringLiteral("05"), 1600, 1, kRaceDay);
  raceName = QStringLiteral("ダービー GI");
  rentaiLine = 70;
  graphBase = 0;
  AE_iniPara::kakeritu = 0.3f;
  static const char16_t* const courses[] = {u"05", u"06", u"08", u"09", u"07", u"03", u"大井", u"10"};
  for (int h = 1; h <= 4; ++h) {
    const HorseRow& row = kHorses[h - 1];
    umaBamei(h) = QString::fromUtf16(row.name);
    umaSexAge(h) = QString::fromUtf16(row.sexAge);
    umaKetto1Bamei(h) = QStringLiteral("チチウマ%1").arg(h);
    umaKetto2Bamei(h) = QStringLiteral("ハハウマ%1").arg(h);
    umaSirusi(h) = QString::fromUtf16(row.mark);
    yosouSisuu(h) = row.yosou;
    kisoSisuu(h) = row.kiso;
    kyakusituVal(h, 0) = row.kyakusitu;
    race.run(h, 0)
        .date(kRaceDay)
        .at(QStringLiteral("05"), 1600, 1)
        .waku(row.waku)
        .kisyu(QString::fromUtf16(row.jockey));
    zenFutan(h, 0) = row.futan;
    zenBaTaijyu(h, 0) = row.weight;
    for (int r = 1; r <= 8; ++r) {
      const int surface = (h + r) % 3 == 0 ? 0 : 1;
      race.run(h, r)
          .daysAgo(35 * r)
          .at(QString::fromUtf16(courses[(h + r) % 8]), 1200 + 200 * ((h + r) % 5), surface)
          .baba(1 + (h + r) % 4)
          .waku(1 + (h * r) % 8)
          .jyuni(1 + (h + 2 * r) % 12)
          .time(95.2f + float(r % 3))
          .l3(34.5f + float(r % 4) / 2)
          .kisyu(r == 1 && h == 2 ? QStringLiteral("武豊") : QStringLiteral("騎手%1").arg(r))
          .sisuu(float(50 + (h * 7 + r * 11) % 55))
          .agari(float(40 + (h + r * 5) % 30))
          .corner(1, 1 + (h + r) % 9)
          .corner(4, 1 + (h * r) % 9);
      zenBabaSisuu(h, r) = r % 2 == 0 ? -0.5f : 0.0f;
      zenRaceName(h, r) = QStringLiteral("レース%1").arg(r);
      zenTosu(h, r) = 16;
      zenNinki(h, r) = 1 + (h + r) % 10;
      zenUmaban(h, r) = 1 + (h * 3 + r) % 16;
      zenBaTaijyu(h, r) = 470 + r;
      zenFutan(h, r) = 56;
      zenTimeDiff(h, r) = 0.1f * float(r % 4);
    }
  }
}

// What the first race load does to the window once the model is filled,
// through the loader's interface: the selected horse and the graph's shift
// start afresh, the title, no view chosen yet so the past-performance table,
// the tabs. (Loads with a view chosen go through the real loader.)
inline void finishLoad() {
  ZA_public::umaIdx = 1;
  ZA_public::graphOffsetDays = 0;
  AA_mainLink& link = mainWindow();
  link.setRaceName(ZA_public::raceName);
  link.initWindow();
  link.drawBacyu();
  link.enableTabs();
}

}  // namespace uitest

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/MsgBox.h"
#include "ui/Routines.h"

namespace uitest {

// The files that ship next to the program.
inline const char* const kShippedFiles[] = {
    "List.gif",      "icoLeftArrow.ico",   "icoRightArrow.ico", "Graph.gif",      "bacyu.gif",
    "hikaku.gif",    "DataLab.gif",        "Print.gif",         "End.gif",        "File.gif",
    "taizyu.gif",    "Veltrano.ini",       "graphZentai.jpg",   "graphSisuu.jpg", "graphCyakuTuka.jpg",
    "graphBaba.jpg", "graphKyoriWaku.jpg", "graphTaizyu.jpg",   "harrow.cur"};

// An application folder with the shipped files, the code table and a track
// information file of a given edition, and a scripted message host. The
// window itself is made by window(), so a test can prepare the folder first.
class WindowTest : public testing::Test {
 protected:
  WindowTest() {
    for (const char* name : kShippedFiles)
      QFile::copy(QStringLiteral(VELTRANO_BINARY_DIR "/bin/") + QLatin1String(name), folder.path(QLatin1String(name)));
    // The program's own code table in place of the fixture's racecourse part.
    QFile::remove(folder.path(QStringLiteral("CodeTable.csv")));
    QFile::copy(QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv"),
                folder.path(QStringLiteral("CodeTable.csv")));
    ui::routines() = ui::Routines{};
    ZA_public::viewMode.clear();
    ZA_public::graphKind.clear();
    ZA_public::graphOffsetDays = 0;
  }
  ~WindowTest() override {
    window_.reset();
    ui::routines() = ui::Routines{};
    basMain::theAppObject.reset();
  }

  // A track information file whose edition is `daysOld` days before today.
  void writeTrackFile(int daysOld) {
    anatest::TrackRows rows;
    rows.edition = QDate::currentDate().addDays(-daysOld);
    anatest::writeTrackFile(folder.trackFile(), rows);
  }

  AA_main& window() {
    if (!window_) {
      window_ = std::make_unique<AA_main>();
      window_->show();
    }
    return *window_;
  }

  // The window with the program's own routines, before any race.
  AA_main& programWindow() {
    writeTrackFile(7);
    ui::routines() = ui::defaultRoutines();
    return window();
  }

  // The window with the program's own routines, the race `build` fills
  // loaded and the tab `caption` chosen.
  AA_main& raceInTab(void (*build)(), const QString& caption) {
    AA_main& w = programWindow();
    build();
    finishLoad();
    w.selectTab(caption);
    return w;
  }

  // The table that the analysis views share.
  static const controls::GridModel& table(AA_main& w) { return w.gridTekisei->model(); }

  // The window with the small race loaded, before any tab was chosen.
  AA_main& loadedWindow() {
    writeTrackFile(7);
    AA_main& w = window();
    buildRace();
    finishLoad();
    return w;
  }

  anatest::AppFolder folder;
  msgbox::ScopedScriptedHost host;

 private:
  std::unique_ptr<AA_main> window_;
};

// A graph test's drawing surface: `picture`, 8000 × 6690 twips, the graphs'
// only surface while the test runs.
class GraphSurfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    picture.setSize(8000, 6690);
    AD_drawGraph::surfaces() = {};
    AD_drawGraph::surfaces().picture1 = &picture;
  }
  void TearDown() override { AD_drawGraph::surfaces() = {}; }

  ui::Picture picture;
};

}  // namespace uitest

// The models behind a tab switch or a change of horse, and painting the
// graph, for the full-size race: 18 runners with 149 past runs each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "AnalysisFixtures.h"
#include "platform/GridModel.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_drawGraph.h"
#include "ui/AnaMain.h"
#include "ui/AnaUma.h"
#include "ui/BA_drawBacyu.h"
#include "ui/MainLayout.h"
#include "ui/Paint.h"
#include "ui/Picture.h"

namespace {

// The race with indices on most runs, as the analysis leaves it.
void buildRace() {
  // Starts from the fixture race and then writes the results the analysis would leave, so every
  // view has marks, predictions and per-run indices to show.
  anatest::buildBigRace();
  using namespace ZA_public;
  rentaiLine = 70;
  graphBase = 0;
  for (int h = 1; h <= umaCount; ++h) {
    // Only the first five runners carry a mark; the rest are left blank.
    umaSirusi(h) = h <= 5 ? QStringLiteral("◎") : QString();
    yosouSisuu(h) = float(60 + h);
    kisoSisuu(h) = float(55 + h);
    kyakusituVal(h, 0) = float(h % 7);
    for (int r = 1; r <= maxRunCount; ++r) {
      // Every ninth run gets index 0; the others cycle through 40 to 109, for example horse 1, run
      // 1 gives 40 + 10 = 50.
      zenSisuu(h, r) = r % 9 == 0 ? 0.0f : float(40 + (h * 7 + r * 3) % 70);
      zenAgariSisuu(h, r) = float(30 + (h + r) % 50);
      // Even runs get a track variant of 0.3 and odd runs none.
      zenBabaSisuu(h, r) = r % 2 == 0 ? 0.3f : 0.0f;
    }
  }
}

// Points the graph drawer's surfaces at its own members, so a Graph must stay alive while
// drawGraph runs.
struct Graph {
  Graph() {
    // The same size is converted to pixels for the image in BM_PaintGraph.
    picture.setSize(8000, 6690);
    AD_drawGraph::Surfaces& s = AD_drawGraph::surfaces();
    s.picture1 = &picture;
    s.gridGraph = &grid;
    s.gridGraphPlace = &place;
  }
  ui::Picture picture;
  controls::GridModel grid;
  AA_mainLayout::Place place;
};

void BM_GraphDrawingList(benchmark::State& state) {
  anatest::AppFolder folder;
  buildRace();
  Graph graph;
  // Horse 1 rebuilds the horse list too: the dearer case.
  ZA_public::umaIdx = 1;
  // Each pass redraws the whole graph into the same picture; reading the item count keeps the call
  // from being optimised away.
  for (auto _ : state) {
    AD_drawGraph::drawGraph();
    benchmark::DoNotOptimize(graph.picture.items().size());
  }
  // Reports how many items the last draw produced, so a change in the drawing's output shows
  // beside its time.
  state.counters["items"] = double(graph.picture.items().size());
}
BENCHMARK(BM_GraphDrawingList)->Unit(benchmark::kMillisecond);

void BM_PastPerformanceGrid(benchmark::State& state) {
  anatest::AppFolder folder;
  buildRace();
  controls::GridModel grid;
  for (auto _ : state) {
    // The same grid is refilled on every pass.
    BA_drawBacyu::drawBacyu(grid);
    benchmark::DoNotOptimize(grid.Rows());
  }
}
BENCHMARK(BM_PastPerformanceGrid)->Unit(benchmark::kMillisecond);

void BM_PaintGraph(benchmark::State& state) {
  anatest::AppFolder folder;
  buildRace();
  Graph graph;
  ZA_public::umaIdx = 1;
  // Drawn once before the loop, so only the painting is timed.
  AD_drawGraph::drawGraph();
  QImage image(ui::toPixels(8000), ui::toPixels(6690), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // Cleared each pass so every paint starts on a blank image.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Scaling by the inverse of kTwipsPerPixel maps the picture's coordinates onto the image's
    // pixels.
    painter.scale(1 / ui::kTwipsPerPixel, 1 / ui::kTwipsPerPixel);
    ui::paintPicture(painter, graph.picture);
  }
}
BENCHMARK(BM_PaintGraph)->Unit(benchmark::kMillisecond);

// The selectors, table and picture of the aptitude analyses, filled for the race.
struct Analysis {
  // Creates six period selectors with their labels plus the horse and item selectors, all owned by
  // widgets. They are made editable so that setEditText can put any text in them. setAnaCombo runs
  // only once every surface is set, and the first selector's text is set after it.
  Analysis() {
    AnaMain::Surfaces& s = AnaMain::surfaces();
    for (size_t i = 0; i < 6; ++i) {
      s.cmbAna[i] = own(std::make_unique<QComboBox>());
      s.txtAnaLabel[i] = own(std::make_unique<QLineEdit>());
    }
    s.cmbAnaUma = own(std::make_unique<QComboBox>());
    s.cmbAnaItem = own(std::make_unique<QComboBox>());
    for (QComboBox* box :
         {s.cmbAna[0], s.cmbAna[1], s.cmbAna[2], s.cmbAna[3], s.cmbAna[4], s.cmbAna[5], s.cmbAnaUma, s.cmbAnaItem})
      box->setEditable(true);
    tab.setHeight(20000);
    picture.setSize(8000, 4000);
    s.gridTekisei = &grid;
    s.gridTekiseiPlace = &place;
    s.tabMainPlace = &tab;
    s.picTekisei = &picture;
    AnaMain::setAnaCombo();
    s.cmbAna[0]->setEditText(QStringLiteral("全期間"));
  }
  // Resets the shared surfaces before the members die, so no later benchmark finds pointers to
  // widgets or models already destroyed.
  ~Analysis() { AnaMain::surfaces() = AnaMain::Surfaces{}; }
  template <class W>
  W* own(std::unique_ptr<W> widget) {
    W* raw = widget.get();
    widgets.push_back(std::move(widget));
    return raw;
  }
  std::vector<std::unique_ptr<QWidget>> widgets;
  controls::GridModel grid;
  AA_mainLayout::Place place, tab;
  ui::Picture picture;
};

// Every runner over every run, all periods: the table and the bar graph.
void BM_AptitudeAnalysis(benchmark::State& state) {
  anatest::AppFolder folder;
  buildRace();
  Analysis analysis;
  for (auto _ : state) {
    AnaMain::anaSisuuTekisei();
    benchmark::DoNotOptimize(analysis.picture.items().size());
  }
  // Reports the number in cell (2, 8) of the filled table.
  state.counters["runs1"] = analysis.grid.TextMatrix(2, 8).toDouble();
}
BENCHMARK(BM_AptitudeAnalysis)->Unit(benchmark::kMillisecond);

// One runner under the 21 distance values, the largest per-horse item.
void BM_PerHorseAnalysis(benchmark::State& state) {
  anatest::AppFolder folder;
  buildRace();
  Analysis analysis;
  // The item is chosen once, before timing starts.
  AnaMain::surfaces().cmbAnaItem->setEditText(QStringLiteral("距離条件-2"));
  for (auto _ : state) {
    AnaUma::anaSisuuTekiseiUma();
    benchmark::DoNotOptimize(analysis.picture.items().size());
  }
  state.counters["rows"] = analysis.grid.Rows();
}
BENCHMARK(BM_PerHorseAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Defaults to the offscreen platform unless one is already set. The QApplication must exist
  // before any widget is made.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  msgbox::ScopedScriptedHost host;  // nothing on the screen
  // Google Benchmark's own flags are read only after QApplication has taken its own.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

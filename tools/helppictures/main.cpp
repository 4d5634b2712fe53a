// Draws the graph help's six pictures: the speed-index graph of a sample
// horse as the program draws it, with the legend beside it when the drawing
// puts one there, and under it a panel that explains one part of the graph.
//
//   helppictures OUTPUT_FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app/AE_iniPara.h"
#include "platform/GridModel.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_drawGraph.h"
#include "ui/Paint.h"
#include "ui/Picture.h"

namespace {

using namespace ZA_public;

// One help picture: the JPG file name, the panel title and the explanation lines drawn one per
// row.
struct Topic {
  const char* file;
  const char16_t* title;
  std::vector<const char16_t*> lines;
};

// Built once on first call. main draws one picture per entry, in this order.
const std::vector<Topic>& topics() {
  static const std::vector<Topic> t = {
      {"graphZentai.jpg",
       u"グラフの見方（全体）",
       {u"選んだ馬の過去420日間のレースを、日付の順に並べたグラフです。",
        u"横軸は日付で、右端がこのレースの日、縦の実線が1年前です。縦軸は指数の目盛りです。",
        u"上の行は枠・馬番・馬名・性齢・馬体重・騎手（斤量）・脚質です。",
        u"黄色の一点鎖線は、出走馬の上位が超える指数の線（オプションで割合を設定）です。"}},
      {"graphSisuu.jpg",
       u"グラフの見方（スピード指数）",
       {u"●がスピード指数です。青はダート、緑は芝のレースで、青い線で新しい順につながります。",
        u"塗りつぶしの●はその日の馬場指数で補正した指数、白抜きは補正のない指数です。",
        u"●の上の文字は競馬場の頭文字（中京は「名」）です。",
        u"目盛りの外の指数は端に置き、数字を添えます。大きな●は強調条件に合うレースです。"}},
      {"graphCyakuTuka.jpg",
       u"グラフの見方（着順・コーナー通過順）",
       {u"ピンクの■と線は着順です。上ほど上位で、1着が100、1つ下がるごとに5下がります。",
        u"赤の□は最初のコーナーの通過順です。1番手が100、9番手が60、10番手以下は50です。",
        u"指数が高いのに着順が悪いレース、先行して粘ったレースなどが一目でわかります。"}},
      {"graphBaba.jpg",
       u"グラフの見方（馬場状態）",
       {u"灰色の●は馬場状態です。", u"良が100、稍重が95、重が90、不良が85の高さに置かれます。",
        u"重い馬場で指数を落とす馬、伸ばす馬を見分けるのに使います。"}},
      {"graphKyoriWaku.jpg",
       u"グラフの見方（距離・枠）",
       {u"紫の○は距離です。1900mが50で、100mごとに5上下します（1000mが5、2800mが95）。",
        u"2900m以上の距離は上端に置き、距離を数字で添えます。", u"濃い青緑の■は枠番です。1枠が40、8枠が5の高さです。"}},
      {"graphTaizyu.jpg",
       u"グラフの見方（馬体重）",
       {u"黒の■と線は馬体重の推移です。", u"表示している期間でいちばん古い馬体重を50とし、1kg増えるごとに1上がります。",
        u"体重の増減と指数の上がり下がりを見比べることができます。"}},
  };
  return t;
}

// One horse with a year's runs of every kind, and three more for the list.
void sampleRace() {
  // Resets the race data before sizing it for four horses and twelve past runs.
  iniRaceData();
  raceDate = QDate(2024, 6, 2);
  raceJyo = QStringLiteral("05");
  raceKyori = 2400;
  raceSibaDirt = 1;
  raceName = QStringLiteral("サンプル記念");
  // Runs are indexed 0 to 12: index 0 is this race, hence the arrays of kRuns + 1.
  constexpr int kHorses = 4, kRuns = 12;
  umaCount = kHorses;
  maxRunCount = kRuns;
  redimRaceData(kHorses, kRuns);
  rentaiLine = 72;
  graphBase = 0;
  AE_iniPara::kakeritu = 0.3f;
  // Every graph option is turned on so that each element the help explains is drawn.
  for (QString& option : AE_iniPara::iniGraph) option = QStringLiteral("true");
  static const char16_t* const names[kHorses] = {u"ミホンノホシ", u"サンプルオー", u"レイダイノユメ", u"ズカイボーイ"};
  static const char16_t* const courses[kRuns + 1] = {u"05", u"05", u"06", u"08",   u"09", u"05", u"03",
                                                     u"07", u"10", u"06", u"大井", u"05", u"04"};
  static const float sisuu[kRuns + 1] = {0, 78, 74, 81, 69, 75, 64, 71, 58, 66, 60, 62, 55};
  static const int distances[kRuns + 1] = {2400, 2400, 2000, 3000, 1800, 2200, 1600,
                                           2000, 1400, 1800, 1600, 1600, 1400};
  // Horse h's indices are lowered by 3 per horse, so horse 1 is the strongest: for run 1, sisuu 78
  // gives 78, 75, 72 and 69.
  for (int h = 1; h <= kHorses; ++h) {
    umaBamei(h) = QString::fromUtf16(names[h - 1]);
    umaSexAge(h) = QStringLiteral("牡4歳");
    umaSirusi(h) = h == 1 ? QStringLiteral("◎") : QString();
    yosouSisuu(h) = float(80 - 4 * h);
    kisoSisuu(h) = float(76 - 4 * h);
    kyakusituVal(h, 0) = 2.4f;
    for (int r = 0; r <= kRuns; ++r) {
      // Runs are 33 days apart, so run 12 lies 396 days before the race date.
      zenDate(h, r) = raceDate.addDays(-33 * r);
      zenJyo(h, r) = QString::fromUtf16(courses[r]);
      zenKyori(h, r) = distances[r];
      zenSibaDirt(h, r) = r % 4 == 3 ? 0 : 1;
      // Example for h=1, r=2: 1 + (6+1) % 8 = 8.
      zenWakuban(h, r) = 1 + (r * 3 + h) % 8;
      zenBaba(h, r) = 1 + r % 4;
      // Run 0 has no place. Otherwise r=1 gives 6, r=2 gives 11 and r=3 gives 1 + 15 % 11 = 5.
      zenJyuni(h, r) = r == 0 ? 0 : 1 + (r * 5) % 11;
      zenCorner(h, r, 1) = r == 0 ? 0 : 1 + (r * 7) % 12;
      // Body weight wanders: r=0 gives 480, r=4 gives 484, r=12 gives 480 + 4 - 12 = 472.
      zenBaTaijyu(h, r) = 480 + (r % 5) * 2 - r;
      zenSisuu(h, r) = sisuu[r] - float(h - 1) * 3;
      zenAgariSisuu(h, r) = r == 0 ? 0 : sisuu[r] - 6 + float(r % 3) * 4;
      zenBabaSisuu(h, r) = r % 3 == 0 ? 0.0f : -0.4f;
    }
    zenKisyu(h, 0) = QStringLiteral("見本騎手");
    zenFutan(h, 0) = 57;
  }
}

// Twips to pixels of a 96 dpi screen, where the help shows its pictures.
constexpr double kTwipsPerPixel = 15;

// Works in twips and scales to pixels at the end. With the sizes main sets, the width is 9000 +
// 1800 = 10800 twips, or 720 px.
QImage drawPicture(const Topic& topic, const ui::Picture& graph, const ui::Picture& legend) {
  const bool hasLegend = !legend.items().empty();
  const double graphWidth = graph.ScaleWidth() + (hasLegend ? legend.ScaleWidth() : 0);
  constexpr double kPanelTop = 150, kLineHeight = 330, kMargin = 150;
  // Adds one row for the title. Four lines give 150 + 330*5 + 150 = 1950 twips, so the image
  // height is (5250 + 1950) / 15 = 480 px.
  const double panelHeight = kPanelTop + kLineHeight * double(topic.lines.size() + 1) + kMargin;
  const QSize size(int(graphWidth / kTwipsPerPixel), int((graph.ScaleHeight() + panelHeight) / kTwipsPerPixel));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // After this scale, all coordinates below are in twips, the same units as the pictures.
  painter.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
  ui::paintPicture(painter, graph);
  if (hasLegend) {
    painter.save();
    // Places the legend to the right of the graph, then restores the transform for the panel.
    painter.translate(graph.ScaleWidth(), 0);
    ui::paintPicture(painter, legend);
    painter.restore();
  }
  // The explanation under the graph.
  const QRectF panel(kMargin, graph.ScaleHeight() + kPanelTop, graphWidth - 2 * kMargin, panelHeight - kPanelTop - 60);
  painter.setPen(QPen(QColor(0, 64, 32), 30));
  painter.setBrush(QColor(255, 255, 224));
  painter.drawRoundedRect(panel, 90, 90);
  // y starts at the panel top plus 90. Each text baseline sits 220 below y, and y steps 330 per
  // line after the title.
  double y = panel.top() + 90;
  painter.setPen(QColor(0, 64, 32));
  painter.setFont(ui::fontFor(QString(), 11, true));
  painter.drawText(QPointF(panel.left() + 150, y + 220), QString::fromUtf16(topic.title));
  painter.setPen(Qt::black);
  painter.setFont(ui::fontFor(QString(), 9.5f));
  for (const char16_t* line : topic.lines) {
    y += kLineHeight;
    painter.drawText(QPointF(panel.left() + 150, y + 220), QString::fromUtf16(line));
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: helppictures OUTPUT_FOLDER\n");
    return 2;
  }
  // Drawing needs no display, so an unset platform defaults to offscreen. A platform set by the
  // caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir folder(QString::fromLocal8Bit(argv[1]));

  sampleRace();
  ui::Picture graph;
  graph.setSize(9000, 5250);
  ui::Picture legend;
  legend.setSize(1800, 5250);
  controls::GridModel horseList;
  // The drawing code draws onto whatever surfaces are registered here, so they must be set before
  // drawGraph.
  AD_drawGraph::Surfaces& surfaces = AD_drawGraph::surfaces();
  surfaces.picture1 = &graph;
  surfaces.picture2 = &legend;
  surfaces.gridGraph = &horseList;
  umaIdx = 1;
  graphOffsetDays = 0;
  // The graph is drawn once, and all six pictures reuse the same graph and legend.
  AD_drawGraph::drawGraph();

  for (const Topic& topic : topics()) {
    const QString path = folder.filePath(QString::fromLatin1(topic.file));
    // A failed save exits 1 at once, leaving any later pictures unwritten.
    if (!drawPicture(topic, graph, legend).save(path, "JPG", 90)) {
      std::fprintf(stderr, "helppictures: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}

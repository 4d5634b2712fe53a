/*
 * Fills a grid with a race's past-performance table, five rows per horse and sixteen columns.
 * drawBacyu turns redraw off, sizes the grid and shades alternating horse blocks. It then writes
 * each named horse's frame, horse, index and earlier-run columns, each run taking a pair of
 * columns. The public text helpers build the lines of the run cells from the race model, using the
 * same horse and run indices. Redraw comes back on whether the fill ends or throws.
 */
#include "ui/BA_drawBacyu.h"

#include <QGuiApplication>
#include <QPalette>

#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/GridModel.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_drawGraph.h"

namespace BA_drawBacyu {

using namespace ZA_public;

namespace {

constexpr int kRowsPerHorse = 5;
constexpr int kShownRuns = 5;
const QColor kShade(224, 224, 224);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Background of a frame number; invalid where the frame has no colour.
// Frame 2 takes the window-text colour of the user's palette.
QColor frameColor(Long waku) {
  switch (waku) {
    case 2: return QGuiApplication::palette().color(QPalette::WindowText);
    case 3: return QColor(255, 0, 0);
    case 4: return QColor(0, 0, 255);
    case 5: return QColor(255, 255, 128);
    case 6: return QColor(0, 192, 0);
    case 7: return QColor(255, 128, 0);
    case 8: return QColor(255, 192, 192);
    default: return QColor();
  }
}

QString goingText(Long baba) {
  switch (baba) {
    case 1: return QStringLiteral("良");
    case 2: return QStringLiteral("稍");
    case 3: return QStringLiteral("重");
    case 4: return QStringLiteral("不");
    default: return QString();
  }
}

// Leading corners whose position is zero are skipped, and the rest are joined with '-'. For
// example, 0,0,3,2 gives "3-2", and a run with all four at zero gives an empty string.
QString cornerText(int h, int k) {
  int first = 1;
  while (first <= 4 && zenCorner(h, k, first) == 0) ++first;
  QStringList positions;
  for (int c = first; c <= 4; ++c) positions << QString::number(zenCorner(h, k, c));
  return positions.join(QLatin1Char('-'));
}

void prepare(controls::GridModel& grid, int horses) {
  grid.Clear();
  grid.setRedraw(false);
  grid.setCols(16);
  grid.setRows(kRowsPerHorse * horses);
  grid.FontName = QStringLiteral("ＭＳ Ｐゴシック");
  grid.FontSize = 8;
  grid.WordWrap = false;
  grid.FixedCols = 0;
  grid.FixedRows = 0;
  grid.GridLines = false;
  const float widths[] = {250, 250, 1500, 700, 400, 400};
  // Columns 0 to 5 take the listed widths. From column 6 on, even columns hold a run's index and
  // are 400 wide, and odd columns hold its texts and are 1800 wide.
  for (int c = 0; c < 16; ++c) grid.setColWidth(c, c < 6 ? widths[c] : c % 2 == 0 ? 400 : 1800);
}

// Odd horses shade the columns of runs 1, 3 and 5 and two of the left part;
// even horses the others, so neighbouring blocks and runs alternate.
void shade(controls::GridModel& grid, int horses) {
  static const int odd[] = {6, 7, 10, 11, 14, 15, 3, 1};
  static const int even[] = {8, 9, 12, 13, 4, 5, 2};
  for (int h = 1; h <= horses; ++h) {
    const int top = kRowsPerHorse * (h - 1);
    auto paint = [&](const auto& columns) {
      for (int c : columns)
        for (int r = top; r < top + kRowsPerHorse; ++r) grid.cell(r, c).back = kShade;
    };
    if (h % 2 == 1)
      paint(odd);
    else
      paint(even);
  }
}

void frameColumn(controls::GridModel& grid, int h, int top) {
  const Long waku = zenWakuban(h, 0);
  // The frame number is shown only where it differs from the previous horse's. For example, horses
  // in frames 1, 2, 2 show "1" and "2" on the first two blocks only, but the colour fills every
  // block.
  if (h == 1 || waku != zenWakuban(h - 1, 0)) grid.cell(top, 0).text = QString::number(waku);
  const QColor back = frameColor(waku);
  for (int r = top; r < top + kRowsPerHorse; ++r) {
    controls::GridCell& cell = grid.cell(r, 0);
    if (back.isValid()) cell.back = back;
    // Frames 2 to 4 get white text over their background.
    if (waku >= 2 && waku <= 4) cell.fore = kWhite;
  }
}

void horseColumns(controls::GridModel& grid, int h, int top) {
  grid.cell(top, 1).text = QString::number(h);
  grid.cell(top + 2, 1).text = umaSirusi(h);
  grid.cell(top + 2, 1).bold = true;

  controls::GridCell& category = grid.cell(top, 2);
  category.text = umaSyubetu1(h) + umaSyubetu2(h) + umaSyubetu3(h);
  category.fontSize = 6;
  grid.cell(top + 1, 2).text = umaBamei(h);
  grid.cell(top + 1, 2).bold = true;
  grid.cell(top + 2, 2).text = QStringLiteral("  父 ") + umaKetto1Bamei(h);
  grid.cell(top + 2, 2).fontSize = 6;
  grid.cell(top + 3, 2).text = QStringLiteral("  母 ") + umaKetto2Bamei(h);
  grid.cell(top + 3, 2).fontSize = 6;

  controls::GridCell& jockey = grid.cell(top + 1, 3);
  jockey.text = zenKisyu(h, 0);
  grid.cell(top + 2, 3).text = vb::Format(zenFutan(h, 0), u"00.0㎏");
  // A change of jockey since the last run stands out in red.
  jockey.fore = zenKisyu(h, 0).left(3) != zenKisyu(h, 1).left(3) ? kRed : kBlack;
  if (zenBaTaijyu(h, 0) > 0) grid.cell(top + 3, 3).text = QString::number(zenBaTaijyu(h, 0)) + QStringLiteral("㎏");
  grid.cell(top, 3).text = umaSexAge(h);
}

void indexColumns(controls::GridModel& grid, int h, int top) {
  // The same predicted and base index is written on the block's first two rows, so that free
  // merging joins them into one cell.
  grid.setMergeCol(4, true);
  grid.setMergeCol(5, true);
  const QString predicted = vb::Format(yosouSisuu(h), u"#0");
  const QString base = vb::Format(kisoSisuu(h), u"#0");
  for (int r = top; r <= top + 1; ++r) {
    grid.cell(r, 4).text = predicted;
    grid.cell(r, 5).text = base;
  }
  for (int c = 4; c <= 5; ++c) {
    grid.cell(top, c).fontSize = 8;
    grid.cell(top, c).bold = true;
  }
  // Row 4 of column 4 holds the running-style letter of the latest entry (run 0).
  grid.cell(top + 3, 4).text = AD_drawGraph::kyakusituLetter(kyakusituVal(h, 0));
}

void runColumns(controls::GridModel& grid, int h, int top, int k) {
  // Run k uses columns 2k+4 and 2k+5. For example, run 1 uses columns 6 and 7 and run 5 uses 14
  // and 15, so the newest run stands at the left.
  const int ic = 2 * k + 4;
  const int tc = 2 * k + 5;
  controls::GridCell& sisuu = grid.cell(top, ic);
  sisuu.text = indexText(zenSisuu(h, k));
  sisuu.bold = true;
  // An index above rentaiLine stands out in red.
  sisuu.fore = zenSisuu(h, k) > rentaiLine ? kRed : kBlack;
  // The last-3F label and value appear only for a run that has a last-3F index.
  if (zenAgariSisuu(h, k) != 0) {
    grid.cell(top + 2, ic).text = indexText(zenAgariSisuu(h, k));
    grid.cell(top + 2, ic).bold = false;
    controls::GridCell& label = grid.cell(top + 1, ic);
    label.text = QStringLiteral("上3F");
    label.bold = false;
    label.fontSize = 6;
  }
  grid.cell(top, tc).text = courseLine(h, k);
  grid.cell(top + 1, tc).text = zenRaceName(h, k);
  grid.cell(top + 1, tc).fontSize = grid.FontSize - 1;
  grid.cell(top + 2, tc).text = resultLine(h, k);
  grid.setColAlignment(tc, controls::flexAlignLeftCenter);
  grid.cell(top + 3, tc).text = weightLine(h, k);
  grid.cell(top + 4, tc).text = timeLine(h, k);
}

void horseBlock(controls::GridModel& grid, int h) {
  // A horse without a name gets no block, and its rows stay blank apart from the shading.
  if (umaBamei(h).isEmpty()) return;
  const int top = kRowsPerHorse * (h - 1);
  frameColumn(grid, h, top);
  horseColumns(grid, h, top);
  indexColumns(grid, h, top);
  // Runs past maxRunCount are never read. A run whose date gives no positive day number leaves its
  // two columns empty.
  for (int k = 1; k <= kShownRuns && k <= maxRunCount; ++k) {
    if (dayNumber(zenDate(h, k)) <= 0) continue;
    runColumns(grid, h, top, k);
  }
}

}  // namespace

// Values from 100 up get three digits and the rest two with a leading zero. For example, 5 gives
// "05" and 102 gives "102".
QString indexText(float value) { return vb::Format(value, value >= 100 ? u"000" : u"00"); }

QString courseLine(int h, int k) {
  const QString& jyo = zenJyo(h, k);
  // A numeric course code is turned into its name through getCodeName, and any other text is kept
  // as it is.
  const QString course = vb::IsNumeric(jyo) ? ZB_function::getCodeName(QStringLiteral("2001"), jyo, 3) : jyo;
  // Surface value 1 shows as 芝, and any other value as D.
  const QString surface = zenSibaDirt(h, k) == 1 ? QStringLiteral("芝") : QStringLiteral("D");
  return course + QLatin1Char(' ') + vb::Format(zenDate(h, k), u"mm/dd") + QLatin1Char(' ') + goingText(zenBaba(h, k)) +
         QLatin1Char(' ') + surface + QString::number(zenKyori(h, k));
}

QString resultLine(int h, int k) {
  return QString::number(zenJyuni(h, k)) + QLatin1Char('/') + QString::number(zenTosu(h, k)) + QLatin1Char(' ') +
         QString::number(zenNinki(h, k)) + QStringLiteral("人") + QLatin1Char(' ') + zenKisyu(h, k).left(3) +
         QLatin1Char(' ') + vb::Str(zenFutan(h, k));
}

QString weightLine(int h, int k) {
  QString text = QString::number(zenUmaban(h, k)) + QStringLiteral("番 ") + QString::number(zenBaTaijyu(h, k));
  // The last-3F time is added only when it is nonzero.
  if (zenHaronL3(h, k) != 0) text += QStringLiteral("　  ") + vb::Format(zenHaronL3(h, k), u"00.0");
  return text;
}

QString timeLine(int h, int k) {
  return ZB_function::fmtTime(zenTime(h, k)) + QLatin1Char('(') + vb::Format(zenTimeDiff(h, k), u"#0.0") +
         QStringLiteral(")  ") + cornerText(h, k);
}

void drawBacyu(controls::GridModel& grid) {
  graphKind = QStringLiteral("bacyu");
  errtrap::run(!kanriMode, QStringLiteral("bacyuエラー(err-BA01)"), [&] {
    try {
      const int horses = umaCount;
      prepare(grid, horses);
      shade(grid, horses);
      for (int h = 1; h <= horses; ++h) horseBlock(grid, h);
      // Free merging is set only after every cell is filled, so the equal neighbours written in
      // columns 4 and 5 merge.
      grid.mergeCells = controls::flexMergeFree;
      grid.setRedraw(true);
    } catch (...) {
      // The cells filled so far are shown as they are.
      grid.setRedraw(true);
      // Redraw is restored before the error goes on to errtrap::run, so the grid does not stay
      // frozen.
      throw;
    }
  });
}

}  // namespace BA_drawBacyu

/*
 * Runs the meeting calendar dialog. Form_Load fills the year list and draws this year from the
 * race tables through setGridRace. Choosing a year redraws from the race tables, looks for a
 * KAISAI row of that year in Kaisai.mdb, rebuilds the year with makeKaisaiDB only when there is
 * none, and then redraws from KAISAI through setGridKaisai. Both fillers lay out the grid, reset
 * the line state and feed rows to addRace, which uses rowCount_ and lastJyoCD_ to decide when a
 * new line starts. A click reads the line's cells back into the main window's selectors.
 */
#include "race/BA_readKaisai.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <array>
#include <memory>

#include "app/EventGuard.h"
#include "app/ZB_function.h"
#include "app/clsPointer.h"
#include "platform/Controls.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "platform/Progress.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/AI_KaisaiDB.h"
#include "race/CalendarRaces.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"
#include "store/KaisaiTable.h"

namespace {

using controls::GridModel;
using ZB_function::cnData;

// kRaceCard and kSpecial are written into main window selector 5: the race card for an unmarked
// line and the registration for a nominated one. kSpecial is also the mark text in column
// kMarkCol.
const QString kRaceCard = QStringLiteral("出馬表");
const QString kSpecial = QStringLiteral("特別登録");
const QString kListError = QStringLiteral("開催リストエラー(err-kai01)");

// The form as designed, in twips; the grid layout widens it.
constexpr int kFormWidth = 10320;
// Only the height stays fixed; setFormWidth keeps it for every width.
constexpr int kFormHeight = 5835;
constexpr int kGridLeft = 60;
constexpr int kGridTop = 480;
constexpr int kGridHeight = 5295;

// Day, meeting, the hidden racecourse code, 1R to 12R (9R to 11R by name)
// and the nomination mark.
constexpr int kCols = 16;
// Column 2 has width 0, which hides the racecourse code the click handler needs. Columns 11 to 13
// (9R to 11R) are wide enough for race names. Summing the widths gives 12400; with 30 twips added
// per column the total is 12880.
constexpr std::array<int, kCols> kColWidths = {1200, 1200, 0,   500,  500,  500,  500, 500,
                                               500,  500,  500, 1500, 1500, 1500, 500, 1000};
// Race n goes into column n + 2, so 1R lands in column 3 and 12R in column 14.
constexpr int kFirstRaceCol = 3;
constexpr int kMarkCol = 15;
// setGridLayout sizes these 20 rows. Lines added while filling get their height from RowHeightMin
// (kFillRowHeight) instead.
constexpr int kLayoutRows = 20;
constexpr int kRowHeight = 280;
constexpr int kFillRowHeight = 300;

const QColor kLink(0, 0, 255);

// What a line and its race cells are made of.
const QStringList& lineColumns() {
  // Built once and shared. setGridKaisai appends Kaisai to these columns for its own query.
  static const QStringList columns = {
      QStringLiteral("Year"),       QStringLiteral("MonthDay"), QStringLiteral("JyoCD"),
      QStringLiteral("Kaiji"),      QStringLiteral("Nichiji"),  QStringLiteral("RaceNum"),
      QStringLiteral("Ryakusyo10"), QStringLiteral("YoubiCD"),  QStringLiteral("JyokenCD5")};
  return columns;
}

QString kaisaiFile() { return ZB_function::getAppPath() + QStringLiteral("Kaisai.mdb"); }

// Redrawing off while a pass writes, and on again however it ends.
class QuietGrid {
 public:
  // Nothing resets RowHeightMin, so it stays at kFillRowHeight after the pass. Only the redraw
  // flag is restored.
  explicit QuietGrid(GridModel& grid) : grid_(grid) {
    grid_.setRedraw(false);
    grid_.RowHeightMin = kFillRowHeight;
  }
  ~QuietGrid() { grid_.setRedraw(true); }
  QuietGrid(const QuietGrid&) = delete;
  QuietGrid& operator=(const QuietGrid&) = delete;

 private:
  GridModel& grid_;
};

// errtrap::run traps errors and shows its message only when this is true, that is, outside
// kanriMode. Otherwise the error propagates.
bool trapOn() { return !ZA_public::kanriMode; }

// A caption in a font no wider than `twips`: the calendar's note stops where
// the year selector begins, and the program's font is wider than the one the
// form was laid out with.
void fitCaption(QLabel* label, int twips) {
  QFont f = label->font();
  // The font shrinks in 0.5 pt steps until the text fits or the size reaches 6 pt. A label that is
  // still too wide at 6 pt keeps 6 pt.
  while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(label->text()) > controls::toPixels(twips))
    f.setPointSizeF(f.pointSizeF() - 0.5);
  label->setFont(f);
}

// The underline and the blue colour mark the cells a click acts on: the meeting cell and each race
// cell.
void linkStyle(controls::GridCell& cell) {
  cell.underline = true;
  cell.fore = kLink;
}

}  // namespace

BA_readKaisai::BA_readKaisai(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("BA_readKaisai"));
  setWindowTitle(QStringLiteral("開催情報取得"));
  setModal(false);
  Label1 = new QLabel(QStringLiteral("レースをクリックすると、グラフが表示されます"), this);
  controls::placeTwips(Label1, 75, 225, 7695, 285);
  cmbYear = new QComboBox(this);
  cmbYear->setEditable(true);
  // It offers its four years: a typed year is no item and draws nothing,
  // least of all a meeting table rebuilt for it.
  controls::chooseFromListOnly(cmbYear);
  controls::slimComboBox(cmbYear);
  controls::placeTwips(cmbYear, 3765, 150, 1080, 300);
  // The width is 3690 twips, from the label's left edge to the year selector's left edge.
  fitCaption(Label1, 3765 - 75);
  gridKaisai = new controls::GridWidget(this);
  controls::placeTwips(gridKaisai, kGridLeft, kGridTop, 6585, kGridHeight);
  // This is the width as designed; setGridLayout widens the form on every draw.
  setFormWidth(kFormWidth);
  // Both handlers run through app::handleEvent.
  connect(cmbYear, &QComboBox::activated, this, [this] { app::handleEvent([this] { cmbYear_Click(); }); });
  connect(gridKaisai, &controls::GridWidget::clicked, this,
          [this] { app::handleEvent([this] { gridKaisai_Click(); }); });
}

BA_readKaisai* BA_readKaisai::showForm() {
  // WA_DeleteOnClose deletes the form on close, and the QPointer then turns null, so the next call
  // builds a fresh calendar.
  static QPointer<BA_readKaisai> open;
  if (!open) {
    auto form = std::make_unique<BA_readKaisai>();
    form->setAttribute(Qt::WA_DeleteOnClose);
    // If Form_Load throws in maker mode, the unique_ptr destroys the form. Release happens only
    // after loading and placing succeed.
    form->Form_Load();
    // Without an owner to centre on, the calendar first stands in the middle
    // of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      form->move(screen->availableGeometry().center() - form->rect().center());
    open = form.release();
  }
  controls::showInFront(open);
  return open;
}

QStringList BA_readKaisai::yearItems(const QDate& today) {
  QStringList years;
  // For a current year Y, this yields Y+1, Y, Y-1 and Y-2, as four-digit texts in that order.
  for (int y = today.year() + 1; y >= today.year() - 2; --y) years << vb::Format(y, u"0000");
  return years;
}

void BA_readKaisai::setFormWidth(int twips) {
  // The exact twips are kept in the "twips" property so formWidth reads them back without pixel
  // rounding.
  setProperty("twips", QRect(0, 0, twips, kFormHeight));
  resize(controls::toPixels(twips), controls::toPixels(kFormHeight));
}

int BA_readKaisai::formWidth() const { return property("twips").toRect().width(); }

void BA_readKaisai::Form_Load() {
  errtrap::run(trapOn(), kListError, [this] {
    const QDate today = QDate::currentDate();
    {
      // Setting the year runs no handler: the grid is drawn below.
      const QSignalBlocker quiet(cmbYear);
      cmbYear->clear();
      cmbYear->addItems(yearItems(today));
      // This year's text is always one of the four items, so the current item matches it.
      cmbYear->setCurrentText(vb::Format(today.year(), u"0000"));
    }
    setGridRace();
  });
}

void BA_readKaisai::cmbYear_Click() {
  errtrap::run(trapOn(), QStringLiteral("Error-frmBA-1"), [this] {
    // The race tables draw the grid first; the KAISAI drawing below replaces it.
    setGridRace();
    const QString year = cmbYear->currentText();
    bool built = false;
    {
      // cnData is closed at the end of this block, before makeKaisaiDB or setGridKaisai open their
      // own connections.
      db::CloseOnExit closing(cnData);
      ZB_function::openDataConn(kaisaiFile());
      const QString kaisai = store::kaisaiTable().name;
      // One row with this Year is enough to count the year as built. A year that has rows is never
      // rebuilt here.
      built = !cnData
                   .query(LoaderDb::select(kaisai, {QStringLiteral("Year")}, QStringLiteral("LIMIT 1"),
                                           {QStringLiteral("Year")}),
                          {year})
                   .eof();
    }
    if (!built) {
      // makeKaisaiDB only reports to progress::sink(), so the window has to be shown here for the
      // progress to be seen.
      progress::sink().show();
      AI_KaisaiDB::makeKaisaiDB(cmbYear->currentText());
    }
    setGridKaisai();
  });
}

void BA_readKaisai::setGridLayout() {
  GridModel& g = gridKaisai->model();
  g.Clear();
  g.setRows(kLayoutRows);
  g.setCols(kCols);
  for (int r = 0; r < kLayoutRows; ++r) g.setRowHeight(r, kRowHeight);
  g.FixedCols = 0;
  g.FixedRows = 1;
  int width = 0;
  for (int c = 0; c < kCols; ++c) {
    g.setColWidth(c, float(kColWidths[size_t(c)]));
    // Each column adds 30 twips to its width. For the widths above the total is 12880, the form
    // becomes 12980 wide, and the grid is placed 12880 wide.
    width += kColWidths[size_t(c)] + 30;
  }
  setFormWidth(width + 100);
  controls::placeTwips(gridKaisai, kGridLeft, kGridTop, formWidth() - 100, kGridHeight);
  g.setTextMatrix(0, 0, QStringLiteral("開催日"));
  g.setTextMatrix(0, 1, QStringLiteral("開催場"));
  for (int n = 0; n < 12; ++n) g.setTextMatrix(0, kFirstRaceCol + n, QString::number(n + 1) + QLatin1Char('R'));
  for (int c = 0; c < kCols; ++c) g.cell(0, c).alignment = controls::flexAlignCenterCenter;
  // The final form width is the grid's stored width plus 300, which is 13180 for the widths above.
  setFormWidth(controls::twipsOf(gridKaisai).width() + 300);
}

void BA_readKaisai::startLines() {
  gridKaisai->model().setRows(2);
  rowCount_ = 0;
  lastJyoCD_.clear();
}

void BA_readKaisai::setGridRace() {
  errtrap::run(trapOn(), kListError, [this] {
    clsPointer busy;
    busy.SetBusyPointer(this);
    setGridLayout();
    startLines();
    RaceFields::CodeNames codeName;
    QuietGrid quiet(gridKaisai->model());
    CalendarRaces::forEachListedRace(
        cmbYear->currentText(), lineColumns(),
        [&](const db::Recordset& row, bool nominated) { addRace(row, nominated ? kSpecial : QString(), codeName); });
  });
}

void BA_readKaisai::setGridKaisai() {
  errtrap::run(trapOn(), kListError, [this] {
    setGridLayout();
    startLines();
    // Declared before the recordset, so the recordset is destroyed first and cnData is closed
    // after it.
    db::CloseOnExit closing(cnData);
    ZB_function::openDataConn(kaisaiFile());
    const QStringList columns = lineColumns() + QStringList{QStringLiteral("Kaisai")};
    db::Recordset rows = CalendarRaces::yearRows(store::kaisaiTable().name, columns, cmbYear->currentText());
    RaceFields::CodeNames codeName;
    QuietGrid quiet(gridKaisai->model());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
      // Rows of racecourses outside the central ten are skipped.
      if (!RaceFields::isCentral(rows.text(QStringLiteral("JyoCD")))) continue;
      // A Kaisai value of "1" marks a nomination row.
      addRace(rows, rows.text(QStringLiteral("Kaisai")) == QStringLiteral("1") ? kSpecial : QString(), codeName);
    }
  });
}

void BA_readKaisai::addRace(const db::Recordset& row, const QString& mark, RaceFields::CodeNames& codeName) {
  const auto text = [&row](const char* column) { return row.text(QString::fromLatin1(column)); };
  GridModel& g = gridKaisai->model();
  const QString jyoCD = text("JyoCD");
  // The yy/mm/dd text is 8 characters long. Column 0 holds it followed by the weekday in
  // parentheses, so its left(8) compares with this text.
  const QString day = vb::Format(CalendarRaces::dayOf(row), u"yy/mm/dd");
  if (jyoCD != lastJyoCD_ || g.TextMatrix(rowCount_, 0).left(8) != day) {
    ++rowCount_;
    lastJyoCD_ = jyoCD;
    g.setTextMatrix(rowCount_, 0,
                    day + QLatin1Char('(') + codeName(QStringLiteral("2002"), text("YoubiCD"), 2) + QLatin1Char(')'));
    // gridKaisai_Click cuts this text by position, left(2) for the meeting and mid(5,2) for the
    // day, so the widths of its parts have to stay as they are.
    g.setTextMatrix(rowCount_, 1,
                    text("Kaiji") + QStringLiteral("回") + codeName(QStringLiteral("2001"), jyoCD, 3) +
                        text("Nichiji") + QStringLiteral("日"));
    linkStyle(g.cell(rowCount_, 1));
    // The hidden column 2 holds the racecourse code, which the click handler reads back.
    g.setTextMatrix(rowCount_, 2, jyoCD);
    // The mark is written only when a line opens, so the line carries the mark of its first race.
    g.setTextMatrix(rowCount_, kMarkCol, mark);
    // An empty line always stays at the bottom.
    g.setRows(g.Rows() + 1);
  }
  if (jyoCD != g.TextMatrix(rowCount_, 2)) return;
  const QString raceNum = text("RaceNum");
  // Example: "01" goes to column 3 and "12" to column 14.
  const int col = RaceFields::number(raceNum) + 2;
  const bool byName = raceNum == u"09" || raceNum == u"10" || raceNum == u"11";
  if (byName) {
    // The main races of the day show by name.
    const QString shortName = text("Ryakusyo10");
    // When the short name is empty after spaces are removed, the condition name from code table
    // 2007 for JyokenCD5 is shown instead.
    g.setTextMatrix(rowCount_, col,
                    ZB_function::delSpace(shortName).isEmpty() ? codeName(QStringLiteral("2007"), text("JyokenCD5"), 1)
                                                               : shortName);
  } else {
    // Example: "05" is written as "5R".
    g.setTextMatrix(rowCount_, col, QString::number(RaceFields::number(raceNum)) + QLatin1Char('R'));
  }
  controls::GridCell& cell = g.cell(rowCount_, col);
  // Only the numbered cells are centred; name cells keep the grid's default alignment.
  if (!byName) cell.alignment = controls::flexAlignCenterCenter;
  linkStyle(cell);
}

void BA_readKaisai::gridKaisai_Click() {
  errtrap::run(trapOn(), QStringLiteral("開催リストエラー(err-kai02)"), [this] {
    const GridModel& g = gridKaisai->model();
    const int col = g.Col;
    const int row = g.Row;
    // The header row names no meeting.
    if (row < g.FixedRows) return;
    const QString day = g.TextMatrix(row, 0);
    const QString meeting = g.TextMatrix(row, 1);
    AA_mainLink& w = mainWindow();
    // Column 0 starts with yy/mm/dd, so "20" plus its first two characters gives the four-digit
    // year.
    w.setComboText(1, QStringLiteral("20") + day.left(2));
    w.setComboText(2, meeting.left(2));
    // The racecourse selector gets the name that code table 2001 gives for the hidden code.
    w.setComboText(0, ZB_function::getCodeName(QStringLiteral("2001"), g.TextMatrix(row, 2), 3));
    w.setComboText(3, meeting.mid(5, 2));
    const QString mark = g.TextMatrix(row, kMarkCol);
    // Only these two mark texts exist, so exactly one of the two writes happens.
    if (mark.isEmpty()) w.setComboText(5, kRaceCard);
    if (mark == kSpecial) w.setComboText(5, kSpecial);
    // A click on the meeting cell shows the main window with all selectors except the race number,
    // and loads nothing.
    if (col == 1) {
      hide();
      w.showWindow();
      return;
    }
    // The day column, the hidden code column and the mark column stop here; their click has still
    // written the selectors above.
    if (col < kFirstRaceCol || col == kMarkCol) return;
    // The race number is the column minus 2: column 3 gives "01" and column 14 gives "12".
    w.setComboText(4, vb::Format(col - 2, u"00"));
    hide();
    w.showWindow();
    AA_readData::readData();
  });
}

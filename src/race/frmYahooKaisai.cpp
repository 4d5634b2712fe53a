/*
 * Builds the web reader's race choice. comingDays gathers the calendar's coming races for the
 * listed year into one column per day and racecourse. Form_Load lays those columns out and sizes
 * the grid and the window to them. A click turns the clicked column's heading and row back into
 * the main window's selectors before the read. The click relies on the rows Form_Load writes: the
 * heading in row 1 and race n in row n + 1.
 */
#include "race/frmYahooKaisai.h"

#include <QLabel>
#include <QPointer>
#include <map>

#include "app/EventGuard.h"
#include "app/ZB_function.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "race/CalendarRaces.h"
#include "race/RaceFields.h"
#include "race/YahooReadRace.h"

namespace {

using controls::GridModel;

constexpr int kRaceRows = 12;
constexpr int kColWidth = 1500;
constexpr int kRowHeight = 285;
constexpr int kGridLeft = 120;
constexpr int kGridTop = 480;

const QColor kLink(0, 0, 255);

// A column of the grid: a meeting day at one racecourse.
struct Column {
  QString date;     // "06/02(日)"
  QString heading;  // "3回東京8日"
  // Race number to cell text; a later calendar row with the same number replaces the earlier one.
  std::map<int, QString> races;
};

// The texts of a race cell: its number, and its short name when the store
// has one.
QString raceText(int number, const QString& shortName) {
  // Number 11 with a short name gives "11R " followed by the name after delSpace; when delSpace
  // leaves nothing, the text is just "11R".
  const QString name = ZB_function::delSpace(shortName);
  return QString::number(number) + QLatin1Char('R') + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// The year the choice lists: the main window's, which the reader also
// takes; this year when it holds none.
QString listedYear() {
  const QString year = mainWindow().comboText(1);
  // Only four digits count as a year; anything else in the selector falls back to the current
  // year.
  if (year.size() == 4 && vb::IsNumeric(year)) return year;
  return vb::Format(QDate::currentDate(), u"yyyy");
}

// The coming days of the year by day and racecourse.
std::map<std::pair<QDate, QString>, Column> comingDays() {
  // Keyed by date, then racecourse code, so the map's order is the column order: earliest day
  // first, and the courses of one day in code order.
  std::map<std::pair<QDate, QString>, Column> days;
  const QDate today = QDate::currentDate();
  const QStringList columns = {QStringLiteral("Kaiji"), QStringLiteral("Nichiji"), QStringLiteral("RaceNum"),
                               QStringLiteral("Ryakusyo10")};
  CalendarRaces::forEachListedRace(listedYear(), columns, [&](const db::Recordset& row, bool) {
    const QDate day = CalendarRaces::dayOf(row);
    if (day < today) return;
    const QString jyoCD = row.text(QStringLiteral("JyoCD"));
    Column& c = days[{day, jyoCD}];
    // The date and heading come from the first row of a column; later rows of that day and course
    // only add races.
    if (c.heading.isEmpty()) {
      c.date = vb::Format(day, u"mm/dd(aaa)");
      c.heading = RaceFields::meetingDay(row.text(QStringLiteral("Kaiji")), jyoCD, row.text(QStringLiteral("Nichiji")));
    }
    const int number = RaceFields::number(row.text(QStringLiteral("RaceNum")));
    // Race numbers outside 1..12 have no grid row and are left out.
    if (number >= 1 && number <= kRaceRows) c.races[number] = raceText(number, row.text(QStringLiteral("Ryakusyo10")));
  });
  return days;
}

}  // namespace

frmYahooKaisai::frmYahooKaisai(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmYahooKaisai"));
  setWindowTitle(QStringLiteral("表示レースの選択"));
  setModal(false);
  lblCyuui = new QLabel(QStringLiteral("※表示したいレースをクリックして下さい"), this);
  lblCyuui->setObjectName(QStringLiteral("lblCyuui"));
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPointSizeF(9);
  font.setBold(true);
  lblCyuui->setFont(font);
  lblCyuui->setStyleSheet(QStringLiteral("color: #0000ff;"));
  controls::placeTwips(lblCyuui, kGridLeft, 120, 6000, 285);
  gridYahooKaisai = new controls::GridWidget(this);
  gridYahooKaisai->setObjectName(QStringLiteral("gridYahooKaisai"));
  connect(gridYahooKaisai, &controls::GridWidget::clicked, this,
          [this] { app::handleEvent([this] { gridYahooKaisai_Click(); }); });
}

frmYahooKaisai* frmYahooKaisai::showForm(QWidget* owner) {
  static QPointer<frmYahooKaisai> open;
  return controls::showSingle(open, owner);
}

void frmYahooKaisai::Form_Load() {
  const auto days = comingDays();
  GridModel& g = gridYahooKaisai->model();
  g.setRedraw(false);
  g.Clear();
  g.setRows(kRaceRows + 2);
  // With no coming day, one blank column stays; its empty heading makes a click there do nothing.
  g.setCols(std::max<int>(1, static_cast<int>(days.size())));
  g.FixedRows = 1;
  g.FixedCols = 0;
  for (int r = 0; r < g.Rows(); ++r) g.setRowHeight(r, kRowHeight);
  int col = 0;
  for (const auto& [key, day] : days) {
    g.setColWidth(col, kColWidth);
    g.setTextMatrix(0, col, day.date);
    g.setTextMatrix(1, col, day.heading);
    g.cell(0, col).alignment = controls::flexAlignCenterCenter;
    g.cell(1, col).alignment = controls::flexAlignCenterCenter;
    g.cell(1, col).bold = true;
    for (const auto& [number, text] : day.races) {
      g.setTextMatrix(number + 1, col, text);
      g.cell(number + 1, col).underline = true;
      g.cell(number + 1, col).fore = kLink;
    }
    ++col;
  }
  g.setRedraw(true);
  // Each column counts 30 for its grid line, and the width is at least 6300: three columns give 3
  // × 1530 + 60 = 4650, so 6300.
  const int width = std::max(6300, g.Cols() * (kColWidth + 30) + 60);
  const int height = (kRaceRows + 2) * (kRowHeight + 15) + 60;
  controls::placeTwips(gridYahooKaisai, kGridLeft, kGridTop, width, height);
  resize(controls::toPixels(width + 2 * kGridLeft), controls::toPixels(kGridTop + height + 240));
}

void frmYahooKaisai::gridYahooKaisai_Click() {
  const GridModel& g = gridYahooKaisai->model();
  const int row = g.Row;
  // Row 1, the heading, is not fixed and can take the click, so it is turned away here just like
  // row 0.
  if (row == 0 || row == 1) return;
  const QString heading = g.TextMatrix(1, g.Col);
  if (heading.isEmpty()) return;
  const int meeting = heading.indexOf(QStringLiteral("回"));
  const int day = heading.indexOf(QStringLiteral("日"));
  // Without both markers the selectors stay as they are, yet the window still closes and the read
  // still runs.
  if (meeting >= 0 && day >= 0) {
    AA_mainLink& w = mainWindow();
    // For "3回東京8日", 回 is at 1 and 日 at 5. Selector 0 gets the two characters after 回, "東京".
    // Selector 2 gets "3" as "03". Selector 3 gets the text from the course name to 日, "8" as
    // "08". Selector 4 gets the row less one, so row 2 gives "01".
    w.setComboText(0, heading.mid(meeting + 1, 2));
    w.setComboText(2, vb::Format(heading.left(meeting), u"00"));
    w.setComboText(3, vb::Format(heading.mid(meeting + 3, std::max(0, day - meeting - 3)), u"00"));
    w.setComboText(4, vb::Format(row - 1, u"00"));
  }
  // Unloaded before the read: the window is gone while the pages load.
  close();
  YahooReadRace::readWebRace();
}

/*
 * A race picker for one year, one day and one race kind, either the race card or special
 * registrations. It lists up to three racecourses of the loader's database side by side, each as a
 * grid of races under a caption of meeting, racecourse and day. Form_Load fills the year and kind
 * lists, then the day list, then the grids. Each later choice in a list runs refill, and a new
 * year or kind rebuilds the day list first. A click on a listed race writes it into the main
 * window's selectors, closes the picker and calls AA_readData::readData.
 */
#include "race/frmKaisai.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <memory>

#include "app/EventGuard.h"
#include "app/ZB_function.h"
#include "platform/Controls.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"

namespace {

const QString kRaceCard = QStringLiteral("出馬表");
const QString kSpecial = QStringLiteral("特別登録");
// Race n goes to row n − 1, so the twelve rows hold races 1 to 12 and a click's Row + 1 gives the
// race number back.
constexpr int kRows = 12;
constexpr int kCaptionHeight = 270;
// Column widths of race number, surface and distance, and short race name, in twips like every
// placement here.
const std::array<int, 3> kColWidths = {500, 800, 1700};
constexpr int kRowHeight = 350;

// The race table and the runner table of a race kind.
struct Tables {
  QString races;
  QString runners;
};

// Any kind but "特別登録" reads the race-card tables.
Tables tablesOf(const QString& kind) {
  if (kind == kSpecial) return {QStringLiteral("TOKU_RACE"), QStringLiteral("TOKU")};
  return {QStringLiteral("RACE"), QStringLiteral("UMA_RACE_A")};
}

// "12/24（日）" for Year "2006" and MonthDay "1224".
QString dayItem(const QString& year, const QString& monthDay) {
  const QDate day(year.toInt(), monthDay.left(2).toInt(), monthDay.mid(2, 2).toInt());
  return monthDay.left(2) + QLatin1Char('/') + monthDay.mid(2, 2) + ZB_function::getYoubi(day);
}

// A race is listed once every registered runner is stored and its data are
// at least those of the race card. A race whose numbers cannot be read is
// not listed: neither its row nor its load could be right.
bool listed(const db::Recordset& race, int storedRunners) {
  // Example: TorokuTosu "16" with only 15 runners stored keeps the race off the list, and so does
  // DataKubun "1" or any non-numeric number.
  const QString toroku = race.text(QStringLiteral("TorokuTosu"));
  const QString kubun = race.text(QStringLiteral("DataKubun"));
  if (!vb::IsNumeric(toroku) || !vb::IsNumeric(race.text(QStringLiteral("TrackCD")))) return false;
  if (storedRunners < RaceFields::number(toroku) || !vb::IsNumeric(kubun)) return false;
  return RaceFields::number(kubun) >= 2;
}

// A handler's error: outside maker mode its message, and the picker stays
// as it is; in maker mode the description, logged. Nothing leaves the event
// loop through Qt.
template <class F>
void handle(const QString& message, F&& body) {
  // The handler's body runs inside the event guard, so an error trapped or not ends there and not
  // in Qt.
  app::handleEvent([&] { errtrap::run(!ZA_public::kanriMode, message, std::forward<F>(body)); }, msgbox::vbOKOnly);
}

QFont boldFont(const QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  return f;
}

}  // namespace

frmKaisai::frmKaisai(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmKaisai"));
  setWindowTitle(QStringLiteral("レース選択"));
  setModal(false);
  buildControls();
  // activated comes only from the user's own choice, so the lists filled in code start no refill.
  connect(cmbTarNen, &QComboBox::activated, this, [this] { cmbTarNen_Click(); });
  connect(cmbTarHi, &QComboBox::activated, this, [this] { cmbTarHi_Click(); });
  connect(cmbTokubetu, &QComboBox::activated, this, [this] { cmbTokubetu_Click(); });
  // Each grid's click carries its index 0 to 2, the racecourse column it shows.
  for (int k = 0; k < 3; ++k)
    connect(gridKaisai[size_t(k)], &controls::GridWidget::clicked, this, [this, k] { gridKaisai_Click(k); });
}

void frmKaisai::buildControls() {
  const QFont bold = boldFont(this);
  const auto combo = [&](int left, int width) {
    auto* c = new QComboBox(this);
    c->setEditable(true);
    controls::chooseFromListOnly(c);
    c->setFont(bold);
    controls::slimComboBox(c);
    controls::placeTwips(c, left, 240, width, 300);
    return c;
  };
  cmbTarNen = combo(120, 855);
  Label1 = new QLabel(QStringLiteral("年"), this);
  controls::placeTwips(Label1, 960, 300, 375, 255);
  cmbTarHi = combo(1200, 1335);
  // The race kind is offered, so that special registrations can be picked.
  cmbTokubetu = combo(2640, 1095);
  for (size_t k = 0; k < 3; ++k) {
    txtGrid[k] = new QLineEdit(this);
    txtGrid[k]->setReadOnly(true);  // the click reads the race key back from it
    txtGrid[k]->setFont(bold);
    txtGrid[k]->setAlignment(Qt::AlignCenter);
    txtGrid[k]->setStyleSheet(QStringLiteral("background: palette(button);"));
    gridKaisai[k] = new controls::GridWidget(this);
    // The grids are exactly as large as their cells: no frame, nothing to scroll.
    gridKaisai[k]->setFrameShape(QFrame::NoFrame);
    gridKaisai[k]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridKaisai[k]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  lblCyuui = new QLabel(QStringLiteral("※予想・分析するレースをクリックして下さい"), this);
  lblCyuui->setFont(bold);
  lblCyuui->setStyleSheet(QStringLiteral("color: palette(highlight);"));
  controls::placeTwips(lblCyuui, 240, 0, 4575, 255);
}

frmKaisai* frmKaisai::showForm(QWidget* owner) {
  static QPointer<frmKaisai> open;
  return controls::showSingle(open, owner);
}

void frmKaisai::Form_Load() {
  // Two-digit year: the list runs from next year down to four years back, e.g. 25 to 20 in 2024,
  // and this year is chosen.
  const int year = QDate::currentDate().year() % 100;
  {
    // Signals stay blocked while a list is filled, so no handler runs on a half-filled list.
    const QSignalBlocker block(cmbTarNen);
    cmbTarNen->clear();
    for (int y = year + 1; y >= year - 4; --y) cmbTarNen->addItem(QStringLiteral("20") + vb::Format(y, u"00"));
    cmbTarNen->setCurrentText(QStringLiteral("20") + vb::Format(year, u"00"));
  }
  {
    const QSignalBlocker block(cmbTokubetu);
    cmbTokubetu->clear();
    cmbTokubetu->addItems({kRaceCard, kSpecial});
    cmbTokubetu->setCurrentText(kRaceCard);
  }
  // The day list comes before the grids: setGridRace reads the chosen day from it.
  setDayList(cmbTarNen->currentText());
  initGrid();
  setGridRace();
}

void frmKaisai::refill(bool newDayList) {
  handle(QStringLiteral("Error-frmKaisai-1"), [&] {
    // A new year or a new kind changes which days exist, so only those rebuild the day list; a new
    // day keeps it.
    if (newDayList) setDayList(cmbTarNen->currentText());
    initGrid();
    setGridRace();
  });
}

void frmKaisai::cmbTarNen_Click() { refill(true); }

void frmKaisai::cmbTarHi_Click() { refill(false); }

void frmKaisai::cmbTokubetu_Click() { refill(true); }

void frmKaisai::setDayList(const QString& year) {
  // The kind picks the race table the days are read from.
  const QString races = tablesOf(cmbTokubetu->currentText()).races;
  LoaderDb::onSlot(1, AA_readData::tableFile(races), [&](db::Connection& conn) {
    const QSignalBlocker block(cmbTarHi);
    cmbTarHi->clear();
    // The days of the given year, one item per distinct Year and MonthDay, newest first.
    const db::Recordset days = conn.query(
        LoaderDb::selectDistinct(races, {QStringLiteral("Year")}, QStringLiteral("ORDER BY Year DESC, MonthDay DESC"),
                                 {QStringLiteral("Year"), QStringLiteral("MonthDay")}),
        {year});
    for (const QVariantList& day : days.rows()) cmbTarHi->addItem(dayItem(day[0].toString(), day[1].toString()));
    controls::fitListToItems(cmbTarHi);
    // Setting the text runs no handler: the caller fills the grids.
    cmbTarHi->setCurrentText(cmbTarHi->count() > 0 ? cmbTarHi->itemText(0) : QString());
  });
}

void frmKaisai::initGrid() {
  // Every grid is reset to three columns, twelve rows and no fixed cells, so a refill never shows
  // races of the day before.
  for (size_t k = 0; k < 3; ++k) {
    txtGrid[k]->clear();
    controls::GridModel& g = gridKaisai[k]->model();
    g.setRedraw(false);
    g.Clear();
    g.setCols(3);
    g.setRows(kRows);
    g.FixedRows = 0;
    g.FixedCols = 0;
    // The races are written in the form's own font, as the captions above.
    g.FontName = gridKaisai[k]->font().family();
    g.FontSize = float(gridKaisai[k]->font().pointSizeF());
    // Each cell is boxed in on its own: two pixels of line between two cells.
    g.GridLineWidth = 2;
    for (int c = 0; c < 3; ++c) g.setColWidth(c, float(kColWidths[size_t(c)]));
    g.setColAlignment(2, controls::flexAlignLeftCenter);
    for (int r = 0; r < kRows; ++r) {
      g.setRowHeight(r, kRowHeight);
      for (int c = 0; c < 3; ++c) {
        controls::GridCell& cell = g.cell(r, c);
        cell.bold = true;
        // Every cell is bold blue; the race name column alone is left-aligned.
        cell.fore = QColor(0, 0, 255);
        if (c < 2) cell.alignment = controls::flexAlignCenterCenter;
      }
    }
    g.setRedraw(true);
  }
  // Layout in twips from the year list: captions 300 below it, grids 50 below the captions, grids
  // 100 apart, the note 200 below the grids.
  const QRect year = controls::twipsOf(cmbTarNen);
  const int captionTop = year.top() + year.height() + 300;
  const int gridTop = captionTop + kCaptionHeight + 50;
  int left = year.left();
  for (size_t k = 0; k < 3; ++k) {
    const controls::GridModel& g = gridKaisai[k]->model();
    // A grid is as wide as its columns add up to, and its caption takes the same width.
    const int width = int(g.totalWidth());
    controls::placeTwips(gridKaisai[k], left, gridTop, width, int(g.totalHeight()));
    controls::placeTwips(txtGrid[k], left, captionTop, width, kCaptionHeight);
    left += width + 100;
  }
  const QRect note = controls::twipsOf(lblCyuui);
  const int noteTop = gridTop + int(gridKaisai[0]->model().totalHeight()) + 200;
  controls::placeTwips(lblCyuui, note.left(), noteTop, note.width(), note.height());
  const QRect last = controls::twipsOf(gridKaisai[2]);
  // The window reaches 300 past the third grid and 600 below the note, whether or not that grid is
  // shown.
  const int width = last.left() + last.width() + 300;
  const int height = noteTop + note.height() + 600;
  setProperty("twips", QRect(0, 0, width, height));
  // Twips become pixels at 15 to one, and the window cannot be resized.
  setFixedSize(width / 15, height / 15);
}

void frmKaisai::setGridRace() {
  const QString year = cmbTarNen->currentText();
  const QString day = cmbTarHi->currentText();
  // "12/24（日）" gives back MonthDay "1224" from characters 0–1 and 3–4.
  const QString monthDay = day.mid(0, 2) + day.mid(3, 2);
  const Tables tables = tablesOf(cmbTokubetu->currentText());
  const QStringList dayKey = {QStringLiteral("Year"), QStringLiteral("MonthDay")};
  const QStringList courseKey = dayKey + QStringList{QStringLiteral("JyoCD")};
  // The stored runners of one race are counted by year, day, racecourse and race number.
  const QString countSql = LoaderDb::count(tables.runners, courseKey + QStringList{QStringLiteral("RaceNum")});
  LoaderDb::onSlot(1, AA_readData::tableFile(tables.races), [&](db::Connection& races) {
    LoaderDb::onSlot(2, AA_readData::tableFile(tables.runners), [&](db::Connection& runners) {
      // One fill meets each racecourse and track again and again.
      RaceFields::CodeNames codeName;
      // The day's racecourses in code order; only the first three get a grid.
      const db::Recordset courses = races.query(
          LoaderDb::selectDistinct(tables.races, dayKey, QStringLiteral("ORDER BY JyoCD"), {QStringLiteral("JyoCD")}),
          {year, monthDay});
      for (size_t k = 0; k < 3; ++k) {
        // A day with fewer than three racecourses hides the grids and captions it does not use.
        const bool held = k < courses.rows().size();
        gridKaisai[k]->setVisible(held);
        txtGrid[k]->setVisible(held);
        if (!held) continue;
        const QString jyoCD = courses.rows()[k][0].toString();
        db::Recordset race = races.query(LoaderDb::select(tables.races, courseKey, QStringLiteral("ORDER BY RaceNum")),
                                         {year, monthDay, jyoCD});
        for (race.moveFirst(); !race.eof(); race.moveNext()) {
          const QString raceNum = race.text(QStringLiteral("RaceNum"));
          // The count is taken per race, so a race listed on one day is checked against its own
          // runners only.
          const int stored = runners.scalar(countSql, {year, monthDay, jyoCD, raceNum}).toInt();
          if (listed(race, stored)) addRaceRow(static_cast<int>(k), race, codeName);
        }
      }
    });
  });
}

void frmKaisai::addRaceRow(int index, const db::Recordset& race, RaceFields::CodeNames& codeName) {
  const auto text = [&race](const char* column) { return race.text(QString::fromLatin1(column)); };
  // The click reads meeting, racecourse and day back from here by position.
  txtGrid[size_t(index)]->setText(text("Kaiji") + QStringLiteral("回") +
                                  codeName(QStringLiteral("2001"), text("JyoCD"), 3) + text("Nichiji") +
                                  QStringLiteral("日"));
  controls::GridModel& g = gridKaisai[size_t(index)]->model();
  const QString raceNum = text("RaceNum");
  const int r = RaceFields::number(raceNum) - 1;
  g.setTextMatrix(r, 0, raceNum + QLatin1Char('R'));
  // The second cell is the surface's name from the track code followed by the distance.
  g.setTextMatrix(
      r, 1, ZB_function::getSibaDirtName(QVariant(RaceFields::surface(text("TrackCD"), codeName))) + text("Kyori"));
  g.setTextMatrix(r, 2, ZB_function::delSpace(text("Ryakusyo10")));
}

void frmKaisai::gridKaisai_Click(int index) {
  handle(QStringLiteral("Error-frmKaisai-2"), [&] {
    const controls::GridModel& g = gridKaisai.at(size_t(index))->model();
    // A row with no race number is a race not listed or not held, and the click does nothing.
    if (g.TextMatrix(g.Row, 0).isEmpty()) return;
    const QString caption = txtGrid[size_t(index)]->text();
    AA_mainLink& w = mainWindow();
    // Selectors 0 to 5 take racecourse, year, meeting, day, two-digit race number and kind, the
    // same selectors the readers take the race from.
    w.setComboText(0, caption.mid(3, 2));
    w.setComboText(1, cmbTarNen->currentText());
    w.setComboText(2, caption.mid(0, 2));
    w.setComboText(3, caption.mid(5, 2));
    w.setComboText(4, vb::Format(g.Row + 1, u"00"));
    w.setComboText(5, cmbTokubetu->currentText());
    // The picker closes before the race is loaded.
    close();
    AA_readData::readData();
  });
}

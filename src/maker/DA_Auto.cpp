/*
 * Builds the maker's Auto form in code and routes its buttons to the maker tools. Each click runs
 * its handler inside app::handleEvent, so an error leaves the handler for that common stop. Only
 * one form exists at a time: showForm creates and loads it into a guarded pointer, hiding keeps
 * it, and closing deletes it so the pointer turns null. Handlers pass the date combos on as plain
 * text, and pdfLinkText reads the race model that the main window loaded.
 */
#include "maker/DA_Auto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <memory>

#include "app/EventGuard.h"
#include "app/PdfPages.h"
#include "app/ZB_function.h"
#include "maker/DA_WebOut.h"
#include "maker/DB_calSisuu.h"
#include "maker/DC_calTekicyu.h"
#include "maker/DD_WriteSisuu.h"
#include "maker/MakerSettings.h"
#include "maker/MakerText.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "race/AI_KaisaiDB.h"
#include "racemodel/ZA_public.h"

namespace {

// A QPointer goes null when the form is deleted on close, which lets showForm and loaded tell a
// closed form from a hidden one.
QPointer<DA_Auto> theForm;

// These are the left edge and width in twips shared by the buttons, the file-name box, the bars
// and the export label; the form is kLeft + kWidth + 240 = 3615 twips wide.
constexpr int kLeft = 120;
constexpr int kWidth = 3255;

template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Gives zero-padded texts from first to last inclusive: numbered(1, 12) gives "01" through "12".
QStringList numbered(int first, int last) {
  QStringList items;
  for (int n = first; n <= last; ++n) items << vb::Format(n, u"00");
  return items;
}

// Items, and a text that need not be one of them.
void preset(QComboBox* combo, const QStringList& items, const QString& text) {
  // The blocker stops clearing and filling from emitting change signals. Because the combos are
  // editable, setCurrentText shows a year outside the list as typed text instead of picking an
  // item.
  const QSignalBlocker block(combo);
  combo->clear();
  combo->addItems(items);
  combo->setCurrentText(text);
}

// The writers of the shown race need a race of the ten central racecourses.
bool centralRaceShown() {
  // Returns true at once when a central race is loaded; otherwise it shows the message, and
  // callers return before writing anything.
  if (DA_WebOut::centralRaceLoaded()) return true;
  msgbox::MsgBox(QStringLiteral("中央競馬のレースを読み込んでから出力してください"), msgbox::vbOKOnly);
  return false;
}

// A bar of the form, as the build drives it.
class FormBar : public DB_calSisuu::Bar {
 public:
  // The base starts from the widget's current maximum and value, so reads through Bar agree with
  // what the bar shows before the build sets it.
  explicit FormBar(QProgressBar* bar) : bar_(bar) {
    max_ = bar->maximum();
    value_ = bar->value();
  }
  // Each setter updates the base first and then the widget, keeping both in step.
  void setMax(int max) override {
    Bar::setMax(max);
    bar_->setMaximum(max);
  }
  void setValue(int value) override {
    Bar::setValue(value);
    bar_->setValue(value);
  }

 private:
  QProgressBar* bar_;
};

}  // namespace

DA_Auto::DA_Auto(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("DA_Auto"));
  setWindowTitle(QStringLiteral("Auto"));
  setModal(false);
  buildControls();
  connectHandlers();
}

void DA_Auto::buildControls() {
  // Combos are editable with NoInsert, so a typed year or month becomes the text but never joins
  // the item list.
  const auto combo = [this](const char* name, int left, int top, int width) {
    auto* c = named(new QComboBox(this), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    controls::slimComboBox(c);
    controls::placeTwips(c, left, top, width, 300);
    return c;
  };
  const auto label = [this](const QString& caption, int left, int top, int width) {
    auto* l = new QLabel(caption, this);
    controls::placeTwips(l, left, top + 30, width, 255);
    return l;
  };
  const auto button = [this](const char* name, const QString& caption, int top) {
    auto* b = named(new QPushButton(caption, this), name);
    controls::placeTwips(b, kLeft, top, kWidth, 375);
    return b;
  };
  // A year, month and day in a row, each with its label.
  const auto dateRow = [&](QComboBox*& year, QComboBox** month, QComboBox** day, const char* names[3], int top) {
    year = combo(names[0], kLeft, top, 855);
    label(QStringLiteral("年"), 1005, top, 255);
    // A null month or day pointer leaves out that combo and its label; its name entry is then not
    // read.
    if (month) {
      *month = combo(names[1], 1320, top, 615);
      label(QStringLiteral("月"), 1965, top, 255);
    }
    if (day) {
      *day = combo(names[2], 2280, top, 615);
      label(QStringLiteral("日"), 2925, top, 255);
    }
  };

  const char* crawl[3] = {"cmbNen", "cmbTuki", "cmbHi"};
  dateRow(cmbNen, &cmbTuki, &cmbHi, crawl, 120);
  TexHtml = named(new QLineEdit(this), "TexHtml");
  TexHtml->setFrame(false);
  TexHtml->setStyleSheet(QStringLiteral("background: palette(button);"));
  controls::placeTwips(TexHtml, kLeft, 540, 2000, 255);
  CommHtml = button("CommHtml", QStringLiteral("全レースを自動巡回"), 900);
  Check1 = named(new QCheckBox(this), "Check1");
  controls::placeTwips(Check1, kLeft, 1380, 255, 255);
  lbl01 = named(new QLabel(QStringLiteral("DBの兼用"), this), "lbl01");
  controls::placeTwips(lbl01, 420, 1380, 1500, 255);
  CommTanitu = button("CommTanitu", QStringLiteral("表示レースを出力"), 1740);
  txtFileName = named(new QLineEdit(QStringLiteral("pdfFileName"), this), "txtFileName");
  controls::placeTwips(txtFileName, kLeft, 2220, kWidth, 300);
  cmdPdfOut = button("cmdPdfOut", QStringLiteral("表示レースのｐｄｆ出力"), 2580);
  const char* file[3] = {"cmbNenFile", "", ""};
  dateRow(cmbNenFile, nullptr, nullptr, file, 3060);
  cmdCalSisuu = button("cmdCalSisuu", QStringLiteral("馬場情報ファイルの作成"), 3420);
  ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
  ProgressBar2 = named(new QProgressBar(this), "ProgressBar2");
  // Both bars start empty and without text, 300 twips apart: ProgressBar1 for the step of the
  // build and ProgressBar2 for its rows.
  for (auto [bar, top] : {std::pair{ProgressBar1, 3900}, std::pair{ProgressBar2, 4200}}) {
    bar->setTextVisible(false);
    bar->setValue(0);
    controls::placeTwips(bar, kLeft, top, kWidth, 255);
  }
  const char* scoring[3] = {"cmbNenTeki", "cmbTukiTeki", ""};
  dateRow(cmbNenTeki, &cmbTukiTeki, nullptr, scoring, 4620);
  cmdCalTeki = button("cmdCalTeki", QStringLiteral("的中・払い戻し計算・出力"), 4980);
  cmdWriteKaisyu = button("cmdWriteKaisyu", QStringLiteral("Web出力のみ"), 5400);
  cmdZyusyou = button("cmdZyusyou", QStringLiteral("重賞成績の出力"), 5820);
  cmdTest = button("cmdTest", QStringLiteral("Test"), 6240);
  const char* month[3] = {"cmbNen02", "cmbTuki02", "cmbHi02"};
  dateRow(cmbNen02, &cmbTuki02, &cmbHi02, month, 6720);
  cmdWriteSisuu = button("cmdWriteSisuu", QStringLiteral("指数の書き出し"), 7080);
  Label10 = named(new QLabel(QStringLiteral("Label10"), this), "Label10");
  controls::placeTwips(Label10, kLeft, 7560, kWidth, 255);

  constexpr int width = kLeft + kWidth + 240;
  constexpr int height = 8040;
  setProperty("twips", QRect(0, 0, width, height));
  setFixedSize(controls::toPixels(width), controls::toPixels(height));
}

void DA_Auto::connectHandlers() {
  // The form catches no errors of its own: in maker mode an error reaches
  // the last stop, which logs it and shows its description.
  const auto click = [this](QPushButton* b, void (DA_Auto::*handler)()) {
    // The member pointer is captured by value, so each connection calls its own handler, and the
    // call runs inside app::handleEvent.
    connect(b, &QPushButton::clicked, this, [this, handler] { app::handleEvent([&] { (this->*handler)(); }); });
  };
  click(CommHtml, &DA_Auto::CommHtml_Click);
  click(CommTanitu, &DA_Auto::CommTanitu_Click);
  click(cmdPdfOut, &DA_Auto::cmdPdfOut_Click);
  click(cmdCalSisuu, &DA_Auto::cmdCalSisuu_Click);
  click(cmdCalTeki, &DA_Auto::cmdCalTeki_Click);
  click(cmdWriteKaisyu, &DA_Auto::cmdWriteKaisyu_Click);
  click(cmdZyusyou, &DA_Auto::cmdZyusyou_Click);
  click(cmdTest, &DA_Auto::cmdTest_Click);
  click(cmdWriteSisuu, &DA_Auto::cmdWriteSisuu_Click);
  // toggled also fires on a programmatic setChecked, which is why Form_Load blocks Check1's
  // signals while it presets the box.
  connect(Check1, &QCheckBox::toggled, this, [this] { app::handleEvent([&] { Check1_Click(); }); });
}

// The form stays in a unique_ptr until Form_Load returns, so a load that throws deletes it and
// theForm stays null. When a form is already loaded, owner is not used again.
DA_Auto* DA_Auto::showForm(QWidget* owner) {
  if (!theForm) {
    auto form = std::make_unique<DA_Auto>(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Form_Load();
    theForm = form.release();
  }
  controls::showInFront(theForm);
  return theForm;
}

DA_Auto* DA_Auto::loaded() { return theForm; }

void DA_Auto::Form_Load() {
  const AA_mainLink& w = mainWindow();
  // The meeting line joins the main window's combos 0, 2 and 3: "東京", "03" and "02" give
  // "東京03回02日目"; combo 1 is not read.
  TexHtml->setText(w.comboText(0) + w.comboText(2) + QStringLiteral("回") + w.comboText(3) + QStringLiteral("日目"));
  const QDate today = QDate::currentDate();
  const QString year = vb::Format(today, u"yyyy");
  const QString month = vb::Format(today, u"mm");
  const QString day = vb::Format(today, u"dd");
  const QStringList crawlYears = {QStringLiteral("2007"), QStringLiteral("2008"), QStringLiteral("2009")};
  const QStringList fileYears = {QStringLiteral("2004"), QStringLiteral("2005"), QStringLiteral("2006"),
                                 QStringLiteral("2007"), QStringLiteral("2008"), QStringLiteral("2009")};
  // Today's year, month and day go into every date row as text. cmbNen and cmbNen02 list 2007 to
  // 2009, while cmbNenFile and cmbNenTeki list 2004 to 2009.
  for (QComboBox* c : {cmbNen, cmbNen02}) preset(c, crawlYears, year);
  for (QComboBox* c : {cmbTuki, cmbTuki02, cmbTukiTeki}) preset(c, numbered(1, 12), month);
  for (QComboBox* c : {cmbHi, cmbHi02}) preset(c, numbered(1, 31), day);
  for (QComboBox* c : {cmbNenFile, cmbNenTeki}) preset(c, fileYears, year);
  const QSignalBlocker block(Check1);
  Check1->setChecked(ZA_public::useSiblingDB);
}

// Writes the shared flag as soon as the box changes; the form keeps no copy of it.
void DA_Auto::Check1_Click() { ZA_public::useSiblingDB = Check1->isChecked(); }

// Builds HTML from the race model's globals. Each model text passes through MakerText::html, and
// the course name is jyoName indexed by the numeric value of raceJyo.
QString DA_Auto::pdfLinkText(const QString& stem) {
  using namespace ZA_public;
  using MakerText::html;
  const QString course = html(jyoName.at(static_cast<size_t>(vb::Val(raceJyo))));
  const QString site = html(MakerSettings::siteAddress());
  QString text = course + QStringLiteral("－") + html(raceName) + QStringLiteral("-スピード指数グラフ公開　<BR><BR>");
  text += QStringLiteral("<A href='") + site +
          QStringLiteral(
              "'>シェアウェア「Kirabane」</A>が出力するスピード指数グラフの公開です<BR><BR>"
              "↓のpdfファイルをクリックして開いてください<BR><BR>");
  // There is one link per graph page: if graphPages returns 2 for the race's umaCount, the text
  // gets links labelled 1ページ and 2ページ.
  const int pages = PdfPages::graphPages(umaCount);
  // The pages' files as printing to PDF names them under the same stem.
  for (int p = 1; p <= pages; ++p)
    text += QStringLiteral("<A href='%1' target='_blank'>■グラフpdf(%2ページ)</A><BR>")
                .arg(html(MakerSettings::pdfFolder() + PdfPages::fileName(stem, p)), QString::number(p));
  text += QStringLiteral("<BR><BR>中央競馬全場・全レースの予想は「Taskoren」をお求め下さい<BR><A href='") +
          html(MakerSettings::shopPage()) + QStringLiteral("'>こちら「") + html(MakerSettings::shopName()) +
          QStringLiteral("」での販売となります</A><BR><BR>");
  text += DA_WebOut::banner();
  text += course + QString::number(raceNum) + QStringLiteral("R ") + html(raceCourse) + QLatin1Char(' ') +
          html(raceName) + QStringLiteral("<BR><BR></TBODY></TABLE></DIV></BODY>");
  return text;
}

// autoWebOut returns false when another crawl is running or the date text is refused; only a crawl
// that returns true hides the form.
void DA_Auto::CommHtml_Click() {
  // A day refused stays on the form to be put right.
  if (DA_WebOut::autoWebOut(cmbNen->currentText(), cmbTuki->currentText(), cmbHi->currentText())) hide();
}

// This calls DA_WebOut's writeGooText without an edition argument, unlike the form's own
// writeGooText, which passes Edition::Older.
void DA_Auto::CommTanitu_Click() {
  if (!centralRaceShown()) return;
  DA_WebOut::writeGooText();
  hide();
}

void DA_Auto::writeRaceHtml() { DA_WebOut::writeRaceHtml(DA_WebOut::Edition::Older); }

void DA_Auto::writeGooText() { DA_WebOut::writeGooText(DA_WebOut::Edition::Older); }

// An empty stem is refused before the race is checked, so that message comes first; the stem is
// otherwise used as typed.
void DA_Auto::cmdPdfOut_Click() {
  const QString stem = txtFileName->text();
  if (stem.isEmpty()) {
    msgbox::MsgBox(QStringLiteral("ファイル名を入力！"), msgbox::vbOKOnly);
    return;
  }
  if (!centralRaceShown()) return;
  MakerText::writeText(ZB_function::getAppPath() + QStringLiteral("01pdf書込み.txt"), pdfLinkText(stem));
  hide();
}

// Both FormBars live on this stack frame, so the panel handed to makeBabaFile must not be kept
// after the call. The build reaches hide through the panel's callback.
void DA_Auto::cmdCalSisuu_Click() {
  FormBar step(ProgressBar1);
  FormBar rows(ProgressBar2);
  DB_calSisuu::Panel panel{cmbNenFile->currentText(), step, rows, [this] { hide(); }};
  DB_calSisuu::makeBabaFile(panel);
}

// The form is hidden before the progress window is shown; the year is today's, as four digits.
void DA_Auto::cmdTest_Click() {
  hide();
  progress::sink().show();
  // The rebuild drives the progress window and hides it at its end.
  AI_KaisaiDB::makeKaisaiDB(vb::Format(QDate::currentDate(), u"yyyy"));
}

// The year and month texts go on unchecked, as the combos hold them, typed values included.
void DA_Auto::cmdCalTeki_Click() { DC_calTekicyu::runTekicyu(cmbNenTeki->currentText(), cmbTukiTeki->currentText()); }

void DA_Auto::cmdWriteKaisyu_Click() {
  DC_calTekicyu::runKaisyuOut(cmbNenTeki->currentText(), cmbTukiTeki->currentText());
}

// The message follows only a write that returns; a throw skips it and ends in app::handleEvent.
void DA_Auto::cmdZyusyou_Click() {
  writeZyusyouHtml(QDate::currentDate());
  msgbox::MsgBox(QStringLiteral("出力完了"), msgbox::vbOKOnly);
}

void DA_Auto::cmdWriteSisuu_Click() {
  // The export pumps no messages: the label is painted at once.
  const auto showDay = [this](const QString& day) {
    Label10->setText(day);
    repaint();
  };
  // The year, the month and the day callback go as one aggregate; each day the export reports is
  // painted into Label10 before the export goes on.
  DD_WriteSisuu::writeSisuuMonth({cmbNen02->currentText(), cmbTuki02->currentText(), showDay});
}

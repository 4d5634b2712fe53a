// Printing: the printer form, the graph pages and the table page, printed to
// the PDF target (a test machine lists no printer of its own).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

#include "UiFixtures.h"
#include "app/AE_iniPara.h"
#include "app/PdfPages.h"
#include "platform/GridWidget.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AF_print.h"
#include "ui/AF_startPrint.h"
#include "ui/PictureWidget.h"

using namespace ZA_public;

namespace {

// Tests printing: the printer form, graph pages and the table page, all printed to the PDF target.
// The fixture's printer lister returns the member `printers`, so a test can change the list before
// opening the form. A page observer copies every page the printer builds into `pages`, and the
// tests compare those pages against the window's own pictures and grid. Each page also lands in a
// PDF file named from `stem` by `PdfPages::fileName`, which `readPdf` checks for its page count
// and orientation.
const QString kPdf = AF_print::pdfTarget();

// What a PDF file holds: its pages and whether they lie wider than high.
struct PdfFacts {
  int pages = 0;
  bool landscape = false;
};

// A file that cannot be opened yields zero pages and portrait, so a missing PDF fails the
// page-count checks instead of crashing.
PdfFacts readPdf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLatin1(file.readAll());
  PdfFacts facts;
  // The lookahead skips "/Type /Pages", the page-tree node, so only single page objects are
  // counted.
  facts.pages = int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
  const QRegularExpressionMatch box =
      QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)"))
          .match(text);
  // Only the first MediaBox is read; its third and fourth numbers are the upper-right corner, so
  // for a box [0 0 842 595] the page counts as landscape.
  if (box.hasMatch()) facts.landscape = box.captured(3).toDouble() > box.captured(4).toDouble();
  return facts;
}

// The horse a printed graph belongs to, from its runner line.
int horseOf(const ui::Picture& graph) {
  // Only text at y1 == 0 is tried, and the number captured is the one before 番, so "3枠 5番 …" gives
  // horse 5; no matching line gives 0.
  static const QRegularExpression number(QStringLiteral("^\\d+枠 (\\d+)番 "));
  for (const ui::DrawItem& item : graph.items())
    if (item.kind == ui::DrawItem::Kind::Text && item.y1 == 0) {
      const QRegularExpressionMatch m = number.match(item.text);
      if (m.hasMatch()) return m.captured(1).toInt();
    }
  return 0;
}

bool hasText(const ui::Picture& picture, const QString& text) {
  for (const ui::DrawItem& item : picture.items())
    if (item.kind == ui::DrawItem::Kind::Text && item.text == text) return true;
  return false;
}

class Printing : public uitest::WindowTest {
 protected:
  Printing() {
    // The lister captures `this` and reads `printers` at each call, so assigning `printers` later
    // changes what the next form lists.
    previousLister_ = AF_print::setPrinterLister([this] { return printers; });
    previousObserver_ = AF_print::setPageObserver([this](const AF_print::Page& page) { pages.push_back(page); });
    AF_print::setCurrentPrinter(QString());
    stem = folder.path(QStringLiteral("pdf/race"));
    // The PDF files go into a subfolder that must exist before printing; one test points `stem`
    // elsewhere on purpose.
    QDir().mkpath(folder.path(QStringLiteral("pdf")));
  }
  ~Printing() override {
    AF_print::setPrinterLister(previousLister_);
    AF_print::setPageObserver(previousObserver_);
    AF_print::setCurrentPrinter(QString());
  }

  // A race of `horses` runners, each with three earlier runs, loaded.
  AA_main& raceOf(int horses) {
    // The track file is written only once per folder, so repeated calls in a loop reuse it.
    if (!QFile::exists(folder.trackFile())) writeTrackFile(7);
    AA_main& w = window();
    anatest::RaceBuilder race(horses, 3, QStringLiteral("05"), 1600, 1, uitest::kRaceDay);
    raceName = QStringLiteral("テスト記念");
    raceJyoken = QStringLiteral("3歳以上オープン");
    raceCourse = QStringLiteral("東京 芝1600m");
    for (int h = 1; h <= horses; ++h) {
      // The draw numbers cycle through 1–8, so horse 9 gets 1 and horse 17 gets 1 again.
      race.run(h, 0).date(uitest::kRaceDay).waku(1 + (h - 1) % 8);
      // Each horse gets earlier runs 40, 80 and 120 days before the race day, with indices 61, 62
      // and 63.
      for (int r = 1; r <= 3; ++r) race.run(h, r).daysAgo(40 * r).at(QStringLiteral("05"), 1600, 1).sisuu(60.0f + r);
    }
    uitest::finishLoad();
    return w;
  }

  // The form shown, the printer chosen, "印刷開始" pressed; the PDF dialog
  // answered with the stem's name.
  AF_startPrint& printOn(AA_main& w, const QString& printer) {
    AF_startPrint* form = AF_startPrint::showForm(&w);
    form->cmbPrinter->setCurrentText(printer);
    // The queued file answer makes the PDF save dialog return the stem's file, so pressing the
    // button prints without user input.
    host->fileAnswers.push_back(stem + QStringLiteral(".pdf"));
    form->cmdPrint->click();
    return *form;
  }

  // Two printers with PrinterB as the current one; the PDF target is not part of the list and is
  // added by the form.
  AF_print::PrinterList printers{{QStringLiteral("PrinterA"), QStringLiteral("PrinterB")}, QStringLiteral("PrinterB")};
  std::vector<AF_print::Page> pages;
  QString stem;

 private:
  AF_print::PrinterLister previousLister_;
  AF_print::PageObserver previousObserver_;
};

}  // namespace

TEST_F(Printing, TheFormListsThePrintersWithTheCurrentOneAndThePdfTarget) {
  AA_main& w = window();
  AF_startPrint* form = AF_startPrint::showForm(&w);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("プリンタ選択"));
  EXPECT_EQ(form->cmdPrint->text(), QStringLiteral("印刷開始"));
  EXPECT_TRUE(form->cmbPrinter->isEditable());
  QStringList items;
  for (int i = 0; i < form->cmbPrinter->count(); ++i) items << form->cmbPrinter->itemText(i);
  // The PDF target is always appended after the listed printers, even though PrinterB is current.
  EXPECT_EQ(items, QStringList({"PrinterA", "PrinterB", kPdf}));
  EXPECT_EQ(form->cmbPrinter->currentText(), QStringLiteral("PrinterB"));
  form->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A machine without printers prints to PDF files.
  printers = {};
  form = AF_startPrint::showForm(&w);
  EXPECT_EQ(form->cmbPrinter->count(), 1);
  EXPECT_EQ(form->cmbPrinter->currentText(), kPdf);
}

TEST_F(Printing, GraphPagesHoldSixteenHorsesEachAfterTheirMessage) {
  const struct {
    int horses;
    int pages;
    int onLastPage;
  } cases[] = {{16, 1, 16}, {17, 2, 1}, {33, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.horses);
    pages.clear();
    host->shown.clear();
    AA_main& w = raceOf(c.horses);
    // The legend shows the speed index and the two series switched on.
    for (QString& option : AE_iniPara::iniGraph) option = QStringLiteral("false");
    AE_iniPara::iniGraph[0] = QStringLiteral("true");
    AE_iniPara::iniGraph[5] = QStringLiteral("true");
    w.selectTab(QStringLiteral("グラフ表示"));
    umaIdx = 3;
    // Selecting horse 3 and shifting the time axis checks that printing starts at horse 1,
    // unshifted, and leaves the screen on horse 1.
    w.HScroll1->setValue(-2);
    AF_startPrint& form = printOn(w, kPdf);

    QStringList messages;
    for (int p = 1; p <= c.pages; ++p) messages << QStringLiteral("%1ページ目を印刷します").arg(p);
    EXPECT_EQ(host->prompts(), messages);
    ASSERT_EQ(int(pages.size()), c.pages);
    const float width = w.Picture1->model().ScaleWidth();
    const float height = w.Picture1->model().ScaleHeight();
    const ui::Picture& screenLegend = w.Picture2->model();
    for (int p = 0; p < c.pages; ++p) {
      const AF_print::Page& page = pages[size_t(p)];
      EXPECT_EQ(page.orientation, QPageLayout::Landscape);
      const int graphs = p + 1 < c.pages ? 16 : c.onLastPage;
      // Each page holds its graphs plus one legend, which is always the last picture.
      ASSERT_EQ(int(page.pictures.size()), graphs + 1) << "page " << p + 1;
      for (int k = 0; k < graphs; ++k) {
        const AF_print::PlacedPicture& cell = page.pictures[size_t(k)];
        EXPECT_EQ(horseOf(cell.picture), 16 * p + k + 1);
        // Graphs fill a 4-wide grid of 3800×2700 cells below a 200-high title band; for example, k
        // = 5 lies in column 1, row 1, at (3800, 2900).
        EXPECT_EQ(cell.place, QRectF((k % 4) * 3800, (k / 4) * 2700 + 200, 3800, 2700)) << k;
        EXPECT_EQ(cell.picture.ScaleWidth(), width);
        EXPECT_EQ(cell.picture.ScaleHeight(), height);
        // Unshifted: the time axis ends on the race day.
        EXPECT_TRUE(hasText(cell.picture, vb::Format(uitest::kRaceDay, u"m/d")));
      }
      const AF_print::PlacedPicture& legend = page.pictures.back();
      // The legend sits right of the four columns, at x = 4 × 3800 = 15200, on the first row.
      EXPECT_EQ(legend.place.topLeft(), QPointF(15200, 200));
      // The legend is scaled by the same factor as each graph, 3800 over the screen graph's scale
      // width.
      EXPECT_NEAR(legend.place.width(), screenLegend.ScaleWidth() * 3800.0 / width, 0.01);
      EXPECT_NEAR(legend.place.height(), screenLegend.ScaleHeight() * 2700.0 / height, 0.01);
      EXPECT_EQ(legend.picture.items().size(), screenLegend.items().size());
      for (const char16_t* caption : {u"SP指数D", u"SP指数芝", u"馬体重推移", u"着順"})
        EXPECT_TRUE(hasText(legend.picture, QString::fromUtf16(caption))) << p;
      EXPECT_FALSE(hasText(legend.picture, QStringLiteral("1枠")));
      EXPECT_EQ(legend.picture.ScaleWidth(), 1800);
      // The printed legend's height runs from the legend's top to the bottom of the graph area, as
      // laid out on screen.
      EXPECT_EQ(legend.picture.ScaleHeight(), w.places().Picture1.top + height - w.places().Picture2.top);
      ASSERT_EQ(page.texts.size(), 1u);
      const ui::DrawItem& title = page.texts.front();
      EXPECT_EQ(title.text, QStringLiteral("テスト記念 3歳以上オープン  東京 芝1600m"));
      EXPECT_EQ(QPointF(title.x1, title.y1), QPointF(0, 0));
      EXPECT_EQ(title.fontSize, 5);

      const PdfFacts pdf = readPdf(PdfPages::fileName(stem, p + 1));
      EXPECT_EQ(pdf.pages, 1);
      EXPECT_TRUE(pdf.landscape);
    }
    // Each page is its own PDF file, so there is no file after the last page.
    EXPECT_FALSE(QFile::exists(PdfPages::fileName(stem, c.pages + 1)));
    // Afterwards the screen shows horse 1, unshifted.
    EXPECT_EQ(umaIdx, 1);
    EXPECT_EQ(graphOffsetDays, 0);
    EXPECT_EQ(horseOf(w.Picture1->model()), 1);
    EXPECT_FALSE(form.isVisible());
    // Printing makes the chosen printer current, so the next form selects it.
    EXPECT_EQ(AF_print::currentPrinter(), kPdf);
  }
}

TEST_F(Printing, TheTablePageHoldsTheWholeGridShrunkUnderTheRaceTitle) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  AF_startPrint& form = printOn(w, kPdf);
  EXPECT_TRUE(host->prompts().isEmpty());
  ASSERT_EQ(pages.size(), 1u);
  const AF_print::Page& page = pages.front();
  EXPECT_EQ(page.orientation, QPageLayout::Portrait);
  EXPECT_TRUE(page.pictures.empty());
  // The table page carries the grid by reference instead of pictures, placed under the title at y
  // = 500 and shrunk by 0.75 horizontally and 0.7 vertically.
  ASSERT_TRUE(page.grid);
  EXPECT_EQ(page.grid->grid, &w.MSFlexGrid3->model());
  EXPECT_EQ(page.grid->at, QPointF(0, 500));
  EXPECT_EQ(page.grid->scaleX, 0.75);
  EXPECT_EQ(page.grid->scaleY, 0.7);
  ASSERT_EQ(page.texts.size(), 1u);
  EXPECT_EQ(page.texts.front().text, w.lblRaceName->text());
  EXPECT_EQ(QPointF(page.texts.front().x1, page.texts.front().y1), QPointF(0, 250));
  EXPECT_EQ(page.texts.front().fontSize, 5);
  const PdfFacts pdf = readPdf(PdfPages::fileName(stem, 1));
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_FALSE(pdf.landscape);
  EXPECT_FALSE(form.isVisible());
  // The dialog names the files after the race, each replacing its namesake.
  ASSERT_EQ(host->fileRequests.size(), 1u);
  EXPECT_EQ(host->fileRequests.front().fileName, QStringLiteral("2406020_"));
  EXPECT_TRUE(host->fileRequests.front().overwriteWithoutAsking);
}

TEST_F(Printing, ATableNotShownIsBuiltFirst) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  controls::GridModel& grid = w.MSFlexGrid3->model();
  w.MSFlexGrid3->hide();
  grid.setRows(0);
  // Calling the dispatcher directly skips the form and file dialog; the emptied, hidden grid must
  // be rebuilt (to 20 rows here) before its page is built.
  AF_print::printBacyu(w, {kPdf, stem});
  EXPECT_EQ(grid.Rows(), 20);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages.front().grid->grid, &grid);
}

TEST_F(Printing, OtherTabsPrintNothingAndTheFormStays) {
  AA_main& w = loadedWindow();
  for (const char16_t* tab : {u"適性分析", u"対戦表", u"予想・適性"}) {
    host->shown.clear();
    w.selectTab(QString::fromUtf16(tab));
    AF_startPrint& form = printOn(w, kPdf);
    // Each of these tabs gives the same refusal, and the form stays open for another choice.
    EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("印刷可能なのは、馬柱とグラフのみです")});
    EXPECT_TRUE(form.isVisible());
  }
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(host->fileRequests.empty());
}

TEST_F(Printing, AnUnknownPrinterIsReportedOnceAndNothingIsPrinted) {
  AA_main& w = raceOf(17);
  w.selectTab(QStringLiteral("グラフ表示"));
  AF_startPrint& form = printOn(w, QStringLiteral("NoSuchPrinter"));
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("印刷できません")});
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(form.isVisible());
  // A name the list does not know leaves the current printer as it was.
  EXPECT_EQ(AF_print::currentPrinter(), QStringLiteral("PrinterB"));
}

TEST_F(Printing, ACancelledFileDialogPrintsNothing) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  AF_startPrint* form = AF_startPrint::showForm(&w);
  form->cmbPrinter->setCurrentText(kPdf);
  // With no answer queued the dialog counts as cancelled; no page is built and no message shown.
  form->cmdPrint->click();  // no file answer: cancelled
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(host->shown.empty());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(Printing, AFailedPageIsReportedAndTheNextPageStillFollows) {
  AA_main& w = raceOf(17);
  w.selectTab(QStringLiteral("グラフ表示"));
  umaIdx = 5;
  // The folder does not exist, so each page's file cannot be written; the pages are still built
  // and observed.
  stem = folder.path(QStringLiteral("no such folder/race"));
  AF_startPrint& form = printOn(w, kPdf);
  EXPECT_EQ(host->prompts(),
            QStringList({"1ページ目を印刷します", "印刷できません", "2ページ目を印刷します", "印刷できません"}));
  EXPECT_EQ(pages.size(), 2u);
  // The wait cursor set during printing is removed even though every page failed.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The horse the screen still shows stays selected.
  EXPECT_EQ(umaIdx, 5);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(Printing, HiddenTheFormKeepsTheLastChoiceWhichStaysTheCurrentPrinter) {
  AA_main& w = loadedWindow();
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  AF_startPrint& form = printOn(w, kPdf);
  ASSERT_FALSE(form.isVisible());
  // A hidden form is reused as it stands, so it keeps the choice and the list from before.
  EXPECT_EQ(AF_startPrint::showForm(&w), &form);
  EXPECT_EQ(form.cmbPrinter->currentText(), kPdf);
  EXPECT_EQ(form.cmbPrinter->count(), 3);
  // Closed, it is filled anew, with the printer printed on last.
  form.close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  AF_startPrint* again = AF_startPrint::showForm(&w);
  // A new form selects the current printer, which printing set to the PDF target.
  EXPECT_EQ(again->cmbPrinter->currentText(), kPdf);
}

TEST_F(Printing, FailuresOfTheFormAndTheDispatchersShowTheirMessages) {
  AA_main& w = raceOf(3);
  w.selectTab(QStringLiteral("グラフ表示"));
  // A printer list that cannot be read fails the form's loading and the
  // dispatcher's check of the printer.
  AF_print::setPrinterLister([]() -> AF_print::PrinterList { throw VbError(5, QStringLiteral("broken")); });
  AF_startPrint* form = AF_startPrint::showForm(&w);
  // Loading the form and checking the printer report different keys, so each failure can be traced
  // to its place.
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-frmAF-1")});
  host->shown.clear();
  form->cmdPrint->click();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-modAF-1")});
  EXPECT_TRUE(form->isVisible());

  // A page message that cannot be shown ends the graph printing.
  struct FailingHost : msgbox::ScriptedHost {
    int show(const QString& prompt, int style, const QString& title) override {
      if (prompt.endsWith(QStringLiteral("ページ目を印刷します"))) throw VbError(5, QStringLiteral("broken"));
      return ScriptedHost::show(prompt, style, title);
    }
  } failing;
  msgbox::setHost(&failing);
  AF_print::printGraph(w, {kPdf, stem});
  // The failing host is a local, so the fixture's host is put back before it goes out of scope;
  // its prompts stay readable for the check below.
  msgbox::setHost(&host.get());
  EXPECT_EQ(failing.prompts(), QStringList{QStringLiteral("Error-modAF-2")});
  // The failure on the first page's message stops printing before any page is built.
  EXPECT_TRUE(pages.empty());
}

#include "ui/AF_print.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <algorithm>

#include "app/PdfPages.h"
#include "app/clsPointer.h"
#include "platform/Cp932.h"
#include "platform/ErrorTrap.h"
#include "platform/GridWidget.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"
#include "ui/AA_main.h"
#include "ui/AD_drawGraph.h"
#include "ui/AF_startPrint.h"
#include "ui/BA_drawBacyu.h"
#include "ui/Paint.h"
#include "ui/PictureWidget.h"

namespace AF_print {

using namespace ZA_public;

namespace {

bool trapOn() { return !kanriMode; }

// Sixteen graphs to a page, four across and four down, under the title line.
using PdfPages::kGraphsPerPage;
constexpr int kCellsAcross = 4;
constexpr float kCellWidth = 3800;
constexpr float kCellHeight = 2700;
constexpr float kGridTop = 200;
// The table shrinks more in height than in width.
constexpr double kTableScaleX = 0.75;
constexpr double kTableScaleY = 0.7;
constexpr float kTitleSize = 5;

const QString kCannotPrint = QStringLiteral("印刷できません");
const QString kGraphTab = QStringLiteral("グラフ表示");
const QString kTableTab = QStringLiteral("馬柱（印刷イメージ）");

PrinterLister& lister() {
  static PrinterLister l;
  return l;
}

PageObserver& observer() {
  static PageObserver o;
  return o;
}

PrinterList platformPrinters() {
  if (lister()) return lister()();
  return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

std::optional<QString>& chosenPrinter() {
  static std::optional<QString> name;
  return name;
}

// A text of the page at (x, y), its top left corner there.
ui::DrawItem pageText(float x, float y, const QString& text, float size) {
  ui::DrawItem item;
  item.kind = ui::DrawItem::Kind::Text;
  item.x1 = x;
  item.y1 = y;
  item.text = text;
  item.color = Qt::black;
  item.fontName = QStringLiteral("ＭＳ Ｐゴシック");
  item.fontSize = size;
  return item;
}

// Puts the window's graph picture back however the drawing of a cell ends.
class CellSurface {
 public:
  explicit CellSurface(ui::Picture& cell) : previous_(AD_drawGraph::surfaces().picture1) {
    AD_drawGraph::surfaces().picture1 = &cell;
  }
  ~CellSurface() { AD_drawGraph::surfaces().picture1 = previous_; }
  CellSurface(const CellSurface&) = delete;
  CellSurface& operator=(const CellSurface&) = delete;

 private:
  ui::Picture* previous_;
};

void setUpDevice(QPagedPaintDevice& device, QPageLayout::Orientation orientation) {
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageOrientation(orientation);
}

// Renders on a device whose painter is open; a page that fails in between is
// not finished: `abandon` throws the device's work away.
template <class Abandon>
void renderOn(QPagedPaintDevice& device, double dotsPerInch, const Page& page, const QString& what, Abandon&& abandon) {
  QPainter painter;
  if (!painter.begin(&device)) vberr::raise(vberr::kPathNotFound, what + QStringLiteral(" に印刷できません。"));
  try {
    renderPage(painter, page, dotsPerInch);
  } catch (...) {
    abandon(painter);
    throw;
  }
  painter.end();
}

void printToPdf(const Page& page, const QString& path) {
  QPdfWriter writer(path);
  writer.setCreator(QStringLiteral("Veltrano"));
  writer.setTitle(QFileInfo(path).completeBaseName());
  setUpDevice(writer, page.orientation);
  // Positions count from the paper's corner, as on a printer's printable area.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  renderOn(writer, writer.resolution(), page, path, [&](QPainter& painter) {
    painter.end();
    QFile::remove(path);
  });
}

void printToPrinter(const Page& page, const QString& name) {
  QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
  setUpDevice(printer, page.orientation);
  renderOn(printer, printer.resolution(), page, name, [&](QPainter&) { printer.abort(); });
}

// One print job: the page on the job's printer, or into its own PDF file.
void output(const Page& page, const Job& job, int pageNumber) {
  if (observer()) observer()(page);
  if (job.printer == pdfTarget())
    printToPdf(page, PdfPages::fileName(job.pdfStem, pageNumber));
  else
    printToPrinter(page, job.printer);
}

// The printer named in the form, or nothing: a name that matches no printer
// is reported once and nothing is printed. For the PDF target the user names
// the files first; a cancelled dialog prints nothing.
std::optional<Job> jobFor(const QString& printer) {
  if (!printerNames().contains(printer)) {
    msgbox::MsgBox(kCannotPrint, msgbox::vbOKOnly);
    return std::nullopt;
  }
  Job job{printer, QString()};
  if (printer != pdfTarget()) return job;
  msgbox::FileRequest request;
  request.title = QStringLiteral("PDFの出力");
  request.fileName = vb::Format(raceDate.isNull() ? QDate(1899, 12, 30) : raceDate, u"yymmdd") +
                     QString::number(raceNum) + QLatin1Char('_');
  request.filter = QStringLiteral("PDFファイル (*.pdf)");
  // The pages are files of their own; each replaces one of its name.
  request.overwriteWithoutAsking = true;
  const QString chosen = msgbox::host().saveFileName(request);
  if (chosen.isEmpty()) return std::nullopt;
  job.pdfStem = PdfPages::stemOf(chosen);
  return job;
}

// --- CSV ----------------------------------------------------------------------------

const QString kCrLf = QStringLiteral("\r\n");
const QString kCsvHeader = QStringLiteral("枠番,馬番,馬名");

// A field holding a comma, a quote or a line break is quoted, its quotes
// doubled; any other field stands as it is.
QString csvField(const QString& text) {
  static const QString special = QStringLiteral(",\"\r\n");
  if (std::none_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); })) return text;
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One line per named horse: bracket, number, name, then the non-zero indices
// of its earlier runs, newest first, as whole numbers.
QString horseLines(const PerRun<float>& index) {
  QString text;
  for (umaIdx = 1; umaIdx <= umaCount; ++umaIdx) {
    if (umaBamei(umaIdx).isEmpty()) continue;
    QStringList fields{QString::number(zenWakuban(umaIdx, 0)), QString::number(umaIdx), csvField(umaBamei(umaIdx))};
    for (int r = 1; r <= maxRunCount; ++r)
      if (index(umaIdx, r) != 0) fields << QString::number(vb::CLng(index(umaIdx, r)));
    text += fields.join(QLatin1Char(',')) + kCrLf;
  }
  return text;
}

// Writes the whole file at once: a failed write leaves an existing file as
// it was. The reason of a failure goes to `reason`.
bool writeFile(const QString& path, const QByteArray& bytes, QString& reason) {
  QSaveFile file(path);
  // A file in a folder that takes no new files can still be written over.
  file.setDirectWriteFallback(true);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
  reason = file.errorString();
  return false;
}

}  // namespace

// --- Printers -----------------------------------------------------------------------

QString pdfTarget() { return QStringLiteral("PDFファイルに出力"); }

PrinterLister setPrinterLister(PrinterLister l) {
  PrinterLister previous = std::move(lister());
  lister() = std::move(l);
  return previous;
}

QStringList printerNames() {
  QStringList names = platformPrinters().names;
  names << pdfTarget();
  return names;
}

QString currentPrinter() {
  if (chosenPrinter()) return *chosenPrinter();
  const QString platformDefault = platformPrinters().defaultName;
  return platformDefault.isEmpty() ? pdfTarget() : platformDefault;
}

void setCurrentPrinter(const QString& name) {
  if (name.isEmpty())
    chosenPrinter().reset();
  else
    chosenPrinter() = name;
}

// --- Pages ------------------------------------------------------------------------------

PageObserver setPageObserver(PageObserver o) {
  PageObserver previous = std::move(observer());
  observer() = std::move(o);
  return previous;
}

void renderPage(QPainter& painter, const Page& page, double dotsPerInch) {
  painter.save();
  const double scale = dotsPerInch / 1440.0;
  painter.scale(scale, scale);
  for (const PlacedPicture& placed : page.pictures) {
    const ui::Picture& picture = placed.picture;
    if (picture.ScaleWidth() <= 0 || picture.ScaleHeight() <= 0) continue;
    painter.save();
    painter.translate(placed.place.topLeft());
    painter.scale(placed.place.width() / picture.ScaleWidth(), placed.place.height() / picture.ScaleHeight());
    painter.setClipRect(QRectF(0, 0, picture.ScaleWidth(), picture.ScaleHeight()));
    ui::paintPicture(painter, picture);
    painter.restore();
  }
  if (page.grid && page.grid->grid) {
    painter.save();
    painter.translate(page.grid->at);
    painter.scale(page.grid->scaleX, page.grid->scaleY);
    controls::paintGrid(painter, *page.grid->grid);
    painter.restore();
  }
  for (const ui::DrawItem& text : page.texts) ui::paintItem(painter, text);
  painter.restore();
}

void startPrint(AA_main& main, AF_startPrint& form) {
  errtrap::run(trapOn(), QStringLiteral("Error-modAF-1"), [&] {
    const QString caption = main.selectedTabCaption();
    if (caption != kGraphTab && caption != kTableTab) {
      msgbox::MsgBox(QStringLiteral("印刷可能なのは、馬柱とグラフのみです"), msgbox::vbOKOnly);
      return;
    }
    const std::optional<Job> job = jobFor(form.cmbPrinter->currentText());
    if (!job) return;
    if (caption == kGraphTab)
      printGraph(main, *job);
    else
      printBacyu(main, *job);
    form.hide();
  });
}

void printGraph(AA_main& main, const Job& job) {
  errtrap::run(trapOn(), QStringLiteral("Error-modAF-2"), [&] {
    const int pages = PdfPages::graphPages(umaCount);
    for (int p = 1; p <= pages; ++p) {
      msgbox::MsgBox(QString::number(p) + QStringLiteral("ページ目を印刷します"), msgbox::vbOKOnly);
      printGraphPage(main, job, kGraphsPerPage * p - (kGraphsPerPage - 1), kGraphsPerPage * p);
    }
  });
}

void printGraphPage(AA_main& main, const Job& job, int first, int last) {
  // The cells are drawn off the screen, which keeps showing the selected
  // horse; a page that fails leaves that horse selected, not the counter of
  // the page's loop, which may stand past the last horse.
  const Long selected = umaIdx;
  const bool printed = errtrap::run(trapOn(), kCannotPrint, [&] {
    if (last > umaCount) last = umaCount;
    if (printerNames().contains(job.printer)) {
      setCurrentPrinter(job.printer);
      clsPointer busy;
      busy.SetBusyPointer(&main);
      const AD_drawGraph::Surfaces& surfaces = AD_drawGraph::surfaces();
      if (!surfaces.picture1) vberr::raise(vberr::kObjectMissing);
      const float width = surfaces.picture1->ScaleWidth();
      const float height = surfaces.picture1->ScaleHeight();
      if (width <= 0 || height <= 0) vberr::raise(vberr::kDivisionByZero);
      Page page;
      page.orientation = QPageLayout::Landscape;
      for (umaIdx = first; umaIdx <= last; ++umaIdx) {
        graphOffsetDays = 0;
        PlacedPicture cell;
        cell.picture.setSize(width, height);
        {
          CellSurface drawHere(cell.picture);
          AD_drawGraph::drawGraph();
        }
        const int k = umaIdx - first;
        const int row = k / kCellsAcross;
        const int column = k - kCellsAcross * row;
        cell.place = QRectF(column * kCellWidth, row * kCellHeight + kGridTop, kCellWidth, kCellHeight);
        page.pictures.push_back(std::move(cell));
      }
      // Whatever the graph drawing left on the legend's surface, scaled as
      // the graphs are.
      if (surfaces.picture2) {
        PlacedPicture legend;
        legend.picture = *surfaces.picture2;
        legend.picture.changed = nullptr;
        legend.place = QRectF(kCellsAcross * kCellWidth, kGridTop, legend.picture.ScaleWidth() * (kCellWidth / width),
                              legend.picture.ScaleHeight() * (kCellHeight / height));
        page.pictures.push_back(std::move(legend));
      }
      page.texts.push_back(
          pageText(0, 0, raceName + QLatin1Char(' ') + raceJyoken + QStringLiteral("  ") + raceCourse, kTitleSize));
      output(page, job, (first + kGraphsPerPage - 1) / kGraphsPerPage);
    }
    // The screen shows the first horse afterwards, printed or not.
    umaIdx = 1;
    graphOffsetDays = 0;
    main.drawGraph();
  });
  if (!printed) umaIdx = selected;
}

void printBacyu(AA_main& main, const Job& job) {
  errtrap::run(trapOn(), kCannotPrint, [&] {
    controls::GridModel& grid = main.MSFlexGrid3->model();
    if (!main.MSFlexGrid3->isVisible()) BA_drawBacyu::drawBacyu(grid);
    clsPointer busy;
    busy.SetBusyPointer(&main);
    if (!printerNames().contains(job.printer)) return;
    setCurrentPrinter(job.printer);
    Page page;
    page.orientation = QPageLayout::Portrait;
    page.grid = PlacedGrid{&grid, QPointF(0, 500), kTableScaleX, kTableScaleY};
    page.texts.push_back(pageText(0, 250, main.lblRaceName->text(), kTitleSize));
    output(page, job, 1);
  });
}

// --- CSV ------------------------------------------------------------------------------

QString csvText() {
  QString text = kCsvHeader + kCrLf;
  text += horseLines(zenSisuu);
  text += QStringLiteral("上がり指数") + kCrLf;
  text += kCsvHeader + kCrLf;
  text += horseLines(zenAgariSisuu);
  return text;
}

QString csvDefaultName() {
  const QDate day = raceDate.isNull() ? QDate(1899, 12, 30) : raceDate;
  return vb::Format(day, u"yymmdd") + QString::number(raceNum) + QStringLiteral(".csv");
}

QString getCsvFileName(const QString& defaultName) {
  try {
    msgbox::FileRequest request;
    request.title = QStringLiteral("CSVの出力");
    request.fileName = defaultName;
    request.filter = QStringLiteral("CSVファイル (*.csv);;すべてのファイル (*.*)");
    // An existing file is replaced without a question.
    request.overwriteWithoutAsking = true;
    const QString path = msgbox::host().saveFileName(request);
    return path.isEmpty() ? QStringLiteral("error") : path;
  } catch (...) {
    return QStringLiteral("error");
  }
}

void writeCsv() {
  // Every error ends the export; only a file that could not be written is
  // worth a word, with the reason.
  try {
    const QString text = csvText();
    const QString path = getCsvFileName(csvDefaultName());
    if (path == QStringLiteral("error")) return;
    QString reason;
    if (!writeFile(path, cp932::encode(text), reason)) {
      msgbox::MsgBox(path + QStringLiteral("へ出力できませんでした。\n") + reason, msgbox::vbOKOnly);
      return;
    }
    msgbox::MsgBox(path + QStringLiteral("へ出力しました"), msgbox::vbOKOnly);
  } catch (...) {
  }
}

}  // namespace AF_print

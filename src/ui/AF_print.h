#pragma once
// Printing and the CSV export. Two views print: the speed-index graphs of all
// horses, sixteen to an A4 landscape page, and the past-performance table on
// one A4 portrait page. A page is put together as a list of the drawings and
// the grid the screen shows, placed in twips, and rendered on a printer the
// platform lists or on the PDF target, where every page is a file of its own.
// The CSV export writes the speed and last-3-furlong indices of every horse.

#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "ui/Picture.h"

class AA_main;
class AF_startPrint;
class QPainter;

namespace controls {
class GridModel;
}

namespace AF_print {

// --- Printers -----------------------------------------------------------------

// The entry of the printer list that writes PDF files.
QString pdfTarget();

// What the platform lists: the device names in its order and the default one.
struct PrinterList {
  QStringList names;
  QString defaultName;
};
using PrinterLister = std::function<PrinterList()>;
// Installs `lister` (tests show printers a machine does not have) and returns
// the one it replaces; an empty function puts the platform's list back.
PrinterLister setPrinterLister(PrinterLister lister);

// The names the printer form offers: the platform's printers, then the PDF
// target.
QStringList printerNames();
// The program's current printer: the platform's default until something is
// printed (the PDF target on a machine without printers), afterwards the
// printer printed on last.
QString currentPrinter();
void setCurrentPrinter(const QString& name);

// --- Pages ----------------------------------------------------------------------

// A drawing scaled into its place on the page.
struct PlacedPicture {
  ui::Picture picture;
  QRectF place;
};
// A grid painted whole from `at`, scaled.
struct PlacedGrid {
  const controls::GridModel* grid = nullptr;
  QPointF at;
  double scaleX = 1;
  double scaleY = 1;
};
// One printed page, in twips from the top left of the printable area.
struct Page {
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  std::vector<PlacedPicture> pictures;
  std::optional<PlacedGrid> grid;
  std::vector<ui::DrawItem> texts;
};

// Called with every page just before it is rendered; tests read the pages.
using PageObserver = std::function<void(const Page&)>;
PageObserver setPageObserver(PageObserver observer);

// Paints a page on a device of `dotsPerInch`.
void renderPage(QPainter& painter, const Page& page, double dotsPerInch);

// Where a printing goes: the printer's name and, for the PDF target, the stem
// of the files.
struct Job {
  QString printer;
  QString pdfStem;
};

// "印刷開始" of the printer form: prints what belongs to the selected tab of
// the main window, then hides the form.
void startPrint(AA_main& main, AF_startPrint& form);
// Every page of graphs, each after its message.
void printGraph(AA_main& main, const Job& job);
// One page with the graphs of horses first to last.
void printGraphPage(AA_main& main, const Job& job, int first, int last);
// The past-performance table.
void printBacyu(AA_main& main, const Job& job);

// --- CSV ------------------------------------------------------------------------

// The whole file as text: the speed indices, then the last-3-furlong indices.
// The horse loops count with umaIdx.
QString csvText();
// The race day "yymmdd", the race number and ".csv".
QString csvDefaultName();
// The path the user chose, or "error" when the dialog was cancelled.
QString getCsvFileName(const QString& defaultName);
// Builds the text, asks for the file, writes it and says where.
void writeCsv();

}  // namespace AF_print

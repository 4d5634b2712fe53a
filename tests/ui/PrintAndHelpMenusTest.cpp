// The menus and toolbar buttons of printing, the CSV export, the track-file
// installer and the help forms reach their forms and files in the running
// program, with the routines it has.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>

#include "UiFixtures.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_version.h"
#include "ui/AF_print.h"
#include "ui/AF_startPrint.h"
#include "ui/CA_babaFile.h"
#include "ui/EA_hlpGraph.h"

using namespace ZA_public;

namespace {

// Tests that each print, CSV-export, track-file and help entry of the main window opens its form
// or writes its file when the default routines run, and that a failing routine is reported by the
// entry's own message. The fixture swaps the printer lister for one that lists no printer and
// clears the current printer, then restores the lister afterwards. It also closes any dialogs
// still on screen. `shown` finds a visible form of a given kind among all widgets, so a test can
// reach forms whatever their parent.
class PrintAndHelpMenus : public uitest::WindowTest {
 protected:
  PrintAndHelpMenus() {
    previous_ = AF_print::setPrinterLister([] { return AF_print::PrinterList{}; });
    AF_print::setCurrentPrinter(QString());
  }
  ~PrintAndHelpMenus() override {
    // Visible dialogs are closed and the deferred deletions are delivered, so no form from one
    // test is still found by `shown` in the next.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (visibleForm<QDialog>(w)) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AF_print::setPrinterLister(previous_);
  }
  template <class Form>
  static Form* visibleForm(QWidget* w) {
    auto* form = qobject_cast<Form*>(w);
    return form && form->isVisible() ? form : nullptr;
  }
  // The form of that kind on screen, wherever its owner is.
  template <class Form>
  static Form* shown() {
    for (QWidget* w : QApplication::allWidgets())
      if (Form* form = visibleForm<Form>(w)) return form;
    return nullptr;
  }

 private:
  AF_print::PrinterLister previous_;
};

}  // namespace

TEST_F(PrintAndHelpMenus, EachEntryAndButtonReachesItsFormOrFile) {
  // The second test replaces routines with throwing ones; resetting to the defaults here makes
  // this test independent of run order.
  ui::routines() = ui::defaultRoutines();
  AA_main& w = loadedWindow();
  for (QAction* a : {w.menu_print_garph, w.menu_print_CSV, w.menu_babaKousin, w.menu_help_graph, w.menu_system_version})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

  w.menu_print_garph->trigger();
  AF_startPrint* printForm = shown<AF_startPrint>();
  ASSERT_NE(printForm, nullptr);
  // Hiding rather than closing keeps the form alive, so the toolbar button is expected to show
  // that same instance again.
  printForm->hide();
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  w.buttonByKey(QStringLiteral("Print"))->trigger();
  EXPECT_EQ(shown<AF_startPrint>(), printForm);

  umaIdx = 3;
  const QString csv = folder.path(QStringLiteral("race.csv"));
  // The queued answer is what the save dialog returns, so the export writes to `csv` without user
  // input.
  host->fileAnswers.push_back(csv);
  w.menu_print_CSV->trigger();
  EXPECT_TRUE(QFile::exists(csv));
  EXPECT_EQ(host->prompts(), QStringList{csv + QStringLiteral("へ出力しました")});
  // The export's loops leave the selected horse where it was.
  EXPECT_EQ(umaIdx, 3);

  w.menu_babaKousin->trigger();
  CA_babaFile* installer = shown<CA_babaFile>();
  ASSERT_NE(installer, nullptr);
  installer->close();
  // Unlike the hidden print form, the closed installer is deleted here, so the button must open a
  // fresh one.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  w.buttonByKey(QStringLiteral("File"))->trigger();
  EXPECT_NE(shown<CA_babaFile>(), nullptr);

  w.menu_help_graph->trigger();
  EXPECT_NE(shown<EA_hlpGraph>(), nullptr);
  w.menu_system_version->trigger();
  EXPECT_NE(shown<AD_version>(), nullptr);
  // The help and version forms add no prompt; the only one is still the CSV export's message.
  EXPECT_EQ(host->prompts().size(), 1);
}

TEST_F(PrintAndHelpMenus, FailuresOfTheEntriesAreReportedByTheirMessages) {
  ui::Routines& r = ui::routines();
  auto fail = [] { throw VbError(5, QStringLiteral("broken")); };
  r.showPrintForm = fail;
  r.showBabaFile = fail;
  AA_main& w = window();
  // Prompts raised while the window was built are dropped, so only the two entries' error messages
  // are compared, in trigger order.
  host->shown.clear();
  w.menu_print_garph->trigger();
  w.menu_babaKousin->trigger();
  EXPECT_EQ(host->prompts(), QStringList({"Error-AA_main-16", "Error-AA_main-8"}));
}

#pragma once
// Views, forms and runs that other parts of the program bring to the main
// window: the analysis views, the comparison graph, the race picker and
// loader, the data update runs, the forms the toolbars and menus open. The
// window calls them by these names; one that has not been supplied does
// nothing, so the window works, with fewer views, without it. Tests put
// recorders in their place.

#include <QString>
#include <functional>

namespace ui {

struct Routines {
  // Builders of the views (and of their selectors) that the tabs switch to.
  std::function<void()> setGraphStressCombo;
  std::function<void()> setAnaCombo;
  std::function<void()> anaSisuuTekisei;
  std::function<void()> anaSisuuTekiseiUma;
  std::function<void()> setMochiTimeCombo;
  std::function<void()> anaMochiTime;
  std::function<void()> drawTaisen;
  std::function<void()> writeGridTekiseiYosou;
  // The comparison graph with one horse emphasised.
  std::function<void(int)> drawHikakuGraph;

  // Forms and runs of the toolbars, menus and buttons.
  std::function<void()> showRacePicker;
  // The web reader's race choice, from which a race is read from the web.
  std::function<void()> showYahooKaisai;
  // The meeting calendar.
  std::function<void()> showReadKaisai;
  std::function<void()> readData;
  std::function<void()> dbUpdate;
  std::function<void(const QString& mode, const QString& key)> dbPrompt;
  std::function<void()> jvLinkSettings;
  std::function<void()> showBabaFile;
  std::function<void()> showPrintForm;
  // The CSV export of the speed indices (it loops on the selected horse).
  std::function<void()> writeCsv;
  std::function<void()> showGraphHelp;
  std::function<void()> showVersion;
  std::function<void()> showParaSet;
  std::function<void()> showMakerTools;
  std::function<void()> showOptions;
  // The store made anew after the user's confirmations; false when it
  // could not be (it has said so itself).
  std::function<bool()> reinitialiseDataDB;
  // The maintenance run that follows the compaction.
  std::function<void()> showMaintenance;
  // Closes every window: the program ends.
  std::function<void()> endApp;
};

// The routines in use: at first those of defaultRoutines().
Routines& routines();
// Every routine this edition of the program has.
Routines defaultRoutines();

// Calls `f` when it has been supplied.
template <class F, class... Args>
void call(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

}  // namespace ui

// The main menu: its entries in order, what each one reaches in the running
// program, their error traps, and the database menu's own commands
// (initialisation, compaction) and the help.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "UiFixtures.h"
#include "app/ZA_option.h"
#include "app/ZB_shell.h"
#include "platform/Profile.h"
#include "race/frmYahooKaisai.h"
#include "store/Layout.h"
#include "store/frmDBMaintenance.h"
#include "support/FullDisk.h"
#include "support/TableFiles.h"
#include "ui/AG_saiteki.h"

namespace {

// The six tables compaction rebuilds, in the order its progress form reports them.
const QStringList kCompacted = {"RACE", "TOKU", "TOKU_RACE", "UMA", "UMA_RACE_A", "UMA_RACE_B"};

// Returns the file's inode, or 0 when stat fails. A changed inode shows the file was replaced by a
// new one rather than left alone or rewritten in place.
ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Collects visible top-level widgets of type W; hidden windows of that type are not counted.
template <class W>
QList<W*> openWindows() {
  QList<W*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<W*>(w); window && window->isVisible()) found << window;
  return found;
}

// Windows a test opened and left: closed and gone before the next test.
void closeWindows() {
  // Every top-level widget except the main window is closed.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!qobject_cast<AA_main*>(w)) w->close();
  // Processing DeferredDelete events now destroys windows that scheduled their own deletion,
  // instead of leaving it to a later pass of the event loop.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An entry of the menu bar (or a button of the window) and how to make its
// handler fail.
struct Entry {
  // The name labels the SCOPED_TRACE output of each run.
  const char* name;
  std::function<void(AA_main&)> trigger;
  const char* trap;  // nullptr: the handler has no trap
  // breakIt swaps one routine, or the URL opener, for one that throws, so the trigger reaches the
  // handler's trap.
  std::function<void(ui::Routines&)> breakIt;
};

// Error number 5 with the description "broken"; maker mode shows that description itself.
void fail() { throw VbError(5, QStringLiteral("broken")); }

std::vector<Entry> entries() {
  // menu() turns a member pointer to an action into a trigger that fires that action on the given
  // window.
  auto menu = [](QAction* AA_main::*action) { return [action](AA_main& w) { (w.*action)->trigger(); }; };
  // reinitialiseDataDB returns bool, hence the comma expression. The help entry has no routine
  // here, so its breakIt replaces the global URL opener instead.
  return {
      {"cmdReadCyoku", [](AA_main& w) { w.cmdReadCyoku->click(); }, "Error-AA_main-1",
       [](ui::Routines& r) { r.readData = fail; }},
      {"commAuto", [](AA_main& w) { w.commAuto->click(); }, "Error-AA_main-2",
       [](ui::Routines& r) { r.showMakerTools = fail; }},
      {"menu_webRace", menu(&AA_main::menu_webRace), "Error-AA_main-28",
       [](ui::Routines& r) { r.showYahooKaisai = fail; }},
      {"menu_babaKousin", menu(&AA_main::menu_babaKousin), "Error-AA_main-8",
       [](ui::Routines& r) { r.showBabaFile = fail; }},
      {"menu_db_ini", menu(&AA_main::menu_db_ini), "Error-AA_main-9",
       [](ui::Routines& r) { r.reinitialiseDataDB = [] { return fail(), false; }; }},
      {"menu_DB_JVLink", menu(&AA_main::menu_DB_JVLink), "Error-AA_main-10",
       [](ui::Routines& r) { r.jvLinkSettings = fail; }},
      {"menu_DB_sokuhou", menu(&AA_main::menu_DB_sokuhou), "Error-AA_main-11",
       [](ui::Routines& r) { r.dbPrompt = [](const QString&, const QString&) { fail(); }; }},
      {"menu_help_graph", menu(&AA_main::menu_help_graph), "Error-AA_main-13",
       [](ui::Routines& r) { r.showGraphHelp = fail; }},
      {"menu_help_hepl", menu(&AA_main::menu_help_hepl), "Error-AA_main-14",
       [](ui::Routines&) { ZB_function::setUrlOpener([](const QUrl&) { fail(); }); }},
      {"menu_print_CSV", menu(&AA_main::menu_print_CSV), "Error-AA_main-15",
       [](ui::Routines& r) { r.writeCsv = fail; }},
      {"menu_print_garph", menu(&AA_main::menu_print_garph), "Error-AA_main-16",
       [](ui::Routines& r) { r.showPrintForm = fail; }},
      {"menu_system_end", menu(&AA_main::menu_system_end), "Error-AA_main-17",
       [](ui::Routines& r) { r.endApp = fail; }},
      {"menu_system_option", menu(&AA_main::menu_system_option), "Error-AA_main-18",
       [](ui::Routines& r) { r.showOptions = fail; }},
      {"menu_system_version", menu(&AA_main::menu_system_version), "Error-AA_main-19",
       [](ui::Routines& r) { r.showVersion = fail; }},
  };
}

class Menu : public uitest::WindowTest {
 protected:
  // Each test starts from the default routines and a track file, with the URL opener recording
  // into opened instead of opening anything.
  Menu() {
    ui::routines() = ui::defaultRoutines();
    writeTrackFile(7);
    ZB_function::setUrlOpener([this](const QUrl& url) { opened << url.toString(); });
    // The help page is copied in from the build tree, so the help entry finds its topic unless a
    // test removes it.
    QDir().mkpath(folder.path("help"));
    QFile::copy(QStringLiteral(VELTRANO_BINARY_DIR "/bin/help/1-1gaiyo.html"), folder.path("help/1-1gaiyo.html"));
  }
  ~Menu() override {
    // Windows left open are closed, the opener hook is cleared and maker mode is switched off for
    // the next test.
    closeWindows();
    ZB_function::setUrlOpener(nullptr);
    ZA_public::kanriMode = false;
  }

  QStringList opened;
};

}  // namespace

// Each top-level entry becomes one line: its text, then each sub-entry's text after " / ".
TEST_F(Menu, TheMenuBarInDisplayOrder) {
  AA_main& w = window();
  QStringList bar;
  for (QAction* top : w.menuBar()->actions()) {
    QString line = top->text();
    if (QMenu* sub = top->menu())
      for (QAction* a : sub->actions()) line += " / " + a->text();
    bar << line;
  }
  // The meeting calendar's entry leads the file menu: nothing else opens it.
  EXPECT_EQ(
      bar, QStringList({"ファイル(&F) / 開催カレンダー(&K) / Web出馬表読込み(&W) / 印刷 / CSV出力 / Kirabaneの「終了」",
                        "データベース(&D) / JRA-VAN DataLab.読込 / 速報データの読込み / データベースの最適化 / "
                        "JVLink設定 / 初期化",
                        "馬場情報ファイル更新(&S)", "オプション設定(&O)",
                        "ヘルプ(&H) / ヘルプ / ヘルプ―グラフの見方 / バージョン情報 / サポートホームページを開く"}));
  // Every action must be enabled; a disabled one is named in the failure message.
  for (QAction* a : {w.menu_kaisai, w.menu_webRace, w.menu_print_garph, w.menu_print_CSV, w.menu_system_end, w.menu_VAN,
                     w.menu_DB_sokuhou, w.menu_DB_saiteki, w.menu_DB_JVLink, w.menu_db_ini, w.menu_babaKousin,
                     w.menu_system_option, w.menu_help_hepl, w.menu_help_graph, w.menu_system_version, w.menu_help_HP})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  EXPECT_EQ(w.cmdReadCyoku->text(), "←開催直接指定読込み");
  // Without kanri.id, the maker button keeps its text Command1 and stays hidden.
  EXPECT_EQ(w.commAuto->text(), "Command1");
  EXPECT_FALSE(w.commAuto->isVisible());
}

// What each entry reaches in the running program, with every routine of
// this edition in place.
TEST_F(Menu, EveryEntryReachesItsFormOrRoutine) {
  // Each case pairs a trigger with a check that sees the window, the scripted host and the opened
  // URLs.
  const struct {
    const char* name;
    std::function<void(AA_main&)> trigger;
    std::function<void(AA_main&, msgbox::ScriptedHost& box, const QStringList& opened)> check;
  } reaches[] = {
      {"JRA-VAN DataLab.読込", [](AA_main& w) { w.menu_VAN->trigger(); },
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) {
         // Without JV-Link installed, the DataLab entry stops at this message.
         EXPECT_EQ(box.prompts(), QStringList({"JV-Linkがインストールされていません。"}));
       }},
      {"速報データの読込み", [](AA_main& w) { w.menu_DB_sokuhou->trigger(); },
       // The check fails without a data folder; the race is read again all the same.
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) {
         EXPECT_EQ(box.prompts(), QStringList({"JV-Linkがインストールされていません。", "場を選択してください"}));
       }},
      {"データベースの最適化", [](AA_main& w) { w.menu_DB_saiteki->trigger(); },
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) {
         // The maintenance window opens without a message, with no parent and modeless. The
         // meeting choice below differs: its parent is the main window.
         EXPECT_TRUE(box.shown.empty());
         const auto maintenance = openWindows<frmDBMaintenance>();
         ASSERT_EQ(maintenance.size(), 1);
         EXPECT_EQ(maintenance[0]->parentWidget(), nullptr);
         EXPECT_FALSE(maintenance[0]->isModal());
       }},
      {"JVLink設定", [](AA_main& w) { w.menu_DB_JVLink->trigger(); },
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) { EXPECT_EQ(box.dialogTitles.size(), 1); }},
      {"初期化", [](AA_main& w) { w.menu_db_ini->trigger(); },
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) {
         // Only the first question appears, because the Cancel answer stops initialisation there.
         EXPECT_EQ(box.prompts(), QStringList({"過去データが全て消去されます、よろしいですか？"}));
       }},
      {"Web出馬表読込み(&W)", [](AA_main& w) { w.menu_webRace->trigger(); },
       [](AA_main& w, msgbox::ScriptedHost& box, const QStringList&) {
         EXPECT_TRUE(box.shown.empty());
         const auto choice = openWindows<frmYahooKaisai>();
         ASSERT_EQ(choice.size(), 1);
         EXPECT_EQ(choice[0]->parentWidget(), &w);
         EXPECT_FALSE(choice[0]->isModal());
       }},
      {"オプション設定(&O)", [](AA_main& w) { w.menu_system_option->trigger(); },
       [](AA_main&, msgbox::ScriptedHost&, const QStringList&) {
         const auto options = openWindows<ZA_option>();
         ASSERT_EQ(options.size(), 1);
         EXPECT_EQ(options[0]->parentWidget(), nullptr);
         EXPECT_FALSE(options[0]->isModal());
       }},
      {"ヘルプ", [](AA_main& w) { w.menu_help_hepl->trigger(); },
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) {
         // Help opens exactly one file URL, ending with the copied page's path.
         ASSERT_EQ(opened.size(), 1);
         EXPECT_TRUE(opened[0].startsWith("file://"));
         EXPECT_TRUE(opened[0].endsWith("/help/1-1gaiyo.html"));
       }},
      {"サポートホームページを開く", [](AA_main& w) { w.menu_help_HP->trigger(); },
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) {
         EXPECT_EQ(opened, QStringList({"https://veltrano.example.com/graph"}));
       }},
      {"←開催直接指定読込み", [](AA_main& w) { w.cmdReadCyoku->click(); },
       [](AA_main&, msgbox::ScriptedHost& box, const QStringList& opened) {
         // Direct reading stops at its message because no course is selected.
         EXPECT_EQ(box.prompts(), QStringList({"場を選択してください"}));
       }},
      {"Kirabaneの「終了」", [](AA_main& w) { w.menu_system_end->trigger(); },
       [](AA_main& w, msgbox::ScriptedHost&, const QStringList&) { EXPECT_FALSE(w.isVisible()); }},
  };
  // Exit is the last case; any case placed after it would run against a hidden window.
  AA_main& w = window();
  // Each case starts from a cleared host that answers every question Cancel and every file dialog
  // with an empty path. closeWindows afterwards keeps openWindows counting only the current case's
  // windows.
  for (const auto& r : reaches) {
    SCOPED_TRACE(r.name);
    host->shown.clear();
    host->dialogTitles.clear();
    host->answers = {msgbox::vbCancel};
    host->fileAnswers = {QString()};
    opened.clear();
    r.trigger(w);
    r.check(w, host.get(), opened);
    closeWindows();
  }
}

// Each entry runs twice, outside and inside maker mode. Each run uses fresh default routines in
// which only that entry's routine is broken.
TEST_F(Menu, OutsideMakerModeEachHandlerReportsItsFailureByItsTrap) {
  for (const bool maker : {false, true}) {
    for (const Entry& e : entries()) {
      SCOPED_TRACE(std::string(e.name) + (maker ? " maker mode" : ""));
      ui::routines() = ui::defaultRoutines();
      e.breakIt(ui::routines());
      AA_main& w = window();
      // kanriMode is set after window() returns, just before the trigger.
      ZA_public::kanriMode = maker;
      host->shown.clear();
      // Two OK answers let the initialisation entry pass both questions and reach its broken
      // routine.
      host->answers = {msgbox::vbOK, msgbox::vbOK};  // the initialisation's two questions
      e.trigger(w);
      // Every handler must show something. Outside maker mode the last message is the trap's name,
      // for example "Error-AA_main-9" for initialisation.
      ASSERT_FALSE(host->shown.empty());
      // In maker mode the error reaches the event's last stop, which shows
      // its description.
      EXPECT_EQ(host->prompts().last(), maker ? QStringLiteral("broken") : QString::fromUtf8(e.trap));
      // The help entry's breakIt replaced the global opener, so the recording opener is put back
      // after each entry.
      ZB_function::setUrlOpener([this](const QUrl& url) { opened << url.toString(); });
    }
  }
}

TEST_F(Menu, InitialisationAsksTwiceThenMakesTheStoreAnew) {
  AA_main& w = window();
  uitest::buildRace();
  uitest::finishLoad();
  // The title is saved to show that initialisation leaves the shown race in place.
  const QString title = w.lblRaceName->text();
  // An empty dataDB and no data.mdb; a meeting table with rows.
  for (const QString& name : QDir(store::dataDBFolder()).entryList(QDir::Files))
    QFile::remove(store::dataDBFolder() + name);
  // The data folder is emptied and the link database removed, so any of those files present later
  // was made by initialisation.
  QFile::remove(store::linkDatabasePath());
  {
    db::Connection kaisai;
    // A Kaisai.mdb with two meeting rows lets the test see initialisation empty that table.
    kaisai.open(folder.path("Kaisai.mdb"), QString(), db::OpenMode::CreateNew);
    kaisai.execute("CREATE TABLE KAISAI (Year CHAR(4), MonthDay CHAR(4))");
    kaisai.execute("INSERT INTO KAISAI VALUES ('2024', '0602'), ('2024', '0609')");
  }
  auto kaisaiRows = [&] {
    db::Connection kaisai;
    kaisai.open(folder.path("Kaisai.mdb"));
    return kaisai.scalar("SELECT COUNT(*) FROM KAISAI").toInt();
  };
  auto iniLastTime = [&] {
    QString value;
    // Reads Van/LastTime from Moskel.ini, giving "(none)" when the key is absent.
    profile::getString("Van", "LastTime", "(none)", value, 256, folder.path("Moskel.ini"));
    return value;
  };
  // A later last-read time is stored first, so its reset can be seen.
  AE_iniPara::writeLastTime(QStringLiteral("20240601120000"));

  // Cancel at either question touches nothing.
  for (const QList<int>& answers : {QList<int>{msgbox::vbCancel}, QList<int>{msgbox::vbOK, msgbox::vbCancel}}) {
    // Cancel at the first question shows one message; OK then Cancel shows two. In both cases the
    // folder stays empty, KAISAI keeps its two rows and LastTime is unchanged.
    host->shown.clear();
    host->answers.assign(answers.begin(), answers.end());
    w.menu_db_ini->trigger();
    EXPECT_EQ(host->shown.size(), size_t(answers.size()));
    EXPECT_TRUE(QDir(store::dataDBFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(kaisaiRows(), 2);
    EXPECT_EQ(iniLastTime(), "20240601120000");
  }

  host->shown.clear();
  // With both answers OK come two OKCancel questions, then the confirmation.
  host->answers = {msgbox::vbOK, msgbox::vbOK};
  w.menu_db_ini->trigger();
  EXPECT_EQ(host->prompts(), QStringList({"過去データが全て消去されます、よろしいですか？", "本当によろしいですか？",
                                          "JRA-VAV読み込みデータベースを初期化しました"}));
  EXPECT_EQ(host->shown[0].style, msgbox::vbOKCancel);
  EXPECT_EQ(host->shown[1].style, msgbox::vbOKCancel);
  // Initialisation empties KAISAI and makes every table file in creationList() plus the link
  // database. It also resets LastTime to 20030401000000, both in memory and in Moskel.ini.
  EXPECT_EQ(kaisaiRows(), 0);
  for (const QString& entry : store::creationList()) EXPECT_TRUE(QFileInfo::exists(store::tableFilePath(entry)));
  EXPECT_TRUE(QFileInfo::exists(store::linkDatabasePath()));
  EXPECT_EQ(AE_iniPara::lastTime, "20030401000000");
  EXPECT_EQ(iniLastTime(), "20030401000000");
  // The window's race stays shown.
  EXPECT_EQ(w.lblRaceName->text(), title);

  // A store that could not be made has said so itself: no closing message.
  ui::routines().reinitialiseDataDB = [] { return false; };
  host->shown.clear();
  host->answers = {msgbox::vbOK, msgbox::vbOK};
  w.menu_db_ini->trigger();
  // When the routine returns false, only the two questions appear, with no closing confirmation.
  EXPECT_EQ(host->shown.size(), 2u);
}

TEST_F(Menu, CompactionRebuildsSixTablesUnderItsProgressFormThenOpensTheMaintenance) {
  AA_main& w = window();
  int maintenance = 0;
  // showMaintenance is counted rather than shown; a full success opens maintenance once.
  ui::routines().showMaintenance = [&] { ++maintenance; };
  QHash<QString, QStringList> rows;
  QHash<QString, ino_t> inodes;
  // Each table file is remade by tablefiles::make, and its rows and inode are recorded before
  // compaction.
  for (const QString& t : kCompacted) {
    QFile::remove(store::tableFilePath(t));
    rows[t] = tablefiles::rows(tablefiles::make(t, 7), t);
    inodes[t] = inodeOf(store::tableFilePath(t));
  }
  // UMA_RACE_A's shape is kept to check that compaction preserves the table's structure.
  const QString shapeBefore = tablefiles::shape(store::tableFilePath("UMA_RACE_A"), "UMA_RACE_A");
  {
    // A leftover RACE_bak.mdb sits where RACE's backup name falls. Compaction must still succeed
    // and leave no *_bak.mdb behind.
    QFile leftOver(store::dataDBFolder() + "RACE_bak.mdb");
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("left over");
  }
  // With slices of two rows, each table is copied in several steps and the window handles events
  // between them. That lets the zero-interval timer below run during compaction.
  w.compactionSliceRows = 2;

  // What the progress form shows while the window answers between slices.
  QStringList seen;
  QTimer watch;
  // Each tick reads every open progress form and records a line only when it differs from the last
  // one, so each table appears once, for example "RACEを最適化中…1/6".
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (AG_saiteki* f : openWindows<AG_saiteki>()) {
      const QString line = f->Label1->text() + QString::number(f->ProgressBar1->value()) + "/" +
                           QString::number(f->ProgressBar1->maximum());
      if (seen.isEmpty() || seen.last() != line) seen << line;
      // The progress form belongs to the main window and carries the compaction title.
      EXPECT_EQ(f->parentWidget(), &w);
      EXPECT_EQ(f->windowTitle(), "データベースの最適化");
    }
  });
  watch.start(0);
  w.menu_DB_saiteki->trigger();
  watch.stop();

  EXPECT_EQ(seen, QStringList({"RACEを最適化中…1/6", "TOKUを最適化中…2/6", "TOKU_RACEを最適化中…3/6",
                               "UMAを最適化中…4/6", "UMA_RACE_Aを最適化中…5/6", "UMA_RACE_Bを最適化中…6/6"}));
  // No progress form remains once compaction ends.
  EXPECT_TRUE(openWindows<AG_saiteki>().isEmpty());
  // A freshly made form shows the generic label, so each per-table label came from compaction.
  EXPECT_EQ(AG_saiteki(&w).Label1->text(), "DBを最適化中・・・");
  for (const QString& t : kCompacted) {
    SCOPED_TRACE(t.toStdString());
    EXPECT_EQ(tablefiles::rows(store::tableFilePath(t), t), rows[t]);
    // Every table keeps its rows but has a new inode: it was rebuilt into a new file that took the
    // old one's place.
    EXPECT_NE(inodeOf(store::tableFilePath(t)), inodes[t]);
  }
  EXPECT_EQ(tablefiles::shape(store::tableFilePath("UMA_RACE_A"), "UMA_RACE_A"), shapeBefore);
  // Backups, including the leftover one and any file matching *_bak.mdb*, are all gone. Success
  // shows no message and opens maintenance exactly once.
  EXPECT_TRUE(QDir(store::dataDBFolder()).entryList({"*_bak.mdb*"}, QDir::Files).isEmpty());
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(maintenance, 1);
}

TEST_F(Menu, ACompactionThatCannotReplaceAFileNamesItAndOpensNoMaintenance) {
  AA_main& w = window();
  int maintenance = 0;
  ui::routines().showMaintenance = [&] { ++maintenance; };
  const QString toku = store::tableFilePath("TOKU");
  const QByteArray before = tablefiles::bytes(toku);
  const ino_t race = inodeOf(store::tableFilePath("RACE"));
  // UMA is removed so that it fails too, giving two failures, while RACE compacts normally.
  QFile::remove(store::tableFilePath("UMA"));
  {
    db::Connection holder;
    // The open connection holds TOKU's file for the whole compaction; the braces close it
    // afterwards.
    holder.open(toku);
    w.menu_DB_saiteki->trigger();
  }
  // A single message names both failures: TOKU as in use and UMA with its own reason. RACE is not
  // named.
  ASSERT_EQ(host->shown.size(), 1u);
  EXPECT_TRUE(host->shown[0].prompt.contains("TOKU（ファイルが使用中です）"));
  EXPECT_TRUE(host->shown[0].prompt.contains("\nUMA（"));
  EXPECT_FALSE(host->shown[0].prompt.contains("\nRACE（"));
  // TOKU's bytes are unchanged while RACE got a new file. With any failure, maintenance is not
  // opened and no backup is left.
  EXPECT_EQ(tablefiles::bytes(toku), before);
  EXPECT_NE(inodeOf(store::tableFilePath("RACE")), race);
  EXPECT_EQ(maintenance, 0);
  EXPECT_TRUE(QDir(store::dataDBFolder()).entryList({"*_bak.mdb*"}, QDir::Files).isEmpty());
}

TEST_F(Menu, ACompactionThatMeetsAFullDiskNamesTheDiskNotInSQLitesWords) {
  AA_main& w = window();
  int maintenance = 0;
  ui::routines().showMaintenance = [&] { ++maintenance; };
  const QString uma = store::tableFilePath("UMA");
  const QByteArray before = tablefiles::bytes(uma);
  {
    // The FullDisk object targets UMA's backup path and lives only for the duration of this
    // compaction.
    const FullDisk disk(store::dataDBFolder() + "UMA_bak.mdb");
    w.menu_DB_saiteki->trigger();
  }
  // The message names UMA with fullDiskWords() for the data folder and title. It says the original
  // file is still usable and that maintenance was not run.
  EXPECT_EQ(host->prompts(),
            QStringList{"次のテーブルを最適化できませんでした。元のファイルはそのまま使えます。\n\nUMA（" +
                        fullDiskWords(store::dataDBFolder(), "データベースの最適化") +
                        "）\n\nデータベースのメンテナンスは行いませんでした。"});
  // UMA is untouched, maintenance is not opened and no backup is left.
  EXPECT_EQ(tablefiles::bytes(uma), before);
  EXPECT_EQ(maintenance, 0);
  EXPECT_TRUE(QDir(store::dataDBFolder()).entryList({"*_bak.mdb*"}, QDir::Files).isEmpty());
}

TEST_F(Menu, HelpOpensItsTopicOnlyWhenThePageIsThere) {
  AA_main& w = window();
  w.menu_help_hepl->trigger();
  // The opened URL is the file URL of the copied page, and no message appears.
  EXPECT_EQ(opened, QStringList({QUrl::fromLocalFile(folder.path("help/1-1gaiyo.html")).toString()}));
  EXPECT_TRUE(host->shown.empty());
  QFile::remove(folder.path("help/1-1gaiyo.html"));
  opened.clear();
  // Once the page is removed, help opens nothing and reports the missing path instead.
  w.menu_help_hepl->trigger();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(host->prompts(), QStringList({"ヘルプファイルが見つかりません。\n" + folder.path("help/1-1gaiyo.html")}));
}

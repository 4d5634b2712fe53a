// The database menu's own commands, initialisation and compaction, and the
// help.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "app/clsPointer.h"
#include "platform/DiskFull.h"
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "store/Layout.h"
#include "store/TableRebuild.h"
#include "ui/AA_main.h"
#include "ui/AG_saiteki.h"
#include "ui/Routines.h"

namespace {

// The tables that grow most, in the order they are compacted.
const char16_t* const kCompactedTables[6] = {u"RACE", u"TOKU", u"TOKU_RACE", u"UMA", u"UMA_RACE_A", u"UMA_RACE_B"};

// Repaints and timers run between two slices of a copy, but no input: the
// main window does not answer until the compaction is done.
void letMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Why a table could not be compacted, in the user's words.
QString reasonOf(const store::RebuildResult& result) {
  if (result.end == store::RebuildResult::Ignored || result.end == store::RebuildResult::Aborted)
    return QStringLiteral("ファイルが使用中です");
  if (!result.error) return QString();
  // The copy is made beside the table files, in dataDB.
  if (diskfull::isFull(*result.error))
    return diskfull::text(store::dataDBFolder(), QStringLiteral("データベースの最適化"));
  return result.error->description();
}

}  // namespace

QString AA_main::helpTopicPath() { return ZB_function::getAppPath() + QStringLiteral("help/1-1gaiyo.html"); }

void AA_main::menu_db_ini_Click() {
  errtrap::run(!ZA_public::kanriMode, QStringLiteral("Error-AA_main-9"), [] {
    if (msgbox::MsgBox(QStringLiteral("過去データが全て消去されます、よろしいですか？"), msgbox::vbOKCancel) !=
        msgbox::vbOK)
      return;
    if (msgbox::MsgBox(QStringLiteral("本当によろしいですか？"), msgbox::vbOKCancel) != msgbox::vbOK) return;
    const ui::Routines& r = ui::routines();
    // A store that could not be made anew has been reported already.
    if (!r.reinitialiseDataDB || !r.reinitialiseDataDB()) return;
    msgbox::MsgBox(QStringLiteral("JRA-VAV読み込みデータベースを初期化しました"));
  });
}

void AA_main::menu_DB_saiteki_Click() {
  auto busy = std::make_unique<clsPointer>();
  busy->SetBusyPointer(this);
  AG_saiteki progress(this);
  progress.ProgressBar1->setRange(0, 6);
  progress.show();
  QStringList failures;
  for (int i = 0; i < 6; ++i) {
    const QString table = QString::fromUtf16(kCompactedTables[i]);
    progress.ProgressBar1->setValue(i + 1);
    progress.Label1->setText(table + QStringLiteral("を最適化中…"));
    progress.repaint();
    const QString work = store::dataDBFolder() + table + QStringLiteral("_bak.mdb");
    store::removeDatabaseFiles(work);
    store::RebuildCalls calls;
    calls.betweenSlices = letMessagesRun;
    const store::RebuildResult result =
        store::rebuildTableFile(store::tableFilePath(table), table, work, calls,
                                compactionSliceRows > 0 ? compactionSliceRows : store::kRebuildSliceRows);
    if (result.replaced()) continue;
    // The table's file stays as it was; the reason goes to the trace log.
    if (result.error) theApp().errLog(*result.error);
    failures << table + QStringLiteral("（") + reasonOf(result) + QStringLiteral("）");
  }
  busy.reset();
  progress.hide();
  if (!failures.isEmpty()) {
    msgbox::MsgBox(QStringLiteral("次のテーブルを最適化できませんでした。元のファイルはそのまま使えます。\n\n") +
                       failures.join(QLatin1Char('\n')) +
                       QStringLiteral("\n\nデータベースのメンテナンスは行いませんでした。"),
                   msgbox::vbExclamation, QStringLiteral("データベースの最適化"));
    return;
  }
  // The maintenance starts once the compaction's files are all closed.
  ui::call(ui::routines().showMaintenance);
}

void AA_main::menu_help_hepl_Click() {
  errtrap::run(!ZA_public::kanriMode, QStringLiteral("Error-AA_main-14"), [this] {
    const QString topic = helpTopicPath();
    if (!QFileInfo(topic).isFile()) {
      msgbox::MsgBox(QStringLiteral("ヘルプファイルが見つかりません。\n") + topic, msgbox::vbExclamation);
      return;
    }
    ZB_function::openURL(topic, this);
  });
}

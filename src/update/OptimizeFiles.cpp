/*
 * Compacts the database files of one kind when any of them has grown past a size threshold. If so,
 * it lets the host release its files and rebuilds each file into a work copy through
 * store::rebuildTableFile. Meanwhile it logs the stages, updates the status line and yields to the
 * host between slices and files. A failed or cancelled copy leaves the source in place. When the
 * source cannot be replaced, askWhenHeld lets the user abort the run, retry or ignore.
 */
#include "update/OptimizeFiles.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "store/Layout.h"
#include "store/Schema.h"

namespace update {

namespace {

// The table a file holds: the last of its tables, as the store keeps one per file.
QString tableOf(const QString& path) {
  db::Connection conn;
  conn.open(path);
  // The connection is closed on leaving, including when the check below raises.
  db::CloseOnExit closing(conn);
  const QStringList tables = conn.tableNames();
  // Raises kInvalidCall when the file has no tables or its last table is not in the schema.
  if (tables.isEmpty() || !store::schema(tables.last()))
    vberr::raise(vberr::kInvalidCall, QStringLiteral("表がありません: ") + path);
  return store::schema(tables.last())->name;
}

}  // namespace

FileCompaction::FileCompaction(Host host, std::int64_t threshold, int sliceRows)
    : host_(std::move(host)), threshold_(threshold), sliceRows_(sliceRows < 1 ? 1 : sliceRows) {}

QStringList FileCompaction::filesOf(const QString& kind) {
  // Unknown kinds give no files, so optimizeIfLarge logs that nothing is needed.
  if (kind == u"HC") return {QStringLiteral("subHANRO.mdb")};
  if (kind == u"RA") return {QStringLiteral("subRACE.mdb")};
  if (kind == u"SE") return {QStringLiteral("subUMA_RACE_A.mdb"), QStringLiteral("subUMA_RACE_B.mdb")};
  if (kind == u"UM") return {QStringLiteral("subUMA.mdb")};
  if (kind == u"O5") {
    QStringList files;
    // Ten files, numbered 0 to 9.
    for (int i = 0; i <= 9; ++i) files << QStringLiteral("subODDS_SANREN%1.mdb").arg(i);
    return files;
  }
  return {};
}

void FileCompaction::optimizeIfLarge(const QString& kind) {
  host_.log(QStringLiteral("最適化：確認"));
  const QStringList files = filesOf(kind);
  const QString folder = store::dataDBFolder();
  const bool needed = std::any_of(files.begin(), files.end(), [&](const QString& f) {
    const QFileInfo info(folder + f);
    // Missing files are skipped here. A size equal to the threshold does not count.
    return info.exists() && info.size() > threshold_;
  });
  if (!needed) {
    host_.log(QStringLiteral("最適化：不要"));
    return;
  }
  if (host_.releaseFiles) host_.releaseFiles();
  host_.log(QStringLiteral("最適化：ジョブループ開始"));
  host_.log(QStringLiteral("最適化：コネクションオブジェクト生成"));
  // Once any file is large, every file of the kind is rebuilt.
  for (const QString& f : files) {
    rebuild(f);
    host_.yield();
  }
  host_.log(QStringLiteral("最適化：全ジョブ終了"));
  host_.log(QStringLiteral("最適化：ジョブループ終了"));
  host_.log(QStringLiteral("最適化：終了"));
  host_.status(QStringLiteral("最適化終了"));
}

void FileCompaction::rebuild(const QString& file) {
  const QString source = store::dataDBFolder() + file;
  const QString work = store::compactionWorkPath(vb::Str(host_.timer()), file);
  host_.status(QStringLiteral("最適化中:") + source);
  host_.log(QStringLiteral("最適化：") + source);
  // Clears what an earlier run left at the work path.
  store::removeDatabaseFiles(work);
  store::RebuildResult result;
  bool completion = false;  // the end of the copy was logged
  // Makes sure the end of the copy is logged once per file, whether the copy ended or failed.
  auto logCompletion = [&] {
    host_.log(QStringLiteral("最適化：mAsyncCN_ExecuteComplete ") + source);
    completion = true;
  };
  try {
    const QString table = tableOf(source);
    store::RebuildCalls calls;
    calls.cancelled = host_.cancelled;
    calls.betweenSlices = host_.yield;
    calls.whenHeld = [this] { return askWhenHeld(); };
    calls.reached = [&](store::RebuildStage stage) {
      if (stage == store::RebuildStage::CopyEnded) logCompletion();
      if (stage == store::RebuildStage::IndexStarting) {
        host_.log(QStringLiteral("最適化：インデックス作成開始"));
        host_.status(QStringLiteral("インデックス作成中:") + work);
      }
    };
    result = store::rebuildTableFile(source, table, work, calls, sliceRows_);
  } catch (...) {
    const VbError e = vberr::current();
    result = {store::RebuildResult::StartFailed, db::DbError(e.number(), e.description())};
  }
  if (!completion) logCompletion();
  using End = store::RebuildResult::End;
  // These ends return before the index-end line; only a cancel goes without a message box.
  if (result.end == End::StartFailed || result.end == End::CopyFailed || result.end == End::Cancelled) {
    if (result.error) logError(host_.log, *result.error);
    // A copy the user cancelled ends its job without a message.
    if (result.end == End::Cancelled)
      host_.log(QStringLiteral("最適化：キャンセル ") + source);
    else
      msgbox::MsgBox(QStringLiteral("最適化失敗"));
    return;
  }
  // The index step has logged its own failure; such a copy never takes the
  // source's place.
  host_.log(QStringLiteral("最適化：インデックス作成終了"));
  if (result.end == End::SwapFailed && result.error) logError(host_.log, *result.error);
  // Logged only when the work copy has replaced the source.
  if (result.replaced()) host_.log(QStringLiteral("最適化：リネーム成功"));
}

store::HeldAnswer FileCompaction::askWhenHeld() {
  // Abort, Retry and Ignore buttons, with the second one (Retry) as the default.
  const int answer = msgbox::MsgBox(QStringLiteral("ファイルを削除できません。"),
                                    msgbox::vbExclamation | msgbox::vbAbortRetryIgnore | msgbox::vbDefaultButton2,
                                    QStringLiteral("Garnoll：最適化中のエラー"));
  if (answer == msgbox::vbAbort) {
    host_.log(QStringLiteral("最適化：リネーム失敗　中止"));
    // Abort also stops the whole run through the host, not just this file.
    host_.abortRun();
    return store::HeldAnswer::Abort;
  }
  if (answer == msgbox::vbIgnore) {
    host_.log(QStringLiteral("最適化：リネーム失敗　無視"));
    return store::HeldAnswer::Ignore;
  }
  // Any answer other than Abort or Ignore counts as Retry.
  host_.log(QStringLiteral("最適化：リネーム失敗　リトライ"));
  return store::HeldAnswer::Retry;
}

}  // namespace update

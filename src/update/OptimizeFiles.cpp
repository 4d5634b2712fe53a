#include "update/OptimizeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "store/clsCreateMDB.h"

namespace update {

namespace {

QString joinedColumns(const QString& table) {
  QStringList names;
  for (const QString& c : store::schema(table)->columnNames()) names << db::quoteIdent(c);
  return names.join(u',');
}

// The table a file holds: the last of its tables, as the store keeps one per file.
QString tableOf(const QString& path) {
  db::Connection conn;
  conn.open(path);
  db::CloseOnExit closing(conn);
  const QStringList tables = conn.tableNames();
  if (tables.isEmpty() || !store::schema(tables.last()))
    vberr::raise(vberr::kInvalidCall, QStringLiteral("表がありません: ") + path);
  return store::schema(tables.last())->name;
}

}  // namespace

FileCompaction::FileCompaction(Host host, std::int64_t threshold, int sliceRows)
    : host_(std::move(host)), threshold_(threshold), sliceRows_(sliceRows < 1 ? 1 : sliceRows) {}

QStringList FileCompaction::filesOf(const QString& kind) {
  if (kind == u"HC") return {QStringLiteral("subHANRO.mdb")};
  if (kind == u"RA") return {QStringLiteral("subRACE.mdb")};
  if (kind == u"SE") return {QStringLiteral("subUMA_RACE_A.mdb"), QStringLiteral("subUMA_RACE_B.mdb")};
  if (kind == u"UM") return {QStringLiteral("subUMA.mdb")};
  if (kind == u"O5") {
    QStringList files;
    for (int i = 0; i <= 9; ++i) files << QStringLiteral("subODDS_SANREN%1.mdb").arg(i);
    return files;
  }
  return {};
}

bool FileCompaction::heldOpen(const QString& path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  if (target.isEmpty()) return false;
  const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
  for (const QFileInfo& fd : fds) {
    if (fd.symLinkTarget() == target) return true;
  }
  return false;
}

void FileCompaction::optimizeIfLarge(const QString& kind) {
  host_.log(QStringLiteral("最適化：確認"));
  const QStringList files = filesOf(kind);
  const QString folder = store::dataDBFolder();
  const bool needed = std::any_of(files.begin(), files.end(), [&](const QString& f) {
    const QFileInfo info(folder + f);
    return info.exists() && info.size() > threshold_;
  });
  if (!needed) {
    host_.log(QStringLiteral("最適化：不要"));
    return;
  }
  host_.log(QStringLiteral("最適化：ジョブループ開始"));
  host_.log(QStringLiteral("最適化：コネクションオブジェクト生成"));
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
  QString table;
  bool copied = false;
  try {
    table = tableOf(source);
    copied = copyTable(source, work, table);
  } catch (...) {
    logCurrentError(host_.log);
  }
  host_.log(QStringLiteral("最適化：mAsyncCN_ExecuteComplete ") + source);
  if (!copied) {
    // A copy the user cancelled ends its job without a message.
    if (!host_.cancelled()) msgbox::MsgBox(QStringLiteral("最適化失敗"));
    removeWorkFile(work);
    return;
  }
  host_.log(QStringLiteral("最適化：インデックス作成開始"));
  host_.status(QStringLiteral("インデックス作成中:") + work);
  const bool indexed = createIndexes(work, table);
  host_.log(QStringLiteral("最適化：インデックス作成終了"));
  if (!indexed) {
    // A file without its PrimaryKey must not take the source's place.
    msgbox::MsgBox(QStringLiteral("最適化失敗"));
    removeWorkFile(work);
    return;
  }
  replace(source, work);
}

bool FileCompaction::copyTable(const QString& source, const QString& work, const QString& table) {
  clsCreateMDB maker;
  maker.mConnection.open(work, QString(), db::OpenMode::CreateNew);
  db::CloseOnExit closing(maker.mConnection);
  if (!maker.callByName(QStringLiteral("createTable_") + table))
    vberr::raise(vberr::kInvalidCall, QStringLiteral("表を作れません: ") + table);
  db::Connection& conn = maker.mConnection;
  conn.attach(source, QStringLiteral("src"));
  const QString columns = joinedColumns(table);
  const QString from = QStringLiteral(" FROM src.") + db::quoteIdent(table);
  const QString insert = QStringLiteral("INSERT INTO main.") + db::quoteIdent(table) + QStringLiteral(" (") + columns +
                         QStringLiteral(") SELECT ") + columns + from;
  const QString sliceEnd =
      QStringLiteral("SELECT rowid") + from + QStringLiteral(" WHERE rowid > ? ORDER BY rowid LIMIT 1 OFFSET ?");
  // Slices by rowid, so that each statement copies a bounded number of rows
  // and the window gets its turn between two of them.
  qint64 last = std::numeric_limits<qint64>::min();
  for (;;) {
    if (host_.cancelled()) {
      host_.log(QStringLiteral("最適化：キャンセル ") + source);
      return false;
    }
    const db::Value end = conn.scalar(sliceEnd, {last, sliceRows_ - 1});
    if (end.isNull()) {
      conn.execute(insert + QStringLiteral(" WHERE rowid > ?"), {last});
      break;
    }
    conn.execute(insert + QStringLiteral(" WHERE rowid > ? AND rowid <= ?"), {last, end});
    last = end.toLongLong();
    host_.yield();
  }
  conn.detach(QStringLiteral("src"));
  return true;
}

bool FileCompaction::createIndexes(const QString& work, const QString& table) {
  try {
    clsCreateMDB maker;
    maker.mConnection.open(work);
    db::CloseOnExit closing(maker.mConnection);
    return maker.callByName(QStringLiteral("createIndex_") + table);
  } catch (...) {
    logCurrentError(host_.log);
    return false;
  }
}

void FileCompaction::replace(const QString& source, const QString& work) {
  for (;;) {
    // One rename puts the new file in place; the source is never gone before.
    const bool free = QFileInfo(source).isWritable() && !heldOpen(source);
    if (free && std::rename(QFile::encodeName(work).constData(), QFile::encodeName(source).constData()) == 0) {
      host_.log(QStringLiteral("最適化：リネーム成功"));
      return;
    }
    const int answer = msgbox::MsgBox(QStringLiteral("ファイルを削除できません。"),
                                      msgbox::vbExclamation | msgbox::vbAbortRetryIgnore | msgbox::vbDefaultButton2,
                                      QStringLiteral("Garnoll：最適化中のエラー"));
    if (answer == msgbox::vbAbort) {
      host_.log(QStringLiteral("最適化：リネーム失敗　中止"));
      removeWorkFile(work);
      host_.abortRun();
      return;
    }
    if (answer == msgbox::vbIgnore) {
      host_.log(QStringLiteral("最適化：リネーム失敗　無視"));
      removeWorkFile(work);
      return;
    }
    host_.log(QStringLiteral("最適化：リネーム失敗　リトライ"));
  }
}

void FileCompaction::removeWorkFile(const QString& work) {
  QFile::remove(work);
  QFile::remove(store::journalPath(work));
}

}  // namespace update

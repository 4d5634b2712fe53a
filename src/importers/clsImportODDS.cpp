#include "importers/clsImportODDS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "importers/RecordCuts.h"
#include "importers/RecordTransaction.h"
#include "importers/RunBatch.h"
#include "platform/Cp932.h"
#include "platform/DiskFull.h"
#include "platform/FileReplace.h"

using namespace importers;

namespace {

// Bytes 1-27: kind, data kind, creation date and the race key.
constexpr int kHeadLength = 27;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCodeChar(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z'); }

// The 1-based bytes pos..pos+width-1, when every one passes the test.
QString piece(QByteArrayView record, int pos, int width, bool (*ok)(char)) {
  const QByteArrayView bytes = record.sliced(pos - 1, width);
  if (!std::all_of(bytes.begin(), bytes.end(), ok))
    vberr::raise(vberr::kInvalidCall, QStringLiteral("オッズファイル名に使えない文字があります: %1")
                                          .arg(QString::fromLatin1(bytes.toByteArray().toHex())));
  return QString::fromLatin1(bytes);
}

// The creation date (bytes 4-11) as text.
QString makeDateOf(QByteArrayView bytes) {
  return bytes.size() <= 3 ? QString() : cp932::decode(bytes.sliced(3, std::min<qsizetype>(8, bytes.size() - 3)));
}

}  // namespace

bool clsImportODDS::Add(QByteArrayView record) {
  failureCause_.clear();
  try {
    checkRecord(record, RecordCheck{{"H1", "H6", "O6"}, kHeadLength, kHeadLength});
    // H6 and O6 have no layout here; H1 must hold all its fields.
    if (!isDelete(record) && record.first(2) == "H1") checkRecord(record, recordCheckOf<JVRecH1>(kHeadLength));
    if (isDelete(record))
      deleteOddsFile(record);
    else
      writeOddsFile(record);
    return true;
  } catch (...) {
    theApp().errLog();
    failureCause_ = failureCauseOf(std::current_exception(), basePath_);
    return false;
  }
}

void clsImportODDS::OpenDB() {
  basePath_ = ZB_function::getAppPath() + QStringLiteral("ODDS/");
  try {
    if (QDir(basePath_).exists()) return;
    if (!QDir().mkpath(basePath_))
      vberr::raise(vberr::kPathFileAccess, basePath_ + QStringLiteral(" を作成できません。"));
    theApp().Log(QStringLiteral("基準フォルダ作成 (") + basePath_ + QLatin1Char(')'));
  } catch (...) {
    theApp().errLog();
  }
}

QString clsImportODDS::pathOf(QByteArrayView record) const {
  if (basePath_.isEmpty()) db::raiseObjectClosed();
  const QString kind = piece(record, 1, 2, isCodeChar);
  const QString year = piece(record, 12, 4, isDigit);
  const QString monthDay = piece(record, 16, 4, isDigit);
  const QString jyo = piece(record, 20, 2, isCodeChar);
  const QString raceNum = piece(record, 26, 2, isDigit);
  return basePath_ + kind + year + QLatin1Char('/') + year + monthDay + jyo + raceNum;
}

void clsImportODDS::writeOddsFile(QByteArrayView record) {
  const QString path = pathOf(record);
  QFile stored(path);
  if (stored.exists()) {
    if (!stored.open(QIODevice::ReadOnly))
      vberr::raise(vberr::kPathFileAccess, path + QStringLiteral(" を読めません。"));
    // The stored record stays when it is newer.
    if (makeDateOf(stored.read(kHeadLength)) > makeDateOf(record)) return;
    stored.close();
  }
  const QString folder = QFileInfo(path).path();
  // Only the kind's folder is made here: a missing base folder is a failure.
  if (!QDir(folder).exists() && !QDir(basePath_).mkdir(QFileInfo(folder).fileName()))
    vberr::raise(vberr::kPathFileAccess, folder + QStringLiteral(" を作成できません。"));
  // The bytes as received, through a new file renamed over the old one: a
  // crash never leaves half a record, and nothing of a longer file remains.
  // A download run makes its files durable with its commits, all at once;
  // otherwise each waits for the disk before it takes its name.
  RunBatch* run = RunBatch::current();
  int error = 0;
  if (!fileio::replaceFile(path, record, !run, &error))
    diskfull::raiseWriteError(error, path + QStringLiteral(" に書き込めません。"));
  if (run) run->syncAtCommit(path);
}

void clsImportODDS::deleteOddsFile(QByteArrayView record) {
  const QString path = pathOf(record);
  if (QFile::exists(path) && !QFile::remove(path))
    vberr::raise(vberr::kPathFileAccess, path + QStringLiteral(" を削除できません。"));
}

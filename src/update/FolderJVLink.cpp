#include "update/FolderJVLink.h"

#include <dirent.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/MsgBox.h"
#include "platform/Profile.h"
#include "update/RunSupport.h"

namespace update {

namespace {

const QString kSection = QStringLiteral("JVLink");
const QString kKey = QStringLiteral("DataFolder");

QString settingsFile() { return ZB_function::getAppPath() + QStringLiteral("JVLink.ini"); }

bool readableFolder(const QString& folder) {
  const QFileInfo info(folder);
  return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

}  // namespace

FolderJVLink::FolderJVLink(QString folder) : folder_(std::move(folder)) {
  if (!folder_.isEmpty() && !folder_.endsWith(u'/')) folder_ += u'/';
  checkingCp932 = true;
}

QString FolderJVLink::dataFolder() {
  QString value;
  profile::getString(kSection, kKey, QString(), value, 4096, settingsFile());
  return value;
}

bool FolderJVLink::setDataFolder(const QString& folder) {
  // A folder name may hold any character, so the file is kept in UTF-8.
  const QString file = settingsFile();
  if (!QFile::exists(file)) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("\xEF\xBB\xBF");
  }
  return profile::writeString(kSection, kKey, folder, file);
}

bool FolderJVLink::installed() { return readableFolder(dataFolder()); }

bool FolderJVLink::chooseDataFolder() {
  const QString chosen =
      msgbox::host().folderName(QStringLiteral("JVLink設定：データファイルのフォルダ"), dataFolder());
  if (chosen.isEmpty()) return false;
  if (!readableFolder(chosen)) {
    msgbox::MsgBox(QStringLiteral("フォルダを読み込めません。") + QStringLiteral("\r\n") + chosen,
                   msgbox::vbExclamation, QStringLiteral("Garnoll：JVLink設定"));
    return false;
  }
  if (!setDataFolder(QDir::fromNativeSeparators(chosen))) {
    msgbox::MsgBox(QStringLiteral("設定を保存できません。"), msgbox::vbExclamation,
                   QStringLiteral("Garnoll：JVLink設定"));
    return false;
  }
  return true;
}

std::int32_t FolderJVLink::settingsDialog() { return chooseDataFolder() ? 0 : -100; }

bool FolderJVLink::ready() { return readableFolder(folder_); }

QString FolderJVLink::sourceFailure() {
  if (ready()) return QString();
  return QStringLiteral("データファイルのフォルダを読み込めません。\r\n") + oneLine(folder_) +
         QStringLiteral("\r\nフォルダがあるか確かめてください（メニュー「JVLink設定」で選び直せます）。");
}

QString FolderJVLink::oneLine(const QString& text) {
  // Line breaks as the trace log writes them, so a name reads the same in a
  // message as in the log and the log finds none left to write.
  const QString flat = tracelog::oneLine(text);
  QString out;
  out.reserve(flat.size());
  for (const QChar c : flat) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out;
}

void FolderJVLink::note(const QString& name, const QString& text) {
  if (noted_.contains(name + text)) return;
  noted_.insert(name + text);
  // A name may hold anything but '/': it is written so that it stays on its
  // line of the trace log.
  theApp().Log(text + QStringLiteral(": ") + oneLine(folder_ + name));
}

void FolderJVLink::noteUndecodableNames() {
  // The folder listing passes over names that are no UTF-8 without a word:
  // they are looked for among the bytes.
  const QByteArray path = QFile::encodeName(folder_);
  DIR* dir = ::opendir(path.constData());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArrayView name(entry->d_name);
    if (name.isValidUtf8()) continue;
    QString shown;
    for (const char byte : name) {
      const auto b = static_cast<unsigned char>(byte);
      shown += b < 0x80 ? QString(QChar(b)) : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    note(shown, QStringLiteral("データファイルではないので読みません"));
  }
  ::closedir(dir);
}

FolderJVLink::Listing FolderJVLink::scan() {
  noteUndecodableNames();
  static const QRegularExpression pattern(QStringLiteral("^([0-9A-Z]{4})_([0-9A-Za-z]+)(?:_[0-9A-Za-z-]+)?$"));
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  // A stamp later than this is a mistake: read, it would make every later
  // download say that the data is up to date.
  const QString latest = timeStamp(QDateTime::currentDateTime().addDays(1));
  Listing listing;
  const QFileInfoList entries =
      QDir(folder_).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& info : entries) {
    const QString name = info.fileName();
    const QString stem = name.endsWith(QStringLiteral(".jvd"), Qt::CaseInsensitive) ? name.chopped(4) : QString();
    const QRegularExpressionMatch m = pattern.match(stem);
    ServedFile f;
    f.name = name;
    f.spec = m.captured(1);
    f.stamp = m.captured(2);
    f.size = info.size();
    // Real-time data kinds begin with "0B" and take a key of digits (a date or a
    // race key); every other kind is stored data with a 14-digit stamp.
    const bool realTime = f.spec.startsWith(QStringLiteral("0B"));
    const bool valid =
        info.isFile() && m.hasMatch() && (realTime ? digits.match(f.stamp).hasMatch() : validFromTime(f.stamp));
    if (!valid) {
      note(name, QStringLiteral("データファイルではないので読みません"));
    } else if (realTime) {
      listing.realTime.push_back(std::move(f));
    } else if (f.stamp > latest) {
      note(name, QStringLiteral("時刻が未来のファイルなので読みません (stamp in the future)"));
    } else {
      listing.stored.push_back(std::move(f));
    }
  }
  return listing;
}

std::vector<JVLinkEngine::ServedFile> FolderJVLink::storedFiles() { return scan().stored; }

std::vector<JVLinkEngine::ServedFile> FolderJVLink::realTimeFiles(const QString& spec, const QString& key) {
  std::vector<ServedFile> files;
  for (ServedFile& file : scan().realTime) {
    if (file.spec == spec && file.stamp == key) files.push_back(std::move(file));
  }
  return files;
}

bool FolderJVLink::openFile(const ServedFile& file) {
  file_.close();
  file_.setFileName(folder_ + file.name);
  return file_.open(QIODevice::ReadOnly);
}

qint64 FolderJVLink::readFile(char* to, qint64 max) { return file_.read(to, max); }

void FolderJVLink::noteFile(const ServedFile& file, Note n, qint64 where) {
  const QString nth = QStringLiteral("(") + QString::number(where + 1);
  switch (n) {
    case Note::Unreadable: note(file.name, QStringLiteral("データファイルを読み込めません")); break;
    case Note::Empty: note(file.name, QStringLiteral("レコードがありません")); break;
    case Note::NoLineEnd:
      note(file.name, QStringLiteral("CR LFで終わらないレコードがあります") + nth + QStringLiteral("件目)"));
      break;
    case Note::TooLong: note(file.name, QStringLiteral("レコードが長すぎます") + nth + QStringLiteral("件目)")); break;
    case Note::NotCp932:
      note(file.name, QStringLiteral("CP932でないバイトがあります") + nth + QStringLiteral("バイト目)"));
      break;
  }
}

}  // namespace update

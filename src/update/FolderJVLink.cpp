#include "update/FolderJVLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/MsgBox.h"
#include "platform/Profile.h"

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

void FolderJVLink::note(const QString& name, const QString& text) {
  if (noted_.contains(name + text)) return;
  noted_.insert(name + text);
  theApp().Log(text + QStringLiteral(": ") + folder_ + name);
}

std::vector<JVLinkEngine::ServedFile> FolderJVLink::scan() {
  static const QRegularExpression pattern(QStringLiteral("^([0-9A-Z]{4})_([0-9A-Za-z]+)(?:_[0-9A-Za-z-]+)?$"));
  std::vector<ServedFile> files;
  const QFileInfoList entries =
      QDir(folder_).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& info : entries) {
    const QString name = info.fileName();
    const QString stem = name.endsWith(QStringLiteral(".jvd"), Qt::CaseInsensitive) ? name.chopped(4) : QString();
    const QRegularExpressionMatch m = pattern.match(stem);
    if (!info.isFile() || !m.hasMatch()) {
      note(name, QStringLiteral("データファイルではないので読みません"));
      continue;
    }
    ServedFile f;
    f.name = name;
    f.spec = m.captured(1);
    f.stamp = m.captured(2);
    f.size = info.size();
    files.push_back(std::move(f));
  }
  return files;
}

std::vector<JVLinkEngine::ServedFile> FolderJVLink::storedFiles() {
  std::vector<ServedFile> files;
  for (ServedFile& file : scan()) {
    if (validFromTime(file.stamp)) files.push_back(std::move(file));
  }
  return files;
}

std::vector<JVLinkEngine::ServedFile> FolderJVLink::realTimeFiles(const QString& spec, const QString& key) {
  std::vector<ServedFile> files;
  for (ServedFile& file : scan()) {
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

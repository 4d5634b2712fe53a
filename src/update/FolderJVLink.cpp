#include "update/FolderJVLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Cp932.h"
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

bool isFourteenDigits(const QString& s) {
  return s.size() == 14 && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

FolderJVLink::FolderJVLink(QString folder) : folder_(std::move(folder)) {
  if (!folder_.isEmpty() && !folder_.endsWith(u'/')) folder_ += u'/';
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

std::vector<std::pair<JVLinkEngine::ServedFile, FolderJVLink::Named>> FolderJVLink::scan() {
  static const QRegularExpression pattern(QStringLiteral("^([0-9A-Z]{4})_([0-9A-Za-z]+)(?:_[0-9A-Za-z-]+)?$"));
  std::vector<std::pair<ServedFile, Named>> files;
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
    files.push_back({f, Named{f.spec, f.stamp}});
  }
  return files;
}

std::vector<JVLinkEngine::ServedFile> FolderJVLink::storedFiles() {
  std::vector<ServedFile> files;
  for (auto& [file, named] : scan()) {
    if (isFourteenDigits(named.middle)) files.push_back(std::move(file));
  }
  return files;
}

std::vector<JVLinkEngine::ServedFile> FolderJVLink::realTimeFiles(const QString& spec, const QString& key) {
  std::vector<ServedFile> files;
  for (auto& [file, named] : scan()) {
    if (named.spec == spec && named.middle == key) files.push_back(std::move(file));
  }
  return files;
}

qsizetype FolderJVLink::firstNonCp932(const char* data, qsizetype size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  qsizetype i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char b = p[i];
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
      ++i;
      continue;
    }
    if (!cp932::isLeadByte(b) || i + 1 >= size) return i;
    const unsigned char t = p[i + 1];
    if (t < 0x40 || t == 0x7F || t > 0xFC) return i;
    i += 2;
  }
  return -1;
}

bool FolderJVLink::loadFile(const ServedFile& file, QByteArray& bytes) {
  QFile f(folder_ + file.name);
  if (!f.open(QIODevice::ReadOnly)) {
    note(file.name, QStringLiteral("データファイルを読み込めません"));
    return false;
  }
  bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    note(file.name, QStringLiteral("データファイルを読み込めません"));
    return false;
  }
  if (bytes.isEmpty()) note(file.name, QStringLiteral("レコードがありません"));
  const qsizetype bad = firstNonCp932(bytes.constData(), bytes.size());
  if (bad >= 0)
    note(file.name,
         QStringLiteral("CP932でないバイトがあります(") + QString::number(bad + 1) + QStringLiteral("バイト目)"));
  return true;
}

void FolderJVLink::recordWithoutLineEnd(const ServedFile& file, int index) {
  note(file.name,
       QStringLiteral("CR LFで終わらないレコードがあります(") + QString::number(index + 1) + QStringLiteral("件目)"));
}

void FolderJVLink::recordTooLong(const ServedFile& file, int index) {
  note(file.name, QStringLiteral("レコードが長すぎます(") + QString::number(index + 1) + QStringLiteral("件目)"));
}

}  // namespace update

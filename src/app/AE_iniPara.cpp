/*
 * Loads the program's settings from Moskel.ini into namespace variables and writes single settings
 * back. readIniPara first removes work files left by an interrupted write, then runs readAll under
 * an error trap. In readAll, texts are taken as they are, numbers go through NumberReader, and the
 * last download time is checked before use. Each write function sets its variable first, then
 * writes the key, returning whether the write succeeded.
 */
#include "app/AE_iniPara.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include "app/WorkFiles.h"
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/ErrorTrap.h"
#include "platform/Profile.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace AE_iniPara {

std::array<QString, 7> iniGraph;
float kakeritu = 0;
QString lastTime;
QString readSite;
std::array<float, 7> paraTekisei{};
QString paraTekiseiKikan;

namespace {

QString iniFile() { return ZB_function::getAppPath() + QStringLiteral("Moskel.ini"); }

const QString kReadError = QStringLiteral("ini読込みエラー(err-AE02)");

QString indexedKey(const char* name, int i) { return QString::fromLatin1(name) + QStringLiteral("(%1)").arg(i); }

// Reads the numbers of the file. A value that is no number is reported once
// per reading and replaced by its default; the other keys are read as usual
// (a single bad weight must not leave every later weight at 0).
class NumberReader {
 public:
  explicit NumberReader(QString file) : file_(std::move(file)) {}

  // A value that CSng cannot convert falls back to the default, except in kanriMode, where the
  // error is rethrown. reported_ keeps later bad values of the same reading silent, so seven bad
  // weights give one message.
  float read(const QString& section, const QString& key, const QString& def) {
    const QString text = ZB_function::getIniString(section, key, def, file_);
    try {
      return vb::CSng(text);
    } catch (const VbError&) {
      if (ZA_public::kanriMode) throw;
      if (!reported_) errtrap::reportTrapped(kReadError);
      reported_ = true;
      return vb::CSng(def);
    }
  }

 private:
  QString file_;
  bool reported_ = false;
};

void readAll() {
  using ZB_function::getIniString;
  const QString file = iniFile();
  NumberReader numbers(file);
  // Seven graph flags and, below, seven weights, with keys numbered 0 to 6, such as iniGraph(0) to
  // iniGraph(6).
  for (int i = 0; i < 7; ++i)
    iniGraph[static_cast<size_t>(i)] =
        getIniString(QStringLiteral("graph"), indexedKey("iniGraph", i), QStringLiteral("true"), file);
  readLastTime();
  kakeritu = numbers.read(QStringLiteral("graph"), QStringLiteral("kakeritu"), QStringLiteral("0.3"));
  readSite = getIniString(QStringLiteral("site"), QStringLiteral("site"), QStringLiteral("サイト1"), file);
  for (int i = 0; i < 7; ++i)
    paraTekisei[static_cast<size_t>(i)] =
        numbers.read(QStringLiteral("Tekisei"), indexedKey("paraTekisei", i), QStringLiteral("1"));
  paraTekiseiKikan =
      getIniString(QStringLiteral("Tekisei"), QStringLiteral("paraTekiseiKikan"), QStringLiteral("1.5年以内"), file);
}

// A write replaces the file through a work file beside it; a program killed
// in between leaves that behind for good.
void removeWorkFiles() {
  // Only Moskel.ini followed by a dot and exactly six letters or digits is removed; the wider
  // wildcard only narrows the listing, and hidden files are listed too.
  static const QRegularExpression workFile(QStringLiteral("^Moskel\\.ini\\.[A-Za-z0-9]{6}$"));
  const QDir folder(ZB_function::getAppPath());
  for (const QString& name : folder.entryList({QStringLiteral("Moskel.ini.*")}, QDir::Files | QDir::Hidden)) {
    if (workFile.match(name).hasMatch()) app::removeLeftoverFile(folder.filePath(name));
  }
}

// Exactly fourteen digits are required, then the value is compared as text, which orders like time
// because both sides have the fixed yyyyMMddHHmmss width; up to one day ahead of the clock passes.
bool isLastTime(const QString& value) {
  static const QRegularExpression fourteenDigits(QStringLiteral("^[0-9]{14}$"));
  if (!fourteenDigits.match(value).hasMatch()) return false;
  // A time ahead of the clock would make every download find nothing newer.
  return value <= QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("yyyyMMddHHmmss"));
}

}  // namespace

void readLastTime() {
  const QString value =
      ZB_function::getIniString(QStringLiteral("Van"), QStringLiteral("LastTime"), firstDownloadTime(), iniFile());
  // A rejected value is replaced by the first download time, and the log shows the rejected text.
  lastTime = isLastTime(value) ? value : firstDownloadTime();
  if (lastTime != value)
    theApp().Log(iniFile() + QStringLiteral(" [Van] LastTime=") + value +
                 QStringLiteral(" は最終データ日付として使えないため、") + firstDownloadTime() +
                 QStringLiteral(" から読み込みます"));
}

void readIniPara() {
  removeWorkFiles();
  errtrap::run(!ZA_public::kanriMode, kReadError, readAll);
}

const QString& firstDownloadTime() {
  static const QString time = QStringLiteral("20030401000000");
  return time;
}

bool writeLastTime(const QString& value) {
  lastTime = value;
  return profile::writeString(QStringLiteral("Van"), QStringLiteral("LastTime"), value, iniFile());
}

// An index outside 0 to 6 raises kSubscript before anything changes.
bool writeParaTekisei(int i, float weight) {
  if (i < 0 || static_cast<size_t>(i) >= paraTekisei.size()) vberr::raise(vberr::kSubscript);
  paraTekisei[static_cast<size_t>(i)] = weight;
  return profile::writeString(QStringLiteral("Tekisei"), indexedKey("paraTekisei", i), vb::Str(weight), iniFile());
}

bool writeParaTekiseiKikan(const QString& period) {
  paraTekiseiKikan = period;
  return profile::writeString(QStringLiteral("Tekisei"), QStringLiteral("paraTekiseiKikan"), period, iniFile());
}

}  // namespace AE_iniPara

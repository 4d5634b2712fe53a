/*
 * Default implementations behind the run support declarations: the system clock, the settings read
 * from the ini globals and the application, the importer table and the trace log. It also holds
 * helpers the download runs call: the messages at the service's failure codes, the time-stamp
 * arithmetic, per-kind read statistics, and a message-box host that counts its open boxes. Each
 * helper works on its own arguments except the statistics, which keep their counters between
 * calls.
 */
#include "update/RunSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include "app/AE_iniPara.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "importers/ImporterTable.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "update/JVLink.h"

namespace update {

namespace {

// The connection failure message has a title of its own, with a hyphen.
const QString kConnectionErrorTitle = QStringLiteral("Garnoll：JV-Linkエラー");

// Only these four codes end a read; any other code gives an empty text, which readFailure takes as
// not ending the run.
QString readErrorText(std::int32_t code) {
  switch (code) {
    case -201: return QStringLiteral("JVInitが行われていません。");
    case -203: return QStringLiteral("JVOpenが行われていません。");
    case -502: return QStringLiteral("ダウンロード中にエラーが発生しました。");
    case -503: return QStringLiteral("ファイルがありません。");
    default: return QString();
  }
}

}  // namespace

QDateTime Clock::now() const { return QDateTime::currentDateTime(); }

float Clock::timer() const { return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0); }

std::int64_t Clock::steadyMs() const {
  // Started on the first call and shared by every Clock, so the first reading is near 0. Pacer's
  // start value lies far below that, so its first check always yields.
  static QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return started.elapsed();
}

Clock& systemClock() {
  static Clock clock;
  return clock;
}

QString RunSettings::lastTime() const { return AE_iniPara::lastTime; }

bool RunSettings::writeLastTime(const QString& value) { return AE_iniPara::writeLastTime(value); }

QString RunSettings::setupCancelLastTime() const { return theApp().R_SetupCancelLastTime(); }

QString RunSettings::jvdLastTime() const { return theApp().R_JVDLastTime(); }

RunSettings& fileSettings() {
  static RunSettings settings;
  return settings;
}

ImporterSource kindTable() {
  // Each call of the returned function asks the importer table for a new importer.
  return [](QStringView kind) { return importers::newImporterFor(kind); };
}

LogSink traceLog() {
  return [](const QString& line) { theApp().Log(line); };
}

void logCurrentError(const LogSink& log) { logError(log, vberr::current()); }

void logError(const LogSink& log, const VbError& error) {
  log(QStringLiteral("ERROR No:") + QString::number(error.number()) + QStringLiteral(" Description: ") +
      error.description());
}

QString describe(const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Completed: return QStringLiteral("完了");
    case Outcome::UpToDate: return QStringLiteral("最新");
    case Outcome::Cancelled: return QStringLiteral("中止");
    case Outcome::Failed: return QStringLiteral("失敗: ") + outcome.error;
  }
  return QString();
}

void logFailure(const LogSink& log, const QString& cause) {
  log(QStringLiteral("データ取得の失敗"));
  // The cause as the user read it, each of its lines a line of the log.
  for (const QString& line : cause.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) log(line);
}

QString timeStamp(const QDateTime& time) { return time.toString(QStringLiteral("yyyyMMddHHmmss")); }

QString stampBefore(const QString& stamp) {
  const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
  // A valid stamp steps back one second through QDateTime, so minute, hour and day boundaries
  // carry over.
  if (time.isValid()) return timeStamp(time.addSecs(-1));
  bool ok = false;
  const qulonglong number = stamp.toULongLong(&ok);
  // Text that is not a number, or is zero, comes back unchanged because there is nothing before
  // it.
  if (!ok || number == 0) return stamp;
  // The number is padded with zeros to the stamp's own length, so "00000000000099", which is no
  // valid time, gives "00000000000098".
  return QStringLiteral("%1").arg(number - 1, static_cast<int>(stamp.size()), 10, QLatin1Char('0'));
}

// At most the first two bytes; a shorter record gives what it has.
QString recordKind(QByteArrayView record) { return cp932::decode(record.first(std::min<qsizetype>(2, record.size()))); }

void ReadStatistics::startRun() {
  kind_.clear();
  kindRecords_ = 0;
  allRecords_ = 0;
  runStart_ = clock_.timer();
  kindStart_ = runStart_;
}

void ReadStatistics::changeKind(const QString& kind) {
  // Right after startRun the kind is empty with 0 records, so the first change of kind writes no
  // lines.
  if (kindRecords_ > 0) {
    log_(QStringLiteral("レコード種別が ") + kind_ + QStringLiteral(" から ") + kind +
         QStringLiteral("に変わりました"));
    logKind();
  }
  kind_ = kind;
  kindStart_ = clock_.timer();
  kindRecords_ = 0;
}

// Only the whole-run counter and its start restart; the current kind keeps its count and start.
void ReadStatistics::restartRunCount() {
  allRecords_ = 0;
  runStart_ = clock_.timer();
}

void ReadStatistics::logKind() {
  const QString tab = QStringLiteral("\t") + kind_;
  const float seconds = clock_.timer() - kindStart_;
  log_(tab + QStringLiteral("処理行数:") + QString::number(kindRecords_));
  log_(tab + QStringLiteral("読み込み時間:") + vb::Str(seconds) + QStringLiteral("秒"));
  // The speed line needs a positive time; at 0 seconds it is left out rather than dividing by
  // zero.
  if (seconds > 0)
    log_(tab + QStringLiteral("処理速度:") + vb::Str(kindRecords_ / static_cast<double>(seconds)) +
         QStringLiteral("行/秒"));
}

// Unlike changeKind, the last kind is logged even with 0 records.
void ReadStatistics::logFinal() {
  log_(QStringLiteral("レコード種別 ") + kind_ + QStringLiteral("の読み込み処理を終了しました"));
  logKind();
  log_(QStringLiteral("すべてのデータ読み込み処理を終了しました"));
  const float seconds = clock_.timer() - runStart_;
  log_(QStringLiteral("\t全体処理行数:") + QString::number(allRecords_));
  log_(QStringLiteral("\t全体読み込み時間:") + vb::Str(seconds) + QStringLiteral("秒"));
  if (seconds > 0)
    log_(QStringLiteral("全体処理速度:") + vb::Str(allRecords_ / static_cast<double>(seconds)) +
         QStringLiteral("行/秒"));
}

bool userConfirmsCancel(const LogSink& log) {
  const int answer =
      msgbox::MsgBox(QStringLiteral("データの取得を中止しますか？"), msgbox::vbQuestion | msgbox::vbYesNo,
                     QStringLiteral("Garnoll：データ取得中止の確認"));
  // Any answer but Yes, including a closed box, leaves the run going.
  if (answer != msgbox::vbYes) return false;
  log(QStringLiteral("データ取得のキャンセル"));
  return true;
}

Outcome initFailure(const LogSink& log, std::int32_t code, const QString& title) {
  log(QStringLiteral("JVLink - JVInitエラー"));
  msgbox::MsgBox(QStringLiteral("JVLink - JVInitエラー"), msgbox::vbExclamation, title);
  // The outcome's error is the service's text for the code, not the message the box showed.
  return Outcome::failed(basMain::jvErrorText(code));
}

Outcome openFailure(JVLink& control, std::int32_t code) {
  // A source that is gone (the folder deleted) is named as such: the user
  // can mend that, and the service has nothing to do with it.
  const QString source = code == -401 ? control.sourceFailure() : QString();
  if (!source.isEmpty()) {
    msgbox::MsgBox(source, msgbox::vbExclamation, kErrorTitle);
  } else if (code != -504) {
    msgbox::MsgBox(QStringLiteral("JV-Linkへ接続失敗しました。\r\nJV-Linkからのエラーメッセージ: \r\n") +
                       basMain::jvErrorText(code),
                   msgbox::vbInformation, kConnectionErrorTitle);
  }
  control.JVClose();
  return Outcome::failed(source.isEmpty() ? basMain::jvErrorText(code) : source);
}

std::optional<Outcome> readFailure(std::int32_t code) {
  const QString text = readErrorText(code);
  if (text.isEmpty()) return std::nullopt;
  msgbox::MsgBox(text, msgbox::vbExclamation, kErrorTitle);
  return Outcome::failed(text);
}

// The host installed before is kept first and every call passes on to it. The destructor puts it
// back, so nested instances must end in the reverse order of their creation.
WatchedBoxes::WatchedBoxes() : inner_(msgbox::host()) { msgbox::setHost(this); }

WatchedBoxes::~WatchedBoxes() { msgbox::setHost(&inner_); }

int WatchedBoxes::show(const QString& prompt, int style, const QString& title) {
  ++open_;
  // The guard lowers the count however show leaves, so boxOpen never stays true after a box that
  // threw.
  struct Closed {
    int& open;
    ~Closed() { --open; }
  } closed{open_};
  return inner_.show(prompt, style, title);
}

}  // namespace update

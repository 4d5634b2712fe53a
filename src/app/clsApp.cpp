/*
 * Implements the services object's logging, its odds-file readers, its colours and its scroll-bar
 * sizes. Every log call builds one timestamped line and appends it to trace.log through a sink
 * that is never destroyed. The sink keeps the file open and reopens it when the application path
 * changes. Error logs and object logs are both formatted into text and passed to Log, and every
 * logging path swallows its own exceptions. The odds readers build a path from a race key and pad
 * the record with blanks to a fixed length.
 */
#include "app/clsApp.h"

#include <cxxabi.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/ZB_function.h"
#include "platform/Cp932.h"
#include "platform/Vb.h"

namespace tracelog {
namespace {

// The open log file, together with the path it was opened for, so that writeLine can tell when the
// path has changed.
struct Sink {
  QString path;
  QFile file;
};

// Never destroyed: the services object may log its "End" line while the
// program's static objects are already going away.
Sink& sink() {
  static Sink* s = new Sink;
  return *s;
}

}  // namespace

QString path() { return ZB_function::getAppPath() + QStringLiteral("trace.log"); }

QString formatLine(const QDateTime& now, const QString& message) {
  // Seconds since midnight are kept in single precision, as the log always had them.
  const QTime t = now.time();
  // Worked example: a time of 13:05:30.250 gives 47130.25 seconds, which is formatted as
  // "047130.25".
  const float seconds = static_cast<float>(t.msecsSinceStartOfDay() / 1000.0);
  return now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QLatin1Char(' ') + vb::Format(seconds, u"000000.00") +
         QLatin1Char(' ') + message;
}

// Worked example: "a\r\nb\rc" becomes a, \n, b, \n, c, with one escape for each break.
QString oneLine(QString text) {
  // CR LF first, so that the pair counts as one break.
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"))
      .replace(QLatin1Char('\r'), QStringLiteral("\\n"))
      .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

void writeLine(const QString& line) {
  try {
    Sink& s = sink();
    const QString p = path();
    // The file is reopened when the path differs or the file is closed. If the open fails, the
    // line is dropped silently and the next call tries again.
    if (s.path != p || !s.file.isOpen()) {
      s.file.close();
      s.path = p;
      s.file.setFileName(p);
      if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    }
    QByteArray bytes = oneLine(line).toUtf8();
    // The CR LF is added after oneLine, so this line end is itself never escaped.
    bytes.append("\r\n", 2);
    s.file.write(bytes);
    // Each line is flushed at once because start() ends the program through std::_Exit, which runs
    // no destructors and so would lose buffered data.
    s.file.flush();
  } catch (...) {
    // The trace log never fails towards its caller.
  }
}

}  // namespace tracelog

// Demangles the type name and falls back to the raw name when demangling fails. Then everything up
// to the last "::" is dropped, so "ns::Foo" gives "Foo".
QString typeNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
  const qsizetype colon = name.lastIndexOf(QStringLiteral("::"));
  return colon >= 0 ? name.mid(colon + 2) : name;
}

clsApp::clsApp() = default;

// This can log safely during static teardown, because the sink it writes through is never
// destroyed.
clsApp::~clsApp() { Log(QStringLiteral("End")); }

void clsApp::start() {
  Log(QStringLiteral("Start"));
  // std::_Exit skips static destructors, so the "End" line of ~clsApp is not written on this path.
  std::_Exit(0);
}

void clsApp::ExitApp() {
  // Does nothing when no QApplication is running, for example in console tools and tests.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Guarded before the first close: a window may delete another as it closes.
  const QWidgetList windows = QApplication::topLevelWidgets();
  const std::vector<QPointer<QWidget>> guarded(windows.begin(), windows.end());
  for (const QPointer<QWidget>& w : guarded) {
    // Skips windows already deleted by an earlier close (the QPointer is then null) and any window
    // that has a parent.
    if (!w || !w->isWindow() || w->parentWidget()) continue;
    Log(QStringLiteral("Unload ") + QString::fromLatin1(w->metaObject()->className()));
    w->close();
  }
}

void clsApp::Log(const QString& strMess) {
  try {
    tracelog::writeLine(tracelog::formatLine(QDateTime::currentDateTime(), strMess));
  } catch (...) {
  }
}

void clsApp::errLog() {
  // Outside a catch block there is no current exception, so nothing is logged.
  if (!std::current_exception()) return;
  errLog(vberr::current());
}

void clsApp::errLog(const VbError& error) {
  Log(QStringLiteral("ERROR No:") + QString::number(error.number()) + QStringLiteral(" Description: ") +
      error.description());
}

void clsApp::objectLog(const QString& arrow, const std::type_info& type, const void* address, const QString& mess) {
  Log(arrow + typeNameOf(type) + QLatin1Char('(') + QString::number(reinterpret_cast<quintptr>(address)) +
      QStringLiteral(") ") + mess);
}

// Worked example: key "ABCDEFGHIJKLMNOP" with kind H1 reads ODDS/H1ABCD/ABCDEFGHIJOP in the
// application folder. Characters 10 to 13 of the key are not used.
QString clsApp::readOddsFile(const QString& kind, const QString& key, qsizetype length) {
  try {
    const QString year = key.mid(0, 4);
    const QString folder = ZB_function::getAppPath() + QStringLiteral("ODDS/") + kind + year + QLatin1Char('/');
    const QString name = year + key.mid(4, 4) + key.mid(8, 2) + key.mid(14, 2);
    QFile f(folder + name);
    // A missing file gives "" with nothing logged. A file that exists but will not open raises an
    // error, which the catch logs before returning "".
    if (!f.exists()) return QString();
    if (!f.open(QIODevice::ReadOnly)) vberr::raise(vberr::kFileNotFound);
    // The record goes into a buffer of blanks of the record's full length.
    QByteArray buffer(length, ' ');
    const QByteArray content = f.read(length);
    // A longer file is cut to `length` bytes and a shorter one is padded with blanks. For example,
    // a 100-byte H1 file gives 100 bytes followed by 65435 blanks.
    std::copy(content.begin(), content.end(), buffer.begin());
    return cp932::decode(buffer);
  } catch (...) {
    errLog();
    return QString();
  }
}

QString clsApp::GetH1(const QString& key) { return readOddsFile(QStringLiteral("H1"), key, 65535); }
QString clsApp::GetH6(const QString& key) { return readOddsFile(QStringLiteral("H6"), key, 102890); }
QString clsApp::GetO6(const QString& key) { return readOddsFile(QStringLiteral("O6"), key, 83285); }

std::int32_t clsApp::GetWakubanColor(std::int32_t Wakuban) const { return ZB_function::getWakuColor(Wakuban); }

std::int32_t clsApp::GetChakujyunColor(std::int32_t Chakujyun) const {
  // Places 1 to 3 are tinted and every other value is white. For example, rgb(255,200,200) is
  // 0xC8C8FF, with red in the low byte.
  switch (Chakujyun) {
    case 1: return rgb(255, 200, 200);
    case 2: return rgb(255, 200, 128);
    case 3: return rgb(200, 255, 255);
    default: return rgb(255, 255, 255);
  }
}

namespace {

// Twips per pixel and the scroll-bar extent in pixels of the running style;
// 15 twips and Windows' classic 17 pixels when no window system is up.
double twipsPerPixel() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || !QApplication::primaryScreen()) return 15.0;
  const double dpi = QApplication::primaryScreen()->logicalDotsPerInch();
  // 1440 twips per inch divided by the logical DPI, so 96 DPI gives 15.
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int scrollBarExtent() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return 17;
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace

// Worked example: 15 twips times a 17-pixel extent gives 255. hsbHeight uses the same extent, so
// the two results are always equal.
std::int32_t clsApp::vsbWidth() const { return vb::CLng(twipsPerPixel() * scrollBarExtent()); }

std::int32_t clsApp::hsbHeight() const { return vb::CLng(twipsPerPixel() * scrollBarExtent()); }

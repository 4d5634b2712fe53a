// Conversions of racecourses, surfaces, going, brackets, marks, weekdays and
// race times, and the procedures that reach outside the program.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <vector>

#include "app/ZB_function.h"
#include "app/ZB_shell.h"
#include "app/clsApp.h"
#include "platform/Lzh.h"
#include "platform/Vb.h"
#include "platform/VbError.h"
#include "racemodel/ZA_public.h"

namespace ZB_function {
namespace {

const char16_t* const kJyoNames[] = {u"札幌", u"函館", u"福島", u"新潟", u"東京",
                                     u"中山", u"中京", u"京都", u"阪神", u"小倉"};

// A variant as the number the callers meant: an empty variant is 0, True is
// -1, a text must be a number.
double numberOf(const QVariant& v) {
  if (!v.isValid()) return 0;
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
  if (v.typeId() == QMetaType::QString) return vb::CDbl(v.toString());
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok) vberr::raise(vberr::kTypeMismatch);
  return d;
}

UrlOpener& urlOpener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

QString getJyoName(const QString& code) {
  // A local-racing course already stands as its name.
  if (!vb::IsNumeric(code)) return code;
  return getCodeName(QStringLiteral("2001"), code, 3);
}

QString getJyoCode(const QString& name) {
  for (int i = 0; i < 10; ++i)
    if (name == QStringView(kJyoNames[i])) return QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
  return QString();
}

std::int32_t getJyoIndex(const QString& name) {
  for (std::int32_t i = 1; i <= 10; ++i)
    if (ZA_public::jyoName[static_cast<size_t>(i)] == name) return i;
  return 0;
}

QString getSibaDirtName(const QVariant& sibaDirt) {
  const double v = numberOf(sibaDirt);
  if (v == 0) return QStringLiteral("D");
  if (v == 1) return QStringLiteral("芝");
  return QString();
}

std::int32_t getBabaCode(const QString& baba) {
  if (baba == u"良") return 1;
  if (baba == u"稍") return 2;
  if (baba == u"重") return 3;
  if (baba == u"不") return 4;
  return 0;
}

std::int32_t getWakuColor(const std::int32_t& waku) {
  switch (waku) {
    case 2: return rgb(1, 1, 1);  // black would vanish on the black graph lines
    case 3: return rgb(255, 0, 0);
    case 4: return rgb(0, 0, 255);
    case 5: return rgb(255, 255, 0);
    case 6: return rgb(0, 255, 0);
    case 7: return rgb(255, 128, 0);
    case 8: return rgb(255, 128, 128);
    default: return rgb(255, 255, 255);
  }
}

QString getMark(const QVariant& rank) {
  const double r = numberOf(rank);
  if (r == 1) return QStringLiteral("◎");
  if (r == 2) return QStringLiteral("○");
  if (r == 3) return QStringLiteral("▲");
  if (r == 4 || r == 5) return QStringLiteral("△");
  return QString();
}

QString getYoubi(const QDate& day) {
  static const char16_t* const names[] = {u"（月）", u"（火）", u"（水）", u"（木）", u"（金）", u"（土）", u"（日）"};
  const int weekday = day.dayOfWeek();  // Monday 1 .. Sunday 7, 0 when invalid
  if (weekday < 1 || weekday > 7) return QString();
  return QString::fromUtf16(names[weekday - 1]);
}

QString fmtTime(const float& seconds) {
  if (!(seconds > 0)) return QString();
  // Rounding the tenths before splitting keeps 59.96 from becoming "59:10".
  // The product is exact in double, so only true halves go to the even tenth.
  const std::int32_t tenthsTotal = vb::CLng(static_cast<double>(seconds) * 10.0);
  const std::int32_t minutes = tenthsTotal / 600;
  const std::int32_t secs = tenthsTotal % 600 / 10;
  const std::int32_t tenths = tenthsTotal % 10;
  QString text = QString::number(secs).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') + QString::number(tenths);
  if (minutes > 0) text.prepend(QString::number(minutes) + QLatin1Char(':'));
  return text;
}

QString delSpace(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char(' '));
  out.remove(QChar(0x3000));
  return out;
}

UrlOpener setUrlOpener(UrlOpener opener) {
  UrlOpener previous = std::move(urlOpener());
  urlOpener() = std::move(opener);
  return previous;
}

QUrl urlForTarget(const QString& target) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  // A drive-letter path ("C:\...") has a one-letter scheme and stays a file.
  if (scheme.match(target).hasMatch()) return QUrl(target);
  if (target.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) return QUrl(QStringLiteral("http://") + target);
  QString path = target;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

void openURL(const QString& target, QWidget* owner) {
  const QString trimmed = target.trimmed();
  if (trimmed.isEmpty()) return;
  const QUrl url = urlForTarget(trimmed);
  // What the desktop answers is not checked.
  if (urlOpener()) {
    urlOpener()(url);
    return;
  }
  QDesktopServices::openUrl(url);
}

lzh::Result makeLzh(const QString& source, const QString& archive, std::int32_t owner) {
  QString from = source;
  QString to = archive;
  from.replace(QLatin1Char('\\'), QLatin1Char('/'));
  to.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A failure leaves no archive behind; the caller decides what to say.
  return lzh::writeArchive(from, to);
}

void endApp() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Guarded before the first close: a window may delete another as it closes.
  const QWidgetList windows = QApplication::topLevelWidgets();
  const std::vector<QPointer<QWidget>> guarded(windows.begin(), windows.end());
  for (const QPointer<QWidget>& w : guarded) {
    if (w && w->isWindow()) w->close();
  }
}

}  // namespace ZB_function

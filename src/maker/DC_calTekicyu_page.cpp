// The return-rate page: the figures of the month and of the year to date,
// and the month's high payouts.
#include "analysis/TrackFileLayout.h"
#include "app/ZB_function.h"
#include "maker/BuildSupport.h"
#include "maker/DA_WebOut.h"
#include "maker/DC_calTekicyu.h"
#include "maker/MakerSettings.h"
#include "maker/MakerText.h"
#include "platform/Vb.h"
#include "race/LoaderDb.h"
#include "store/Layout.h"

namespace DC_calTekicyu {

QString highPayUmaren;
QString highPaySanren;

namespace {

using MakerText::html;

// A hit paying this much for 100 yen or more is listed.
constexpr int kHighPay = 5000;

const QString kListRow =
    QStringLiteral("<TR><TD>@Date@</TD><TD>@Zyo@</TD><TD>@Rno@</TD><TD>@Rname@</TD><TD>@Sirusi@</TD><TD>@UmaRen@</TD>");
const QString kRateRow = QStringLiteral(
    "<TR><TD>@tuki@</TD><TD>@umakai@</TD><TD>@umateki@</TD><TD>@umarace@</TD><TD>@sankai@</TD><TD>@santeki@</TD>"
    "<TD>@sanrace@</TD></TR>");

// The rows of the month with the given payout column at kHighPay and more,
// as list rows; `marks` of the place horses' predicted marks go in.
QString highPayRows(db::Connection& anal, db::Statement& raceName, const QString& column, int marks) {
  const db::Recordset rows =
      anal.query(QStringLiteral("SELECT \"Date\", Zyo, Rno, \"sirusi(1)\", \"sirusi(2)\", \"sirusi(3)\", %1 FROM Anal "
                                "WHERE \"Date\" >= ? AND \"Date\" <= ? AND %1 >= ? ORDER BY \"Date\" DESC, Rno")
                     .arg(column),
                 {TrackFile::dateValue(tekiMonthStart), TrackFile::dateValue(tekiMonthEnd), kHighPay});
  QString list;
  for (const QVariantList& r : rows.rows()) {
    const QDate day = TrackFile::dateFrom(r[0]);
    const QString zyo = r[1].toString();
    const int rno = r[2].toInt();
    // A hit whose race row is gone shows no name.
    const QString name = LoaderDb::firstRow(raceName, {vb::Format(day, u"yyyy"), vb::Format(day, u"mmdd"),
                                                       vb::Format(zyo, u"00"), vb::Format(rno, u"00")})
                             ? raceName.text(0)
                             : QString();
    QString sirusi;
    for (int p = 1; p <= marks; ++p) sirusi += sirusiMark(r[2 + p].toInt());
    list += DA_WebOut::fillTemplate(
        kListRow, {{QStringLiteral("@Date@"), vb::Format(day, u"yy/mm/dd") + ZB_function::getYoubi(day)},
                   {QStringLiteral("@Zyo@"), ZB_function::getCodeName(QStringLiteral("2001"), zyo, 3)},
                   {QStringLiteral("@Rno@"), vb::Format(rno, u"00") + QLatin1Char('R')},
                   {QStringLiteral("@Rname@"), name},
                   {QStringLiteral("@Sirusi@"), sirusi},
                   {QStringLiteral("@UmaRen@"), vb::Format(r[6].toLongLong(), u"#,###") + QStringLiteral("円")}});
  }
  return list;
}

// The figures of one period: its rows less those left out, and per kind of
// ticket the hits and what they paid.
struct Figures {
  qint64 counted = 0;
  qint64 umaHits = 0, umaSum = 0;
  qint64 sanHits = 0, sanSum = 0;
};

Figures figuresOf(db::Connection& anal, const QDate& from, const QDate& to) {
  // A sum over no rows is none, and counts as 0.
  const db::Recordset r = anal.query(
      QStringLiteral("SELECT COUNT(*) - COUNT(CASE WHEN Tekicyu = 'out' THEN 1 END), "
                     "COUNT(CASE WHEN UmaRen > 0 THEN 1 END), IFNULL(SUM(CASE WHEN UmaRen > 0 THEN UmaRen END), 0), "
                     "COUNT(CASE WHEN SanRen > 0 THEN 1 END), IFNULL(SUM(CASE WHEN SanRen > 0 THEN SanRen END), 0) "
                     "FROM Anal WHERE \"Date\" >= ? AND \"Date\" <= ?"),
      {TrackFile::dateValue(from), TrackFile::dateValue(to)});
  const QVariantList& v = r.rows().front();
  return {v[0].toLongLong(), v[1].toLongLong(), v[2].toLongLong(), v[3].toLongLong(), v[4].toLongLong()};
}

// The page shows both rates with a factor of 1.05, the hit rate as well as
// the return: readers of the published pages compare them with earlier
// months, which always carried it. A period without counted races has no
// rates.
QString rate(double share) { return vb::Format(share * 1.05, u"0.0%"); }

// The stake of a race is ten 100-yen tickets of a five-horse box.
QString returnRate(qint64 sum, qint64 counted) {
  if (counted == 0) return QString();
  return rate(double(sum) / (double(counted) * 1000));
}

QString hitRate(qint64 hits, qint64 counted) {
  if (counted == 0) return QString();
  return rate(double(hits) / double(counted));
}

QString rateRow(const QString& label, const Figures& f) {
  const QString races = vb::Format(f.counted, u"#,###");
  return DA_WebOut::fillTemplate(kRateRow, {{QStringLiteral("@tuki@"), label},
                                            {QStringLiteral("@umakai@"), returnRate(f.umaSum, f.counted)},
                                            {QStringLiteral("@umateki@"), hitRate(f.umaHits, f.counted)},
                                            {QStringLiteral("@umarace@"), races},
                                            {QStringLiteral("@sankai@"), returnRate(f.sanSum, f.counted)},
                                            {QStringLiteral("@santeki@"), hitRate(f.sanHits, f.counted)},
                                            {QStringLiteral("@sanrace@"), races}});
}

QString head() {
  const QString title =
      QStringLiteral("Taskoren回収率実績  ") + vb::Format(tekiMonthStart, u"yyyy/mm") + QStringLiteral("月");
  return DA_WebOut::fillTemplate(QStringLiteral("<BODY><H3>@Hyoudai@</H3>"), {{QStringLiteral("@Hyoudai@"), title}}) +
         QStringLiteral("<BLOCKQUOTE><A href='") + html(MakerSettings::siteAddress()) +
         QStringLiteral(
             "'>Taskoren出走表販売<BR>シェアウェア「Kirabane」　</A>　の回収率実績です</BLOCKQUOTE>"
             "<TABLE border='1'><TBODY><TR><TD rowspan='2' align='center'>対象月</TD><TD colspan='3' "
             "align='center'>馬連（5頭BOX）</TD><TD colspan='3' align='center'>三連複（5頭BOX）</TD></TR><TR><TD "
             "align='center'>回収率</TD><TD align='center'>的中率</TD><TD "
             "align='center'>対象レース</TD><TD>回収率</TD><TD>的中率</TD><TD>対象レース</TD></TR>");
}

}  // namespace

QString kaisyuPath() { return ZB_function::getAppPath() + QStringLiteral("01回収率.html"); }

void makeHighPayList() {
  highPayUmaren.clear();
  highPaySanren.clear();
  onAnal([](db::Connection& anal) {
    DB_calSisuu::support::onSlot(
        2, store::tableFilePath(QStringLiteral("RACE")), QString(), [&anal](db::Connection& races) {
          db::Statement raceName(races, QStringLiteral("SELECT Ryakusyo6 FROM RACE WHERE Year = ? AND MonthDay = ? "
                                                       "AND JyoCD = ? AND RaceNum = ? LIMIT 1"));
          highPayUmaren = highPayRows(anal, raceName, QStringLiteral("UmaRen"), 2);
          highPaySanren = highPayRows(anal, raceName, QStringLiteral("SanRen"), 3);
        });
  });
}

void writeKaisyuHtml() {
  Figures month, year;
  onAnal([&](db::Connection& anal) {
    month = figuresOf(anal, tekiMonthStart, tekiMonthEnd);
    year = figuresOf(anal, tekiYearStart, tekiMonthEnd);
  });
  QString page = DA_WebOut::encodingDeclaration() + head();
  page += rateRow(vb::Format(tekiMonthStart, u"yyyy") + QStringLiteral("年累計"), year);
  page += rateRow(vb::Format(tekiMonthStart, u"yyyy/mm") + QStringLiteral("単月"), month);
  page += QStringLiteral("</TBODY></TABLE>");
  page += QStringLiteral("<P>□馬連5000円以上<TABLE border='0'>") + highPayUmaren + QStringLiteral("</TABLE>");
  page += QStringLiteral("<P>□三連複5000円以上<TABLE border='0'>") + highPaySanren + QStringLiteral("</TABLE>");
  page += DA_WebOut::banner() + QStringLiteral("</BODY>");
  MakerText::writeText(kaisyuPath(), page);
}

}  // namespace DC_calTekicyu

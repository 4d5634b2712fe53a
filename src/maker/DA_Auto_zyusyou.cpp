// The graded-race page: this year's graded races among the stored
// predictions, with what a five-horse box paid and the year's return rates.
#include "analysis/TrackFileLayout.h"
#include "app/ZB_function.h"
#include "maker/DA_Auto.h"
#include "maker/DA_WebOut.h"
#include "maker/DC_calTekicyu.h"
#include "maker/MakerText.h"
#include "platform/Vb.h"
#include "store/Layout.h"

namespace {

using MakerText::html;

// The stored predictions with their race's name and grade, as the store's
// race table gives them: the short name, and "GI", "GII" or "GIII" for the
// grade codes "A", "B" and "C" (the grades the working race table keeps).
// A view of this connection only, over the store's race file attached to it.
void makeAnaData(db::Connection& anal) {
  anal.attach(store::tableFilePath(QStringLiteral("RACE")), QStringLiteral("store"));
  anal.execute(QStringLiteral(
      "CREATE TEMP VIEW anaData AS SELECT a.*, r.Ryakusyo10 AS R_name, CASE r.GradeCD WHEN 'A' THEN 'GI' "
      "WHEN 'B' THEN 'GII' WHEN 'C' THEN 'GIII' ELSE '' END AS R_class01 FROM main.Anal AS a "
      "LEFT JOIN store.RACE AS r ON r.rowid = (SELECT rowid FROM store.RACE WHERE Year = substr(a.\"Date\", 1, 4) "
      "AND MonthDay = substr(a.\"Date\", 6, 2) || substr(a.\"Date\", 9, 2) AND JyoCD = a.Zyo "
      "AND RaceNum = printf('%02d', a.Rno) LIMIT 1)"));
}

struct GradedRows {
  QString rows;
  qint64 counted = 0;
  qint64 umaSum = 0;
  qint64 sanSum = 0;
};

GradedRows gradedRows(db::Connection& anal, const QDate& today) {
  // The grade must be the whole text, letter case aside.
  const db::Recordset rows = anal.query(
      QStringLiteral("SELECT \"Date\", R_name, Tekicyu, UmaRen, SanRen, \"Sirusi(1)\", \"Sirusi(2)\", \"Sirusi(3)\" "
                     "FROM anaData WHERE \"Date\" >= ? AND upper(R_class01) IN ('GI', 'GII', 'GIII') "
                     "ORDER BY \"Date\" DESC, Zyo, Rno"),
      {TrackFile::dateValue(QDate(today.year(), 1, 1))});
  GradedRows out;
  for (const QVariantList& r : rows.rows()) {
    const QString day = vb::Format(TrackFile::dateFrom(r[0]), u"yyyy/mm/dd");
    const QString name = html(r[1].toString());
    // A row without a state is not counted either.
    if (r[2].isNull() || r[2].toString() == u"out") {
      out.rows += QStringLiteral("<TR><TD>") + day + QStringLiteral("</TD><TD>") + name +
                  QStringLiteral("</TD><TD>対象外</TD><TD></TD><TD></TD></TR>");
      continue;
    }
    // An empty payout counts as 0.
    const qint64 umaRen = r[3].toLongLong();
    const qint64 sanRen = r[4].toLongLong();
    out.umaSum += umaRen;
    out.sanSum += sanRen;
    ++out.counted;
    const int marks = sanRen > 0 ? 3 : umaRen > 0 ? 2 : 0;
    QString sirusi;
    for (int p = 1; p <= marks; ++p) sirusi += ZB_function::getMark(r[4 + p]);
    out.rows += QStringLiteral("<TR><TD>") + day + QStringLiteral("</TD><TD>") + name +
                QStringLiteral("</TD><TD align='right'>") + vb::Format(umaRen, u"#,##0円") +
                QStringLiteral("</TD><TD align='right'>") + vb::Format(sanRen, u"#,##0円") +
                QStringLiteral("</TD><TD>") + sirusi + QStringLiteral("</TD></TR>");
  }
  return out;
}

// The graded races' return without the factor of the return-rate page.
QString gradedRate(qint64 sum, qint64 counted) { return vb::Format(double(sum) / double(counted) / 1000, u"##.0%"); }

}  // namespace

QString DA_Auto::zyusyouPath() { return ZB_function::getAppPath() + QStringLiteral("重賞成績.html"); }

void DA_Auto::writeZyusyouHtml(const QDate& today) {
  GradedRows graded;
  DC_calTekicyu::onAnal([&](db::Connection& anal) {
    makeAnaData(anal);
    graded = gradedRows(anal, today);
  });
  QString rows = graded.rows;
  if (graded.counted > 0)
    rows = QStringLiteral(
               "<TR><TD></TD><TD align='right'></TD><TD align='center'><B>馬連</B></TD><TD "
               "align='center'><B>三連複</B></TD></TR><TR><TD></TD><TD align='right'><B>回収率</B></TD><TD><B>") +
           gradedRate(graded.umaSum, graded.counted) + QStringLiteral("</B></TD><TD><B>") +
           gradedRate(graded.sanSum, graded.counted) + QStringLiteral("</B></TD></TR>") + rows;
  const QString page = DA_WebOut::encodingDeclaration() + QStringLiteral("<H3>スピード指数予想－重賞回収率</H3>") +
                       DA_WebOut::markCredit() + QStringLiteral("※5頭BOX買いでの回収率成績<TABLE border='1'><TBODY>") +
                       rows + QStringLiteral("</TBODY></TABLE>") + DA_WebOut::banner();
  MakerText::writeText(zyusyouPath(), page);
}

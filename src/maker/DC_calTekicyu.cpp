// The period of a run, the two runs and the scoring of the stored rows.
#include "maker/DC_calTekicyu.h"

#include <array>
#include <optional>

#include "analysis/TrackFileLayout.h"
#include "app/ZB_function.h"
#include "maker/BuildSupport.h"
#include "maker/MakerFiles.h"
#include "platform/DiskFull.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "race/LoaderDb.h"
#include "store/Layout.h"

namespace DC_calTekicyu {

QDate tekiMonthStart;
QDate tekiMonthEnd;
QDate tekiYearStart;
QDate tekiYearEnd;

namespace {

using DB_calSisuu::support::onSlot;
using DB_calSisuu::support::SavedRows;

// A place payout's horse: a whole number from 1 on. A slot without a horse
// (blanks, or "00") is none, and so never matches a pick, nor a pick of 0
// (a place the prediction had no horse for).
std::optional<int> horseNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return std::nullopt;
  const int n = t.toInt();
  if (n < 1) return std::nullopt;
  return n;
}

// The yen of a payout text ("000002340"); a slot without a number pays 0.
qint64 yen(const QString& text) { return vb::IsNumeric(text) ? qint64(vb::CDbl(text)) : 0; }

// A stored row of Anal and what the scoring makes of it.
struct Row {
  QVariant id;
  QDate day;
  QString zyo;
  int rno = 0;
  std::array<double, 5> picks{};
  std::array<qint64, 4> sirusi{};  // 1..3
  qint64 umaRen = 0;
  qint64 sanRen = 0;
  QString tekicyu;
};

// Scores a row against its payouts: the place horses, the quinella and the
// trio payout of the race, in this order.
void score(Row& row, const db::Statement& pay) {
  std::array<std::optional<int>, 4> placed{};
  for (int p = 1; p <= 3; ++p) placed[size_t(p)] = horseNumber(pay.text(p - 1));
  for (int i = 1; i <= 5; ++i) {
    const double pick = row.picks[size_t(i - 1)];
    for (int p = 1; p <= 3; ++p) {
      if (!placed[size_t(p)] || *placed[size_t(p)] != pick) continue;
      row.sirusi[size_t(p)] = i;
      break;
    }
  }
  if (row.sirusi[1] > 0 && row.sirusi[2] > 0) {
    row.umaRen = yen(pay.text(3));
    row.tekicyu = QStringLiteral("○");
    if (row.sirusi[3] > 0) {
      row.sanRen = yen(pay.text(4));
      row.tekicyu = QStringLiteral("◎");
    }
  } else {
    row.tekicyu = QStringLiteral("×");
  }
}

std::vector<Row> unscoredRows(db::Connection& anal) {
  const db::Recordset rows = anal.query(
      QStringLiteral("SELECT rowid, \"Date\", Zyo, Rno, \"Zyuni(1)\", \"Zyuni(2)\", \"Zyuni(3)\", \"Zyuni(4)\", "
                     "\"Zyuni(5)\", \"sirusi(1)\", \"sirusi(2)\", \"sirusi(3)\", UmaRen, SanRen FROM Anal "
                     "WHERE \"Date\" >= ? AND \"Date\" <= ? AND Tekicyu = 'No' ORDER BY rowid"),
      {TrackFile::dateValue(tekiYearStart), TrackFile::dateValue(tekiYearEnd)});
  std::vector<Row> out;
  for (const QVariantList& r : rows.rows()) {
    Row row;
    row.id = r[0];
    row.day = TrackFile::dateFrom(r[1]);
    row.zyo = r[2].toString();
    row.rno = r[3].toInt();
    for (int i = 0; i < 5; ++i) row.picks[size_t(i)] = r[4 + i].toDouble();
    for (int p = 1; p <= 3; ++p) row.sirusi[size_t(p)] = r[8 + p].toLongLong();
    row.umaRen = r[12].toLongLong();
    row.sanRen = r[13].toLongLong();
    out.push_back(row);
  }
  return out;
}

// The rows of the year against their payouts, saved as they are scored.
void scoreRows() {
  onAnal([](db::Connection& anal) {
    onSlot(2, store::tableFilePath(QStringLiteral("HARAI")), QString(), [&anal](db::Connection& harai) {
      db::Statement pay(harai, QStringLiteral("SELECT PayFukusyoUmaban1, PayFukusyoUmaban2, PayFukusyoUmaban3, "
                                              "PayUmarenPay1, PaySanrenpukuPay1 FROM HARAI WHERE Year = ? AND "
                                              "MonthDay = ? AND JyoCD = ? AND RaceNum = ? LIMIT 1"));
      db::Statement save(anal,
                         QStringLiteral("UPDATE Anal SET \"sirusi(1)\" = ?, \"sirusi(2)\" = ?, "
                                        "\"sirusi(3)\" = ?, UmaRen = ?, SanRen = ?, Tekicyu = ? WHERE rowid = ?"));
      const std::vector<Row> rows = unscoredRows(anal);
      SavedRows saved(anal);
      for (Row row : rows) {
        if (!LoaderDb::firstRow(
                pay, {vb::Format(row.day, u"yyyy"), vb::Format(row.day, u"mmdd"), row.zyo, vb::Format(row.rno, u"00")}))
          continue;
        score(row, pay);
        save.execute({row.sirusi[1], row.sirusi[2], row.sirusi[3], row.umaRen, row.sanRen, row.tekicyu, row.id});
      }
      saved.commit();
    });
  });
}

bool run(const QString& year, const QString& month, bool scoring) {
  if (!setPeriod(year, month)) return false;
  if (scoring) calTekicyu();
  makeHighPayList();
  writeKaisyuHtml();
  msgbox::MsgBox(kaisyuPath() + QStringLiteral(" へ出力しました"), msgbox::vbOKOnly);
  return true;
}

}  // namespace

bool setPeriod(const QString& year, const QString& month) {
  const bool fourDigits = year.size() == 4 && vb::IsNumeric(year);
  const std::optional<QDate> first = vb::dateFromText(year + QLatin1Char('/') + month + QStringLiteral("/1"));
  if (!fourDigits || !first) {
    msgbox::MsgBox(QStringLiteral("対象の年月が正しくありません：") + year + QLatin1Char('/') + month,
                   msgbox::vbExclamation);
    return false;
  }
  tekiMonthStart = *first;
  tekiMonthEnd = first->addMonths(1).addDays(-1);
  tekiYearStart = QDate(first->year(), 1, 1);
  tekiYearEnd = QDate(first->year(), 12, 31);
  return true;
}

bool runTekicyu(const QString& year, const QString& month) { return run(year, month, true); }

bool runKaisyuOut(const QString& year, const QString& month) { return run(year, month, false); }

void onAnal(const std::function<void(db::Connection&)>& body) {
  const QString path = MakerFiles::analPath();
  MakerFiles::ensureAnal(path);
  onSlot(1, path, QString(), body);
}

void calTekicyu() {
  try {
    scoreRows();
  } catch (...) {
    diskfull::rethrowInWords(MakerFiles::analPath(), QStringLiteral("的中・払い戻し計算・出力"));
  }
}

QString sirusiMark(int rank) { return ZB_function::getMark(rank); }

}  // namespace DC_calTekicyu

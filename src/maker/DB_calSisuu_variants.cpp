// Steps 3 to 6 of the edition build: each race rated against its base time,
// and the ratings of a racecourse day and surface averaged into its variant.
// A rating and a variant read NULL until worked out; once worked out they
// are kept, 0 included.
#include <QVariant>

#include "maker/BuildSupport.h"
#include "maker/DB_calSisuu.h"
#include "maker/MakerFiles.h"

namespace DB_calSisuu {

using namespace support;

namespace {

// Racecourse days with fewer rated races have no variant.
constexpr int kMinRatedRaces = 10;

// Runs body(connection, rows) over the rows of `sql` on the working
// database, saving as it goes, with the row bar; a query without rows ends
// the step.
template <class F>
void overRows(Bar& bar, const QString& sql, F&& body) {
  onSlot(1, MakerFiles::workingPath(), QString(), [&](db::Connection& work) {
    const db::Recordset rows = work.query(sql);
    if (rows.recordCount() == 0) return;
    SavedRows saved(work);
    RowProgress progress(bar, rows.recordCount());
    body(work, rows, progress);
    saved.commit();
  });
}

}  // namespace

void calRaceSisuu(Bar& bar) {
  overRows(bar,
           QStringLiteral("SELECT R_code, R_zyo, R_class, R_kyori, R_siba, R_time FROM T_Rdata "
                          "WHERE R_sisuu IS NULL AND R_time > 0 AND R_siba < 2"),
           [](db::Connection& work, const db::Recordset& races, RowProgress& progress) {
             // The base time of exactly the race's racecourse, class, distance
             // and surface; nothing else stands in for it.
             db::Statement base = work.prepare(QStringLiteral(
                 "SELECT A_time FROM T_avetime WHERE A_zyo = ? AND A_class = ? AND A_kyori = ? AND A_siba = ?"));
             db::Statement rate = work.prepare(QStringLiteral("UPDATE T_Rdata SET R_sisuu = ? WHERE R_code = ?"));
             for (const QVariantList& race : races.rows()) {
               base.reset();
               base.bindAll({race[1], race[2], race[3], race[4]});
               if (base.step()) {
                 const double deviation = race[5].toDouble() - base.value(0).toDouble();
                 base.reset();
                 rate.execute({deviation, race[0]});
               }
               progress.next();
             }
           });
}

void makeSisuuDays(Bar& bar) {
  // The going of a variant row is that of the first race of its day and
  // surface in this order.
  overRows(
      bar,
      QStringLiteral("SELECT R_date, R_zyo, R_siba, R_baba FROM T_Rdata WHERE R_sisuu IS NOT NULL AND "
                     "R_siba < 2 ORDER BY R_date DESC, R_zyo DESC, R_no"),
      [](db::Connection& work, const db::Recordset& races, RowProgress& progress) {
        db::Statement exists =
            work.prepare(QStringLiteral("SELECT 1 FROM T_sisuu WHERE S_zyo = ? AND S_date = ? AND S_siba = ? LIMIT 1"));
        db::Statement add =
            work.prepare(QStringLiteral("INSERT INTO T_sisuu (S_date, S_zyo, S_siba, S_baba) VALUES (?, ?, ?, ?)"));
        for (const QVariantList& race : races.rows()) {
          exists.reset();
          exists.bindAll({race[1], race[0], race[2]});
          const bool known = exists.step();
          exists.reset();
          if (!known) add.execute({race[0], race[1], race[2], race[3]});
          progress.next();
        }
      });
}

void delSisuuDays(Bar& bar) {
  overRows(bar, QStringLiteral("SELECT S_date, S_zyo, S_siba FROM T_sisuu WHERE S_sisuu IS NULL"),
           [](db::Connection& work, const db::Recordset& days, RowProgress& progress) {
             // Turf and dirt together: a day with enough races keeps both rows.
             db::Statement rated = work.prepare(
                 QStringLiteral("SELECT COUNT(*) FROM T_Rdata WHERE R_date = ? AND R_zyo = ? AND R_sisuu IS NOT NULL"));
             db::Statement drop =
                 work.prepare(QStringLiteral("DELETE FROM T_sisuu WHERE S_date = ? AND S_zyo = ? AND S_siba = ?"));
             for (const QVariantList& day : days.rows()) {
               rated.reset();
               rated.bindAll({day[0], day[1]});
               rated.step();
               const int count = rated.value(0).toInt();
               rated.reset();
               if (count < kMinRatedRaces) drop.execute({day[0], day[1], day[2]});
               progress.next();
             }
           });
}

void calBabaSisuu(Bar& bar) {
  overRows(bar, QStringLiteral("SELECT S_date, S_zyo, S_siba FROM T_sisuu WHERE S_sisuu IS NULL"),
           [](db::Connection& work, const db::Recordset& days, RowProgress& progress) {
             db::Statement races = work.prepare(
                 QStringLiteral("SELECT R_sisuu FROM T_Rdata WHERE R_date = ? AND R_zyo = ? AND R_siba = ? AND "
                                "R_sisuu IS NOT NULL ORDER BY R_no"));
             db::Statement save = work.prepare(QStringLiteral(
                 "UPDATE T_sisuu SET S_sisuu = ?, S_taisyo = ? WHERE S_date = ? AND S_zyo = ? AND S_siba = ?"));
             for (const QVariantList& day : days.rows()) {
               races.reset();
               races.bindAll({day[0], day[1], day[2]});
               // The sum is kept in single precision, each partial sum rounded.
               float sum = 0;
               int count = 0;
               while (races.step()) {
                 sum = static_cast<float>(static_cast<double>(sum) + races.value(0).toDouble());
                 ++count;
               }
               if (count > 0) save.execute({static_cast<double>(sum) / count, count, day[0], day[1], day[2]});
               progress.next();
             }
           });
}

}  // namespace DB_calSisuu

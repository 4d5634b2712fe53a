#pragma once
// An application folder in maker mode for the scoring and the two pages:
// the store's payout and race tables, the program's code table, the maker's
// settings, and writers of stored predictions, payouts and race rows.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <array>

#include "RaceStore.h"
#include "WebFixtures.h"
#include "analysis/TrackFileLayout.h"
#include "maker/MakerFiles.h"
#include "platform/MsgBox.h"
#include "racemodel/ZA_public.h"
#include "store/Layout.h"
#include "store/clsCreateMDB.h"
#include "support/AppFolder.h"

namespace scoringtest {

inline QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A stored prediction: the race, the horse numbers of the five picks in
// predicted order, and what the scoring leaves in the row.
struct AnalRow {
  QDate day;
  QString zyo = QStringLiteral("05");
  int rno = 11;
  std::array<double, 5> picks{3, 7, 1, 12, 5};
  QString tekicyu = QStringLiteral("No");
  std::array<int, 3> sirusi{};
  qint64 umaRen = 0;
  qint64 sanRen = 0;
};

// A scored row that hit the quinella for `umaRen` (the horses of places 1
// and 2 picked first and second) and, with `sanRen`, the trio (place 3
// picked third).
inline AnalRow hit(const QDate& day, int rno, qint64 umaRen, qint64 sanRen = 0) {
  AnalRow r;
  r.day = day;
  r.rno = rno;
  r.tekicyu = sanRen > 0 ? QStringLiteral("◎") : QStringLiteral("○");
  r.sirusi = {1, 2, sanRen > 0 ? 3 : 0};
  r.umaRen = umaRen;
  r.sanRen = sanRen;
  return r;
}

class ScoringTest : public ::testing::Test {
 protected:
  ScoringTest() {
    ZA_public::kanriMode = true;
    prepareFolder();
  }
  ~ScoringTest() override {
    ZA_public::kanriMode = false;
    ZA_public::useSiblingDB = false;
  }

  // The store's two tables, the code table, the settings and Anal.mdb in
  // the application folder as it stands.
  void prepareFolder() {
    QDir().mkpath(store::dataDBFolder());
    clsCreateMDB maker;
    for (const char* table : {"HARAI", "RACE"}) maker.createTableFile(QString::fromLatin1(table));
    QFile::copy(QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv"),
                folder.file(QStringLiteral("CodeTable.csv")));
    folder.write(QStringLiteral("Veltrano.ini"), webtest::kSettings);
    MakerFiles::ensureAnal(MakerFiles::analPath());
  }

  void addAnal(const AnalRow& r) {
    anal().execute(QStringLiteral("INSERT INTO Anal (\"Date\", Zyo, Rno, \"Zyuni(1)\", \"Zyuni(2)\", \"Zyuni(3)\", "
                                  "\"Zyuni(4)\", \"Zyuni(5)\", Tekicyu, \"sirusi(1)\", \"sirusi(2)\", \"sirusi(3)\", "
                                  "UmaRen, SanRen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {TrackFile::dateValue(r.day), r.zyo, r.rno, r.picks[0], r.picks[1], r.picks[2], r.picks[3],
                    r.picks[4], r.tekicyu, r.sirusi[0], r.sirusi[1], r.sirusi[2], r.umaRen, r.sanRen});
  }

  // The key of a race of the store's tables (meeting 02, day 04).
  static racetest::Fields raceKey(const QDate& day, const QString& zyo, int rno) {
    return {{"Year", day.toString(QStringLiteral("yyyy"))},
            {"MonthDay", day.toString(QStringLiteral("MMdd"))},
            {"JyoCD", zyo},
            {"Kaiji", "02"},
            {"Nichiji", "04"},
            {"RaceNum", two(rno)}};
  }

  // The payouts of a race as the store keeps them: the horse numbers of the
  // first three place payouts (two characters, blanks for none) and the
  // first quinella and trio payouts (nine digits).
  void addPayout(const QDate& day, const QString& zyo, int rno, const std::array<QString, 3>& places,
                 const QString& umaren, const QString& sanren) {
    db::Connection conn;
    conn.open(store::tableFilePath(QStringLiteral("HARAI")));
    racetest::Fields fields = raceKey(day, zyo, rno);
    fields.insert(fields.end(), {{"PayFukusyoUmaban1", places[0]},
                                 {"PayFukusyoUmaban2", places[1]},
                                 {"PayFukusyoUmaban3", places[2]},
                                 {"PayUmarenPay1", umaren},
                                 {"PaySanrenpukuPay1", sanren}});
    racetest::TableWriter(conn, QStringLiteral("HARAI")).add(fields);
  }

  void addRace(const QDate& day, const QString& zyo, int rno, const QString& ryakusyo10, const QString& ryakusyo6,
               const QString& gradeCD = QStringLiteral(" ")) {
    db::Connection conn;
    conn.open(store::tableFilePath(QStringLiteral("RACE")));
    racetest::Fields fields = raceKey(day, zyo, rno);
    fields.insert(fields.end(),
                  {{"DataKubun", "7"}, {"Ryakusyo10", ryakusyo10}, {"Ryakusyo6", ryakusyo6}, {"GradeCD", gradeCD}});
    racetest::TableWriter(conn, QStringLiteral("RACE")).add(fields);
  }

  // Every row of Anal: day, course, race, state, sirusi(1..3), UmaRen,
  // SanRen, in day, course and race order.
  QStringList analRows() {
    return webtest::rowTexts(MakerFiles::analPath(),
                             QStringLiteral("SELECT \"Date\", Zyo, Rno, Tekicyu, \"sirusi(1)\", \"sirusi(2)\", "
                                            "\"sirusi(3)\", UmaRen, SanRen FROM Anal ORDER BY \"Date\", Zyo, Rno"));
  }

  QString page(const QString& name) { return cp932::decode(folder.read(name)); }

  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;

 private:
  db::Connection& anal() {
    if (!anal_.isOpen()) anal_.open(MakerFiles::analPath());
    return anal_;
  }
  db::Connection anal_;
};

}  // namespace scoringtest

#pragma once
// The meeting table beside the race store: data.mdb linking the store's
// tables, Kaisai.mdb with its empty table KAISAI, races with a given number
// of stored runners, and the rows of KAISAI as short texts.

#include <QFile>

#include "RaceTestSupport.h"
#include "store/KaisaiTable.h"
#include "store/clsCreateMDB.h"

namespace racetest {

inline QString kaisaiPath() { return ZB_function::getAppPath() + QStringLiteral("Kaisai.mdb"); }

// The meeting table's file as an installation brings it.
inline void addKaisaiFile() {
  db::Connection c;
  c.open(kaisaiPath(), QString(), db::OpenMode::CreateNew);
  store::createKaisaiTable(c);
}

// A row of KAISAI.
struct KaisaiRow {
  RaceKey key;
  QString mark;  // Kaisai: "1" nominated, "0" a complete race
  QString ryakusyo10;
  QString youbiCD = QStringLiteral("1");
  QString jyokenCD5 = QStringLiteral("703");
};

inline void addKaisaiRows(const std::vector<KaisaiRow>& rows) {
  db::Connection c;
  c.open(kaisaiPath());
  for (const KaisaiRow& r : rows) {
    const RaceKey& k = r.key;
    c.execute(QStringLiteral("INSERT INTO KAISAI (Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum, Ryakusyo10, GradeCD, "
                             "YoubiCD, JyokenCD5, Kaisai) VALUES (?, ?, ?, ?, ?, ?, ?, ' ', ?, ?, ?)"),
              {k.year, k.monthDay, k.jyo, k.kaiji, k.nichiji, k.raceNum, r.ryakusyo10, r.youbiCD, r.jyokenCD5, r.mark});
  }
}

// Every row as "2008/0510/05/11/0 ryakusyo" (year, month and day,
// racecourse, race, mark, short name without blanks), newest first.
inline QStringList kaisaiRows() {
  db::Connection c;
  c.open(kaisaiPath());
  const db::Recordset stored = c.query(
      QStringLiteral("SELECT Year, MonthDay, JyoCD, RaceNum, Kaisai, Ryakusyo10 FROM KAISAI ORDER BY Year DESC, "
                     "MonthDay DESC, JyoCD DESC, RaceNum"));
  QStringList rows;
  for (const QVariantList& r : stored.rows()) {
    QStringList key;
    for (int i = 0; i < 5; ++i) key << r[i].toString();
    const QString name = ZB_function::delSpace(r[5].toString());
    rows << key.join(QLatin1Char('/')) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
  }
  return rows;
}

// A race of RACE or TOKU_RACE on `day`, with `registered` runners announced.
inline Race meetingRace(const QDate& day, const QString& jyo, const QString& raceNum, const QString& kubun,
                        int registered = 2) {
  Race r;
  r.key = keyOn(day, jyo, raceNum);
  r.dataKubun = kubun;
  r.torokuTosu = two(registered);
  r.youbiCD = day.dayOfWeek() == 7 ? QStringLiteral("2") : QStringLiteral("1");
  return r;
}

// `count` runner rows of a race in UMA_RACE_A.
inline void addRunners(Batch& b, const RaceKey& key, int count) {
  for (int n = 1; n <= count; ++n) {
    Fields f = key.fields();
    f.insert(f.end(), {{"Umaban", two(n)}, {"KettoNum", kettoNum(n)}});
    b.add("UMA_RACE_A", f);
  }
}

// The race tests' store with data.mdb and Kaisai.mdb.
class MeetingTest : public RaceTest {
 protected:
  MeetingTest() {
    clsCreateMDB linker;
    linker.reLinkDB();
    addKaisaiFile();
  }
};

}  // namespace racetest

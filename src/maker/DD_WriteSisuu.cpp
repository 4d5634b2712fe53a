// The export of a month's races and indices to the sibling product.
#include "maker/DD_WriteSisuu.h"

#include <optional>

#include "analysis/TrackFileLayout.h"
#include "app/ZB_function.h"
#include "maker/BuildSupport.h"
#include "maker/MakerFiles.h"
#include "platform/DiskFull.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/VbError.h"
#include "race/AA_readData.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"
#include "store/Layout.h"

namespace DD_WriteSisuu {

using namespace ZA_public;

namespace {

// Central races are marked in the sibling's database by this letter before
// the racecourse's name.
const QString kCentral = QStringLiteral("Ｊ");

// What the user does again once a full disk has room.
const QString kWork = QStringLiteral("指数の書き出し");

bool digits(const QString& text) {
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return !text.isEmpty();
}

// A four-digit year and a month "01" to "12", as the form's lists give them.
bool validMonth(const QString& year, const QString& month) {
  if (year.size() != 4 || !digits(year) || month.size() != 2 || !digits(month)) return false;
  const int m = month.toInt();
  return m >= 1 && m <= 12;
}

// The export's files, each on its connection slot from the first day to
// the end, and closed however the export ends.
class Files {
  db::CloseOnExit closeRaces_{ZB_function::cnSub[1]};
  db::CloseOnExit closeEntries_{ZB_function::cnSub[2]};
  db::CloseOnExit closeResults_{ZB_function::cnSub[3]};
  db::CloseOnExit closeTrack_{ZB_function::cnSub[4]};
  db::CloseOnExit closeNar_{ZB_function::cnSub[5]};

 public:
  Files() {
    const QString password = ZB_function::trackFilePassword();
    MakerFiles::requireNarData(MakerFiles::narDataPath());
    ZB_function::openSubConn(1, store::tableFilePath(QStringLiteral("RACE")), QString());
    ZB_function::openSubConn(2, store::tableFilePath(QStringLiteral("UMA_RACE_A")), QString());
    ZB_function::openSubConn(3, store::tableFilePath(QStringLiteral("UMA_RACE_B")), QString());
    ZB_function::openSubConn(4, TrackFile::defaultPath(), password);
    ZB_function::openSubConn(5, MakerFiles::narDataPath(), password);
  }
  db::Connection& races = ZB_function::cnSub[1];
  db::Connection& entries = ZB_function::cnSub[2];
  db::Connection& results = ZB_function::cnSub[3];
  db::Connection& track = ZB_function::cnSub[4];
  db::Connection& nar = ZB_function::cnSub[5];
};

// One race of the day into the model and out to the sibling's database, the
// rows of the race written whole or not at all.
void exportRace(const db::Recordset& race, Files& files) {
  iniRaceData();
  readRaceData(race);
  if (umaCount <= 0) return;
  redimRaceData(umaCount, 1);
  readUmaData(files.entries, files.results);
  calUmaSisuu(files.track);
  files.nar.beginTrans();
  try {
    writeRdata(files.nar);
    writeUseiseki(files.nar);
  } catch (...) {
    files.nar.rollbackTrans();
    throw;
  }
  files.nar.commitTrans();
}

void exportDay(const QDate& day, Files& files) {
  db::Recordset races =
      files.races.query(QStringLiteral("SELECT * FROM RACE WHERE DataKubun <> '1' AND Year = ? AND MonthDay = ? "
                                       "ORDER BY Year DESC, JyoCD DESC, RaceNum"),
                        {vb::Format(day, u"yyyy"), vb::Format(day, u"mmdd")});
  DB_calSisuu::support::SavedRows saved(files.nar);
  for (races.moveFirst(); !races.eof(); races.moveNext()) {
    const QString jyoCD = races.text(QStringLiteral("JyoCD"));
    // Races on other courses are not the sibling's to have.
    if (!RaceFields::isCentral(jyoCD)) continue;
    try {
      exportRace(races, files);
    } catch (...) {
      const int error = vberr::current().number();
      throw VbError(error, QStringLiteral("指数の書き出しを %1 %2%3R で中断しました。\n%4")
                               .arg(vb::Format(day, u"yyyy/mm/dd"), ZB_function::getJyoName(jyoCD),
                                    races.text(QStringLiteral("RaceNum")),
                                    diskfull::describeCurrent(MakerFiles::narDataPath(), kWork)));
    }
  }
  saved.commit();
}

// The row id that `find` gives for `key`, or null. The statement is reset,
// so that it holds no read while the row is written.
QVariant rowOf(db::Statement& find, const QVariantList& key) {
  const QVariant id = LoaderDb::firstRow(find, key) ? find.value(0) : QVariant();
  find.reset();
  return id;
}

// Writes `values` of `columns` into the row `id` of `table`, or a new row
// when there is none.
void writeRow(db::Connection& conn, const QString& table, const QStringList& columns, const QVariantList& values,
              const QVariant& id) {
  QStringList quoted, marks;
  for (const QString& c : columns) {
    quoted << db::quoteIdent(c);
    marks << QStringLiteral("?");
  }
  if (id.isNull()) {
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(db::quoteIdent(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
    return;
  }
  conn.execute(QStringLiteral("UPDATE %1 SET (%2) = (%3) WHERE rowid = ?")
                   .arg(db::quoteIdent(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values + QVariantList{id});
}

QStringList names(const TrackFile::Table& table) {
  QStringList out;
  for (const TrackFile::Column& c : table.columns) out << c.name;
  return out;
}

}  // namespace

bool writeSisuuMonth(const Panel& panel) {
  if (!validMonth(panel.year, panel.month)) {
    msgbox::MsgBox(QStringLiteral("書き出す年月が正しくありません：") + panel.year + QLatin1Char('/') + panel.month,
                   msgbox::vbExclamation);
    return false;
  }
  try {
    // The shown race is back, and the files closed, before the message: the
    // window may redraw its race while the box is up.
    const SavedRaceModel shown;
    Files files;
    const QDate first(panel.year.toInt(), panel.month.toInt(), 1);
    for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
      if (panel.showDay) panel.showDay(vb::Format(day, u"yyyy/mm/dd"));
      exportDay(day, files);
    }
  } catch (...) {
    // A race that failed is named already; this is a day committed.
    diskfull::rethrowInWords(MakerFiles::narDataPath(), kWork);
  }
  msgbox::MsgBox(QStringLiteral("完了"), msgbox::vbOKOnly);
  return true;
}

Indices calIndices(float baseTime, float time, int distance, double variant, float haronL3, float futan) {
  const double a = baseTime, t = time, d = distance, s = variant, l = haronL3;
  const double m = float(futan - 55);
  Indices out;
  out.sisuu = float(((a - t) / d * 1600 + s) * 10 + 70);
  out.sisuu = float(d * m / 1600 + (double(out.sisuu) + 14));
  if (l > 0) {
    out.agari = float(((a * 600 / d - l) / d * 1600 + s * 0.4) * 10 + 70);
    out.agari = float(double(out.agari) + 14 * 0.35 + d * m / 1600 * 0.35);
  }
  return out;
}

void readRaceData(const db::Recordset& race) {
  AA_readData::fillRaceHeader(race, true);
  umaCount = RaceFields::number(race.text(QStringLiteral("TorokuTosu")));
}

void readUmaData(db::Connection& entries, db::Connection& results) {
  const QVariantList key = {vb::Format(raceDate, u"yyyy"), vb::Format(raceDate, u"mmdd"), raceJyo,
                            vb::Format(raceNum, u"00")};
  const db::Recordset runners = entries.query(
      QStringLiteral("SELECT Umaban, KettoNum, Bamei, SexCD, Barei, Wakuban FROM UMA_RACE_A WHERE DataKubun <> '1' "
                     "AND Year = ? AND MonthDay = ? AND JyoCD = ? AND RaceNum = ? ORDER BY Umaban"),
      key);
  QStringList columns;
  for (const QString& c : RaceFields::resultColumns()) columns << db::quoteIdent(c);
  db::Statement result(results, QStringLiteral("SELECT %1 FROM UMA_RACE_B WHERE DataKubun <> '1' AND B_Year = ? "
                                               "AND B_MonthDay = ? AND B_JyoCD = ? AND B_RaceNum = ? AND "
                                               "B_KettoNum = ? LIMIT 1")
                                    .arg(columns.join(QStringLiteral(", "))));
  RaceFields::CodeNames codeName;
  for (const QVariantList& a : runners.rows()) {
    umaIdx = RaceFields::number(a[0].toString());
    const Long h = umaIdx;
    umaBamei(h) = ZB_function::delSpace(a[2].toString());
    umaSexAge(h) = codeName(QStringLiteral("2202"), a[3].toString(), 1) +
                   QString::number(RaceFields::number(a[4].toString())) + QStringLiteral("歳");
    zenWakuban(h, 0) = RaceFields::number(a[5].toString());
    // A runner without its result is written with zeros.
    if (LoaderDb::firstRow(result, key + QVariantList{a[1].toString()}))
      AA_readData::storeResult(h, 0, RaceFields::result(result));
  }
}

void calUmaSisuu(db::Connection& track) {
  for (Long i = 1; i <= umaCount; ++i) zenKyori(i, 0) = raceKyori;
  // A jump race has no indices.
  if (raceSibaDirt == 2) return;
  // Every runner has the race's day, course, surface and distance: one
  // variant and one base time serve them all. A day without its variant
  // counts as 0; without a base time no runner gets an index.
  const std::optional<db::Value> variant =
      TrackFile::Lookup(track, TrackFile::kVariant).first({TrackFile::dateValue(raceDate), raceJyo, raceSibaDirt});
  const double s = variant ? variant->toDouble() : 0.0;
  const std::optional<db::Value> base = TrackFile::Lookup(track, TrackFile::kBaseTime)
                                            .first({TrackFile::kBaseTimeClass, raceKyori, raceJyo, raceSibaDirt});
  for (Long i = 1; i <= umaCount; ++i) {
    // A runner without a time (scratched, not yet run) has no indices.
    if (zenTime(i, 0) <= 0) continue;
    zenBabaSisuu(i, 0) = float(s);
    if (!base || base->isNull()) continue;
    const Indices x = calIndices(base->toFloat(), zenTime(i, 0), zenKyori(i, 0), s, zenHaronL3(i, 0), zenFutan(i, 0));
    zenSisuu(i, 0) = x.sisuu;
    zenAgariSisuu(i, 0) = x.agari;
  }
}

void writeRdata(db::Connection& nar) {
  const QString course = jyoName.at(size_t(RaceFields::number(raceJyo)));
  raceCode = kCentral + course + vb::Format(raceDate, u"yymmdd") + vb::Format(raceNum, u"00");
  const TrackFile::Table& table = MakerFiles::narLayout().front();
  db::Statement find(nar, QStringLiteral("SELECT rowid FROM T_Rdata WHERE R_code = ? LIMIT 1"));
  writeRow(nar, table.name, names(table),
           {raceCode, TrackFile::dateValue(raceDate), raceNum, raceName, raceBabaCD, raceKyori, kCentral + course,
            raceSibaDirt, umaCount},
           rowOf(find, {raceCode}));
}

void writeUseiseki(db::Connection& nar) {
  const TrackFile::Table& table = MakerFiles::narLayout().back();
  const QStringList columns = names(table);
  db::Statement find(nar, QStringLiteral("SELECT rowid FROM T_Useiseki WHERE R_code = ? AND U_name = ? LIMIT 1"));
  for (Long i = 1; i <= umaCount; ++i) {
    writeRow(nar, table.name, columns,
             {raceCode, i, umaBamei(i), zenWakuban(i, 0), zenKisyu(i, 0).left(3), zenJyuni(i, 0), zenTime(i, 0),
              zenHaronL3(i, 0), zenBaTaijyu(i, 0), zenTimeDiff(i, 0), zenNinki(i, 0), zenFutan(i, 0), zenSisuu(i, 0),
              zenAgariSisuu(i, 0)},
             rowOf(find, {raceCode, umaBamei(i)}));
  }
}

}  // namespace DD_WriteSisuu

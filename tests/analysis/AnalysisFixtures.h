#pragma once
// Test and benchmark fixtures of the analysis: a temporary application folder
// with a code table, a track information file written through the layout's
// writer, and a builder that fills the race model run by run. Header-only, so
// the benchmark shares it.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "analysis/TrackFileLayout.h"
#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "platform/Cp932.h"
#include "racemodel/ZA_public.h"

namespace anatest {

inline const QDate kRaceDay(2024, 6, 2);

// The analysis' own settings at their defaults.
inline void defaultSettings() {
  AE_iniPara::kakeritu = 0.3f;
  AE_iniPara::paraTekisei.fill(1.0f);
  AE_iniPara::paraTekiseiKikan = QStringLiteral("1.5年以内");
  ZA_public::kanriMode = false;
}

// A temporary application folder with the racecourse part of the code table.
class AppFolder {
 public:
  AppFolder() {
    ZB_function::appPath = dir_.path() + QLatin1Char('/');
    writeCodeTable();
  }
  QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  QString trackFile() const { return path(QStringLiteral("Moskel.dat")); }

 private:
  void writeCodeTable() {
    static const char16_t* const names[] = {u"札幌", u"函館", u"福島", u"新潟", u"東京",
                                            u"中山", u"中京", u"京都", u"阪神", u"小倉"};
    QString text;
    for (int i = 0; i < 10; ++i) {
      const QString name = QString::fromUtf16(names[i]);
      text += QStringLiteral("2001,%1,%2競馬場,-,%2,%2,-\r\n").arg(i + 1, 2, 10, QLatin1Char('0')).arg(name);
    }
    QFile f(path(QStringLiteral("CodeTable.csv")));
    if (f.open(QIODevice::WriteOnly)) f.write(cp932::encode(text));
  }
  QTemporaryDir dir_;
};

// Rows of a track information file.
struct TrackRows {
  std::vector<TrackFile::SisuuRow> sisuu;
  std::vector<TrackFile::AvetimeRow> avetime;
  std::vector<TrackFile::WakuRow> waku;
  std::vector<TrackFile::KisyuRow> kisyu;
  QDate edition;
};

inline void writeTrackFile(const QString& path, const TrackRows& rows) {
  TrackFile::createFile(path, QString());
  db::Connection conn;
  conn.open(path);
  conn.beginTrans();
  TrackFile::Writer w(conn);
  for (const auto& r : rows.sisuu) w.add(r);
  for (const auto& r : rows.avetime) w.add(r);
  for (const auto& r : rows.waku) w.add(r);
  for (const auto& r : rows.kisyu) w.add(r);
  if (rows.edition.isValid()) w.setEditionDate(rows.edition);
  conn.commitTrans();
}

// One run slot of the race model, filled field by field.
class Run {
 public:
  Run(int h, int r) : h_(h), r_(r) {}
  Run& date(const QDate& d) { return set(ZA_public::zenDate, d); }
  Run& daysAgo(int days) { return date(ZA_public::raceDate.addDays(-days)); }
  Run& jyo(const QString& v) { return set(ZA_public::zenJyo, v); }
  Run& raceNum(int v) { return set(ZA_public::zenRaceNum, v); }
  Run& kyori(int v) { return set(ZA_public::zenKyori, v); }
  Run& siba(int v) { return set(ZA_public::zenSibaDirt, v); }
  Run& baba(int v) { return set(ZA_public::zenBaba, v); }
  Run& waku(int v) { return set(ZA_public::zenWakuban, v); }
  Run& jyuni(int v) { return set(ZA_public::zenJyuni, v); }
  Run& time(float v) { return set(ZA_public::zenTime, v); }
  Run& l3(float v) { return set(ZA_public::zenHaronL3, v); }
  Run& kisyu(const QString& v) { return set(ZA_public::zenKisyu, v); }
  Run& sisuu(float v) { return set(ZA_public::zenSisuu, v); }
  Run& agari(float v) { return set(ZA_public::zenAgariSisuu, v); }
  Run& hosei(float v) { return set(ZA_public::zenHoseiSisuu, v); }
  Run& corner(int c, int pos) {
    ZA_public::zenCorner(h_, r_, c) = pos;
    return *this;
  }
  // A central run of a given distance and surface, as the loader leaves it.
  Run& at(const QString& jyoCode, int metres, int surface) { return jyo(jyoCode).kyori(metres).siba(surface); }

 private:
  template <class A, class V>
  Run& set(A& array, const V& v) {
    array(h_, r_) = v;
    return *this;
  }
  int h_, r_;
};

// Clears the model as a race load does and sets today's race.
class RaceBuilder {
 public:
  RaceBuilder(int horses, int runs, const QString& jyo = QStringLiteral("05"), int kyori = 1600, int siba = 1,
              const QDate& day = kRaceDay) {
    ZA_public::iniRaceData();
    ZA_public::raceDate = day;
    ZA_public::raceJyo = jyo;
    ZA_public::raceKyori = kyori;
    ZA_public::raceSibaDirt = siba;
    ZA_public::umaCount = horses;
    ZA_public::maxRunCount = runs;
    ZA_public::redimRaceData(horses, runs);
    for (int h = 1; h <= horses; ++h) ZA_public::umaBamei(h) = QStringLiteral("ウマ%1").arg(h);
  }
  Run run(int h, int r) const { return Run(h, r); }
};

// --- The full-size race: 18 runners with 149 past runs each ------------------

inline const std::array<const char16_t*, 6> kBigCourses = {u"05", u"06", u"08", u"09", u"03", u"大井"};
inline const std::array<int, 6> kBigDistances = {1200, 1400, 1600, 1800, 2000, 2400};
inline const std::array<const char16_t*, 12> kBigJockeys = {u"横山典弘", u"武豊",     u"福永祐一", u"戸崎圭太",
                                                            u"川田将雅", u"松山弘平", u"岩田康誠", u"田辺裕信",
                                                            u"池添謙一", u"浜中俊",   u"新人騎手", u"見習騎手"};

inline QString bigCourse(int h, int r) { return QString::fromUtf16(kBigCourses[size_t((h + 2 * r) % 6)]); }
inline int bigDistance(int h, int r) { return kBigDistances[size_t((h * 5 + r) % 6)]; }
// Every seventh run a jump, the others alternate turf and dirt.
inline int bigSurface(int h, int r) { return (h + r) % 7 == 0 ? 2 : r % 2; }
inline float bigBaseTime(int kyori, int siba) { return float(kyori) * (siba == 1 ? 0.06f : 0.0625f); }
inline float bigVariant(int r, int siba) { return float((r * 3 + siba) % 9 - 4) / 10.0f; }

// Fills the race model with the full-size race: every runner ran every 14
// days, runners of equal parity in the same race, so the head-to-head
// table has work.
inline void buildBigRace() {
  constexpr int kHorses = 18, kRuns = 149;
  RaceBuilder race(kHorses, kRuns, QStringLiteral("05"), 1600, 1);
  for (int h = 1; h <= kHorses; ++h) {
    race.run(h, 0)
        .date(kRaceDay)
        .at(QStringLiteral("05"), 1600, 1)
        .raceNum(11)
        .waku((h + 1) / 2 > 8 ? 8 : (h + 1) / 2)
        .kisyu(QString::fromUtf16(kBigJockeys[size_t(h % 12)]));
    for (int r = 1; r <= kRuns; ++r) {
      const int kyori = bigDistance(h, r);
      const int siba = bigSurface(h, r);
      Run run = race.run(h, r);
      run.daysAgo(14 * r).at(bigCourse(h, r), kyori, siba).raceNum(1 + h % 2).baba(1 + r % 4);
      run.waku(1 + (h + r) % 8).jyuni(1 + (h * 7 + r * 3) % 18);
      run.kisyu(QString::fromUtf16(kBigJockeys[size_t((h + r) % 12)]));
      // Every 13th run without a time; every 11th without a last-3-furlong time.
      if (r % 13 != 0) run.time(bigBaseTime(kyori, siba) + float((h * 13 + r * 7) % 21 - 10) / 10.0f);
      if (r % 11 != 0) run.l3(34.0f + float((h + r) % 10) / 5.0f);
      if (r % 5 != 0) run.corner(1 + r % 3, 1 + (h + r) % 16);
    }
  }
}

// The track file of the full-size race. `extraYears` adds that many years of
// daily variants on other days, as a real edition holds them.
inline TrackRows bigTrackRows(int extraYears = 0) {
  TrackRows rows;
  rows.edition = kRaceDay.addDays(-7);
  const QStringList courses = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "大井", "川崎"};
  for (const QString& c : courses)
    for (int k = 1000; k <= 3600; k += 100)
      for (int siba = 0; siba <= 1; ++siba) {
        rows.avetime.push_back({c, QStringLiteral("ave"), k, siba, bigBaseTime(k, siba)});
        rows.avetime.push_back({c, QStringLiteral("1勝"), k, siba, bigBaseTime(k, siba) + 0.5});
      }
  for (int r = 1; r <= 149; ++r) {
    // Every 17th race day has no variant.
    if (r % 17 == 0) continue;
    for (const char16_t* c : kBigCourses)
      for (int siba = 0; siba <= 1; ++siba)
        rows.sisuu.push_back({kRaceDay.addDays(-14 * r), QString::fromUtf16(c), siba, 1, bigVariant(r, siba), 12});
  }
  for (int day = 1; day <= 365 * extraYears; ++day) {
    if (day % 14 == 0) continue;  // the race days above
    for (const QString& c : courses)
      for (int siba = 0; siba <= 1; ++siba)
        rows.sisuu.push_back({kRaceDay.addDays(-day), c, siba, 2, 0.1 * ((day + siba) % 7 - 3), 10});
  }
  for (const QString& c : courses)
    for (int k = 1000; k <= 3600; k += 100)
      for (int waku = 0; waku <= 2; ++waku)
        for (int siba = 0; siba <= 2; ++siba) rows.waku.push_back({c, k, waku, siba, 0.95 + 0.05 * waku});
  for (size_t i = 0; i < 10; ++i) rows.kisyu.push_back({QString::fromUtf16(kBigJockeys[i]).left(3), 5.0 + 3 * i});
  return rows;
}

// --- The model, field by field -------------------------------------------------

// Every value of the race model and of the analysis results, each named by
// its field and indices; a Single by its bits, so that two models are equal
// exactly when their figures are bit for bit, and the first pair that
// differs names the field.
using ModelFields = std::vector<std::pair<QString, QString>>;

namespace fields {

inline QString text(const QString& v) { return v; }
inline QString text(const QDate& v) { return v.toString(Qt::ISODate); }
inline QString text(std::int32_t v) { return QString::number(v); }
inline QString text(float v) { return QStringLiteral("0x%1").arg(std::bit_cast<quint32>(v), 8, 16, QLatin1Char('0')); }

template <class T>
void add(ModelFields& out, const char* name, const vb::Array1<T>& a) {
  for (int i = a.lbound(); i <= a.ubound(); ++i)
    out.emplace_back(QStringLiteral("%1(%2)").arg(name).arg(i), text(a(i)));
}

template <class T>
void add(ModelFields& out, const char* name, const vb::Array2<T>& a) {
  for (int i = a.lbound(1); i <= a.ubound(1); ++i)
    for (int j = a.lbound(2); j <= a.ubound(2); ++j)
      out.emplace_back(QStringLiteral("%1(%2, %3)").arg(name).arg(i).arg(j), text(a(i, j)));
}

template <class T>
void add(ModelFields& out, const char* name, const ZA_public::Array3<T>& a) {
  for (int i = 0; i <= a.ubound(1); ++i)
    for (int j = 0; j <= a.ubound(2); ++j)
      for (int k = 0; k <= a.ubound(3); ++k)
        out.emplace_back(QStringLiteral("%1(%2, %3, %4)").arg(name).arg(i).arg(j).arg(k), text(a(i, j, k)));
}

}  // namespace fields

inline ModelFields modelFields() {
  using namespace ZA_public;
  using fields::add;
  using fields::text;
  ModelFields out = {
      {"raceDate", text(raceDate)},
      {"raceJyo", raceJyo},
      {"raceNum", text(raceNum)},
      {"raceKyori", text(raceKyori)},
      {"raceSibaDirt", text(raceSibaDirt)},
      {"raceBabaCD", text(raceBabaCD)},
      {"raceName", raceName},
      {"raceJyoken", raceJyoken},
      {"raceCourse", raceCourse},
      {"umaCount", text(umaCount)},
      {"maxRunCount", text(maxRunCount)},
      {"rentaiLine", text(rentaiLine)},
      {"graphBase", text(graphBase)},
  };
#define ADD(field) add(out, #field, field)
  ADD(umaBamei), ADD(umaSexAge), ADD(umaKetto1Bamei), ADD(umaKetto2Bamei), ADD(umaKetto5Bamei), ADD(umaKeiro);
  ADD(umaBanusi), ADD(umaBreeder), ADD(umaChokyosi), ADD(umaRaceCount), ADD(umaRunEnd);
  ADD(zenDate), ADD(zenJyo), ADD(zenRaceNum), ADD(zenRaceName), ADD(zenKyori), ADD(zenTenko), ADD(zenBaba);
  ADD(zenSibaDirt), ADD(zenWakuban), ADD(zenUmaban), ADD(zenNinki), ADD(zenJyuni), ADD(zenTosu), ADD(zenTime);
  ADD(zenTimeDiff), ADD(zenHaronL3), ADD(zenBaTaijyu), ADD(zenKisyu), ADD(zenFutan), ADD(zenCorner);
  ADD(zenSisuu), ADD(zenAgariSisuu), ADD(zenBabaSisuu), ADD(zenHoseiSisuu);
  ADD(hoseiAve), ADD(kisoSisuu), ADD(yosouSisuu), ADD(tekiseiZyo), ADD(tekiseiSiba), ADD(tekiseiKyori);
  ADD(tekiseiKankaku), ADD(tekiseiKisyu), ADD(tekiseiWaku), ADD(tekiseiSougou), ADD(umaSirusi);
  ADD(kyakusituVal), ADD(yosouRank), ADD(taisenWinLose);
#undef ADD
  return out;
}

// The first field in which two models differ, or the empty text.
inline QString firstDifference(const ModelFields& a, const ModelFields& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i].first + QStringLiteral(": ") + a[i].second + QStringLiteral(" / ") + b[i].second;
  if (a.size() != b.size()) return QStringLiteral("%1 fields / %2 fields").arg(a.size()).arg(b.size());
  return QString();
}

}  // namespace anatest

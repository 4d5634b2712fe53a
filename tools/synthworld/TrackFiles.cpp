/*
 * Writes the synthetic world into the maker's database files and a CSV of its true variants. Class
 * base times are mean race times of central flat result races with the day's variant taken out.
 * trueVariants groups result flat races by date, racecourse text and surface, and measures how far
 * each race's time lies from its class base time. Each database is created, opened, filled inside
 * one transaction, committed and closed.
 */
#include "TrackFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "Courses.h"
#include "analysis/TrackFileLayout.h"
#include "maker/MakerFiles.h"
#include "platform/Db.h"
#include "store/KaisaiTable.h"

namespace synthworld {
namespace {

bool flat(const Race& r) { return r.surface != Surface::Jump; }

QString zyoText(const Race& r) { return r.local ? localName(r.jyo) : r.jyo; }

int going(const Race& r) { return r.surface == Surface::Dirt ? r.dirtGoing : r.turfGoing; }

// The base time of a class: the mean race time of its races on a day of
// variant 0, by racecourse, class, distance and surface.
using ClassKey = std::tuple<QString, QString, int, int>;

// Only central, flat result races with a positive time count. Each time has the race's variant
// removed, scaled by distance over 1600 m. Each mean is rounded to two decimals.
std::map<ClassKey, double> classBaseTimes(const World& w) {
  std::map<ClassKey, std::pair<double, int>> sums;
  for (const Race& r : w.races) {
    if (r.stage != Stage::Result || r.local || !flat(r)) continue;
    const double t = makerRaceTime(r);
    if (t <= 0) continue;
    auto& s = sums[{r.jyo, makerClass(r), r.kyori, static_cast<int>(r.surface)}];
    s.first += t - r.variant * r.kyori / 1600;
    ++s.second;
  }
  std::map<ClassKey, double> bases;
  for (const auto& [key, s] : sums) bases[key] = std::round(s.first / s.second * 100) / 100;
  return bases;
}

void write(TrackFile::Writer& out, const World& w, bool withVariants, bool localVariants) {
  for (const TrueVariant& v : trueVariants(w)) {
    // Local rows are told apart by racecourse text that does not start with a digit, which is how
    // zyoText gives local names.
    const bool local = !v.zyo.front().isDigit();
    // withVariants gates central rows and localVariants gates local rows.
    if (local ? !localVariants : !withVariants) continue;
    out.add(TrackFile::SisuuRow{v.date, v.zyo, v.surface, v.going, v.variant, v.races});
  }
}

void writeTables(TrackFile::Writer& out, const World& w) {
  // Racecourse text, distance, surface and the racecourse's code.
  std::set<std::tuple<QString, int, int, QString>> raced;
  std::set<std::tuple<QString, int, int>> draws;
  for (const Race& r : w.races) {
    if (flat(r)) raced.insert({zyoText(r), r.kyori, static_cast<int>(r.surface), r.jyo});
    if (!r.local) draws.insert({r.jyo, r.kyori, static_cast<int>(r.surface)});
    if (r.courseChanged) {
      raced.insert({zyoText(r), r.kyoriBefore, static_cast<int>(surfaceOfTrack(r.trackBefore)), r.jyo});
      draws.insert({r.jyo, r.kyoriBefore, static_cast<int>(surfaceOfTrack(r.trackBefore))});
    }
  }
  for (const auto& [zyo, kyori, surface, jyo] : raced)
    out.add(TrackFile::AvetimeRow{zyo, TrackFile::kBaseTimeClass, kyori, surface,
                                  parTime(jyo, static_cast<Surface>(surface), kyori)});
  for (const World::Draw& d : w.draws) {
    // Draw factors are written only for combinations that were actually raced, with one row for
    // each of the three factors.
    if (!draws.count({d.jyo, d.kyori, d.surface})) continue;
    for (int g = 0; g < 3; ++g)
      out.add(TrackFile::WakuRow{d.jyo, d.kyori, g, d.surface, d.factor[static_cast<std::size_t>(g)]});
  }
  for (const Jockey& j : w.jockeys) {
    QString name = j.shortName;
    name.remove(u' ');
    name.remove(u'\u3000');
    // The jockey name has half-width and full-width spaces removed and is cut to three characters.
    // The rating is 10 + skill × 4, rounded to one decimal: skill 0.5 gives 12.0.
    out.add(TrackFile::KisyuRow{name.left(3), std::round((10 + j.skill * 4) * 10) / 10});
  }
}

void createTrackFile(const QString& path, const QString& password,
                     const std::function<void(TrackFile::Writer&)>& fill) {
  // The rows are committed only after fill returns.
  TrackFile::createFile(path, password);
  db::Connection conn;
  conn.open(path, password);
  conn.beginTrans();
  TrackFile::Writer out(conn);
  fill(out);
  conn.commitTrans();
  conn.close();
}

// The maker's working database in the program's own layout, with the
// world's class base times.
void writeWorkingDatabase(const World& w, const QString& path) {
  MakerFiles::createWorkingDatabase(path);
  db::Connection conn;
  conn.open(path);
  conn.beginTrans();
  TrackFile::Writer out(conn);
  for (const auto& [key, time] : classBaseTimes(w)) {
    const auto& [jyo, cls, kyori, surface] = key;
    out.add(TrackFile::AvetimeRow{jyo, cls, kyori, surface, time});
  }
  conn.commitTrans();
  conn.close();
}

}  // namespace

// A grade name replaces the condition name. An unlisted condition code uses its middle two digits
// as a number: "008" gives "800万下". An age suffix is added only for the syubetu 11/21 and 12/22
// pairs, and "牝" is appended for fillies' races, as in "GII3歳牝".
QString makerClass(const Race& r) {
  QString grade;
  if (r.grade == 'A') grade = QStringLiteral("GI");
  if (r.grade == 'B') grade = QStringLiteral("GII");
  if (r.grade == 'C') grade = QStringLiteral("GIII");
  QString condition;
  const QString code = r.jyoken5();
  if (code == u"701")
    condition = QStringLiteral("新馬");
  else if (code == u"702" || code == u"703")
    condition = QStringLiteral("未勝利");
  else if (code == u"005")
    condition = QStringLiteral("500万下");
  else if (code == u"010")
    condition = QStringLiteral("1000万下");
  else if (code == u"016")
    condition = QStringLiteral("1600万下");
  else if (code == u"999")
    condition = QStringLiteral("オープン");
  else
    condition = QString::number(code.mid(1, 2).toInt()) + QStringLiteral("00万下");
  QString age;
  if (r.syubetu == 11 || r.syubetu == 21) age = QStringLiteral("2歳");
  if (r.syubetu == 12 || r.syubetu == 22) age = QStringLiteral("3歳");
  return (grade.isEmpty() ? condition : grade) + age + (r.fillies() ? QStringLiteral("牝") : QString());
}

double makerRaceTime(const Race& r) {
  // With 10 starters k is 5, and d becomes the time of the runner placed 5th or 6th, whichever
  // comes last in runner order. The result is the mean of all times, in seconds, lying strictly
  // within 2 s of d. It is 0 when none do, and callers skip that value.
  const int k = r.starters() / 2;
  float d = 0;
  for (const Runner& run : r.runners)
    if (run.place == k || run.place == k + 1) d = static_cast<float>(run.time / 10.0);
  float sum = 0;
  int count = 0;
  for (const Runner& run : r.runners) {
    const auto t = static_cast<float>(run.time / 10.0);
    if (d - 2 < t && t < d + 2) {
      sum += t;
      ++count;
    }
  }
  return count ? static_cast<double>(sum) / count : 0;
}

std::vector<TrueVariant> trueVariants(const World& w) {
  const std::map<ClassKey, double> bases = classBaseTimes(w);
  struct Acc {
    TrueVariant v;
    double deviations = 0;
    int rated = 0;
  };
  std::map<std::tuple<QDate, QString, int>, Acc> by;
  std::map<std::pair<QDate, QString>, int> ratedByDay;
  for (const Race& r : w.races) {
    if (r.stage != Stage::Result || !flat(r)) continue;
    const int surface = static_cast<int>(r.surface);
    Acc& a = by[{r.date, zyoText(r), surface}];
    // The first race of a group fills in its fields. Going and variant come from the race's day
    // when there is one, otherwise the race's own variant is used.
    if (a.v.races == 0) {
      a.v.date = r.date;
      a.v.zyo = zyoText(r);
      a.v.surface = surface;
      a.v.going = going(r);
      const Day* d = w.dayOf(r);
      a.v.variant = d ? (r.surface == Surface::Dirt ? d->dirtVariant : d->turfVariant) : r.variant;
      if (d) a.v.going = r.surface == Surface::Dirt ? d->dirtGoing : d->turfGoing;
    }
    ++a.v.races;
    // Local races count toward races but are never rated.
    if (r.local) continue;
    const auto base = bases.find({r.jyo, makerClass(r), r.kyori, surface});
    const double t = makerRaceTime(r);
    if (base == bases.end() || t <= 0) continue;
    a.deviations += t - base->second;
    ++a.rated;
    // This map is keyed by the racecourse code. For central races that code equals the zyoText
    // used in the lookup below, and it counts rated races across every surface of that day.
    ++ratedByDay[{r.date, r.jyo}];
  }
  std::vector<TrueVariant> out;
  for (auto& [key, a] : by) {
    a.v.dayRaces = ratedByDay[{a.v.date, a.v.zyo}];
    // The mean deviation of the group's rated races; 0 when none were rated.
    a.v.makerVariant = a.rated ? a.deviations / a.rated : 0;
    a.v.makerRaces = a.rated;
    out.push_back(a.v);
  }
  return out;
}

void writeTrackFile(const World& w, const QString& path, const QString& password) {
  createTrackFile(path, password, [&](TrackFile::Writer& out) {
    // The track file is dated the last result day and holds central and local variants plus the
    // tables.
    out.setEditionDate(w.lastResultDay);
    write(out, w, true, true);
    writeTables(out, w);
  });
}

void writeMakerFiles(const World& w, const QString& appFolder, const QString& password) {
  const QDir folder(appFolder);
  QDir().mkpath(folder.absolutePath());
  const QString working = folder.filePath(QStringLiteral("jra_data.mdb"));
  // Each file is created only when absent, so existing files are left unchanged.
  if (!QFileInfo::exists(working)) writeWorkingDatabase(w, working);
  folder.mkpath(QStringLiteral("情報ファイル"));
  const QString motofile = folder.filePath(QStringLiteral("情報ファイル/motofile.mdb"));
  if (!QFileInfo::exists(motofile))
    createTrackFile(motofile, password, [&](TrackFile::Writer& out) {
      // The reference file is dated the day before the world's first day and holds the tables
      // without variants.
      out.setEditionDate(w.firstDay.addDays(-1));
      writeTables(out, w);
    });
  // The sibling path swaps one folder name for another and holds only local variants.
  QString sibling = folder.absolutePath() + QStringLiteral("/Vostrane_data.dat");
  sibling.replace(QStringLiteral("Pendrikol"), QStringLiteral("Quendrel"));
  QDir().mkpath(QFileInfo(sibling).absolutePath());
  if (!QFileInfo::exists(sibling))
    createTrackFile(sibling, password, [&](TrackFile::Writer& out) { write(out, w, false, true); });
  QString nar = folder.absolutePath() + QStringLiteral("/NAR_data.dat");
  nar.replace(QStringLiteral("/Pendrikol"), QStringLiteral("/Quendrel"));
  QDir().mkpath(QFileInfo(nar).absolutePath());
  // This file gets the NAR table layout with no rows.
  if (!QFileInfo::exists(nar)) writeSiblingDatabase(nar, password);
}

void writeSiblingDatabase(const QString& path, const QString& password) {
  db::Connection conn;
  conn.open(path, password, db::OpenMode::CreateNew);
  conn.beginTrans();
  for (const TrackFile::Table& t : MakerFiles::narLayout()) TrackFile::createTable(conn, t);
  conn.commitTrans();
  conn.close();
}

void writeTrueVariants(const World& w, const QString& path) {
  QFile file(path);
  // Throws runtime_error when the file cannot be opened for writing.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    throw std::runtime_error("cannot write " + path.toStdString());
  QTextStream out(&file);
  // One row per trueVariants group: variant with two decimals, maker variant with four.
  out << "date,racecourse,surface,going,variant,races,racecourse_races,maker_variant,maker_races\n";
  for (const TrueVariant& v : trueVariants(w))
    out << v.date.toString(Qt::ISODate) << ',' << v.zyo << ',' << v.surface << ',' << v.going << ','
        << QString::number(v.variant, 'f', 2) << ',' << v.races << ',' << v.dayRaces << ','
        << QString::number(v.makerVariant, 'f', 4) << ',' << v.makerRaces << '\n';
}

bool createKaisaiDb(const QString& path) {
  // Returns false without touching an existing file. It returns true after creating the file with
  // its kaisai table.
  if (QFileInfo::exists(path)) return false;
  QDir().mkpath(QFileInfo(path).absolutePath());
  db::Connection conn;
  conn.open(path, QString(), db::OpenMode::CreateNew);
  store::createKaisaiTable(conn);
  conn.close();
  return true;
}

}  // namespace synthworld

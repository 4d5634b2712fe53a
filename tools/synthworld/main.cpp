// synthworld: writes a synthetic racing world as data-service files, with
// its track information file and the maker's files; or makes an empty
// Kaisai.mdb.
//
//   synthworld --end 2024-06-02 --files DIR [--track-file FILE]
//              [--true-variants FILE] [--maker-files APPDIR] [world options]
//   synthworld --kaisai FILE
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <exception>

#include "Publish.h"
#include "TrackFiles.h"
#include "World.h"

namespace {

// One member per command-line option. An option built with a third argument takes a value; --full
// has none and is a plain switch.
struct Options {
  QCommandLineOption end{"end", "Last day with results (yyyy-mm-dd); later race days show their cards.", "date"};
  QCommandLineOption full{"full", "Ten years at full size (36 meetings a year, life cycle in the last 52 weeks)."};
  QCommandLineOption seed{"seed", "Seed of the world.", "n"};
  QCommandLineOption years{"years", "Years of the calendar (default 3).", "n"};
  QCommandLineOption firstYear{"first-year", "First year of the calendar.", "year"};
  QCommandLineOption meetings{"meetings", "Central meetings of eight days a year, 1 to 39 (default 8).", "n"};
  QCommandLineOption cycleWeeks{"life-cycle-weeks",
                                "Weeks before the end whose races go through every stage (-1: all).", "n"};
  QCommandLineOption local{"local-races", "Runs at local racecourses a year.", "n"};
  QCommandLineOption files{"files", "Folder for the data-service files.", "dir"};
  QCommandLineOption trackFile{"track-file", "Track information file to write (Moskel.dat).", "file"};
  QCommandLineOption variants{"true-variants", "CSV file of the true daily variants.", "file"};
  QCommandLineOption maker{
      "maker-files", "Application folder for jra_data.mdb, motofile.mdb, Vostrane_data.dat, NAR_data.dat.", "dir"};
  QCommandLineOption password{"password", "Database password of the track files (carried, not enforced).", "text"};
  QCommandLineOption kaisai{"kaisai", "Make an empty Kaisai.mdb when none is there.", "file"};
};

// Unset options give the fallback. "--years 5" gives 5, while "--years five" throws with the
// message "--years takes a whole number", which main prints.
int intOption(const QCommandLineParser& p, const QCommandLineOption& o, int fallback) {
  if (!p.isSet(o)) return fallback;
  bool ok = false;
  const int v = p.value(o).toInt(&ok);
  if (!ok) throw std::invalid_argument(("--" + o.names().front() + " takes a whole number").toStdString());
  return v;
}

// --full picks the ten-year preset, and each option given then overrides one field. The ranges are
// checked later, by generate through checkParams.
synthworld::Params params(const QCommandLineParser& p, const Options& o) {
  const QDate end = QDate::fromString(p.value(o.end), Qt::ISODate);
  if (!end.isValid()) throw std::invalid_argument("--end takes a date yyyy-mm-dd");
  synthworld::Params w = p.isSet(o.full) ? synthworld::fullParams(end) : synthworld::demoParams(end);
  if (p.isSet(o.seed)) w.seed = p.value(o.seed).toULongLong();
  w.years = intOption(p, o.years, w.years);
  // Left unset, firstYear stays 0, so the first year is derived from the end date and the years.
  w.firstYear = intOption(p, o.firstYear, w.firstYear);
  w.meetingsPerYear = intOption(p, o.meetings, w.meetingsPerYear);
  w.lifeCycleWeeks = intOption(p, o.cycleWeeks, w.lifeCycleWeeks);
  w.localRacesPerYear = intOption(p, o.local, w.localRacesPerYear);
  return w;
}

int run(const QCommandLineParser& p, const Options& o, QTextStream& out) {
  // --kaisai takes precedence: every other option is ignored and the run ends here. The success
  // line is printed only when the file was newly made.
  if (p.isSet(o.kaisai)) {
    const bool made = synthworld::createKaisaiDb(p.value(o.kaisai));
    if (made) out << "made " << p.value(o.kaisai) << '\n';
    return 0;
  }
  // Every other run needs the end date.
  if (!p.isSet(o.end)) throw std::invalid_argument("--end is required (or --kaisai)");
  QElapsedTimer clock;
  clock.start();
  // The world is generated even when no output option is given. Invalid parameters throw
  // std::invalid_argument, which main reports with exit code 1.
  const synthworld::World world = synthworld::generate(params(p, o));
  out << "world: " << world.races.size() << " races, " << world.horses.size() << " horses, results up to "
      << world.lastResultDay.toString(Qt::ISODate) << " (" << clock.elapsed() << " ms)\n";
  const QString password = p.value(o.password);
  if (p.isSet(o.files)) {
    clock.restart();
    const synthworld::PublishStats s = synthworld::writeFiles(world, p.value(o.files));
    out << "files: " << s.files << ", records: " << s.records << ", bytes: " << s.bytes << ", last stamp "
        << s.lastStamp << " (" << clock.elapsed() << " ms)\n ";
    // After the totals line, one count per kind of record, on a single line.
    for (const auto& [kind, n] : s.byKind) out << ' ' << kind << ' ' << n;
    out << '\n';
  }
  // The outputs are written in this order: data-service files, track file, true variants, maker
  // files. Each one is optional and independent of the others.
  if (p.isSet(o.trackFile)) synthworld::writeTrackFile(world, p.value(o.trackFile), password);
  if (p.isSet(o.variants)) synthworld::writeTrueVariants(world, p.value(o.variants));
  if (p.isSet(o.maker)) synthworld::writeMakerFiles(world, p.value(o.maker), password);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("synthworld"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes a synthetic racing world as data-service files."));
  parser.addHelpOption();
  const Options o;
  parser.addOptions({o.end, o.full, o.seed, o.years, o.firstYear, o.meetings, o.cycleWeeks, o.local, o.files,
                     o.trackFile, o.variants, o.maker, o.password, o.kaisai});
  // QCommandLineParser::process prints the help or the parse error itself and exits the program
  // when asked for help or given an unknown option.
  parser.process(app);
  QTextStream out(stdout);
  try {
    return run(parser, o, out);
  } catch (const std::exception& e) {
    QTextStream(stderr) << "synthworld: " << e.what() << '\n';
    return 1;
  }
}

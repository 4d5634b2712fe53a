#pragma once
// The database files that go with a synthetic world: the track information
// file with the world's true daily variants and base times, the maker's
// working database and template for building new editions of it, the
// sibling product's local variants, and the empty meeting table.

#include <QString>
#include <vector>

#include "World.h"

namespace synthworld {

// Moskel.dat: `version` dated the last race day with results; `T_sisuu` the
// true variant of every race day, racecourse and flat surface (local
// racecourses by name); `T_avetime` the base time ("ave") of every
// racecourse, flat surface and distance raced; `T_waku` the draw factors;
// `T_kisyu` the jockeys' points. The file must not exist.
void writeTrackFile(const World& w, const QString& path, const QString& password);

// In the application folder: the maker's working database jra_data.mdb
// (empty T_Rdata and T_sisuu, T_avetime with the base time of every class
// as the edition build forms classes), the template 情報ファイル/motofile.mdb
// (a track information file without variants), and the sibling product's
// Vostrane_data.dat with the local racecourses' variants and its empty
// NAR_data.dat (writeSiblingDatabase). Existing files are left as they are.
void writeMakerFiles(const World& w, const QString& appFolder, const QString& password);

// The sibling product's NAR_data.dat with the two tables the export writes
// into, empty, as the sibling product makes it. The file must not exist.
void writeSiblingDatabase(const QString& path, const QString& password);

// The true variants beside the track file, as CSV (UTF-8): day, racecourse,
// surface, going, the variant in seconds per 1600 m, the flat races of the
// surface that day, the races of the racecourse that day an edition build
// rates, and the variant that build should find from the world's races
// (seconds) with the races of the surface it rates.
void writeTrueVariants(const World& w, const QString& path);

// Kaisai.mdb with its empty table KAISAI, when the file is not there yet.
// Returns false when it was there.
bool createKaisaiDb(const QString& path);

// The class a race is listed under in the maker's base times ("500万下",
// "新馬2歳", "GIII3歳牝" ...).
QString makerClass(const Race& r);

// The race's mean time as the edition build works it out: the mean of the
// times within two seconds of the runner placed in the middle; 0 when no
// runner qualifies.
double makerRaceTime(const Race& r);

struct TrueVariant {
  QDate date;
  QString zyo;  // code, or the local racecourse's name
  int surface = 0;
  int going = 1;
  double variant = 0;
  int races = 0;     // flat races on this surface that day
  int dayRaces = 0;  // races of the racecourse that day a build rates
  double makerVariant = 0;
  int makerRaces = 0;  // the races makerVariant is the mean of
};
std::vector<TrueVariant> trueVariants(const World& w);

}  // namespace synthworld

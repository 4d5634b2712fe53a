#pragma once
// The maker's files in the application folder: the working database
// jra_data.mdb, in which the edition build keeps its results across builds
// and years; the template 情報ファイル/motofile.mdb of the track information
// file and the editions copied from it; and the sibling product's
// Vostrane_data.dat with the local racecourses' variants, which this program
// only reads; and Anal.mdb, in which the web publishing stores each race's
// prediction for the scoring.
//
// The working database has three tables:
//  - T_Rdata, one row per central race taken from the store, keyed by R_code;
//    R_time reads 0 until the race's mean time is worked out, R_sisuu is
//    NULL until the race is rated (a race run exactly at its base time is
//    rated 0 and counts like any other), R_siba is 9 while the surface is
//    unknown;
//  - T_avetime, the base times by racecourse, class, distance and surface
//    (the maker's data; the build only reads it);
//  - T_sisuu, the daily variants, whose S_sisuu is NULL until computed.
// T_avetime and T_sisuu are laid out as in the track information file.

#include <QDate>
#include <QString>
#include <vector>

#include "analysis/TrackFileLayout.h"

namespace MakerFiles {

// appPath + "jra_data.mdb"
QString workingPath();
// appPath + "情報ファイル/motofile.mdb"
QString templatePath();
// appPath + "情報ファイル/JRA更新ファイル" + the day as yymmdd + "版.dat"
QString editionPath(const QDate& newestDay);
// appPath + "Vostrane_data.dat", every "Pendrikol" of it made "Quendrel":
// the sibling product is installed beside this one.
QString siblingDataPath();

// appPath + "NAR_data.dat", every "/Pendrikol" of it made "/Quendrel": the
// sibling product's database, into which the export writes a month's
// central races and indices.
QString narDataPath();

// appPath + "Anal.mdb": the stored predictions of the published races.
QString analPath();

// T_Rdata, T_avetime and T_sisuu of the working database.
const std::vector<TrackFile::Table>& workingLayout();
// A new working database with empty tables. Fails when the file exists.
void createWorkingDatabase(const QString& path);
// Makes the working database when it is missing. One made before its
// markers could be NULL (R_sisuu and S_sisuu NOT NULL with 0 for "not
// yet") is converted, its 0 markers becoming NULL.
void ensureWorkingDatabase(const QString& path);
// Makes the template when it is missing from the five tables of the
// installed Moskel.dat. Without one, VbError 53 names the template and asks
// for a track information file to be installed first; nothing is made.
void ensureTemplate(const QString& path);

// The two tables the export writes into NAR_data.dat: T_Rdata, one row per
// race keyed by R_code ("Ｊ東京09050311"), and T_Useiseki, one row per race
// and horse (R_code and U_name).
const std::vector<TrackFile::Table>& narLayout();
// The sibling product makes NAR_data.dat and its two tables; this program
// only writes into them. VbError 53 names the file, or the file and the
// table, that is missing; nothing is made.
void requireNarData(const QString& path);

// The table Anal of Anal.mdb, one row per published race: Date (the race
// day, stored as the track information file stores its days), Zyo (the
// racecourse code), Rno (the race number), Zyuni(1) .. Zyuni(5) (the horse
// numbers of the predicted first five), Tekicyu (the row's state: "No"
// stored, "out" left out of the counts, "○", "◎" or "×" once scored),
// sirusi(1) .. sirusi(3) (the predicted ranks of the horses that paid a
// place), UmaRen and SanRen (the quinella and trio payouts for 100 yen).
// Numbers start at 0; names match without regard to case.
const TrackFile::Table& analTable();
// Makes Anal.mdb, or its table Anal, when missing.
void ensureAnal(const QString& path);

// The files above that a make killed before it was whole left under their
// work names ("Anal.mdb.new" ...), with their journals, go (at start); so
// does a "NAR_data.dat.new", which earlier versions made.
void removeWorkFiles();

}  // namespace MakerFiles

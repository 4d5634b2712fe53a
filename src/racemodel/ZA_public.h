#pragma once
// The race model: one race in memory, shared by the loaders, the analysis and
// the views, plus the main window's global switches and its current-view
// state. Every array carries its declared bounds, so a bad index raises
// VbError 9 inside whatever procedure made it instead of reading foreign
// memory.
//
// Types: text is QString, Long std::int32_t, Single float, Date QDate (the
// null QDate is the zero date: no date).

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/VbArray.h"
#include "platform/VbError.h"

namespace ZA_public {

// Bounds-checked three-dimensional array, for the corner positions and the
// head-to-head table.
template <class T>
class Array3 {
 public:
  Array3() = default;
  Array3(int hi1, int hi2, int hi3) { redim(hi1, hi2, hi3); }
  // Every dimension starts at 0; redim discards every value.
  void redim(int hi1, int hi2, int hi3) {
    n1_ = hi1 >= 0 ? static_cast<size_t>(hi1) + 1 : 0;
    n2_ = hi2 >= 0 ? static_cast<size_t>(hi2) + 1 : 0;
    n3_ = hi3 >= 0 ? static_cast<size_t>(hi3) + 1 : 0;
    data_.assign(n1_ * n2_ * n3_, T{});
  }
  int ubound(int dim) const { return static_cast<int>(dim == 1 ? n1_ : dim == 2 ? n2_ : n3_) - 1; }
  bool contains(int i, int j, int k) const {
    return i >= 0 && j >= 0 && k >= 0 && static_cast<size_t>(i) < n1_ && static_cast<size_t>(j) < n2_ &&
           static_cast<size_t>(k) < n3_;
  }
  T& operator()(int i, int j, int k) { return data_[offset(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return data_[offset(i, j, k)]; }

 private:
  size_t offset(int i, int j, int k) const {
    if (!contains(i, j, k)) vberr::raise(vberr::kSubscript);
    return (static_cast<size_t>(i) * n2_ + static_cast<size_t>(j)) * n3_ + static_cast<size_t>(k);
  }
  size_t n1_ = 0, n2_ = 0, n3_ = 0;
  std::vector<T> data_;
};

using Long = std::int32_t;
template <class T>
using PerHorse = vb::Array1<T>;
template <class T>
using PerRun = vb::Array2<T>;

// The day number of a date, the zero date being day 0 (30 Dec 1899), so that
// a missing date is simply very long ago in every time window.
inline qint64 dayNumber(const QDate& d) {
  static const QDate zero(1899, 12, 30);
  return d.isNull() ? 0 : zero.daysTo(d);
}

// --- Program-wide switches --------------------------------------------------

// Maker mode: kanri.id exists in the application folder. While it is on, the
// procedures install no error traps and errors reach the caller.
extern bool kanriMode;
// Database sharing of maker mode: while it and kanriMode are on, the race
// loaders read the store of the sibling installation (see AA_readData).
extern bool useSiblingDB;
// The track information file is at most 31 days old. The main window sets it
// at start-up; a load shows the notice window while it is false.
extern bool babaFileFresh;

// Names of the ten central racecourses by code 1..10; entry 0 empty.
extern std::array<QString, 11> jyoName;

// --- Race header --------------------------------------------------------------

extern QDate raceDate;
extern QString raceJyo;  // "01".."10", or the short name of any other course
extern Long raceNum;
extern QString raceCode;  // set by the web reader only
extern Long raceBabaCD;   // going 1..4, 0 = not read
extern Long raceKyori;
extern QString raceName;
extern QString raceJyoken;
extern Long umaCount;
extern QString raceCourse;
extern Long raceSibaDirt;  // 0 dirt, 1 turf, 2 jump
extern Long maxRunCount;   // highest run slot the readers visit

// --- Per horse (0..umaCount) -------------------------------------------------

extern PerHorse<QString> umaKettoNum;  // sized by the loader itself
extern PerHorse<QString> umaBamei;
extern PerHorse<QString> umaSexAge;
extern PerHorse<QString> umaKetto1Bamei;
extern PerHorse<QString> umaKetto2Bamei;
extern PerHorse<QString> umaKetto5Bamei;
extern PerHorse<QString> umaKeiro;
extern PerHorse<QString> umaBanusi;
extern PerHorse<QString> umaBreeder;
extern PerHorse<QString> umaChokyosi;
extern PerHorse<Long> umaRaceCount;
extern PerHorse<QString> umaUrl;

// --- Per run (horse, run); run 0 is the race itself, 1.. earlier runs --------

extern PerRun<QDate> zenDate;
extern PerRun<QString> zenJyo;
extern PerRun<Long> zenRaceNum;
extern PerRun<QString> zenRaceName;
extern PerRun<Long> zenKyori;
extern PerRun<QString> zenTenko;
extern PerRun<Long> zenBaba;
extern PerRun<Long> zenSibaDirt;
extern PerRun<Long> zenWakuban;
extern PerRun<Long> zenUmaban;
extern PerRun<Long> zenNinki;
extern PerRun<Long> zenJyuni;
extern PerRun<Long> zenTosu;
extern PerRun<float> zenTime;
extern PerRun<float> zenTimeDiff;
extern PerRun<float> zenHaronL3;
extern PerRun<Long> zenBaTaijyu;
extern PerRun<QString> zenKisyu;
extern PerRun<float> zenFutan;
extern PerRun<QString> zenAiteBamei;
extern Array3<Long> zenCorner;  // (horse, run, corner 0..4)
extern PerRun<QString> zenClass;
extern PerRun<QString> zenZyo02;
extern PerRun<QString> zenCyoukyou;

// --- Analysis results ----------------------------------------------------------

extern PerRun<float> zenSisuu;       // speed index, 0 = none
extern PerRun<float> zenAgariSisuu;  // last-3-furlong index, 0 = none
extern PerRun<float> zenBabaSisuu;   // track variant that went into the index
extern PerRun<float> zenHoseiSisuu;  // adjusted index

extern PerHorse<float> hoseiAve;
extern PerHorse<float> kisoSisuu;
extern PerHorse<float> yosouSisuu;
extern PerHorse<float> tekiseiZyo;
extern PerHorse<float> tekiseiSiba;
extern PerHorse<float> tekiseiKyori;
extern PerHorse<float> tekiseiKankaku;
extern PerHorse<float> tekiseiKisyu;
extern PerHorse<float> tekiseiWaku;
extern PerHorse<float> tekiseiSougou;
extern PerHorse<QString> umaSirusi;
extern PerHorse<Long> umaRunEnd;  // first run slot without a run

extern vb::Array2<float> kyakusituVal;  // (horse, 0..1): mean early position, runs counted
extern vb::Array2<Long> yosouRank;      // (position, 0..1): horse, predicted index as whole number
extern Array3<float> taisenWinLose;     // (horse, other horse, 0..1): ahead, behind

// Whole-race values; not cleared by redimRaceData, every analysis overwrites them.
extern float rentaiLine;
extern Long graphBase;

// Where the graph drew each run's point.
extern PerRun<Long> zenGraphX;
extern PerRun<Long> zenGraphY;
extern PerRun<Long> zenGraphOffset;

// Fields nothing fills; sized and cleared like the rest, so they read empty.
extern PerHorse<QString> umaSyubetu1;
extern PerHorse<QString> umaSyubetu2;
extern PerHorse<QString> umaSyubetu3;
extern PerHorse<QString> webSirusi;
extern PerHorse<float> webYosou;
extern vb::Array2<float> umaLabelVal1;
extern vb::Array2<float> umaLabelVal2;
extern vb::Array2<float> kihonSisuu;
extern vb::Array1<float> webZyuni;  // fixed 0..5, never resized

// --- Current-view state ----------------------------------------------------------

// The selected horse, and the counter of every per-horse loop.
extern Long umaIdx;
extern QString viewMode;
extern Long graphOffsetDays;
extern QString graphKind;

// Cancel flag of the web reader.
extern bool webCancel;
// Maker mode with the maker's local-racing database present: the web reader
// merges each runner's local runs. Set by the main window's start-up.
extern bool makerDBExists;

// Clears the race header and fills jyoName.
void iniRaceData();

// Sizes every per-horse array 0..horses and every per-run array
// (0..horses, 0..runs) anew, all values empty. umaKettoNum, jyoName,
// rentaiLine, graphBase and webZyuni keep what they hold.
void redimRaceData(const Long& horses, const Long& runs);

// The whole race model as it stands when made: the race header, every array
// redimRaceData sizes, umaKettoNum, jyoName, webZyuni, the whole-race values
// and the selected horse. It puts all of it back when it goes, however the
// work between ends: a tool that reads other races through the model (the
// maker's export) leaves the window's race as the window shows it.
class SavedRaceModel {
 public:
  SavedRaceModel();
  ~SavedRaceModel();
  SavedRaceModel(const SavedRaceModel&) = delete;
  SavedRaceModel& operator=(const SavedRaceModel&) = delete;

 private:
  std::vector<std::function<void()>> restore_;
};

}  // namespace ZA_public

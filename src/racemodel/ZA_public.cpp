/*
 * Defines the race model's globals with their start values, and three ways of resetting them:
 * iniRaceData clears the race header, redimRaceData sizes the arrays afresh, and SavedRaceModel
 * keeps a copy to put back later. Sizing and saving both walk eachArray, a single list of the
 * model's arrays grouped by shape. Sizer turns each shape into the bounds of a redim. keep turns
 * each value into a copy plus a closure that writes the copy back.
 */
#include "racemodel/ZA_public.h"

namespace ZA_public {

bool kanriMode = false;
bool useSiblingDB = false;
bool babaFileFresh = true;
std::array<QString, 11> jyoName;

QDate raceDate;
QString raceJyo;
Long raceNum = 0;
QString raceCode;
Long raceBabaCD = 0;
Long raceKyori = 0;
QString raceName;
QString raceJyoken;
Long umaCount = 0;
QString raceCourse;
Long raceSibaDirt = 0;
Long maxRunCount = 0;

PerHorse<QString> umaKettoNum;
PerHorse<QString> umaBamei;
PerHorse<QString> umaSexAge;
PerHorse<QString> umaKetto1Bamei;
PerHorse<QString> umaKetto2Bamei;
PerHorse<QString> umaKetto5Bamei;
PerHorse<QString> umaKeiro;
PerHorse<QString> umaBanusi;
PerHorse<QString> umaBreeder;
PerHorse<QString> umaChokyosi;
PerHorse<Long> umaRaceCount;
PerHorse<QString> umaUrl;

PerRun<QDate> zenDate;
PerRun<QString> zenJyo;
PerRun<Long> zenRaceNum;
PerRun<QString> zenRaceName;
PerRun<Long> zenKyori;
PerRun<QString> zenTenko;
PerRun<Long> zenBaba;
PerRun<Long> zenSibaDirt;
PerRun<Long> zenWakuban;
PerRun<Long> zenUmaban;
PerRun<Long> zenNinki;
PerRun<Long> zenJyuni;
PerRun<Long> zenTosu;
PerRun<float> zenTime;
PerRun<float> zenTimeDiff;
PerRun<float> zenHaronL3;
PerRun<Long> zenBaTaijyu;
PerRun<QString> zenKisyu;
PerRun<float> zenFutan;
PerRun<QString> zenAiteBamei;
Array3<Long> zenCorner;
PerRun<QString> zenClass;
PerRun<QString> zenZyo02;
PerRun<QString> zenCyoukyou;

PerRun<float> zenSisuu;
PerRun<float> zenAgariSisuu;
PerRun<float> zenBabaSisuu;
PerRun<float> zenHoseiSisuu;

PerHorse<float> hoseiAve;
PerHorse<float> kisoSisuu;
PerHorse<float> yosouSisuu;
PerHorse<float> tekiseiZyo;
PerHorse<float> tekiseiSiba;
PerHorse<float> tekiseiKyori;
PerHorse<float> tekiseiKankaku;
PerHorse<float> tekiseiKisyu;
PerHorse<float> tekiseiWaku;
PerHorse<float> tekiseiSougou;
PerHorse<QString> umaSirusi;
PerHorse<Long> umaRunEnd;

vb::Array2<float> kyakusituVal;
vb::Array2<Long> yosouRank;
Array3<float> taisenWinLose;

float rentaiLine = 0;
Long graphBase = 0;

PerRun<Long> zenGraphX;
PerRun<Long> zenGraphY;
PerRun<Long> zenGraphOffset;

PerHorse<QString> umaSyubetu1;
PerHorse<QString> umaSyubetu2;
PerHorse<QString> umaSyubetu3;
PerHorse<QString> webSirusi;
PerHorse<float> webYosou;
vb::Array2<float> umaLabelVal1;
vb::Array2<float> umaLabelVal2;
vb::Array2<float> kihonSisuu;
// Sized 0..5 here once; it is not in eachArray, so redimRaceData leaves it alone, and
// SavedRaceModel keeps it separately.
vb::Array1<float> webZyuni(0, 5);

Long umaIdx = 0;
QString viewMode;
Long graphOffsetDays = 0;
QString graphKind;

bool webCancel = false;
bool makerDBExists = false;

// maxRunCount, the arrays and the view strings keep their values; umaIdx and webCancel are reset
// along with the header.
void iniRaceData() {
  static const char16_t* const names[] = {u"札幌", u"函館", u"福島", u"新潟", u"東京",
                                          u"中山", u"中京", u"京都", u"阪神", u"小倉"};
  raceDate = QDate();
  raceJyo.clear();
  raceCode.clear();
  raceName.clear();
  raceJyoken.clear();
  raceCourse.clear();
  raceNum = 0;
  raceBabaCD = 0;
  raceKyori = 0;
  umaCount = 0;
  raceSibaDirt = 0;
  umaIdx = 0;
  jyoName[0].clear();
  // Code i takes names[i - 1]: code 5 gives 東京 and code 10 gives 小倉. jyoName is rebuilt on every
  // call.
  for (int i = 1; i <= 10; ++i) jyoName[i] = QString::fromUtf16(names[i - 1]);
  webCancel = false;
}

namespace {

// How redimRaceData sizes an array: (horse, run), per horse, (horse, 0..1),
// the corners (horse, run, 0..4) and the head-to-head table.
struct PerRunShape {};
struct PerHorseShape {};
struct PairShape {};
struct CornerShape {};
struct TaisenShape {};

// Every array of the model that a race sizes, by shape: the one list of
// them, so that sizing and saving the model can never miss one.
template <class F>
void eachArray(F&& f) {
  // An array missing from this list is neither sized by redimRaceData nor kept by SavedRaceModel.
  // umaKettoNum, webZyuni and the whole-race values are not in it, so SavedRaceModel names them
  // separately.
  f(PerRunShape{}, zenDate, zenJyo, zenRaceNum, zenRaceName, zenKyori, zenTenko, zenBaba, zenSibaDirt, zenWakuban,
    zenUmaban, zenNinki, zenJyuni, zenTosu, zenTime, zenTimeDiff, zenHaronL3, zenBaTaijyu, zenKisyu, zenFutan,
    zenAiteBamei, zenClass, zenZyo02, zenCyoukyou);
  f(PerRunShape{}, zenSisuu, zenAgariSisuu, zenBabaSisuu, zenHoseiSisuu, zenGraphX, zenGraphY, zenGraphOffset);
  f(CornerShape{}, zenCorner);
  f(PerHorseShape{}, umaBamei, umaSexAge, umaKetto1Bamei, umaKetto2Bamei, umaKetto5Bamei, umaKeiro, umaBanusi,
    umaBreeder, umaChokyosi, umaRaceCount, umaUrl);
  f(PerHorseShape{}, hoseiAve, kisoSisuu, yosouSisuu, tekiseiZyo, tekiseiSiba, tekiseiKyori, tekiseiKankaku,
    tekiseiKisyu, tekiseiWaku, tekiseiSougou, umaSirusi, umaRunEnd);
  f(PerHorseShape{}, umaSyubetu1, umaSyubetu2, umaSyubetu3, webSirusi, webYosou);
  f(PairShape{}, kyakusituVal, yosouRank, umaLabelVal1, umaLabelVal2, kihonSisuu);
  f(TaisenShape{}, taisenWinLose);
}

// Picks the redim for each shape by overload on the tag. With 16 horses and 5 runs, a per-run
// array gets 17 × 6 entries, a per-horse array 17, and a pair array 17 × 2.
struct Sizer {
  int horses;
  int runs;
  template <class... A>
  void operator()(PerRunShape, A&... arrays) const {
    (arrays.redim(0, horses, 0, runs), ...);
  }
  template <class... A>
  void operator()(PerHorseShape, A&... arrays) const {
    (arrays.redim(0, horses), ...);
  }
  template <class... A>
  void operator()(PairShape, A&... arrays) const {
    (arrays.redim(0, horses, 0, 1), ...);
  }
  // Array3 takes upper bounds only, each starting at 0. So 16 horses and 5 runs give 17 × 6 × 5 =
  // 510 corner entries, and the table gets 17 × 17 × 2 = 578.
  void operator()(CornerShape, Array3<Long>& corner) const { corner.redim(horses, runs, 4); }
  void operator()(TaisenShape, Array3<float>& table) const { table.redim(horses, horses, 1); }
};

// Keeps a copy of each value and the way to put it back.
template <class... V>
void keep(std::vector<std::function<void()>>& restore, V&... values) {
  (restore.push_back([&value = values, copy = values]() mutable { value = std::move(copy); }), ...);
}

}  // namespace

void redimRaceData(const Long& horses, const Long& runs) { eachArray(Sizer{horses, runs}); }

// Each keep captures a reference to the global and a copy taken now. The copy is moved back when
// its closure runs, so a closure can restore only once; the deleted copy operations and the single
// pass in the destructor hold to that.
SavedRaceModel::SavedRaceModel() {
  keep(restore_, raceDate, raceJyo, raceNum, raceCode, raceBabaCD, raceKyori, raceName, raceJyoken, umaCount,
       raceCourse, raceSibaDirt, maxRunCount);
  // viewMode, graphOffsetDays, graphKind, webCancel and the program-wide switches are not kept, so
  // changes made to them outlast the saver.
  keep(restore_, umaKettoNum, jyoName, webZyuni, rentaiLine, graphBase, umaIdx);
  eachArray([this](auto, auto&... arrays) { keep(restore_, arrays...); });
}

SavedRaceModel::~SavedRaceModel() {
  // Each variable has its own closure, so the order of putting back does not change the result.
  for (const auto& put : restore_) put();
}

}  // namespace ZA_public

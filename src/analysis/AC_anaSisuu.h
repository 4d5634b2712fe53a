#pragma once
// The race analysis: speed and last-3-furlong index of every run from the
// track information file, head-to-head record and running style of every
// horse, and for the whole field the reference line and the graph offset.
// The per-horse steps work on the horse in ZA_public::umaIdx.

#include <cstdint>

namespace AC_anaSisuu {

// Days before the race day within which a run counts as recent.
inline constexpr std::int32_t kRecentDays = 420;

// The whole analysis of the loaded race, advancing the progress sink. Leaves
// umaIdx past the last horse.
void anaSisuuAll();

// Speed index, last-3-furlong index and track variant of every run of horse
// umaIdx, and its first empty run slot.
void calUmaSisuu();
// Head-to-head record of horse umaIdx in shared recent races.
void calTaisenSeiseki();
// Running style of horse umaIdx: mean first recorded corner position, scaled
// to a field of 8.
void calKyakusitu();
// The reference line rentaiLine at the fraction kakeritu of the field's
// recent indices.
void calKakerituLine();
// The graph offset graphBase: +30 or -30 when more than five recent runs lie
// above 100 or below 0.
void calGraphBase();

// A run with an index dated less than kRecentDays before the race.
bool isRecent(std::int32_t h, std::int32_t r);

}  // namespace AC_anaSisuu

#pragma once
// The best-time table: per runner its best race time at today's distance and
// at 100, 200 and 300 m below and above it, from the past runs that meet the
// conditions of the analysis selectors (the distance selector and the rest
// interval take no part). It shares the analysis table gridTekisei.

#include <cstdint>

#include "platform/VbArray.h"

namespace AnaTime {

// No time at a distance.
inline constexpr float kNoTime = 10000;

// (runner 1 to umaCount, slot 0 to 6): the best time in seconds at today's
// distance - 300 + 100 × slot, or kNoTime.
extern vb::Array2<float> mochiTimeVal;
// The slot being computed or written, and its distance in metres.
extern std::int32_t mochiKyoriIdx;
extern std::int32_t mochiKyori;

// Hides the distance selector and its caption, and sets the surface selector
// to today's surface ("D" or "芝"; a jump race leaves it).
void setMochiTimeCombo();
// The seven distances' best times, then the table.
void anaMochiTime();
// The best time of every runner at the slot mochiKyoriIdx.
void calMochiTime();
// The table from mochiTimeVal.
void writeGridMochiTime();

}  // namespace AnaTime

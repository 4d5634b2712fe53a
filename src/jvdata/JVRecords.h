#pragma once
// All record structures, and the list of the record kinds that have one.

#include "jvdata/JVRecChange.h"
#include "jvdata/JVRecMaster.h"
#include "jvdata/JVRecOdds.h"
#include "jvdata/JVRecPay.h"
#include "jvdata/JVRecRace.h"
#include "jvdata/JVRecSchedule.h"
#include "jvdata/JVRecTK.h"

// X(Kind) for every kind with a structure and a filler.
// clang-format off
#define JV_RECORD_KINDS(X) \
  X(RA) X(SE) X(TK) X(HR) X(H1) X(O1) X(O2) X(O3) X(O4) X(O5) X(WH) X(WE) X(AV) \
  X(JC) X(TC) X(CC) X(YS) X(DM) X(RC) X(UM) X(KS) X(CH) X(BR) X(BN) X(HN) X(SK)
// clang-format on

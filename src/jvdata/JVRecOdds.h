/*
 * Odds record layouts, each a list of fields in byte order passed as an X-macro, with its total
 * length, to JV_RECORD. JV_ODDS_FRONT has no JV_STRUCT; it is expanded straight into each list, so
 * its 39 bytes become that record's own leading fields. After it, O1 has four flag bytes and the
 * others have one. Then come the odds groups with the None mapping, the 11-byte TotalHyosu fields
 * and the 2-byte line end.
 */
#pragma once
// Odds records O1 to O5. The odds groups have no column per item: the odds
// importers pack each group into one text column.

#include "jvdata/JVRecCommon.h"

// A JVOddsTansyo item is 8 bytes (2+4+2). O1 holds 28 of them, 224 bytes, starting at byte 44,
// right after the 39-byte front and its four flags.
#define JV_ODDS_TANSYO(X) \
  X(TEXT, Umaban, 2)      \
  X(TEXT, Odds, 4)        \
  X(TEXT, Ninki, 2)
// O1 adds up to 962: 39 + 4 flags = 43, then 224 for JVOddsTansyo, 28×12 = 336 for JVOddsFukusyo
// and 36×9 = 324 for JVOddsWakuren, giving 927. Three 11-byte totals bring it to 960 and the line
// end to 962. O5 likewise: 40 + 816×15 + 11 + 2 = 12293.
JV_STRUCT(JVOddsTansyo, JV_ODDS_TANSYO)

#define JV_ODDS_FUKUSYO(X) \
  X(TEXT, Umaban, 2)       \
  X(TEXT, OddsLow, 4)      \
  X(TEXT, OddsHigh, 4)     \
  X(TEXT, Ninki, 2)
JV_STRUCT(JVOddsFukusyo, JV_ODDS_FUKUSYO)

#define JV_ODDS_WAKUREN(X) \
  X(TEXT, Kumiban, 2)      \
  X(TEXT, Odds, 5)         \
  X(TEXT, Ninki, 2)
JV_STRUCT(JVOddsWakuren, JV_ODDS_WAKUREN)

// Quinella and exacta items have the same shape.
#define JV_ODDS_UMAREN(X) \
  X(TEXT, Kumiban, 4)     \
  X(TEXT, Odds, 6)        \
  X(TEXT, Ninki, 3)
JV_STRUCT(JVOddsUmaren, JV_ODDS_UMAREN)

#define JV_ODDS_WIDE(X) \
  X(TEXT, Kumiban, 4)   \
  X(TEXT, OddsLow, 5)   \
  X(TEXT, OddsHigh, 5)  \
  X(TEXT, Ninki, 3)
JV_STRUCT(JVOddsWide, JV_ODDS_WIDE)

#define JV_ODDS_SANREN(X) \
  X(TEXT, Kumiban, 6)     \
  X(TEXT, Odds, 6)        \
  X(TEXT, Ninki, 3)
JV_STRUCT(JVOddsSanren, JV_ODDS_SANREN)

// The 39 bytes that all five records begin with.
#define JV_ODDS_FRONT(X)        \
  X(PART, JVRecHead, head)      \
  X(PART, JVRaceId, id)         \
  X(JOINED, JVMdhm, HappyoTime) \
  X(TEXT, TorokuTosu, 2)        \
  X(TEXT, SyussoTosu, 2)

#define JV_O1(X)                                 \
  JV_ODDS_FRONT(X)                               \
  X(TEXT, TansyoFlag, 1)                         \
  X(TEXT, FukusyoFlag, 1)                        \
  X(TEXT, WakurenFlag, 1)                        \
  X(TEXT, FukuChakuBaraiKey, 1)                  \
  X(GROUP, JVOddsTansyo, OddsTansyo, 28, None)   \
  X(GROUP, JVOddsFukusyo, OddsFukusyo, 28, None) \
  X(GROUP, JVOddsWakuren, OddsWakuren, 36, None) \
  X(TEXT, TotalHyosuTansyo, 11)                  \
  X(TEXT, TotalHyosuFukusyo, 11)                 \
  X(TEXT, TotalHyosuWakuren, 11)                 \
  X(LINE_END)
JV_RECORD(O1, 962, JV_O1)

#define JV_O2(X)                                \
  JV_ODDS_FRONT(X)                              \
  X(TEXT, UmarenFlag, 1)                        \
  X(GROUP, JVOddsUmaren, OddsUmaren, 153, None) \
  X(TEXT, TotalHyosuUmaren, 11)                 \
  X(LINE_END)
JV_RECORD(O2, 2042, JV_O2)

#define JV_O3(X)                            \
  JV_ODDS_FRONT(X)                          \
  X(TEXT, WideFlag, 1)                      \
  X(GROUP, JVOddsWide, OddsWide, 153, None) \
  X(TEXT, TotalHyosuWide, 11)               \
  X(LINE_END)
JV_RECORD(O3, 2654, JV_O3)

#define JV_O4(X)                                \
  JV_ODDS_FRONT(X)                              \
  X(TEXT, UmatanFlag, 1)                        \
  X(GROUP, JVOddsUmaren, OddsUmatan, 306, None) \
  X(TEXT, TotalHyosuUmatan, 11)                 \
  X(LINE_END)
JV_RECORD(O4, 4031, JV_O4)

#define JV_O5(X)                                \
  JV_ODDS_FRONT(X)                              \
  X(TEXT, SanrenFlag, 1)                        \
  X(GROUP, JVOddsSanren, OddsSanren, 816, None) \
  X(TEXT, TotalHyosuSanren, 11)                 \
  X(LINE_END)
JV_RECORD(O5, 12293, JV_O5)

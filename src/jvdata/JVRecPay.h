/*
 * Payout (HR) and vote-count (H1) layouts, each a list of fields in byte order passed as an
 * X-macro, with its total length, to JV_RECORD. Both begin with the head, the race key and two
 * 2-byte counts, then runs of 1-byte flags given as TEXTS (name, width, count), then groups of
 * item parts. HR's groups use GroupFieldN and H1's use None. H1 closes with 14 totals of 11 bytes
 * before its line end.
 */
#pragma once
// Payout (HR) and vote-count (H1) records.

#include "jvdata/JVRecCommon.h"

// Payout items: horse number or combination, payout, popularity.
#define JV_PAY_TANSYO(X) \
  X(TEXT, Umaban, 2)     \
  X(TEXT, Pay, 9)        \
  X(TEXT, Ninki, 2)
// HR reaches 719 as follows. Head, key and counts take 31 bytes, and the three 9-long flag runs
// add 27. The 44 Henkan bytes bring it to 102. JVPayTansyo's 13 bytes serve both PayTansyo and
// PayFukusyo, adding 104 up to 206, and JVPayWakuren adds 39. The four JVPayUmaren groups have 19
// items of 16 bytes and reach 549. Sanrenpuku (3×18) and Sanrentan (6×19) end at 717, and the line
// end makes 719. H1: 83 bytes before the groups, 28872 in groups, 154 in totals, plus 2, gives
// 28955.
JV_STRUCT(JVPayTansyo, JV_PAY_TANSYO)

#define JV_PAY_WAKUREN(X) \
  X(TEXT, Kumiban, 2)     \
  X(TEXT, Pay, 9)         \
  X(TEXT, Ninki, 2)
JV_STRUCT(JVPayWakuren, JV_PAY_WAKUREN)

#define JV_PAY_UMAREN(X) \
  X(TEXT, Kumiban, 4)    \
  X(TEXT, Pay, 9)        \
  X(TEXT, Ninki, 3)
JV_STRUCT(JVPayUmaren, JV_PAY_UMAREN)

#define JV_PAY_SANRENPUKU(X) \
  X(TEXT, Kumiban, 6)        \
  X(TEXT, Pay, 9)            \
  X(TEXT, Ninki, 3)
JV_STRUCT(JVPaySanrenpuku, JV_PAY_SANRENPUKU)

#define JV_PAY_SANRENTAN(X) \
  X(TEXT, Kumiban, 6)       \
  X(TEXT, Pay, 9)           \
  X(TEXT, Ninki, 4)
JV_STRUCT(JVPaySanrentan, JV_PAY_SANRENTAN)

#define JV_HR(X)                                           \
  X(PART, JVRecHead, head)                                 \
  X(PART, JVRaceId, id)                                    \
  X(TEXT, TorokuTosu, 2)                                   \
  X(TEXT, SyussoTosu, 2)                                   \
  X(TEXTS, FuseirituFlag, 1, 9)                            \
  X(TEXTS, TokubaraiFlag, 1, 9)                            \
  X(TEXTS, HenkanFlag, 1, 9)                               \
  X(TEXTS, HenkanUma, 1, 28)                               \
  X(TEXTS, HenkanWaku, 1, 8)                               \
  X(TEXTS, HenkanDoWaku, 1, 8)                             \
  X(GROUP, JVPayTansyo, PayTansyo, 3, GroupFieldN)         \
  X(GROUP, JVPayTansyo, PayFukusyo, 5, GroupFieldN)        \
  X(GROUP, JVPayWakuren, PayWakuren, 3, GroupFieldN)       \
  X(GROUP, JVPayUmaren, PayUmaren, 3, GroupFieldN)         \
  X(GROUP, JVPayUmaren, PayWide, 7, GroupFieldN)           \
  X(GROUP, JVPayUmaren, PayReserved1, 3, GroupFieldN)      \
  X(GROUP, JVPayUmaren, PayUmatan, 6, GroupFieldN)         \
  X(GROUP, JVPaySanrenpuku, PaySanrenpuku, 3, GroupFieldN) \
  X(GROUP, JVPaySanrentan, PaySanrentan, 6, GroupFieldN)   \
  X(LINE_END)
JV_RECORD(HR, 719, JV_HR)

// Vote items: horse number or combination, votes, popularity. No column
// takes them one by one: the vote-count importer packs each group into text.
#define JV_HYO_TANSYO(X) \
  X(TEXT, Umaban, 2)     \
  X(TEXT, Hyo, 11)       \
  X(TEXT, Ninki, 2)
JV_STRUCT(JVHyoTansyo, JV_HYO_TANSYO)

#define JV_HYO_WAKUREN(X) \
  X(TEXT, Kumiban, 2)     \
  X(TEXT, Hyo, 11)        \
  X(TEXT, Ninki, 2)
JV_STRUCT(JVHyoWakuren, JV_HYO_WAKUREN)

#define JV_HYO_UMAREN(X) \
  X(TEXT, Kumiban, 4)    \
  X(TEXT, Hyo, 11)       \
  X(TEXT, Ninki, 3)
JV_STRUCT(JVHyoUmaren, JV_HYO_UMAREN)

#define JV_HYO_SANRENPUKU(X) \
  X(TEXT, Kumiban, 6)        \
  X(TEXT, Hyo, 11)           \
  X(TEXT, Ninki, 3)
JV_STRUCT(JVHyoSanrenpuku, JV_HYO_SANRENPUKU)

#define JV_H1(X)                                      \
  X(PART, JVRecHead, head)                            \
  X(PART, JVRaceId, id)                               \
  X(TEXT, TorokuTosu, 2)                              \
  X(TEXT, SyussoTosu, 2)                              \
  X(TEXTS, HatubaiFlag, 1, 7)                         \
  X(TEXT, FukuChakuBaraiKey, 1)                       \
  X(TEXTS, HenkanUma, 1, 28)                          \
  X(TEXTS, HenkanWaku, 1, 8)                          \
  X(TEXTS, HenkanDoWaku, 1, 8)                        \
  X(GROUP, JVHyoTansyo, HyoTansyo, 28, None)          \
  X(GROUP, JVHyoTansyo, HyoFukusyo, 28, None)         \
  X(GROUP, JVHyoWakuren, HyoWakuren, 36, None)        \
  X(GROUP, JVHyoUmaren, HyoUmaren, 153, None)         \
  X(GROUP, JVHyoUmaren, HyoWide, 153, None)           \
  X(GROUP, JVHyoUmaren, HyoUmatan, 306, None)         \
  X(GROUP, JVHyoSanrenpuku, HyoSanrenpuku, 816, None) \
  X(TEXTS, HyoTotal, 11, 14)                          \
  X(LINE_END)
JV_RECORD(H1, 28955, JV_H1)

/*
 * Race-day change record layouts, each a list of fields in byte order passed as an X-macro, with
 * the record's total length, to JV_RECORD. All six begin with the 11-byte record head, a key and
 * the 8-byte HappyoTime part. WE alone takes the 14-byte meeting-day key and the other five take
 * the 16-byte race key, so their later fields begin two bytes further on. Each list ends with
 * LINE_END, which takes the last 2 bytes of the length.
 */
#pragma once
// Race-day change records: body weights (WH), weather and going (WE),
// scratches (AV), jockey changes (JC), start-time changes (TC) and course
// changes (CC).

#include "jvdata/JVRecCommon.h"

// One WH entry of 45 bytes (2+36+3+1+3). AV and JC use the same Umaban and Bamei widths.
#define JV_BATAIJYU_INFO(X) \
  X(TEXT, Umaban, 2)        \
  X(TEXT, Bamei, 36)        \
  X(TEXT, BaTaijyu, 3)      \
  X(TEXT, ZogenFugo, 1)     \
  X(TEXT, ZogenSa, 3)
// WH adds up to 847: head, race key and HappyoTime give 35, the 18 entries give 810, and the line
// end gives 2. JC works the same way: 35, plus 38 for Umaban and Bamei, plus two runs of 43 for
// the Ato and Mae fields, plus 2, makes 161.
JV_STRUCT(JVBataijyuInfo, JV_BATAIJYU_INFO)

#define JV_WH(X)                                     \
  X(PART, JVRecHead, head)                           \
  X(PART, JVRaceId, id)                              \
  X(JOINED, JVMdhm, HappyoTime)                      \
  X(GROUP, JVBataijyuInfo, BataijyuInfo, 18, FieldN) \
  X(LINE_END)
JV_RECORD(WH, 847, JV_WH)

// The meeting-day key has no race number, so HappyoTime starts at byte 26.
#define JV_WE(X)                \
  X(PART, JVRecHead, head)      \
  X(PART, JVDayId, id)          \
  X(JOINED, JVMdhm, HappyoTime) \
  X(TEXT, HenkoID, 1)           \
  X(TEXT, AtoTenkoCD, 1)        \
  X(TEXT, AtoSibaBabaCD, 1)     \
  X(TEXT, AtoDirtBabaCD, 1)     \
  X(TEXT, MaeTenkoCD, 1)        \
  X(TEXT, MaeSibaBabaCD, 1)     \
  X(TEXT, MaeDirtBabaCD, 1)     \
  X(LINE_END)
JV_RECORD(WE, 42, JV_WE)

#define JV_AV(X)                \
  X(PART, JVRecHead, head)      \
  X(PART, JVRaceId, id)         \
  X(JOINED, JVMdhm, HappyoTime) \
  X(TEXT, Umaban, 2)            \
  X(TEXT, Bamei, 36)            \
  X(TEXT, JiyuKubun, 3)         \
  X(LINE_END)
JV_RECORD(AV, 78, JV_AV)

#define JV_JC(X)                \
  X(PART, JVRecHead, head)      \
  X(PART, JVRaceId, id)         \
  X(JOINED, JVMdhm, HappyoTime) \
  X(TEXT, Umaban, 2)            \
  X(TEXT, Bamei, 36)            \
  X(TEXT, AtoFutan, 3)          \
  X(TEXT, AtoKisyuCode, 5)      \
  X(TEXT, AtoKisyuName, 34)     \
  X(TEXT, AtoMinaraiCD, 1)      \
  X(TEXT, MaeFutan, 3)          \
  X(TEXT, MaeKisyuCode, 5)      \
  X(TEXT, MaeKisyuName, 34)     \
  X(TEXT, MaeMinaraiCD, 1)      \
  X(LINE_END)
JV_RECORD(JC, 161, JV_JC)

#define JV_TC(X)                \
  X(PART, JVRecHead, head)      \
  X(PART, JVRaceId, id)         \
  X(JOINED, JVMdhm, HappyoTime) \
  X(JOINED, JVHm, AtoHassoTime) \
  X(JOINED, JVHm, MaeHassoTime) \
  X(LINE_END)
JV_RECORD(TC, 45, JV_TC)

#define JV_CC(X)                \
  X(PART, JVRecHead, head)      \
  X(PART, JVRaceId, id)         \
  X(JOINED, JVMdhm, HappyoTime) \
  X(TEXT, AtoKyori, 4)          \
  X(TEXT, AtoTrackCD, 2)        \
  X(TEXT, MaeKyori, 4)          \
  X(TEXT, MaeTrackCD, 2)        \
  X(TEXT, JiyuKubun, 1)         \
  X(LINE_END)
JV_RECORD(CC, 50, JV_CC)

/*
 * Schedule, forecast and course-record layouts, each a list of fields passed as an X-macro, with
 * its total length, to JV_RECORD. YS keys on the 14-byte meeting-day part, while DM and RC use the
 * race key. RC's JTEXT fields send TokuNum and SyubetuCD to one column even though Hondai and
 * GradeCD lie between them in the bytes.
 */
#pragma once
// Meeting schedule (YS), data-mining forecast (DM) and course record (RC).

#include "jvdata/JVRecCommon.h"

// One JVJyusyo entry of 118 bytes. YS repeats it 3 times, 354 bytes starting at byte 27, so YS is
// 26 + 354 + 2 = 382.
#define JV_JYUSYO(X)      \
  X(TEXT, TokuNum, 4)     \
  X(TEXT, Hondai, 60)     \
  X(TEXT, Ryakusyo10, 20) \
  X(TEXT, Ryakusyo6, 12)  \
  X(TEXT, Ryakusyo3, 6)   \
  X(TEXT, Nkai, 3)        \
  X(TEXT, GradeCD, 1)     \
  X(TEXT, SyubetuCD, 2)   \
  X(TEXT, KigoCD, 3)      \
  X(TEXT, JyuryoCD, 1)    \
  X(TEXT, Kyori, 4)       \
  X(TEXT, TrackCD, 2)
// DM: head and key 27 + MakeHM 4 = 31, then 18 JVDMUma entries of 15 bytes add 270, and the line
// end makes 303. RC: the three 130-byte JVRecordUma items take 390 bytes, from byte 110 to 499,
// and the line end makes 501.
JV_STRUCT(JVJyusyo, JV_JYUSYO)

#define JV_YS(X)                             \
  X(PART, JVRecHead, head)                   \
  X(PART, JVDayId, id)                       \
  X(TEXT, YoubiCD, 1)                        \
  X(GROUP, JVJyusyo, Jyusyo, 3, GroupNField) \
  X(LINE_END)
JV_RECORD(YS, 382, JV_YS)

#define JV_DM_UMA(X)  \
  X(TEXT, Umaban, 2)  \
  X(TEXT, DMTime, 5)  \
  X(TEXT, DMGosaP, 4) \
  X(TEXT, DMGosaM, 4)
JV_STRUCT(JVDMUma, JV_DM_UMA)

#define JV_DM(X)                       \
  X(PART, JVRecHead, head)             \
  X(PART, JVRaceId, id)                \
  X(JOINED, JVHm, MakeHM)              \
  X(GROUP, JVDMUma, DMUma, 18, FieldN) \
  X(LINE_END)
JV_RECORD(DM, 303, JV_DM)

#define JV_RECORD_UMA(X)    \
  X(TEXT, KettoNum, 10)     \
  X(TEXT, Bamei, 36)        \
  X(TEXT, UmaKigoCD, 2)     \
  X(TEXT, SexCD, 1)         \
  X(TEXT, ChokyosiCode, 5)  \
  X(TEXT, ChokyosiName, 34) \
  X(TEXT, Futan, 3)         \
  X(TEXT, KisyuCode, 5)     \
  X(TEXT, KisyuName, 34)
JV_STRUCT(JVRecordUma, JV_RECORD_UMA)

// The race id starts at byte 13, after RecInfoKubun. TokuNum and SyubetuCD
// are stored together in the key column TokuNum_SyubetuCD.
#define JV_RC(X)                                \
  X(PART, JVRecHead, head)                      \
  X(TEXT, RecInfoKubun, 1)                      \
  X(PART, JVRaceId, id)                         \
  X(JTEXT, TokuNum, 4, TokuNum_SyubetuCD)       \
  X(TEXT, Hondai, 60)                           \
  X(TEXT, GradeCD, 1)                           \
  X(JTEXT, SyubetuCD, 2, TokuNum_SyubetuCD)     \
  X(TEXT, Kyori, 4)                             \
  X(TEXT, TrackCD, 2)                           \
  X(TEXT, RecKubun, 1)                          \
  X(TEXT, RecTime, 4)                           \
  X(TEXT, TenkoCD, 1)                           \
  X(TEXT, SibaBabaCD, 1)                        \
  X(TEXT, DirtBabaCD, 1)                        \
  X(GROUP, JVRecordUma, RecUma, 3, GroupFieldN) \
  X(LINE_END)
JV_RECORD(RC, 501, JV_RC)

/*
 * Race (RA) and runner (SE) layouts, each a list of fields in byte order passed as an X-macro,
 * with its total length, to JV_RECORD. Both open with the same 27 bytes of record head and
 * JVRaceId, so SE records can be matched to an RA record on that key. Many fields come in adjacent
 * pairs such as Kyori and KyoriBefore, or Futan and FutanBefore. Changing any width shifts every
 * later field, and the total given to JV_RECORD must follow.
 */
#pragma once
// Race (RA) and runner (SE) records.

#include "jvdata/JVRecCommon.h"

// One corner entry of 72 bytes: two 1-byte fields and a 70-byte Jyuni. RA holds 4 of them, 288
// bytes, from byte 982 to 1269, right after the four 3-byte HaronTime fields.
#define JV_CORNER_JYUNI(X) \
  X(TEXT, Corner, 1)       \
  X(TEXT, Syukaisu, 1)     \
  X(TEXT, Jyuni, 70)
// RA's TEXTS runs carry much of its length: JyokenCD 15, Honsyokin 56, HonsyokinBefore 40,
// Fukasyokin 40, FukasyokinBefore 24 and LapTime 75 bytes. The corner group ends at byte 1269,
// RecordUpKubun is byte 1270, and the line end fills 1271 and 1272. In SE, the JVAiteUma group is
// 3×46 = 138 bytes, running from byte 394 to 531. TimeDiff and the DM and Kyakusitu fields then
// run to byte 553, and the line end brings it to 555.
JV_STRUCT(JVCornerJyuni, JV_CORNER_JYUNI)

#define JV_RA(X)                                  \
  X(PART, JVRecHead, head)                        \
  X(PART, JVRaceId, id)                           \
  X(TEXT, YoubiCD, 1)                             \
  X(TEXT, TokuNum, 4)                             \
  X(TEXT, Hondai, 60)                             \
  X(TEXT, Fukudai, 60)                            \
  X(TEXT, Kakko, 60)                              \
  X(TEXT, HondaiEng, 120)                         \
  X(TEXT, FukudaiEng, 120)                        \
  X(TEXT, KakkoEng, 120)                          \
  X(TEXT, Ryakusyo10, 20)                         \
  X(TEXT, Ryakusyo6, 12)                          \
  X(TEXT, Ryakusyo3, 6)                           \
  X(TEXT, Kubun, 1)                               \
  X(TEXT, Nkai, 3)                                \
  X(TEXT, GradeCD, 1)                             \
  X(TEXT, GradeCDBefore, 1)                       \
  X(TEXT, SyubetuCD, 2)                           \
  X(TEXT, KigoCD, 3)                              \
  X(TEXT, JyuryoCD, 1)                            \
  X(TEXTS, JyokenCD, 3, 5)                        \
  X(TEXT, JyokenName, 60)                         \
  X(TEXT, Kyori, 4)                               \
  X(TEXT, KyoriBefore, 4)                         \
  X(TEXT, TrackCD, 2)                             \
  X(TEXT, TrackCDBefore, 2)                       \
  X(TEXT, CourseKubunCD, 2)                       \
  X(TEXT, CourseKubunCDBefore, 2)                 \
  X(TEXTS, Honsyokin, 8, 7)                       \
  X(TEXTS, HonsyokinBefore, 8, 5)                 \
  X(TEXTS, Fukasyokin, 8, 5)                      \
  X(TEXTS, FukasyokinBefore, 8, 3)                \
  X(TEXT, HassoTime, 4)                           \
  X(TEXT, HassoTimeBefore, 4)                     \
  X(TEXT, TorokuTosu, 2)                          \
  X(TEXT, SyussoTosu, 2)                          \
  X(TEXT, NyusenTosu, 2)                          \
  X(TEXT, TenkoCD, 1)                             \
  X(TEXT, SibaBabaCD, 1)                          \
  X(TEXT, DirtBabaCD, 1)                          \
  X(TEXTS, LapTime, 3, 25)                        \
  X(TEXT, SyogaiMileTime, 4)                      \
  X(TEXT, HaronTimeS3, 3)                         \
  X(TEXT, HaronTimeS4, 3)                         \
  X(TEXT, HaronTimeL3, 3)                         \
  X(TEXT, HaronTimeL4, 3)                         \
  X(GROUP, JVCornerJyuni, CornerJyuni, 4, FieldN) \
  X(TEXT, RecordUpKubun, 1)                       \
  X(LINE_END)
JV_RECORD(RA, 1272, JV_RA)

#define JV_AITE_UMA(X)  \
  X(TEXT, KettoNum, 10) \
  X(TEXT, Bamei, 36)
JV_STRUCT(JVAiteUma, JV_AITE_UMA)

// HaronTimeL4 stands before HaronTimeL3 here; RA has them the other way round.
#define JV_SE(X)                          \
  X(PART, JVRecHead, head)                \
  X(PART, JVRaceId, id)                   \
  X(TEXT, Wakuban, 1)                     \
  X(TEXT, Umaban, 2)                      \
  X(TEXT, KettoNum, 10)                   \
  X(TEXT, Bamei, 36)                      \
  X(TEXT, UmaKigoCD, 2)                   \
  X(TEXT, SexCD, 1)                       \
  X(TEXT, HinsyuCD, 1)                    \
  X(TEXT, KeiroCD, 2)                     \
  X(TEXT, Barei, 2)                       \
  X(TEXT, TozaiCD, 1)                     \
  X(TEXT, ChokyosiCode, 5)                \
  X(TEXT, ChokyosiRyakusyo, 8)            \
  X(TEXT, BanusiCode, 6)                  \
  X(TEXT, BanusiName, 64)                 \
  X(TEXT, Fukusyoku, 60)                  \
  X(TEXT, reserved1, 60)                  \
  X(TEXT, Futan, 3)                       \
  X(TEXT, FutanBefore, 3)                 \
  X(TEXT, Blinker, 1)                     \
  X(TEXT, reserved2, 1)                   \
  X(TEXT, KisyuCode, 5)                   \
  X(TEXT, KisyuCodeBefore, 5)             \
  X(TEXT, KisyuRyakusyo, 8)               \
  X(TEXT, KisyuRyakusyoBefore, 8)         \
  X(TEXT, MinaraiCD, 1)                   \
  X(TEXT, MinaraiCDBefore, 1)             \
  X(TEXT, BaTaijyu, 3)                    \
  X(TEXT, ZogenFugo, 1)                   \
  X(TEXT, ZogenSa, 3)                     \
  X(TEXT, IJyoCD, 1)                      \
  X(TEXT, NyusenJyuni, 2)                 \
  X(TEXT, KakuteiJyuni, 2)                \
  X(TEXT, DochakuKubun, 1)                \
  X(TEXT, DochakuTosu, 1)                 \
  X(TEXT, Time, 4)                        \
  X(TEXT, ChakusaCD, 3)                   \
  X(TEXT, ChakusaCDP, 3)                  \
  X(TEXT, ChakusaCDPP, 3)                 \
  X(TEXT, Jyuni1c, 2)                     \
  X(TEXT, Jyuni2c, 2)                     \
  X(TEXT, Jyuni3c, 2)                     \
  X(TEXT, Jyuni4c, 2)                     \
  X(TEXT, Odds, 4)                        \
  X(TEXT, Ninki, 2)                       \
  X(TEXT, Honsyokin, 8)                   \
  X(TEXT, Fukasyokin, 8)                  \
  X(TEXT, reserved3, 3)                   \
  X(TEXT, reserved4, 3)                   \
  X(TEXT, HaronTimeL4, 3)                 \
  X(TEXT, HaronTimeL3, 3)                 \
  X(GROUP, JVAiteUma, AiteUma, 3, FieldN) \
  X(TEXT, TimeDiff, 4)                    \
  X(TEXT, RecordUpKubun, 1)               \
  X(TEXT, DMKubun, 1)                     \
  X(TEXT, DMTime, 5)                      \
  X(TEXT, DMGosaP, 4)                     \
  X(TEXT, DMGosaM, 4)                     \
  X(TEXT, DMJyuni, 2)                     \
  X(TEXT, KyakusituKubun, 1)              \
  X(LINE_END)
JV_RECORD(SE, 555, JV_SE)

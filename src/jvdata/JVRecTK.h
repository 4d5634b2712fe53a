#pragma once
// Special-registration record (TK): a race part and 300 horse slots. A slot
// whose `Num` is three blanks holds no horse; the importer writes each slot in
// use as a row of its own.

#include "jvdata/JVRecCommon.h"

#define JV_TOKU_UMA(X)         \
  X(TEXT, Num, 3)              \
  X(TEXT, KettoNum, 10)        \
  X(TEXT, Bamei, 36)           \
  X(TEXT, UmaKigoCD, 2)        \
  X(TEXT, SexCD, 1)            \
  X(TEXT, TozaiCD, 1)          \
  X(TEXT, ChokyosiCode, 5)     \
  X(TEXT, ChokyosiRyakusyo, 8) \
  X(TEXT, Futan, 3)            \
  X(TEXT, Koryu, 1)
JV_STRUCT(JVTokuUma, JV_TOKU_UMA)

// No GradeCDBefore here, so SyubetuCD is at 616 where RA has it at 617.
#define JV_TK(X)                          \
  X(PART, JVRecHead, head)                \
  X(PART, JVRaceId, id)                   \
  X(TEXT, YoubiCD, 1)                     \
  X(TEXT, TokuNum, 4)                     \
  X(TEXT, Hondai, 60)                     \
  X(TEXT, Fukudai, 60)                    \
  X(TEXT, Kakko, 60)                      \
  X(TEXT, HondaiEng, 120)                 \
  X(TEXT, FukudaiEng, 120)                \
  X(TEXT, KakkoEng, 120)                  \
  X(TEXT, Ryakusyo10, 20)                 \
  X(TEXT, Ryakusyo6, 12)                  \
  X(TEXT, Ryakusyo3, 6)                   \
  X(TEXT, Kubun, 1)                       \
  X(TEXT, Nkai, 3)                        \
  X(TEXT, GradeCD, 1)                     \
  X(TEXT, SyubetuCD, 2)                   \
  X(TEXT, KigoCD, 3)                      \
  X(TEXT, JyuryoCD, 1)                    \
  X(TEXTS, JyokenCD, 3, 5)                \
  X(TEXT, Kyori, 4)                       \
  X(TEXT, TrackCD, 2)                     \
  X(TEXT, CourseKubunCD, 2)               \
  X(JOINED, JVYmd, HandiDate)             \
  X(TEXT, TorokuTosu, 3)                  \
  X(GROUP, JVTokuUma, TokuUma, 300, Rows) \
  X(LINE_END)
JV_RECORD(TK, 21657, JV_TK)

/*
 * Master record layouts, each a list of fields in byte order passed as an X-macro, with its total
 * length, to JV_RECORD. They are built from the shared head and date parts and from the parts this
 * file makes with JV_STRUCT. Parts nest: JVSeisekiInfo holds TEXTS runs and two groups of
 * JVChakuKaisu6, and KS and CH repeat it three times with the Rows mapping. BR and BN repeat the
 * smaller JVSeisekiInfoTotal under PREFIXED. SK takes its fourteen 8-byte ancestor numbers through
 * LISTED with kSankuAncestorColumns.
 */
#pragma once
// Master records: horse (UM), jockey (KS), trainer (CH), breeder (BR),
// owner (BN), breeding horse (HN) and produced horse (SK).

#include "jvdata/JVRecCommon.h"

// Finishing counts by place (first to fifth, lower): 3 bytes each in UM,
// 6 bytes in the other kinds.
#define JV_CHAKU_KAISU3(X) X(TEXTS, Chakukaisu, 3, 6)
// JVChakuKaisu3 is 18 bytes (six counts of 3) and JVChakuKaisu6 is 36 bytes (six of 6). In UM, Ba
// repeats the 18-byte part 7 times (126 bytes), Jyotai 12 times (216) and Kyori 6 times (108).
// SogoChakukaisu and ChuoChakukaisu have the same 3×6 shape but are written as plain TEXTS. The UM
// total of 1577 traces as follows: the fixed fields end at byte 204, the 14 JVKetto3Info ancestors
// of 44 bytes fill bytes 205 to 820, and the remaining fields reach 1575 before the 2-byte line
// end.
JV_STRUCT(JVChakuKaisu3, JV_CHAKU_KAISU3)

#define JV_CHAKU_KAISU6(X) X(TEXTS, Chakukaisu, 6, 6)
JV_STRUCT(JVChakuKaisu6, JV_CHAKU_KAISU6)

// One ancestor of the three-generation pedigree: sire, dam, sire's sire ...
#define JV_KETTO3_INFO(X) \
  X(TEXT, HansyokuNum, 8) \
  X(TEXT, Bamei, 36)
JV_STRUCT(JVKetto3Info, JV_KETTO3_INFO)

#define JV_UM(X)                                      \
  X(PART, JVRecHead, head)                            \
  X(TEXT, KettoNum, 10)                               \
  X(TEXT, DelKubun, 1)                                \
  X(JOINED, JVYmd, RegDate)                           \
  X(JOINED, JVYmd, DelDate)                           \
  X(JOINED, JVYmd, BirthDate)                         \
  X(TEXT, Bamei, 36)                                  \
  X(TEXT, BameiKana, 36)                              \
  X(TEXT, BameiEng, 80)                               \
  X(TEXT, UmaKigoCD, 2)                               \
  X(TEXT, SexCD, 1)                                   \
  X(TEXT, HinsyuCD, 1)                                \
  X(TEXT, KeiroCD, 2)                                 \
  X(GROUP, JVKetto3Info, Ketto3Info, 14, GroupFieldN) \
  X(TEXT, TozaiCD, 1)                                 \
  X(TEXT, ChokyosiCode, 5)                            \
  X(TEXT, ChokyosiRyakusyo, 8)                        \
  X(TEXT, Syotai, 20)                                 \
  X(TEXT, BreederCode, 6)                             \
  X(TEXT, BreederName, 70)                            \
  X(TEXT, SanchiName, 20)                             \
  X(TEXT, BanusiCode, 6)                              \
  X(TEXT, BanusiName, 64)                             \
  X(TEXT, RuikeiHonsyoHeiti, 9)                       \
  X(TEXT, RuikeiHonsyoSyogai, 9)                      \
  X(TEXT, RuikeiFukaHeichi, 9)                        \
  X(TEXT, RuikeiFukaSyogai, 9)                        \
  X(TEXT, RuikeiSyutokuHeichi, 9)                     \
  X(TEXT, RuikeiSyutokuSyogai, 9)                     \
  X(TEXTS, SogoChakukaisu, 3, 6)                      \
  X(TEXTS, ChuoChakukaisu, 3, 6)                      \
  X(GROUP, JVChakuKaisu3, Ba, 7, GroupNField)         \
  X(GROUP, JVChakuKaisu3, Jyotai, 12, GroupNField)    \
  X(GROUP, JVChakuKaisu3, Kyori, 6, GroupNField)      \
  X(TEXTS, Kyakusitu, 3, 4)                           \
  X(TEXT, RaceCount, 3)                               \
  X(LINE_END)
JV_RECORD(UM, 1577, JV_UM)

#define JV_HATU_KIJYO(X)           \
  X(JOINED, JVRaceId, Hatukijyoid) \
  X(TEXT, SyussoTosu, 2)           \
  X(TEXT, KettoNum, 10)            \
  X(TEXT, Bamei, 36)               \
  X(TEXT, KakuteiJyuni, 2)         \
  X(TEXT, IJyoCD, 1)
JV_STRUCT(JVHatuKiJyo, JV_HATU_KIJYO)

#define JV_HATU_SYORI(X)           \
  X(JOINED, JVRaceId, Hatusyoriid) \
  X(TEXT, SyussoTosu, 2)           \
  X(TEXT, KettoNum, 10)            \
  X(TEXT, Bamei, 36)
JV_STRUCT(JVHatuSyori, JV_HATU_SYORI)

#define JV_SAIKIN_JYUSYO(X)           \
  X(JOINED, JVRaceId, SaikinJyusyoid) \
  X(TEXT, Hondai, 60)                 \
  X(TEXT, Ryakusyo10, 20)             \
  X(TEXT, Ryakusyo6, 12)              \
  X(TEXT, Ryakusyo3, 6)               \
  X(TEXT, GradeCD, 1)                 \
  X(TEXT, SyussoTosu, 2)              \
  X(TEXT, KettoNum, 10)               \
  X(TEXT, Bamei, 36)
JV_STRUCT(JVSaikinJyusyo, JV_SAIKIN_JYUSYO)

// One year of results of a jockey or trainer; the importer writes each as a
// row of KISHU_SEISEKI or CHOKYO_SEISEKI.
#define JV_SEISEKI_INFO(X)                      \
  X(TEXT, SetYear, 4)                           \
  X(TEXT, HonSyokinHeichi, 10)                  \
  X(TEXT, HonSyokinSyogai, 10)                  \
  X(TEXT, FukaSyokinHeichi, 10)                 \
  X(TEXT, FukaSyokinSyogai, 10)                 \
  X(TEXTS, HeichiChakukaisu, 6, 6)              \
  X(TEXTS, SyogaiChakukaisu, 6, 6)              \
  X(GROUP, JVChakuKaisu6, Jyo, 20, GroupNField) \
  X(GROUP, JVChakuKaisu6, Kyori, 6, GroupNField)
JV_STRUCT(JVSeisekiInfo, JV_SEISEKI_INFO)

#define JV_KS(X)                                         \
  X(PART, JVRecHead, head)                               \
  X(TEXT, KisyuCode, 5)                                  \
  X(TEXT, DelKubun, 1)                                   \
  X(JOINED, JVYmd, IssueDate)                            \
  X(JOINED, JVYmd, DelDate)                              \
  X(JOINED, JVYmd, BirthDate)                            \
  X(TEXT, KisyuName, 34)                                 \
  X(TEXT, reserved, 34)                                  \
  X(TEXT, KisyuNameKana, 30)                             \
  X(TEXT, KisyuRyakusyo, 8)                              \
  X(TEXT, KisyuNameEng, 80)                              \
  X(TEXT, SexCD, 1)                                      \
  X(TEXT, SikakuCD, 1)                                   \
  X(TEXT, MinaraiCD, 1)                                  \
  X(TEXT, TozaiCD, 1)                                    \
  X(TEXT, Syotai, 20)                                    \
  X(TEXT, ChokyosiCode, 5)                               \
  X(TEXT, ChokyosiRyakusyo, 8)                           \
  X(GROUP, JVHatuKiJyo, HatuKiJyo, 2, GroupNField)       \
  X(GROUP, JVHatuSyori, HatuSyori, 2, GroupNField)       \
  X(GROUP, JVSaikinJyusyo, SaikinJyusyo, 3, GroupNField) \
  X(GROUP, JVSeisekiInfo, SeisekiInfo, 3, Rows)          \
  X(LINE_END)
JV_RECORD(KS, 4173, JV_KS)

#define JV_CH(X)                                         \
  X(PART, JVRecHead, head)                               \
  X(TEXT, ChokyosiCode, 5)                               \
  X(TEXT, DelKubun, 1)                                   \
  X(JOINED, JVYmd, IssueDate)                            \
  X(JOINED, JVYmd, DelDate)                              \
  X(JOINED, JVYmd, BirthDate)                            \
  X(TEXT, ChokyosiName, 34)                              \
  X(TEXT, ChokyosiNameKana, 30)                          \
  X(TEXT, ChokyosiRyakusyo, 8)                           \
  X(TEXT, ChokyosiNameEng, 80)                           \
  X(TEXT, SexCD, 1)                                      \
  X(TEXT, TozaiCD, 1)                                    \
  X(TEXT, Syotai, 20)                                    \
  X(GROUP, JVSaikinJyusyo, SaikinJyusyo, 3, GroupNField) \
  X(GROUP, JVSeisekiInfo, SeisekiInfo, 3, Rows)          \
  X(LINE_END)
JV_RECORD(CH, 3862, JV_CH)

// One year of results of a breeder or owner. The two items go to the columns
// prefixed H_ and R_.
#define JV_SEISEKI_INFO_TOTAL(X) \
  X(TEXT, SetYear, 4)            \
  X(TEXT, HonSyokinTotal, 10)    \
  X(TEXT, Fukasyokin, 10)        \
  X(TEXTS, Chakukaisu, 6, 6)
JV_STRUCT(JVSeisekiInfoTotal, JV_SEISEKI_INFO_TOTAL)

inline constexpr const char* kSeisekiInfoPrefixes[] = {"H_", "R_"};

// BR's 537 bytes trace as follows: the head, code and four name fields reach byte 395, and Address
// ends at 415. Two JVSeisekiInfoTotal items of 60 bytes each (4+10+10+36) then fill bytes 416 to
// 535, and the line end takes 536 and 537. The count 2 given to PREFIXED equals the number of
// entries in kSeisekiInfoPrefixes. BN has the same tail: 355 fixed bytes + 120 + 2 = 477.
#define JV_BR(X)                                                        \
  X(PART, JVRecHead, head)                                              \
  X(TEXT, BreederCode, 6)                                               \
  X(TEXT, BreederName_Co, 70)                                           \
  X(TEXT, BreederName, 70)                                              \
  X(TEXT, BreederNameKana, 70)                                          \
  X(TEXT, BreederNameEng, 168)                                          \
  X(TEXT, Address, 20)                                                  \
  X(PREFIXED, JVSeisekiInfoTotal, SeisekiInfo, 2, kSeisekiInfoPrefixes) \
  X(LINE_END)
// KS totals 4173. Its fields up to ChokyosiRyakusyo end at byte 264. HatuKiJyo (2×67) and
// HatuSyori (2×64) bring it to 526, and SaikinJyusyo (3×163) to 1015. Three 1052-byte
// JVSeisekiInfo items then reach 4171; each is 44 + two 36-byte TEXTS + 20×36 + 6×36. CH shares
// the last two groups: 215 fixed bytes + 489 + 3156 = 3860, plus the line end, makes 3862.
JV_RECORD(BR, 537, JV_BR)

#define JV_BN(X)                                                        \
  X(PART, JVRecHead, head)                                              \
  X(TEXT, BanusiCode, 6)                                                \
  X(TEXT, BanusiName_Co, 64)                                            \
  X(TEXT, BanusiName, 64)                                               \
  X(TEXT, BanusiNameKana, 50)                                           \
  X(TEXT, BanusiNameEng, 100)                                           \
  X(TEXT, Fukusyoku, 60)                                                \
  X(PREFIXED, JVSeisekiInfoTotal, SeisekiInfo, 2, kSeisekiInfoPrefixes) \
  X(LINE_END)
JV_RECORD(BN, 477, JV_BN)

#define JV_HN(X)                 \
  X(PART, JVRecHead, head)       \
  X(TEXT, HansyokuNum, 8)        \
  X(TEXT, reserved, 8)           \
  X(TEXT, KettoNum, 10)          \
  X(TEXT, DelKubun, 1)           \
  X(TEXT, Bamei, 36)             \
  X(TEXT, BameiKana, 40)         \
  X(TEXT, BameiEng, 80)          \
  X(TEXT, BirthYear, 4)          \
  X(TEXT, SexCD, 1)              \
  X(TEXT, HinsyuCD, 1)           \
  X(TEXT, KeiroCD, 2)            \
  X(TEXT, HansyokuMochiKubun, 1) \
  X(TEXT, ImportYear, 4)         \
  X(TEXT, SanchiName, 20)        \
  X(TEXT, HansyokuFNum, 8)       \
  X(TEXT, HansyokuMNum, 8)       \
  X(LINE_END)
JV_RECORD(HN, 245, JV_HN)

// Ancestors read from the horse outwards: FMNum is the sire's dam.
inline constexpr const char* kSankuAncestorColumns[] = {"FNum",   "MNum",   "FFNum",  "FMNum",  "MFNum",
                                                        "MMNum",  "FFFNum", "FFMNum", "FMFNum", "FMMNum",
                                                        "MFFNum", "MFMNum", "MMFNum", "MMMNum"};

// SK ends after its 176 bytes of fields; it has no line-end field.
#define JV_SK(X)              \
  X(PART, JVRecHead, head)    \
  X(TEXT, KettoNum, 10)       \
  X(JOINED, JVYmd, BirthDate) \
  X(TEXT, SexCD, 1)           \
  X(TEXT, HinsyuCD, 1)        \
  X(TEXT, KeiroCD, 2)         \
  X(TEXT, SankuMochiKubun, 1) \
  X(TEXT, ImportYear, 4)      \
  X(TEXT, BreederCode, 6)     \
  X(TEXT, SanchiName, 20)     \
  X(LISTED, AncestorNum, 8, 14, kSankuAncestorColumns)
// SK's fixed fields end at byte 64. The 14 LISTED items of 8 bytes then fill bytes 65 to 176,
// which is why the length has no room for a line end. kSankuAncestorColumns holds exactly 14
// names, matching that count. HN instead keeps its HansyokuFNum and HansyokuMNum as plain 8-byte
// fields, ending at byte 243 of its 245.
JV_RECORD(SK, 176, JV_SK)

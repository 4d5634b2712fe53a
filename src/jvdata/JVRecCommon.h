#pragma once
// Parts that begin or recur in many records: the record head, the race key,
// the meeting-day key and the date and time parts. Dates and times are cut
// field by field and written to one column (`MakeDate` yyyymmdd, `HappyoTime`
// mmddhhmm).

#include "jvdata/JVLayout.h"

// A date: year, month, day.
#define JV_YMD(X)   \
  X(TEXT, Year, 4)  \
  X(TEXT, Month, 2) \
  X(TEXT, Day, 2)
JV_STRUCT(JVYmd, JV_YMD)

// An announcement time: month, day, hour, minute.
#define JV_MDHM(X)  \
  X(TEXT, Month, 2) \
  X(TEXT, Day, 2)   \
  X(TEXT, Hour, 2)  \
  X(TEXT, Minute, 2)
JV_STRUCT(JVMdhm, JV_MDHM)

// A time of day: hour, minute.
#define JV_HM(X)   \
  X(TEXT, Hour, 2) \
  X(TEXT, Minute, 2)
JV_STRUCT(JVHm, JV_HM)

// The race key.
#define JV_RACE_ID(X)  \
  X(TEXT, Year, 4)     \
  X(TEXT, MonthDay, 4) \
  X(TEXT, JyoCD, 2)    \
  X(TEXT, Kaiji, 2)    \
  X(TEXT, Nichiji, 2)  \
  X(TEXT, RaceNum, 2)
JV_STRUCT(JVRaceId, JV_RACE_ID)

// The meeting-day key: the race key without the race number (WE, YS).
#define JV_DAY_ID(X)   \
  X(TEXT, Year, 4)     \
  X(TEXT, MonthDay, 4) \
  X(TEXT, JyoCD, 2)    \
  X(TEXT, Kaiji, 2)    \
  X(TEXT, Nichiji, 2)
JV_STRUCT(JVDayId, JV_DAY_ID)

// Bytes 1 to 11 of every record.
#define JV_REC_HEAD(X)   \
  X(TEXT, RecordSpec, 2) \
  X(TEXT, DataKubun, 1)  \
  X(JOINED, JVYmd, MakeDate)
JV_STRUCT(JVRecHead, JV_REC_HEAD)

static_assert(JVYmd::kWidth == 8 && JVMdhm::kWidth == 8 && JVHm::kWidth == 4);
static_assert(JVRaceId::kWidth == 16 && JVDayId::kWidth == 14 && JVRecHead::kWidth == 11);

#pragma once
// The export of a month's central races and indices into the sibling
// product's database NAR_data.dat (MakerFiles.h). Every race of every day of
// the month goes through the race model, run 0 only: its header and runners
// from the application folder's own store, each runner's speed index and
// last-3-furlong index from the track information file by the export's own
// formula (it adds 14 and a term of the weight carried, unlike the
// analysis), then one T_Rdata row and one T_Useiseki row per horse number,
// written by key, so that a month exported again keeps its row counts.
//
// The model is the one the main window shows: the export saves it first and
// puts it back when it ends, however it ends.

#include <QDate>
#include <QString>
#include <functional>

#include "platform/Db.h"

namespace DD_WriteSisuu {

// What the export uses of the control form: the year and month texts of
// cmbNen02 and cmbTuki02, and Label10, which shows the day being exported.
struct Panel {
  QString year;
  QString month;
  std::function<void(const QString&)> showDay;
};

// The whole export: a four-digit year and a month "01" to "12", else a
// message and nothing done (false). Each day from the 1st while the month
// lasts is shown as "yyyy/mm/dd" and exported; then "完了". A failure stops
// the export with the day and race in its description; the days and races
// written before stay.
bool writeSisuuMonth(const Panel& panel);

// The indices of a run by the export's formula, each step held in single
// precision: base time A, time T and last 3 furlongs L in seconds, distance
// D in metres, track variant S, weight carried in kilograms. A last 3
// furlongs of 0 gives no last-3-furlong index.
struct Indices {
  float sisuu = 0;
  float agari = 0;
};
Indices calIndices(float baseTime, float time, int distance, double variant, float haronL3, float futan);

// The per-race steps on the race model, for the rows of one day.

// The race header and umaCount from the current row of the day's RACE rows.
void readRaceData(const db::Recordset& race);
// The runners of the race in the model (sized for umaCount, one run):
// name, sex and age, bracket from UMA_RACE_A of `entries`, the result from
// UMA_RACE_B of `results`; a runner without its result row keeps zeros.
void readUmaData(db::Connection& entries, db::Connection& results);
// Every runner's indices from the track information file on `track`.
void calUmaSisuu(db::Connection& track);
// The race row and the runner rows into NAR_data.dat on `nar`.
void writeRdata(db::Connection& nar);
void writeUseiseki(db::Connection& nar);

}  // namespace DD_WriteSisuu

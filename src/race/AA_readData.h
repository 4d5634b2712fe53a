#pragma once
// The race loader: loads the race that the main window's six selectors name
// from the store into the race model, runs the analysis and the prediction
// over it and redraws the view being shown.
//
// A load reads the race row (RACE, or TOKU_RACE for a special registration
// known only from there), the runners (UMA_RACE_A in horse-number order, or
// TOKU in row order), each runner's horse row and its runs newest first with
// their results and races, and the day's announced body weights. Every file
// is a table file of the store, dataDB/sub<TABLE>.mdb.
//
// Errors: outside maker mode each step traps its own errors with its fixed
// message ("readData算出エラー(err-AA01)" the load, AA02 the header, AA03 the
// runners, AA04 the body weights); after a reader's message the load goes on.
// In maker mode nothing is trapped and the error reaches the caller.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/Db.h"
#include "race/RaceFields.h"

namespace AA_readData {

// --- Loader state, kept from one load to the next ------------------------------

// The race key as taken from the selectors: racecourse code "01".."10"
// ("00" for a name that is no central racecourse), year, meeting, day and
// race number, all texts.
extern QString keyJyoCD;
extern QString keyYear;
extern QString keyKaiji;
extern QString keyNichiji;
extern QString keyRaceNum;
// The tables of the load: race table ("RACE" or "TOKU_RACE"), stem of the two
// runner tables ("UMA_RACE" for UMA_RACE_A and UMA_RACE_B) and horse table
// ("UMA", or "TOKU" for a special registration). Empty before the first load;
// a race kind other than "出馬表" or "特別登録" leaves them as they were.
extern QString raceTable;
extern QString umaRaceTable;
extern QString umaTable;

// The message of a race that is missing from the store, three lines joined
// by a carriage return alone.
QString missingDataMessage();

// The folder whose dataDB the loader reads: the application folder, or in
// maker mode with database sharing on the application folder with every
// "Murasvek" replaced by "Pendrikol" (the sibling installation).
QString dbFolder();
// dbFolder() + "dataDB/sub" + table + ".mdb".
QString tableFile(const QString& table);

// --- The load and its steps ------------------------------------------------------

// The whole load. Selectors at their placeholder texts, a race that is not
// stored and a race card with fewer stored runners than registered end it
// with a message; the model then keeps its cleared header. True when the
// race was loaded; false also for a trapped error and while another load runs.
bool readData();

// The race header from the race row: raceDate, raceJyo, raceNum,
// raceSibaDirt, raceKyori, raceName, raceJyoken, raceCourse, raceBabaCD.
void readRaceInfo();
// The same from the race row the load has just read.
void readRaceInfo(const db::Recordset& row);

// The race header from a stored race row (its columns by name), field by
// field, so that an error leaves what came before. Start time and going
// come only with a race card (`raceCard`): a special registration has
// neither.
void fillRaceHeader(const db::Recordset& row, bool raceCard);

// A runner's result into run `run` of horse `horse`: popularity, placing,
// time, margin, last 3 furlongs, body weight, jockey, weight carried, rival
// and corners.
void storeResult(std::int32_t horse, std::int32_t run, const RaceFields::Result& result);

// Every runner's horse data and its runs: run 0 the entry of the race day
// when stored, runs 1.. the earlier ones newest first, at most 150 slots. A
// runner without a horse row or a run without its result or race row is
// skipped (the next stored run takes the slot) and the reader's message is
// shown once.
void readUmaRace();

// The body weights announced on the race day replace run 0's: by horse
// number, which in a special registration is each runner's run-0 number.
void readBataijyu();

// The end of a read of a race into the model, the loader's and the web
// reader's: the analysis and the prediction, the progress window hidden,
// horse 1 selected with the graph unshifted, the race title, then
// `drawView` (the loader redraws the view being shown, the web reader shows
// the past-performance table) and the tabs enabled.
void analyseAndShow(const std::function<void()>& drawView);

}  // namespace AA_readData

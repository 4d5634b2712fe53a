#pragma once
// The rebuild of the meeting table KAISAI (Kaisai.mdb beside the program)
// for one year, from the race tables of the store reached through data.mdb.
//
// A year gets a row for every race of the central racecourses (codes 01 to
// 10) that the meeting calendar can offer:
//  - "1" for a nomination (TOKU_RACE) dated after the newest result day of
//    the year, or for every nomination of a year without results;
//  - "0" for a race of RACE past the runner-list stage whose runner rows
//    (UMA_RACE_A) have all arrived: at least as many as TorokuTosu.
// A race already in the table keeps its row. The year's "1" rows go before
// the passes, so nominations that became races or were withdrawn do not
// linger; "0" rows stay for good. Other years are not touched.
//
// The whole rebuild is one transaction on Kaisai.mdb: an error leaves the
// table as it was. Outside maker mode an error shows "Error-modAI-1" (after
// "dataファイルが開けません" for a file that cannot be opened); in maker mode it
// reaches the caller, a full disk as the words that name the disk of
// Kaisai.mdb. Either way every connection is closed again and the progress
// window hidden.
//
// Progress goes to progress::sink(): the caller shows the window first if
// it is to be seen. Each pass sets the bar's maximum to its rows + 1 and
// moves the bar on by one per row; the race pass sets the caption
// "開催データ取得中" and starts the window's 500 ms timer. Window messages run
// once per row, user input not: nothing can be started from under the
// rebuild.

#include <QString>

namespace AI_KaisaiDB {

// `year` as four digits ("2008").
void makeKaisaiDB(const QString& year);

}  // namespace AI_KaisaiDB

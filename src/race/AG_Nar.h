#pragma once
// The local-racing merge of the maker's installation: the web reader calls
// it for each runner whose horse page it read, when the maker's local-racing
// database was found at start-up (makerDBExists). It adds the runner's runs
// in local racing of the 420 days before the race day to the runs the model
// holds for it, then puts all its runs back in date order, newest first
// (runs of one day keep their order).
//
// NAR_data.mdb (ZB_function::narDataFile(), read only): the races in
// T_Rdata and their runners in T_Useiseki, joined on R_code. The re-sort
// goes through the table T_henkan of the scratch database tempJraNar.mdb in
// the application folder, made when it is missing. Both are opened on
// cnBaba with the track-file password and closed again. Dates are stored as
// "yyyy-MM-dd" texts, the program's way for its database files.
//
// Every dated run slot of the runner takes part in the re-sort; when the
// slots cannot hold every run the oldest ones are left out. maxRunCount
// rises to cover the runner's runs.
//
// Errors: outside maker mode a failure shows "Error-modAG-1" (a file that
// cannot be opened first "dataファイルが開けません") and ends the merge; the
// model keeps what was written. In maker mode it reaches the caller.

#include <QString>

namespace AG_Nar {

// "tempJraNar.mdb" in the application folder.
QString tempFile();

// Merges the local runs of runner umaIdx as of raceDate. The runner's name
// is umaBamei(umaIdx); its other runs stand in slots 1, 2, … newest first.
void readNar();

}  // namespace AG_Nar

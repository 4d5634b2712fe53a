#pragma once
// The user settings of Moskel.ini, read once at start-up into these globals.
// Whoever changes a setting writes the key and its global together.

#include <QString>
#include <array>

namespace AE_iniPara {

extern std::array<QString, 7> iniGraph;  // graph overlays, "true" = on
extern float kakeritu;                   // fraction of the reference line
extern QString lastTime;                 // data-service time of the next download
extern QString readSite;
extern std::array<float, 7> paraTekisei;  // prediction weights
extern QString paraTekiseiKikan;          // period of the aptitudes

// Reads Moskel.ini into the globals. Work files that a write of Moskel.ini
// left behind when the program was killed ("Moskel.ini.XXXXXX") go first.
void readIniPara();
// Reads LastTime into lastTime. A value that is no time of 14 digits, or one
// more than a day ahead of the clock, reads as missing (the first download
// time, so the next download reads everything again), with a trace line.
void readLastTime();

// The first time the data service offers: an empty store downloads all from
// here, and it stands for a last download time never written.
const QString& firstDownloadTime();
// Sets lastTime and writes it to Moskel.ini; false when the file cannot be
// written (the global is set all the same).
bool writeLastTime(const QString& value);
// Set paraTekisei(i) (i 0 to 6) or paraTekiseiKikan and write its key of the
// section Tekisei, a weight in its shortest decimal form (0.5, 1, 1.2);
// false when the file cannot be written (the global is set all the same).
bool writeParaTekisei(int i, float weight);
bool writeParaTekiseiKikan(const QString& period);

}  // namespace AE_iniPara

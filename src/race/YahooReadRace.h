#pragma once
// The web race-card reader: reads the race named by the main window's
// selectors (racecourse, year, meeting, day, race number) from a racing web
// site instead of the store: its race card, then every runner's horse page
// (YahooReadUma), then in maker mode with the local-racing database present
// the runner's local runs (AG_Nar). It fills the race model as the loader
// does, runs the analysis and the prediction and shows the past-performance
// table.
//
// The sites are settings of Veltrano.ini: [Web] RaceCardSite, the race
// cards at <site>/?pid=race&id=c<year><course code><meeting><day><race>
// &mode=shutuba, and [Web] HorsePageSite, the horse pages at
// <site>/horse/<id>/, whose addresses the race card links to.
//
// While it reads, the main window takes no input; the web window's cancel
// button ends the read with "処理を中止します（ユーザーキャンセル）".
//
// Errors: outside maker mode the race card's reader traps its own with
// "WebData読込みエラー(err-AA01)" (the scraper), "(err-AA02)" (the race
// card's values) and "U_Url読込みエラー(err-AA03)" (the horse-page links);
// in maker mode they reach the caller.

#include <QString>

#include "race/WebPage.h"

namespace YahooReadRace {

// The race-card page as cut by the scraper, and its text (without CR LF),
// kept while the horse pages are read.
extern WebPage::Table webRaceTable;
extern QString webRaceHtml;

// The whole read, started from the race choice window.
void readWebRace();

// The race-card page at `url` into webRaceTable, the race header and the
// runners into the model, and the horse-page addresses: a WebPage::Result.
// The page holds a race card when cell 2 of a row from 40 to 69 is "馬番".
ZA_public::Long readShutubaPage(const QString& url);

// The scraper of the race-card page in the web window.
void parseHtmlTable();

// The race header and the runners from webRaceTable: raceDate, raceName,
// raceCourse, raceSibaDirt, raceKyori, umaCount, maxRunCount 5; per runner
// umaBamei, umaSexAge, and run 0's zenDate, zenKyori, zenFutan, zenKisyu,
// zenWakuban. The model is sized for 18 runners and 100 runs first.
void setShutuba();

// Each runner's umaUrl: the address of the race card's horse-page link
// whose text is the runner's name. A runner no link names keeps an empty
// one, and "U_Url読込みエラー(err-AA03)" is shown once.
void getUmaUrl();

// The race-card address of the race in the selectors, and the racecourse
// code "01".."10" of its name ("00" for any other).
QString raceCardAddress();

}  // namespace YahooReadRace

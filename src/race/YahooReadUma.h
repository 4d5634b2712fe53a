#pragma once
// The web reader's horse pages: for the runner umaIdx, its page at the
// address umaUrl, the pedigree names and every earlier run into the race
// model, newest first.
//
// Errors: outside maker mode "WebData読込みエラー(err-AB01)" (the scraper)
// and "WebData読込みエラー(err-AB02)" (the page's values) end their step and
// the runner keeps what was stored; in maker mode they reach the caller.

#include <QString>
#include <optional>

#include "race/WebPage.h"

namespace YahooReadUma {

// The horse page as cut by the scraper.
extern WebPage::Table webUmaTable;

// The horse page of runner umaIdx at `url` into the model: a
// WebPage::Result. The page holds results when cell 1 of a row from 50 to
// 149 is "日付". An empty address is not fetched: kNoTable.
ZA_public::Long readWebUma(const QString& url);

// The scraper of the horse page in the web window.
void parseHtmlTable();

// The pedigree (umaKetto1Bamei, umaKetto2Bamei, umaKetto5Bamei) and the runs
// of runner umaIdx from webUmaTable: the rows below the results header
// dated before raceDate go to slots 1, 2, … (at most 98), and maxRunCount
// rises to the last row offset that held one. A page without the owner's
// row "馬主" stores nothing and says "）umaデータ読込みエラー".
void setUmaSeiseki();

// The race time of a result cell ("1:33.5" 93.5, "58.9" 58.9) in seconds;
// nullopt for a text that is none.
std::optional<float> raceTime(const QString& text);

}  // namespace YahooReadUma

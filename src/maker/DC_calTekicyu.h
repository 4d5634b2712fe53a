#pragma once
// What the published predictions would have paid. The web publishing stores
// the five picks of every race it publishes as a row of Anal (Anal.mdb,
// MakerFiles.h); the scoring finds, for every row of the chosen year still
// at "No", which of the horses of the first three place payouts were among
// the picks, and whether a five-horse box of quinella and of trio tickets
// hit and what it paid (HARAI of the application folder's own store). The
// return-rate page "01回収率.html" then shows the month's and the year's
// return and hit rates and lists the month's high payouts; the graded-race
// page "重賞成績.html" (DA_Auto) shows this year's graded races.
//
// Every file is the application folder's own, whatever database sharing
// says; every value of a query is bound, the days in the form the track
// information file keeps them ("yyyy-MM-dd").

#include <QDate>
#include <QString>
#include <functional>

#include "platform/Db.h"

namespace DC_calTekicyu {

// The period of a run, set from the form's year and month at its start: the
// month (first to last day) and the year (1 January to 31 December).
extern QDate tekiMonthStart;
extern QDate tekiMonthEnd;
extern QDate tekiYearStart;
extern QDate tekiYearEnd;

// The HTML rows of the month's quinella and trio hits of 5000 yen and more,
// made by makeHighPayList for writeKaisyuHtml.
extern QString highPayUmaren;
extern QString highPaySanren;

// Sets the period dates from a four-digit year and a month ("05" or "5").
// Texts that form no month are refused with a message, and nothing is set:
// false.
bool setPeriod(const QString& year, const QString& month);

// "的中・払い戻し計算・出力": the period, the scoring, the lists, the page and
// the closing message (the page's path and " へ出力しました"). False when
// the month was refused.
bool runTekicyu(const QString& year, const QString& month);
// "Web出力のみ": the same without the scoring.
bool runKaisyuOut(const QString& year, const QString& month);

// Scores the rows of tekiYearStart to tekiYearEnd whose Tekicyu is "No": the
// predicted rank of each place horse among the picks into sirusi(1) to
// sirusi(3); with the horses of places 1 and 2 among them the quinella
// payout into UmaRen and "○", with place 3 as well the trio payout into
// SanRen and "◎", else "×". A row whose payouts are not stored yet stays
// "No" for a later run. Each row scored stays scored when a later one fails;
// a full disk stops it naming the disk of Anal.mdb.
void calTekicyu();

// The mark of a predicted rank: ◎ ○ ▲ △ △ for 1 to 5, else "".
QString sirusiMark(int rank);

// Runs body(connection) with slot 1 open on Anal.mdb (made when missing),
// and closes the slot however the body ends.
void onAnal(const std::function<void(db::Connection&)>& body);

// appPath + "01回収率.html".
QString kaisyuPath();
// The two lists of the month, newest day first, then by race number.
void makeHighPayList();
// The figures of the year to date and of the month, and the page written.
void writeKaisyuHtml();

}  // namespace DC_calTekicyu

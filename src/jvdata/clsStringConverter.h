#pragma once
// Display texts of record values: dates, times, money, finishing counts, ages,
// goings and the texts of a number of code fields. One object is created at
// start-up. The methods keep no state and never change their arguments.
//
// "The number of a text" below is the text read from its leading digits, with
// leading blanks skipped; a text that does not start with a digit is 0. "Padded
// to 2" writes a number without leading zeros and puts a blank before a single
// digit. Most methods read numbers that leniently and never fail; the few that
// convert strictly (Age, Chakukaisu, Chakukaisu2) and a negative width raise
// VbError to the caller.

#include <QString>
#include <array>
#include <cstdint>

namespace db {
class Recordset;
}

class clsStringConverter {
 public:
  // Goings of a RACE row (TrackCD, SibaBabaCD, DirtBabaCD), in words for a
  // header ("芝:良") and in one character each for a grid ("芝良:ダ稍").
  QString BabaHeader(const db::Recordset& rs) const;
  QString BabaGrid(const db::Recordset& rs) const;

  // Trimmed; the blanks inside a name become three blanks where the first stood.
  QString CTrim(const QString& text) const;
  // True for an empty text, blanks only or "0"s only.
  bool Emp(const QString& text) const;
  // The number in decimal; "0" only for a text of "0"s, else empty for 0.
  QString ValStr(const QString& text) const;

  // Dates (yyyymmdd) and times; empty for a text whose number is 0 where noted.
  QString YMD1(const QString& text) const;   // "2005年 1月 5日", empty for 0
  QString YMD2(const QString& text) const;   // "2005/ 1/ 5", empty for 0
  QString YMD3(const QString& text) const;   // "05/01/05", empty for 0
  QString YMD4(const QString& text) const;   // "2005年 1月 5日(水)", empty for 0
  QString MDHM(const QString& text) const;   // mmddhhnn: " 1月 5日15時 0分", empty for 0
  QString SSSs(const QString& text) const;   // tenths of a second: "34.5", empty for 0
  QString MSSss(const QString& text) const;  // mssss: "1:34.05"
  QString SSpp(const QString& text) const;   // "12.34"
  QString HHNN1(const QString& text) const;  // hhnn: " 9時 5分"
  QString HHNN2(const QString& text) const;  // hhnn: " 9:05"
  QString KN1(const QString& text) const;    // meeting and day: " 3回 5日", empty for 0

  // The number right-aligned in `width` characters (blanks for 0); a longer
  // number keeps its last `width` characters. A negative width: VbError 5.
  QString FitSpaceNum(const QString& text, const std::int32_t& width) const;
  // The text trimmed, filled with ideographic blanks and cut to `width`.
  QString FitSpaceStr(const QString& text, const std::int32_t& width) const;
  // Age in years between two yyyymmdd dates, padded to 2; empty (and a trace
  // line) for a date of 0 or a negative age. A year that is no number raises.
  QString Age(const QString& date, const QString& birthDate) const;

  // Amounts in units of 100 yen.
  QString Money(const QString& text) const;                              // "1,234,500円"
  QString Money2(const QString& text, const std::int32_t& width) const;  // Money, right-aligned
  QString Money3(const QString& text) const;                             // "1,234,500"

  // Finishing counts: a block of six counts of 3 (18 characters) or 6 (36).
  // Option 1: the counts joined by "-"; 2: their sum; 3 and 4: "未".
  QString Chakukaisu(const QString& text, const std::int32_t& option) const;
  // Six counts: options 0-5 one count, 6 the total, 7-9 the rates of the
  // first one, two and three places.
  QString Chakukaisu2(const std::array<QString, 6>& counts, const std::int32_t& option) const;

  // Texts of code fields; an unknown code gives the empty text.
  QString HC_TKBN(const QString& code) const;
  QString RA_RKBN(const QString& code) const;
  QString RA_DKBN(const QString& code) const;
  QString SE_DMKBN(const QString& code) const;
  QString TK_DKBN(const QString& code) const;
  QString TK_KKBN(const QString& code) const;
  QString WE_HKBN(const QString& code) const;
  QString AV_DKBN(const QString& code) const;
  QString AV_JKBN(const QString& code) const;
  QString SE_KRKH(const QString& code) const;
  QString UM_DelKubun(const QString& code) const;
  QString KS_SexCD(const QString& code) const;
  QString CH_DelKubun(const QString& code) const;
  QString CH_SexCD(const QString& code) const;
  QString HN_DelKubun(const QString& code) const;
  QString HN_HansyokuMochiKubun(const QString& code) const;
  QString IJKB_Sort(const QString& code) const;
};

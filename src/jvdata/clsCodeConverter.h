#pragma once
// Display texts of the data service's codes: racecourses and countries,
// weekdays, grades, race types and the other code sets the records carry.
// Each family decodes one code set; its numbered members give different forms
// of the same code (full name, short forms, English, marks). One object is
// created at start-up; the value formatter is its only user.
//
// The tables are the code-name source that CodeTable.csv is generated from,
// built into the program, so the converter and the file never disagree. A
// code is matched as a whole text, character for character; a code a family
// does not hold gives the empty text. A few families follow rules instead:
// race symbols are composed from their three characters, race conditions are
// chosen by the code's number, the surface forms of a track code test ranges
// of codes, and margins are built from the code's characters.

#include <QString>
#include <QStringView>
#include <span>

class clsCodeConverter {
 public:
  // Racecourse and country code (JyoCD).
  QString KIBJ1(const QString& code) const;
  QString KIBJ2(const QString& code) const;
  QString KIBJ3(const QString& code) const;
  QString KIBJ4(const QString& code) const;
  QString KIBJ5(const QString& code) const;
  QString KIBJ6(const QString& code) const;
  // Weekday code (YoubiCD).
  QString YOBI1(const QString& code) const;
  QString YOBI2(const QString& code) const;
  QString YOBI3(const QString& code) const;
  QString YOBI4(const QString& code) const;
  QString YOBI5(const QString& code) const;
  QString YOBI6(const QString& code) const;
  QString YOBI7(const QString& code) const;
  // Grade code (GradeCD).
  QString GRAD1(const QString& code) const;
  QString GRAD2(const QString& code) const;
  QString GRAD3(const QString& code) const;
  QString GRAD4(const QString& code) const;
  // Race type code (SyubetuCD).
  QString KSSB1(const QString& code) const;
  QString KSSB2(const QString& code) const;
  QString KSSB3(const QString& code) const;
  QString KSSB4(const QString& code) const;
  QString KSSB5(const QString& code) const;
  QString KSSB6(const QString& code) const;
  // Race symbol code (KigoCD). The young jockeys' name of the codes ending in
  // "2" follows the race's year; that year must then read as a number, else
  // VbError 13.
  QString KSKG1(const QString& code, const QString& year) const;
  QString KSKG2(const QString& code) const;
  // Race condition code (JyokenCD), chosen by its number.
  QString KSJK1(const QString& code) const;
  QString KSJK2(const QString& code) const;
  QString KSJK3(const QString& code) const;
  QString KSJK4(const QString& code) const;
  QString KSJK5(const QString& code) const;
  // Weight rule code (JyuryoCD).
  QString JRSB1(const QString& code) const;
  QString JRSB2(const QString& code) const;
  QString JRSB3(const QString& code) const;
  // Track code (TrackCD); members 4 and 5 by ranges of codes.
  QString TRCK1(const QString& code) const;
  QString TRCK2(const QString& code) const;
  QString TRCK3(const QString& code) const;
  QString TRCK4(const QString& code) const;
  QString TRCK5(const QString& code) const;
  // Going code (SibaBabaCD, DirtBabaCD).
  QString BBJT1(const QString& code) const;
  QString BBJT2(const QString& code) const;
  QString BBJT3(const QString& code) const;
  QString BBJT4(const QString& code) const;
  // Weather code (TenkoCD).
  QString TNKO1(const QString& code) const;
  QString TNKO2(const QString& code) const;
  // Abnormal-result code (IJyoCD).
  QString IJKB1(const QString& code) const;
  QString IJKB2(const QString& code) const;
  QString IJKB3(const QString& code) const;
  QString IJKB4(const QString& code) const;
  QString IJKB5(const QString& code) const;
  // Margin code (ChakusaCD), built from its three characters.
  QString CHKS1(const QString& code) const;
  QString CHKS2(const QString& code) const;
  QString CHKS3(const QString& code) const;
  // Breed code (HinsyuCD).
  QString HINS1(const QString& code) const;
  QString HINS2(const QString& code) const;
  QString HINS3(const QString& code) const;
  // Sex code (SexCD).
  QString SEIB1(const QString& code) const;
  QString SEIB2(const QString& code) const;
  QString SEIB3(const QString& code) const;
  QString SEIB4(const QString& code) const;
  // Coat colour code (KeiroCD).
  QString KEIR1(const QString& code) const;
  QString KEIR2(const QString& code) const;
  QString KEIR3(const QString& code) const;
  // Horse symbol code (UmaKigoCD).
  QString UMKG1(const QString& code) const;
  QString UMKG2(const QString& code) const;
  QString UMKG3(const QString& code) const;
  // East/West affiliation code (TozaiCD).
  QString TZSZ1(const QString& code) const;
  QString TZSZ2(const QString& code) const;
  QString TZSZ3(const QString& code) const;
  QString TZSZ4(const QString& code) const;
  QString TZSZ5(const QString& code) const;
  // Jockey licence code (SikakuCD).
  QString KSSK1(const QString& code) const;
  // Apprentice mark code (MinaraiCD).
  QString KSMN1(const QString& code) const;
  QString KSMN2(const QString& code) const;
  QString KSMN3(const QString& code) const;

  // Every operation above by name, in the order it stands there, for callers
  // that walk them all; `year` is passed on to KSKG1 and ignored elsewhere.
  struct Operation {
    const char* name;
    QString (*call)(const clsCodeConverter& converter, const QString& code, const QString& year);
  };
  static std::span<const Operation> operations();
};

namespace jvcode {

// How blanks are treated when a code or field is read as a number.
enum class Blanks { Leading, Anywhere };

// The decimal digits a text starts with, blanks skipped as `blanks` says;
// reading stops at the first other character (sign, point, letter). Empty
// when the text does not start with a digit.
QString leadingDigits(QStringView text, Blanks blanks = Blanks::Leading);
// The same digits as a number; 0 when there are none. Saturates at 1e300 so a
// run of thousands of digits stays finite.
double leadingNumber(QStringView text, Blanks blanks = Blanks::Leading);

}  // namespace jvcode

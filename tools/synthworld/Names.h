#pragma once
// Invented names for the people, horses, farms and races of the synthetic
// world, in Japanese with their readings and Latin spellings. Horse names are
// unique over one generator; so are the first three characters of the short
// names it gives out (the track information file keys jockeys by them).

#include <QSet>
#include <QString>

#include "Rng.h"

namespace synthworld {

struct PersonName {
  QString surname, given;          // kanji
  QString surnameKana, givenKana;  // full-width katakana
  QString surnameEng, givenEng;

  QString full() const { return surname + u'\u3000' + given; }
  QString kana() const { return surnameKana + u'\u3000' + givenKana; }
  QString eng() const { return givenEng + u' ' + surnameEng; }
};

struct RaceName {
  QString hondai, eng, ryakusyo10, ryakusyo6, ryakusyo3;
};

class Names {
 public:
  explicit Names(Rng rng) : rng_(rng) {}

  PersonName person(int sex);
  // A short name of at most four characters whose first three are not yet
  // taken: the surname and the first characters of the given name.
  QString shortName(const PersonName& p);
  // A katakana horse name of two to nine characters, unique, with its Latin
  // spelling.
  void horseName(QString& name, QString& eng);
  // A company or farm word in katakana with its Latin spelling.
  void brandWord(QString& word, QString& eng);
  QString colours();
  QString breedingArea();
  QString address();
  // A race name built from a seasonal word and the suffix ("ステークス",
  // "賞", "記念", "カップ", "特別"), not used before.
  RaceName raceName(const QString& suffix, const QString& suffixEng);

 private:
  Rng rng_;
  QSet<QString> horseNames_;
  QSet<QString> shortKeys_;
  QSet<QString> raceWords_;
};

}  // namespace synthworld

#pragma once
// The field values of every record kind the world is published in, by the
// paths of the record builder ("MakeDate", "LapTime3", "AiteUma1.Bamei").
// Publish.cpp builds the records from them; tests compare them with what the
// record layer cuts back.

#include <QByteArray>
#include <QDate>

#include "Careers.h"
#include "World.h"
#include "jvdata/JVRecordBuilder.h"

namespace synthworld {

using jvdata::FieldValues;

// The stage a race or runner record shows.
enum class RaceStage { Entries, Card, Result };

class Records {
 public:
  Records(const World& w, const Careers& careers) : w_(w), careers_(careers) {}

  FieldValues ra(const Race& r, RaceStage stage, const QString& kind, const QDate& made) const;
  FieldValues se(const Race& r, const Runner& run, RaceStage stage, const QString& kind, const QDate& made) const;
  // An entered horse that did not make the card: its row of the entry stage.
  FieldValues seEntry(const Race& r, int horse, const QString& kind, const QDate& made) const;
  FieldValues hr(const Race& r, const QString& kind, const QDate& made) const;
  FieldValues o1(const Race& r, const QDate& made) const;
  // Quinella (O2), wide (O3), exacta (O4), trio (O5).
  FieldValues odds(const Race& r, const QString& recordKind, const QDate& made) const;
  FieldValues h1(const Race& r, const QDate& made) const;
  FieldValues wh(const Race& r, const QDate& made) const;
  FieldValues we(const Day& d, int henkoId, const QDate& made) const;
  FieldValues av(const Race& r, const QDate& made) const;
  FieldValues jc(const Race& r, const QDate& made) const;
  FieldValues tc(const Race& r, const QDate& made) const;
  FieldValues cc(const Race& r, const QDate& made) const;
  FieldValues dm(const Race& r, const QDate& made, int hhmm) const;
  FieldValues ys(const Day& d, const QString& kind, const QDate& made) const;
  FieldValues rc(const CourseRecord& rec, const QDate& made) const;
  FieldValues tk(const Race& r, const QString& kind, const QDate& made) const;
  FieldValues um(int horse, const QString& kind, const QDate& asOf) const;
  FieldValues sk(int horse, const QDate& made) const;
  FieldValues hn(int stud, const QDate& made) const;
  FieldValues ks(int jockey, const QString& kind, const QDate& asOf) const;
  FieldValues ch(int trainer, const QString& kind, const QDate& asOf) const;
  FieldValues br(int breeder, const QString& kind, const QDate& asOf) const;
  FieldValues bn(int owner, const QString& kind, const QDate& asOf) const;
  // Slope training has no layout in the record layer (its importer cuts it
  // by position): the record itself, 58 bytes and CR LF.
  static QByteArray hc(const Horse& h, char centre, const QDate& day, int hhmm, const std::array<int, 4>& laps,
                       const QDate& made);

  // Field texts.
  static QString num(qint64 v, int width);
  static QString ymd(const QDate& d);
  static QString raceTime(int tenths);  // "MSSs"
  static QString haron(int tenths);     // "SSs"

 private:
  void raceId(FieldValues& f, const Race& r) const;
  void raceName(FieldValues& f, const Race& r) const;
  void head(FieldValues& f, const QString& kind, const QDate& made) const;
  std::array<int, 14> ancestors(const Horse& h) const;
  void latestGradedWins(FieldValues& f, const std::vector<RunRef>& runs, const QDate& asOf) const;
  const World& w_;
  const Careers& careers_;
};

// Trifecta, trio and pair probabilities of a field from its win
// probabilities (Harville), with the odds and popularity the pools give.
struct Pools {
  explicit Pools(const Race& r);
  std::vector<int> horses;  // horse numbers of the starters
  std::vector<double> win;  // by position in `horses`
  // Position of a horse number in `horses`; -1 for a scratched horse.
  int indexOf(int umaban) const { return index_[static_cast<std::size_t>(umaban)]; }
  double exacta(int a, int b) const { return exacta_[at(a, b)]; }  // a first, b second
  double pair(int a, int b) const { return exacta(a, b) + exacta(b, a); }
  double trifecta(int a, int b, int c) const { return trifecta_[at(a, b) * m_ + c]; }
  double trio(int a, int b, int c) const;  // a, b, c the first three in any order
  double top(int a, int places) const { return places < 3 ? top2_[a] : top3_[a]; }  // a among the first `places`
  double wide(int a, int b) const { return wide_[at(a, b)]; }  // a and b both among the first three

 private:
  std::size_t at(int a, int b) const { return static_cast<std::size_t>(a * m_ + b); }
  int m_ = 0;
  std::vector<int> index_;
  std::vector<double> exacta_, trifecta_, top2_, top3_, wide_;
};

}  // namespace synthworld

#pragma once
// The results of the world by horse, jockey, trainer, owner and breeder,
// and the counts the master records carry as of a given day.

#include <QDate>
#include <array>
#include <vector>

#include "World.h"

namespace synthworld {

// Six places: first to fifth and lower.
using Places = std::array<int, 6>;

struct CareerCounts {
  Places all{}, central{};
  std::array<Places, 7> byTrack{};     // 芝直 芝右 芝左 ダ直 ダ右 ダ左 障害
  std::array<Places, 12> byGoing{};    // 芝, ダ, 障 by going 良 稍 重 不
  std::array<Places, 6> byDistance{};  // 芝 -1600 -2200 2201-, ダ the same
  std::array<int, 4> styles{};
  int runs = 0;
  qint64 flatPrize = 0, jumpPrize = 0, flatWinPrize = 0, jumpWinPrize = 0;
};

// A person's results in one year, or in all years (year 0).
struct SeasonCounts {
  Places flat{}, jump{};
  std::array<Places, 20> byCourse{};  // racecourse 01 to 10, turf then dirt
  std::array<Places, 6> byDistance{};
  qint64 flatPrize = 0, jumpPrize = 0;
};

class Careers {
 public:
  explicit Careers(const World& w);

  // The horse's counts over its runs up to and including the day.
  CareerCounts horse(int horse, const QDate& asOf) const;
  SeasonCounts jockey(int jockey, int year, const QDate& asOf) const;
  SeasonCounts trainer(int trainer, int year, const QDate& asOf) const;
  // Owners and breeders: all places together, and their prize money.
  Places owner(int owner, int year, const QDate& asOf, qint64* prize) const;
  Places breeder(int breeder, int year, const QDate& asOf, qint64* prize) const;

  // Runs in date order of a jockey or trainer (scratches left out).
  const std::vector<RunRef>& ridesOf(int jockey) const { return rides_[static_cast<std::size_t>(jockey)]; }
  const std::vector<RunRef>& trainedBy(int trainer) const { return trained_[static_cast<std::size_t>(trainer)]; }

  static int placeSlot(int place) { return place >= 1 && place <= 5 ? place - 1 : 5; }

 private:
  SeasonCounts season(const std::vector<RunRef>& runs, int year, const QDate& asOf) const;
  Places simple(const std::vector<RunRef>& runs, int year, const QDate& asOf, qint64* prize) const;

  const World& w_;
  std::vector<std::vector<RunRef>> rides_, trained_, owned_, bred_;
};

}  // namespace synthworld

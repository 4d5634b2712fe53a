#pragma once
// The one source of chance of the synthetic world. Its own generator and
// distributions (not those of the standard library, whose distributions
// differ between library versions), so a seed gives the same world wherever
// it is built.

#include <cstdint>
#include <vector>

namespace synthworld {

class Rng {
 public:
  explicit Rng(std::uint64_t seed);

  std::uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Uniform whole number in [lo, hi].
  int range(int lo, int hi);
  bool chance(double p) { return uniform() < p; }
  double normal(double mean, double sd);
  // Index drawn with probability proportional to its weight; -1 when every
  // weight is 0.
  int weighted(const std::vector<double>& weights);
  // A generator of its own for one part of the world, so that a change in
  // how one part draws does not reshuffle the others.
  Rng fork(std::uint64_t salt);

  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(range(0, static_cast<int>(items.size()) - 1))];
  }
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) {
      const auto j = static_cast<std::size_t>(range(0, static_cast<int>(i) - 1));
      std::swap(items[i - 1], items[j]);
    }
  }

 private:
  std::uint64_t s_[4];
  bool haveSpare_ = false;
  double spare_ = 0;
};

}  // namespace synthworld

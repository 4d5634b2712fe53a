/*
 * Implements the world's generator. A splitmix64 sequence started from the seed fills the four
 * state words of a xoshiro256** generator, and every draw (uniform, range, normal, weighted, fork)
 * is built on next(). normal() makes values in pairs and keeps the second one for its next call.
 */
#include "Rng.h"

#include <cmath>

namespace synthworld {
namespace {

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Rng::Rng(std::uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**
std::uint64_t Rng::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// Keeps the top 53 bits of a draw and scales them by 2^-53, so the result is an exact double in
// [0, 1) and never reaches 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int Rng::range(int lo, int hi) {
  // An empty or one-value range returns lo without drawing, so the state does not advance.
  if (hi <= lo) return lo;
  const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(next() % span);
}

double Rng::normal(double mean, double sd) {
  if (haveSpare_) {
    haveSpare_ = false;
    return mean + sd * spare_;
  }
  double u = 0;
  double v = 0;
  double s = 0;
  do {
    u = uniform() * 2 - 1;
    v = uniform() * 2 - 1;
    s = u * u + v * v;
  } while (s >= 1 || s == 0);
  const double f = std::sqrt(-2 * std::log(s) / s);
  spare_ = v * f;
  haveSpare_ = true;
  return mean + sd * u * f;
}

int Rng::weighted(const std::vector<double>& weights) {
  double total = 0;
  for (double w : weights) total += w > 0 ? w : 0;
  if (total <= 0) return -1;
  double x = uniform() * total;
  int last = -1;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    last = static_cast<int>(i);
    if (x < weights[i]) return last;
    x -= weights[i];
  }
  // Reached only when rounding leaves x past the last positive weight; that weight's index is
  // returned.
  return last;
}

// The salt is spread by an odd multiplier and mixed with one draw of this generator, so each fork
// also advances the parent by one step.
Rng Rng::fork(std::uint64_t salt) { return Rng(next() ^ (salt * 0xD1B54A32D192ED03ULL)); }

}  // namespace synthworld

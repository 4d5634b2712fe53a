#pragma once
// Arrays with declared bounds, as the race model and the analysis use them:
// Array1<T>(lo, hi) and Array2<T>(lo1, hi1, lo2, hi2). An index outside the
// bounds raises VbError 9 instead of reading foreign memory, so a bad index in
// an analysis ends in that procedure's error message, never in a crash.
// redim() discards every value (all elements become T{}).

#include "platform/VbError.h"

#include <vector>

namespace vb {

template <class T>
class Array1 {
 public:
  Array1() = default;
  Array1(int lo, int hi) { redim(lo, hi); }
  void redim(int lo, int hi) {
    lo_ = lo;
    hi_ = hi;
    data_.assign(hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0, T{});
  }
  void clear() { data_.assign(data_.size(), T{}); }
  int lbound() const { return lo_; }
  int ubound() const { return hi_; }
  bool contains(int i) const { return i >= lo_ && i <= hi_ && !data_.empty(); }
  T& operator()(int i) { return data_[offset(i)]; }
  const T& operator()(int i) const { return data_[offset(i)]; }
  T& operator[](int i) { return data_[offset(i)]; }
  const T& operator[](int i) const { return data_[offset(i)]; }
  std::vector<T>& raw() { return data_; }
  const std::vector<T>& raw() const { return data_; }

 private:
  size_t offset(int i) const {
    if (i < lo_ || i > hi_ || data_.empty()) vberr::raise(vberr::kSubscript);
    return static_cast<size_t>(i - lo_);
  }
  int lo_ = 0;
  int hi_ = -1;
  std::vector<T> data_;
};

template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int lo1, int hi1, int lo2, int hi2) { redim(lo1, hi1, lo2, hi2); }
  void redim(int lo1, int hi1, int lo2, int hi2) {
    lo1_ = lo1;
    hi1_ = hi1;
    lo2_ = lo2;
    hi2_ = hi2;
    const size_t n1 = hi1 >= lo1 ? static_cast<size_t>(hi1 - lo1 + 1) : 0;
    n2_ = hi2 >= lo2 ? static_cast<size_t>(hi2 - lo2 + 1) : 0;
    data_.assign(n1 * n2_, T{});
  }
  void clear() { data_.assign(data_.size(), T{}); }
  int lbound(int dim) const { return dim == 1 ? lo1_ : lo2_; }
  int ubound(int dim) const { return dim == 1 ? hi1_ : hi2_; }
  bool contains(int i, int j) const { return i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_ && !data_.empty(); }
  T& operator()(int i, int j) { return data_[offset(i, j)]; }
  const T& operator()(int i, int j) const { return data_[offset(i, j)]; }

 private:
  size_t offset(int i, int j) const {
    if (!contains(i, j)) vberr::raise(vberr::kSubscript);
    return static_cast<size_t>(i - lo1_) * n2_ + static_cast<size_t>(j - lo2_);
  }
  int lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1;
  size_t n2_ = 0;
  std::vector<T> data_;
};

}  // namespace vb

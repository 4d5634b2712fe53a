#pragma once
// Number rules of the analysis: every value is kept as a Single, every
// formula is worked out in double from the stored Singles and rounded once
// when it is stored. A result that does not fit a Single (or is no number at
// all) is an overflow error, never an infinity or NaN in the results.

#include <cmath>
#include <limits>

#include "platform/Db.h"
#include "platform/VbError.h"

namespace analysis {

inline float toSingle(double v) {
  if (std::isnan(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    vberr::raise(vberr::kOverflow);
  return static_cast<float>(v);
}

inline double divide(double a, double b) {
  if (b == 0) vberr::raise(a == 0 ? vberr::kOverflow : vberr::kDivisionByZero);
  return a / b;
}

// A number read from a file: null and text that is no number are errors.
inline double numberOf(const db::Value& v) {
  if (v.isNull()) vberr::raise(vberr::kInvalidNull);
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || std::isnan(d)) vberr::raise(vberr::kTypeMismatch);
  return d;
}

inline float singleOf(const db::Value& v) { return toSingle(numberOf(v)); }

}  // namespace analysis

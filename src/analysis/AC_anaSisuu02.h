#pragma once
// The prediction: adjusted and base index, the six aptitudes, the predicted
// index and the marks of every horse of the loaded race. It runs after the
// race analysis and again whenever the prediction parameters change; its
// per-horse steps work on yosouUmaIdx, never on the selected horse umaIdx.

#include <QString>
#include <array>
#include <cstdint>

#include "platform/VbArray.h"

namespace AC_anaSisuu02 {

// The prediction period in days, set at the start of every run.
extern std::int32_t yosouKikan;
// The horse the per-horse steps work on.
extern std::int32_t yosouUmaIdx;
// Per horse, the runs with an index in the period.
extern vb::Array1<std::int32_t> hoseiCount;
// The condition mean: 0 the sum, then the mean; 1 the runs counted.
extern std::array<float, 2> jokenAve;

inline constexpr std::int32_t kYosouKikan = 545;

// The whole prediction for every horse, then the ranking and the marks.
void calYosou();

// Adjusted index of every run with an index, and their mean in the period.
void calHoseiSisuu();
// Base index: weighted mean of the adjusted indices in the period that
// reach the floor drawn from the period mean.
void calKisoSisuu();

void clearJokenAve();
// Mean adjusted index of the runs that meet every given condition (the
// empty text applies no condition), into jokenAve.
void calJokenAve(const QString& kikan, const QString& zyo, const QString& siba, const QString& kyori,
                 const QString& baba, const QString& waku, const QString& kankaku);

// The six aptitudes T1..T6 of horse yosouUmaIdx.
void calTekiseiZyo();
void calTekiseiSiba();
void calTekiseiKyori();
void calTekiseiKankaku();
void calTekiseiKisyu();
void calTekiseiWaku();

// The class of a rest of `days` days for the rest-interval aptitude.
QString restClass(qint64 days);

// Total aptitude and predicted index of horse yosouUmaIdx.
void calYosouSisuu();
// Ranking by predicted index and the marks of the first five.
void setYosouMark();

}  // namespace AC_anaSisuu02

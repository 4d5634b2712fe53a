/*
 * Builds the prediction for every horse of the race. For the horse in yosouUmaIdx it makes an
 * adjusted index per run, a base index from the stronger recent runs, and six aptitudes for
 * course, surface, distance, rest, jockey and draw, then combines them into the prediction index.
 * setYosouMark then ranks the field and marks the top five. Each step reads the horse from
 * yosouUmaIdx, and jokenAve is the scratch each condition mean is built in. calHoseiSisuu must
 * come first, because the base index and every condition mean read the adjusted indices it writes.
 */
#include "analysis/AC_anaSisuu02.h"

#include <utility>

#include "analysis/AnaFunction.h"
#include "analysis/AnalysisNumbers.h"
#include "analysis/TrackFileLayout.h"
#include "analysis/TrackFileSession.h"
#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace AC_anaSisuu02 {

using namespace ZA_public;
using analysis::toSingle;

// The period in days that inPeriod tests against; calYosou resets it on every run.
std::int32_t yosouKikan = kYosouKikan;
std::int32_t yosouUmaIdx = 0;
// Number of in-period runs behind each horse's mean; calHoseiSisuu only adds to it.
vb::Array1<std::int32_t> hoseiCount;
// Element 0 holds the sum and then the mean of the adjusted indices, element 1 the run count.
std::array<float, 2> jokenAve{};

namespace {

bool hasIndex(Long h, Long j) { return zenSisuu(h, j) != 0; }

bool inPeriod(Long h, Long j) { return dayNumber(zenDate(h, j)) > dayNumber(raceDate) - yosouKikan; }

qint64 daysSinceLastRun(Long h) { return dayNumber(raceDate) - dayNumber(zenDate(h, 1)); }

// One row of the aptitudes' working table: condition mean and run count.
struct MeanRow {
  float mean = 0;
  float count = 0;
};

// Clears the scratch first because calJokenAve adds onto whatever it holds; an empty filter tests
// nothing.
MeanRow conditionMean(const QString& kikan, const QString& zyo, const QString& siba, const QString& kyori,
                      const QString& kankaku) {
  clearJokenAve();
  calJokenAve(kikan, zyo, siba, kyori, QString(), QString(), kankaku);
  return {jokenAve[0], jokenAve[1]};
}

enum class Enough { MoreThanFifthOfBase, OneRun };

// The first candidate with enough runs against the base row 0.
float ratioAptitude(const std::vector<MeanRow>& rows, Enough rule) {
  const MeanRow& base = rows.front();
  if (!(base.mean > 0)) return 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    const double n = rows[i].count;
    const bool enough = rule == Enough::OneRun ? n >= 1 : n > 0.2 * base.count;
    if (enough) return toSingle(double(rows[i].mean) / base.mean - 1);
  }
  return 0;
}

QString surfaceName() { return ZB_function::getSibaDirtName(QVariant(raceSibaDirt)); }

// Course class and direction of today's racecourse.
std::pair<QString, QString> courseGroups(const QString& jyo) {
  if (jyo == u"04" || jyo == u"05") return {QStringLiteral("左大回り"), QStringLiteral("左回り")};
  if (jyo == u"08" || jyo == u"09") return {QStringLiteral("右大回り"), QStringLiteral("右回り")};
  for (const char16_t* c : {u"07", u"盛岡", u"浦和", u"船橋", u"川崎"})
    if (jyo == QStringView(c)) return {QStringLiteral("左小回り"), QStringLiteral("左回り")};
  return {QStringLiteral("右小回り"), QStringLiteral("右回り")};
}

// Reads the track information file for one step: on slot 1, or through the
// load's connection. Whatever fails (a missing table or column, an
// unreadable value, the file that cannot be opened, after the open's
// message) leaves the step's aptitude at 0 with the message about an
// outdated file.
template <class F>
void withTrackFile(F&& body) {
  const QString message = QStringLiteral("最新の馬場情報ファイルをお使い下さい");
  errtrap::run(!kanriMode, message, [&] {
    TrackFile::Reader file(TrackFile::OwnConnection::Sub1);
    if (!file.open()) {
      ZB_function::reportStepWithoutFile(message);
      return;
    }
    body(file);
  });
}

// The jockey points of the first three characters of a name, if listed.
std::optional<double> jockeyPoint(TrackFile::Lookup& lookup, const QString& jockey) {
  const auto row = lookup.first({jockey.left(3)});
  if (!row) return std::nullopt;
  return analysis::numberOf(*row);
}

// Gates 4 to 6 give 1 and gates 7 and 8 give 2; gates 1 to 3 and any other value give 0.
Long drawGroup(Long waku) {
  if (4 <= waku && waku <= 6) return 1;
  if (waku == 7 || waku == 8) return 2;
  return 0;
}

}  // namespace

void calYosou() {
  hoseiCount.redim(0, umaCount);
  yosouKikan = kYosouKikan;
  for (yosouUmaIdx = 1; yosouUmaIdx <= umaCount; ++yosouUmaIdx) {
    calHoseiSisuu();
    calKisoSisuu();
    calTekiseiZyo();
    calTekiseiSiba();
    calTekiseiKyori();
    calTekiseiKankaku();
    calTekiseiKisyu();
    calTekiseiWaku();
    calYosouSisuu();
  }
  setYosouMark();
}

// Example: index 70 with a last-3-furlong index of 80 gives 0.3 × 80 + 0.7 × 70 = 73; when the
// second is 0 or not higher, the index is kept. Runs outside the period still get an adjusted
// value but do not count toward the mean.
void calHoseiSisuu() {
  const Long h = yosouUmaIdx;
  float sum = 0;
  for (Long j = 1; j <= maxRunCount; ++j) {
    if (!hasIndex(h, j)) {
      zenHoseiSisuu(h, j) = 0;
      continue;
    }
    const float s = zenSisuu(h, j);
    const float a = zenAgariSisuu(h, j);
    zenHoseiSisuu(h, j) = (a != 0 && a > s) ? toSingle(0.3 * a + 0.7 * s) : s;
    if (!inPeriod(h, j)) continue;
    hoseiCount(h) += 1;
    sum = toSingle(double(sum) + zenHoseiSisuu(h, j));
  }
  hoseiAve(h) = sum > 0 ? toSingle(double(sum) / hoseiCount(h)) : 0.0f;
}

// The floor drops the weakest runs: a mean of 40 gives 20, and a mean of 90 gives 90 − 20 × 1.5 =
// 60.
void calKisoSisuu() {
  const Long h = yosouUmaIdx;
  const double m = hoseiAve(h);
  const float floor = toSingle(m < 50 ? m - 20 : m - 20 * (1 + (m - 50) / 80));
  float weights = 0;
  float weighted = 0;
  for (Long j = 1; j <= maxRunCount; ++j) {
    if (!hasIndex(h, j) || !inPeriod(h, j)) continue;
    const float adjusted = zenHoseiSisuu(h, j);
    if (!(adjusted >= floor)) continue;
    // Older runs weigh more: the recent ones are still settling.
    const double w = dayNumber(zenDate(h, j)) < dayNumber(raceDate) - 180 ? 1.0 : 0.8;
    weights = toSingle(weights + w);
    weighted = toSingle(weighted + w * adjusted);
  }
  // Example: 70 from an older run (weight 1.0) and 80 from a recent one (weight 0.8) give (70 +
  // 64) / 1.8 ≈ 74.4.
  kisoSisuu(h) = weighted > 0 ? toSingle(double(weighted) / weights) : 0.0f;
}

void clearJokenAve() { jokenAve = {0, 0}; }

// A run counts only when it has an index and passes every non-empty filter. The scratch is not
// cleared here, so the caller clears it first.
void calJokenAve(const QString& kikan, const QString& zyo, const QString& siba, const QString& kyori,
                 const QString& baba, const QString& waku, const QString& kankaku) {
  using Test = bool (*)(const std::int32_t&, const std::int32_t&, const QString&);
  const std::pair<Test, const QString*> tests[] = {{AnaFunction::isKikan, &kikan},    {AnaFunction::isSiba, &siba},
                                                   {AnaFunction::isKyori, &kyori},    {AnaFunction::isBaba, &baba},
                                                   {AnaFunction::isWaku, &waku},      {AnaFunction::isZyo, &zyo},
                                                   {AnaFunction::isKankaku, &kankaku}};
  const Long h = yosouUmaIdx;
  AnaFunction::CourseNameOnce courseName;
  for (Long j = 1; j <= maxRunCount; ++j) {
    if (!hasIndex(h, j)) continue;
    bool passes = true;
    for (const auto& [test, text] : tests) {
      if (text->isEmpty()) continue;
      if (!test(h, j, *text)) {
        passes = false;
        break;
      }
    }
    if (!passes) continue;
    jokenAve[0] = toSingle(double(jokenAve[0]) + zenHoseiSisuu(h, j));
    jokenAve[1] = toSingle(double(jokenAve[1]) + 1);
  }
  // Turns the sum into a mean; with no matching run both values stay 0.
  if (jokenAve[1] > 0) jokenAve[0] = toSingle(double(jokenAve[0]) / jokenAve[1]);
}

void calTekiseiZyo() {
  const Long h = yosouUmaIdx;
  tekiseiZyo(h) = 0;
  const QString& kikan = AE_iniPara::paraTekiseiKikan;
  const QString siba = surfaceName();
  const auto [courseClass, direction] = courseGroups(raceJyo);
  // The base row is every course on today's surface; it is followed by today's course name, its
  // class and its direction, and the first of these with enough runs gives the aptitude.
  const std::vector<MeanRow> rows = {
      conditionMean(kikan, QString(), siba, QString(), QString()),
      conditionMean(kikan, ZB_function::getJyoName(raceJyo), siba, QString(), QString()),
      conditionMean(kikan, courseClass, siba, QString(), QString()),
      conditionMean(kikan, direction, siba, QString(), QString()),
  };
  tekiseiZyo(h) = ratioAptitude(rows, Enough::MoreThanFifthOfBase);
}

void calTekiseiSiba() {
  const Long h = yosouUmaIdx;
  tekiseiSiba(h) = 0;
  const QString& kikan = AE_iniPara::paraTekiseiKikan;
  const std::vector<MeanRow> rows = {
      conditionMean(kikan, QString(), QString(), QString(), QString()),
      conditionMean(kikan, QString(), surfaceName(), QString(), QString()),
  };
  tekiseiSiba(h) = ratioAptitude(rows, Enough::MoreThanFifthOfBase);
}

void calTekiseiKyori() {
  const Long h = yosouUmaIdx;
  tekiseiKyori(h) = 0;
  const QString& kikan = AE_iniPara::paraTekiseiKikan;
  const QString siba = surfaceName();
  const auto m = [](qint64 metres) { return vb::Format(static_cast<std::int64_t>(metres), u"#m"); };
  const qint64 k = raceKyori;
  const QString band = QStringLiteral("～");
  // For a race of 1600 m the candidates are 1600m, 1500m～1700m and 1400m～1800m, against every run
  // of the period as base.
  const std::vector<MeanRow> rows = {
      conditionMean(kikan, QString(), QString(), QString(), QString()),
      conditionMean(kikan, QString(), siba, m(k), QString()),
      conditionMean(kikan, QString(), siba, m(k - 100) + band + m(k + 100), QString()),
      conditionMean(kikan, QString(), siba, m(k - 200) + band + m(k + 200), QString()),
  };
  tekiseiKyori(h) = ratioAptitude(rows, Enough::MoreThanFifthOfBase);
}

// Bands end at 8, 31, 92 and 182 days, so a rest of 30 days falls in the second band.
QString restClass(qint64 days) {
  if (days <= 8) return QStringLiteral("連闘");
  if (days <= 31) return QStringLiteral("1ヶ月以内");
  if (days <= 92) return QStringLiteral("3ヶ月以内");
  if (days <= 182) return QStringLiteral("6ヶ月以内");
  return QStringLiteral("6ヶ月以上");
}

void calTekiseiKankaku() {
  const Long h = yosouUmaIdx;
  tekiseiKankaku(h) = 0;
  const QString& kikan = AE_iniPara::paraTekiseiKikan;
  const std::vector<MeanRow> rows = {
      conditionMean(kikan, QString(), QString(), QString(), QString()),
      conditionMean(kikan, QString(), QString(), QString(), restClass(daysSinceLastRun(h))),
  };
  // One run in today's rest band is enough, whatever the base count.
  tekiseiKankaku(h) = ratioAptitude(rows, Enough::OneRun);
}

// Slot 0 holds today's jockey. Example: today's jockey at 60 points against a past mean of 45
// gives (60 − 45) / 30 = 0.5. An unlisted jockey today counts as 0, and unlisted past jockeys are
// left out of the mean.
void calTekiseiKisyu() {
  const Long h = yosouUmaIdx;
  tekiseiKisyu(h) = 0;
  withTrackFile([&](TrackFile::Reader& file) {
    TrackFile::Lookup& points = file.lookup(TrackFile::kJockey);
    float sum = 0;
    Long count = 0;
    for (Long j = 1; j <= maxRunCount; ++j) {
      if (!hasIndex(h, j) || !inPeriod(h, j)) continue;
      const auto point = jockeyPoint(points, zenKisyu(h, j));
      if (!point) continue;
      sum = toSingle(sum + *point);
      ++count;
    }
    const double past = count > 0 ? double(sum) / count : 0.0;
    const double today = jockeyPoint(points, zenKisyu(h, 0)).value_or(0.0);
    tekiseiKisyu(h) = toSingle((today - past) / 30);
  });
}

void calTekiseiWaku() {
  const Long h = yosouUmaIdx;
  tekiseiWaku(h) = 0;
  withTrackFile([&](TrackFile::Reader& file) {
    // The row is keyed on course, distance, the group of today's gate and surface.
    const auto row =
        file.lookup(TrackFile::kDraw).first({raceJyo, raceKyori, drawGroup(zenWakuban(h, 0)), raceSibaDirt});
    if (!row) return;
    // Example: a value of 1.1 gives (1.1 − 1) × 3 = 0.3.
    tekiseiWaku(h) = toSingle((analysis::numberOf(*row) - 1) * 3);
  });
}

// With all six weights at 1, the combined aptitude is their plain mean, and it is then doubled.
// Example: a mean of 0.05 gives 0.1; with p[0] = 1 and a base index of 70 the prediction is 77,
// and a rest of 100 days cuts it to 69.3.
void calYosouSisuu() {
  const Long h = yosouUmaIdx;
  const auto& p = AE_iniPara::paraTekisei;
  float w = 0;
  for (int k = 1; k <= 6; ++k) w = toSingle(double(w) + p[k]);
  const float t[7] = {
      0, tekiseiZyo(h), tekiseiSiba(h), tekiseiKyori(h), tekiseiKankaku(h), tekiseiKisyu(h), tekiseiWaku(h)};
  // All six weights at 0 leave no weighted mean: the aptitudes then count
  // for nothing instead of turning every prediction into NaN.
  double total = 0;
  if (w != 0)
    for (int k = 1; k <= 6; ++k) total += double(t[k]) * p[k] / w;
  float sougou = toSingle(total);
  sougou = toSingle(2.0 * sougou);
  tekiseiSougou(h) = sougou;

  float yosou = toSingle((double(sougou) * p[0] + 1) * kisoSisuu(h));
  const qint64 rest = daysSinceLastRun(h);
  if (rest > 182)
    yosou = toSingle(0.8 * yosou);
  else if (rest > 92)
    yosou = toSingle(0.9 * yosou);
  yosouSisuu(h) = yosou;
}

// Builds the ranking by insertion: each horse goes in front of the first stored value it beats,
// and the entries below move down one place, dropping the last. A horse that beats no stored
// value, for example one with a value of 0 or below while the remaining places are still 0, gets
// no rank. Values are stored rounded by CLng. The top five take the five marks, and the fourth and
// fifth places share the same mark.
void setYosouMark() {
  static const char16_t* const marks[] = {u"◎", u"○", u"▲", u"△", u"△"};
  for (Long i = 1; i <= umaCount; ++i) {
    yosouRank(i, 0) = 0;
    yosouRank(i, 1) = 0;
    umaSirusi(i).clear();
  }
  for (Long b = 1; b <= umaCount; ++b) {
    const double v = yosouSisuu(b);
    Long at = 0;
    for (Long i = 1; i <= umaCount && at == 0; ++i)
      if (v > yosouRank(i, 1)) at = i;
    if (at == 0) continue;
    for (Long i = umaCount - 1; i >= at; --i) {
      yosouRank(i + 1, 0) = yosouRank(i, 0);
      yosouRank(i + 1, 1) = yosouRank(i, 1);
    }
    yosouRank(at, 1) = vb::CLng(v);
    yosouRank(at, 0) = b;
  }
  for (Long p = 1; p <= 5 && p <= umaCount; ++p)
    if (yosouRank(p, 0) != 0) umaSirusi(yosouRank(p, 0)) = QString::fromUtf16(marks[p - 1]);
}

}  // namespace AC_anaSisuu02

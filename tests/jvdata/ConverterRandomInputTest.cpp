// Random texts of random lengths through every code look-up and every
// formatter method: nothing crashes, nothing is read past a text, and the
// only errors are the conversions that the methods raise on purpose. Also
// runs in the program built with the address and undefined-behaviour
// sanitizers (tests_jvdata_sanitized).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/Converters.h"
#include "platform/Db.h"
#include "platform/VbError.h"
#include "support/AppFolder.h"

namespace {

class TextSource {
 public:
  explicit TextSource(unsigned seed) : rng_(seed) {}

  // Mostly short texts of the characters codes and fields are made of, now and
  // then a long one, a run of digits of a field's width, or odd characters
  // (signs, exponents, radix prefixes, full-width digits, lone surrogates).
  QString text() {
    const int kind = pick(0, 9);
    if (kind < 3) return digits(std::array{0, 1, 2, 3, 4, 5, 6, 8, 18, 36}[static_cast<size_t>(pick(0, 9))]);
    const int length = kind == 9 ? pick(0, 400) : pick(0, 12);
    static const QString chars =
        QStringLiteral("0123456789 　AZaz+-.eE&HhO,/:芝ダ０９") + QChar(0xD800) + QChar(0xDC00);
    QString out;
    for (int i = 0; i < length; ++i) out += chars[pick(0, static_cast<int>(chars.size()) - 1)];
    return out;
  }

  QString digits(int length) {
    QString out;
    for (int i = 0; i < length; ++i) out += QChar(u'0' + pick(0, 9));
    return out;
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

 private:
  std::mt19937 rng_;
};

// Runs `f`; an error must be one of `allowed` and come with a description.
template <class F>
void expectOnly(std::initializer_list<int> allowed, const char* what, F&& f) {
  try {
    f();
  } catch (const VbError& e) {
    EXPECT_TRUE(std::set<int>(allowed).count(e.number())) << what << ": error " << e.number();
    EXPECT_FALSE(e.description().isEmpty()) << what;
  }
}

class ConverterRandomInputTest : public ::testing::Test {
 protected:
  ConverterRandomInputTest() { basMain::codeConverter = std::make_unique<clsCodeConverter>(); }
  // The services object writes its last line while the folder still exists.
  ~ConverterRandomInputTest() override {
    basMain::codeConverter.reset();
    basMain::theAppObject.reset();
  }

  TempAppFolder folder;
  TextSource source{20240601};
  const clsStringConverter fmt{};
};

constexpr int kRounds = 4000;
constexpr std::initializer_list<int> kConversion = {vberr::kTypeMismatch, vberr::kOverflow};

}  // namespace

TEST_F(ConverterRandomInputTest, EveryCodeOperation) {
  for (int round = 0; round < kRounds; ++round) {
    const QString code = source.text();
    const QString year = source.text();
    for (const auto& op : clsCodeConverter::operations()) {
      // Only the young jockeys' names read a second argument, and it must be a number.
      if (QLatin1String(op.name) == QLatin1String("KSKG1"))
        expectOnly(kConversion, op.name, [&] { op.call(*basMain::codeConverter, code, year); });
      else
        op.call(*basMain::codeConverter, code, year);
    }
  }
}

TEST_F(ConverterRandomInputTest, EveryFormatterMethod) {
  using Method = QString (clsStringConverter::*)(const QString&) const;
  const Method plain[] = {
      &clsStringConverter::CTrim,
      &clsStringConverter::ValStr,
      &clsStringConverter::YMD1,
      &clsStringConverter::YMD2,
      &clsStringConverter::YMD3,
      &clsStringConverter::YMD4,
      &clsStringConverter::MDHM,
      &clsStringConverter::SSSs,
      &clsStringConverter::MSSss,
      &clsStringConverter::SSpp,
      &clsStringConverter::HHNN1,
      &clsStringConverter::HHNN2,
      &clsStringConverter::KN1,
      &clsStringConverter::Money,
      &clsStringConverter::Money3,
      &clsStringConverter::HC_TKBN,
      &clsStringConverter::RA_RKBN,
      &clsStringConverter::RA_DKBN,
      &clsStringConverter::SE_DMKBN,
      &clsStringConverter::TK_DKBN,
      &clsStringConverter::TK_KKBN,
      &clsStringConverter::WE_HKBN,
      &clsStringConverter::AV_DKBN,
      &clsStringConverter::AV_JKBN,
      &clsStringConverter::SE_KRKH,
      &clsStringConverter::UM_DelKubun,
      &clsStringConverter::KS_SexCD,
      &clsStringConverter::CH_DelKubun,
      &clsStringConverter::CH_SexCD,
      &clsStringConverter::HN_DelKubun,
      &clsStringConverter::HN_HansyokuMochiKubun,
      &clsStringConverter::IJKB_Sort,
  };
  for (int round = 0; round < kRounds; ++round) {
    const QString a = source.text();
    const QString b = source.text();
    for (Method m : plain) (fmt.*m)(a);
    fmt.Emp(a);

    const db::Recordset row({QStringLiteral("TrackCD"), QStringLiteral("SibaBabaCD"), QStringLiteral("DirtBabaCD")},
                            {{a, b, source.text()}});
    fmt.BabaHeader(row);
    fmt.BabaGrid(row);

    const std::int32_t width = source.pick(-3, 60);
    expectOnly({vberr::kInvalidCall}, "FitSpaceNum", [&] { EXPECT_EQ(fmt.FitSpaceNum(a, width).size(), width); });
    expectOnly({vberr::kInvalidCall}, "FitSpaceStr", [&] { EXPECT_EQ(fmt.FitSpaceStr(a, width).size(), width); });
    expectOnly({vberr::kInvalidCall}, "Money2", [&] { EXPECT_EQ(fmt.Money2(a, width).size(), width); });

    expectOnly(kConversion, "Age", [&] { fmt.Age(a, b); });
    const std::int32_t option = source.pick(-2, 11);
    expectOnly(kConversion, "Chakukaisu", [&] { fmt.Chakukaisu(a, option); });
    const std::array<QString, 6> counts{b, source.text(), source.text(), source.text(), source.text(), a};
    expectOnly({vberr::kTypeMismatch, vberr::kOverflow, vberr::kSubscript}, "Chakukaisu2",
               [&] { fmt.Chakukaisu2(counts, option); });
  }
}

/*
 * Tests the AnaFunction run predicates. Each case builds a tiny race model with the fixtures, sets
 * one field of one past run and checks the predicate's answer to a condition text, while the
 * scripted message host records any prompts. Later tests check that each predicate reports its own
 * error message, that messages are shown once inside a ReportErrorsOnce scope, and that today's
 * course name is read once inside a CourseNameOnce walk. The last test checks that maker mode
 * throws VbError instead of showing a message. The fixture's AppFolder supplies the code table the
 * racecourse checks read, and SetUp restores the default settings before each test.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "AnalysisFixtures.h"
#include "analysis/AnaFunction.h"
#include "platform/MsgBox.h"

using namespace ZA_public;

namespace {

using Predicate = bool (*)(const std::int32_t&, const std::int32_t&, const QString&);

// One run (horse 1, run 1) under one condition text, with today's race at
// `todayJyo` over `todayKyori` metres.
struct Case {
  const char* name;
  Predicate test;
  std::function<void(anatest::Run&)> run;
  // The condition text handed to the predicate, such as "1年以内" or "1100m～1300m".
  QString text;
  bool expected;
  // Today's race fields. Cases that leave them out test against course 05 over 1600 m.
  QString todayJyo = QStringLiteral("05");
  int todayKyori = 1600;
};

class Predicates : public ::testing::Test {
 protected:
  void SetUp() override { anatest::defaultSettings(); }
  // Each case gets a fresh model of one horse with two slots. Run 1 is 30 days ago at 05, 1600 m,
  // surface 1, and the case's lambda then overrides one field.
  bool evaluate(const Case& c) {
    anatest::RaceBuilder race(1, 2, c.todayJyo, c.todayKyori);
    anatest::Run run = race.run(1, 1);
    run.daysAgo(30).at(QStringLiteral("05"), 1600, 1);
    c.run(run);
    // The predicate always tests horse 1, run 1.
    return c.test(1, 1, c.text);
  }
  anatest::AppFolder folder;
  msgbox::ScopedScriptedHost host;
};

// Each helper returns a lambda that sets one run field. It captures the value, so the Case can
// keep it after the helper returns.
auto daysAgo(int d) {
  return [d](anatest::Run& r) { r.daysAgo(d); };
}
auto course(const char16_t* jyo) {
  return [jyo](anatest::Run& r) { r.jyo(QString::fromUtf16(jyo)); };
}
auto metres(int k) {
  return [k](anatest::Run& r) { r.kyori(k); };
}
auto surface(int s) {
  return [s](anatest::Run& r) { r.siba(s); };
}
auto going(int b) {
  return [b](anatest::Run& r) { r.baba(b); };
}
auto bracket(int w) {
  return [w](anatest::Run& r) { r.waku(w); };
}

TEST_F(Predicates, EveryVocabulary) {
  using namespace AnaFunction;
  // The full-width tilde joins the two bounds of a range; a leading tilde means below and a
  // trailing one means above.
  const QString K = QStringLiteral("～");
  const std::vector<Case> cases = {
      // Period: strict bounds.
      {"全期間 of the zero date", isKikan, [](anatest::Run& r) { r.date(QDate()); }, "全期間", true},
      {"6 months at 179", isKikan, daysAgo(179), "6ヶ月以内", true},
      {"6 months at 180", isKikan, daysAgo(180), "6ヶ月以内", false},
      {"1 year at 365", isKikan, daysAgo(365), "1年以内", true},
      {"1 year at 366", isKikan, daysAgo(366), "1年以内", false},
      {"1.5 years at 549", isKikan, daysAgo(549), "1.5年以内", true},
      {"1.5 years at 550", isKikan, daysAgo(550), "1.5年以内", false},
      {"2 years at 731", isKikan, daysAgo(731), "2年以内", true},
      {"2 years at 732", isKikan, daysAgo(732), "2年以内", false},
      {"unknown period", isKikan, daysAgo(1), "3年以内", false},
      {"empty period", isKikan, daysAgo(1), "", false},
      // Racecourse.
      {"全場", isZyo, course(u"大井"), "全場", true},
      {"today's name, same code", isZyo, course(u"05"), "東京", true},
      {"today's name, other code", isZyo, course(u"06"), "東京", false},
      {"a course stored by name is no central course", isZyo, course(u"大井"), "東京", false},
      {"central name", isZyo, course(u"01"), "札幌", true},
      {"central name, other course", isZyo, course(u"02"), "札幌", false},
      {"local is right-handed", isZyo, course(u"大井"), "右回り", true},
      {"local is small", isZyo, course(u"大井"), "小回り", true},
      {"local is right small", isZyo, course(u"大井"), "右小回り", true},
      {"local is 地方", isZyo, course(u"大井"), "地方", true},
      {"local is not left", isZyo, course(u"大井"), "左回り", false},
      {"central is not 地方", isZyo, course(u"05"), "地方", false},
      {"川崎 is left small", isZyo, course(u"川崎"), "左小回り", true},
      {"川崎 is not right", isZyo, course(u"川崎"), "右回り", false},
      {"中京 is left", isZyo, course(u"07"), "左回り", true},
      {"中京 is small", isZyo, course(u"07"), "小回り", true},
      {"中京 is no right small", isZyo, course(u"07"), "右小回り", false},
      {"新潟 is left large", isZyo, course(u"04"), "左大回り", true},
      {"新潟 is large", isZyo, course(u"04"), "大回り", true},
      {"京都 is right large", isZyo, course(u"08"), "右大回り", true},
      {"京都 is no left large", isZyo, course(u"08"), "左大回り", false},
      {"阪神 is no right small", isZyo, course(u"09"), "右小回り", false},
      {"中山 is right small", isZyo, course(u"06"), "右小回り", true},
      {"today local by name", isZyo, course(u"大井"), "大井", true, QStringLiteral("大井")},
      {"today local, other local", isZyo, course(u"船橋"), "大井", false, QStringLiteral("大井")},
      {"a name no course has", isZyo, course(u"05"), "どこか", false},
      {"empty racecourse text", isZyo, course(u"05"), "", false},
      // Surface.
      {"芝+D takes jump", isSiba, surface(2), "芝+D", true},
      {"芝 is not jump", isSiba, surface(2), "芝", false},
      {"D is not jump", isSiba, surface(2), "D", false},
      {"芝", isSiba, surface(1), "芝", true},
      {"D", isSiba, surface(0), "D", true},
      {"D is not turf", isSiba, surface(1), "D", false},
      {"unknown surface", isSiba, surface(1), "ダ", false},
      // Distance, today 1200 m unless said.
      {"全距離", isKyori, metres(5000), "全距離", true, "05", 1200},
      {"today exact", isKyori, metres(1200), "1200m", true, "05", 1200},
      {"today exact, other", isKyori, metres(1250), "1200m", false, "05", 1200},
      {"±100 low", isKyori, metres(1100), "1100m" + K + "1300m", true, "05", 1200},
      {"±100 high", isKyori, metres(1300), "1100m" + K + "1300m", true, "05", 1200},
      {"±100 out", isKyori, metres(1301), "1100m" + K + "1300m", false, "05", 1200},
      {"±200", isKyori, metres(1000), "1000m" + K + "1400m", true, "05", 1200},
      {"below, 900", isKyori, metres(900), K + "1000m", true, "05", 1200},
      {"below, 1000", isKyori, metres(1000), K + "1000m", false, "05", 1200},
      {"above, 1500", isKyori, metres(1500), "1400m" + K, true, "05", 1200},
      {"above, 1400", isKyori, metres(1400), "1400m" + K, false, "05", 1200},
      {"～1100m below 1200", isKyori, metres(1199), K + "1100m", true},
      {"～1100m at 1200", isKyori, metres(1200), K + "1100m", false},
      {"～1100m is today's band at 1300", isKyori, metres(1150), K + "1100m", false, "05", 1300},
      {"3000m～ at 3000", isKyori, metres(3000), "3000m" + K, true},
      {"3000m～ is today's band at 2800", isKyori, metres(3000), "3000m" + K, false, "05", 2800},
      {"1700m is 1700..1799", isKyori, metres(1799), "1700m", true},
      {"1700m is not 1800", isKyori, metres(1800), "1700m", false},
      {"1400m is exact when today", isKyori, metres(1450), "1400m", false, "05", 1400},
      // Going.
      {"全馬場", isBaba, going(0), "全馬場", true},
      {"良", isBaba, going(1), "良", true},
      {"稍重", isBaba, going(2), "稍重", true},
      {"重", isBaba, going(3), "重", true},
      {"不良", isBaba, going(4), "不良", true},
      {"重 is not 不良", isBaba, going(4), "重", false},
      {"良+稍重", isBaba, going(2), "良+稍重", true},
      {"良+稍重 not 重", isBaba, going(3), "良+稍重", false},
      {"重+不良", isBaba, going(3), "重+不良", true},
      {"unknown going", isBaba, going(1), "良馬場", false},
      // Draw.
      {"全枠", isWaku, bracket(0), "全枠", true},
      {"内枠 3", isWaku, bracket(3), "内枠", true},
      {"内枠 0", isWaku, bracket(0), "内枠", false},
      {"中枠 4", isWaku, bracket(4), "中枠", true},
      {"中枠 6", isWaku, bracket(6), "中枠", true},
      {"外枠 7", isWaku, bracket(7), "外枠", true},
      {"外枠 9", isWaku, bracket(9), "外枠", false},
  };
  // The case name tags a failed expectation. No readable text may show any message.
  for (const Case& c : cases) EXPECT_EQ(evaluate(c), c.expected) << c.name;
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Predicates, RestIntervalClassesAndTheLastSlot) {
  using AnaFunction::isKankaku;
  // Run 1 is 10 days ago and run 2 is 10 + days ago, so the interval under test is days. For
  // example, 8 days is 連闘 but 9 days is not.
  struct Gap {
    int days;
    const char* text;
    bool expected;
  };
  const Gap gaps[] = {{8, "連闘", true},        {9, "連闘", false},        {9, "1ヶ月以内", true},
                      {31, "1ヶ月以内", true},  {32, "3ヶ月以内", true},   {92, "3ヶ月以内", true},
                      {93, "6ヶ月以内", true},  {183, "6ヶ月以内", true},  {184, "6ヶ月以内", false},
                      {184, "6ヶ月以上", true}, {183, "6ヶ月以上", false}, {500, "全間隔", true},
                      {30, "1ヶ月", false}};
  for (const Gap& g : gaps) {
    // Three slots, so run 2 is never the last slot and keeps its interval.
    anatest::RaceBuilder race(1, 3);
    race.run(1, 1).daysAgo(10);
    race.run(1, 2).daysAgo(10 + g.days);
    EXPECT_EQ(isKankaku(1, 1, QString::fromUtf8(g.text)), g.expected) << g.days << " " << g.text;
  }
  // The oldest run, a run in the last slot and an empty slot have no interval.
  anatest::RaceBuilder race(1, 2);
  race.run(1, 1).daysAgo(10);
  race.run(1, 2).daysAgo(40);
  EXPECT_TRUE(isKankaku(1, 1, QStringLiteral("全間隔")));
  EXPECT_FALSE(isKankaku(1, 2, QStringLiteral("全間隔")));
  // An empty date in run 2 also removes run 1's interval.
  race.run(1, 2).date(QDate());
  EXPECT_FALSE(isKankaku(1, 1, QStringLiteral("全間隔")));
  EXPECT_FALSE(isKankaku(1, 2, QStringLiteral("全間隔")));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Predicates, EachPredicateTrapsWithItsOwnMessage) {
  using namespace AnaFunction;
  struct Trap {
    Predicate test;
    QString text;
    const char* message;
  };
  // isKankaku and isWaku share message -02; each other predicate has a message of its own.
  const Trap traps[] = {
      {isZyo, QStringLiteral("右回り"), "Error-anaFunction-01"},
      {isKankaku, QStringLiteral("連闘"), "Error-anaFunction-02"},
      {isWaku, QStringLiteral("内枠"), "Error-anaFunction-02"},
      {isBaba, QStringLiteral("良"), "Error-anaFunction-03"},
      {isKyori, QStringLiteral("1600m"), "Error-anaFunction-04"},
      {isSiba, QStringLiteral("芝"), "Error-anaFunction-05"},
      {isKikan, QStringLiteral("1年以内"), "Error-anaFunction-06"},
  };
  // The model has one horse, so horse 2 is out of range and every predicate traps.
  anatest::RaceBuilder race(1, 1);
  for (const Trap& t : traps) {
    host->shown.clear();
    EXPECT_FALSE(t.test(2, 1, t.text)) << t.message;  // no horse 2
    // The failed call returns false and shows exactly its one message.
    EXPECT_EQ(host->prompts(), QStringList{QString::fromUtf8(t.message)});
  }
  // A distance text without a whole number before its "m".
  for (const QString& text :
       {QString(), QStringLiteral("abc"), QStringLiteral("m"), QStringLiteral("12.5m"), QStringLiteral("～1500m")}) {
    host->shown.clear();
    EXPECT_FALSE(isKyori(1, 1, text)) << text.toStdString();
    EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-anaFunction-04")}) << text.toStdString();
  }
}

// A text the distance predicate cannot read fails for every run tested; inside
// a scope each predicate's message shows once, and the scope's end forgets it.
TEST_F(Predicates, InsideAReportOnceScopeEachMessageIsShownOnce) {
  using namespace AnaFunction;
  // Two horses and three slots; calls on horse 3 trap.
  anatest::RaceBuilder race(2, 3);
  const QString bad = QStringLiteral("abcm");
  {
    // The outer scope decides what has been shown. The nested scope's end must not forget it, or
    // horse 2's bad text would show -04 a second time.
    ReportErrorsOnce once;
    {
      ReportErrorsOnce nested;
      for (int j = 1; j <= 3; ++j) EXPECT_FALSE(isKyori(1, j, bad));
    }
    for (int j = 1; j <= 3; ++j) {
      EXPECT_FALSE(isKyori(2, j, bad));
      EXPECT_FALSE(isSiba(3, j, QStringLiteral("芝")));  // no horse 3
      EXPECT_FALSE(isWaku(3, j, QStringLiteral("内枠")));
      // This adds no prompt, because -02 was already shown for isWaku in this scope.
      EXPECT_FALSE(isKankaku(3, j, QStringLiteral("連闘")));  // the same message as the draw
    }
    // Texts that can be read still give their answers.
    EXPECT_TRUE(isKyori(1, 1, QStringLiteral("全距離")));
  }
  // One prompt per distinct message despite 13 failing calls, in the order each first occurred.
  EXPECT_EQ(host->prompts(), QStringList({"Error-anaFunction-04", "Error-anaFunction-05", "Error-anaFunction-02"}));
  // Once the outer scope has ended, the same bad text shows its message again as a fourth prompt.
  EXPECT_FALSE(isKyori(1, 1, bad));
  EXPECT_EQ(host->prompts().size(), 4);
}

// A walk over a horse's runs asks the code table for today's course once;
// outside a walk every call reads the table as it is.
TEST_F(Predicates, TodaysCourseNameIsLookedUpOncePerWalk) {
  using AnaFunction::todaysCourseName;
  // Rewrites the code table so that course 05 carries the given name, letting the test see whether
  // the file is read again.
  const auto nameTokyo = [this](const char16_t* name) {
    QFile f(folder.path(QStringLiteral("CodeTable.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp932::encode(QStringLiteral("2001,05,東京競馬場,-,%1,%1,-\r\n2001,06,中山競馬場,-,中山,中山,-\r\n")
                              .arg(QString::fromUtf16(name))));
  };
  anatest::RaceBuilder race(1, 1, QStringLiteral("05"));
  race.run(1, 1).jyo(QStringLiteral("05"));
  {
    // Inside the walk the first lookup is kept, so the rename to 府中 does not show. Changing
    // raceJyo still gives that course's name.
    AnaFunction::CourseNameOnce walk;
    EXPECT_EQ(todaysCourseName(), QStringLiteral("東京"));
    nameTokyo(u"府中");
    EXPECT_EQ(todaysCourseName(), QStringLiteral("東京"));
    EXPECT_TRUE(AnaFunction::isZyo(1, 1, QStringLiteral("東京")));
    raceJyo = QStringLiteral("06");
    EXPECT_EQ(todaysCourseName(), QStringLiteral("中山"));
    raceJyo = QStringLiteral("05");
  }
  // After the walk every call reads the file as it is now.
  EXPECT_EQ(todaysCourseName(), QStringLiteral("府中"));
  nameTokyo(u"東京都");
  EXPECT_EQ(todaysCourseName(), QStringLiteral("東京都"));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(Predicates, InMakerModeTheErrorReachesTheCaller) {
  // SetUp's defaultSettings turns this off again before the next test.
  kanriMode = true;
  anatest::RaceBuilder race(1, 1);
  EXPECT_THROW(AnaFunction::isKyori(1, 1, QStringLiteral("abc")), VbError);
  EXPECT_THROW(AnaFunction::isSiba(2, 1, QStringLiteral("芝")), VbError);
  // Even inside a report-once scope, each repeated error throws and nothing is shown.
  AnaFunction::ReportErrorsOnce once;
  EXPECT_THROW(AnaFunction::isKyori(1, 1, QStringLiteral("abc")), VbError);
  EXPECT_THROW(AnaFunction::isKyori(1, 1, QStringLiteral("abc")), VbError);
  EXPECT_TRUE(host->shown.empty());
}

}  // namespace

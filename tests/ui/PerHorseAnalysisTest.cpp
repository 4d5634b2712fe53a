// The per-horse aptitude analysis: one runner under every value of one
// condition, as a table and a bar graph; and the one vocabulary of the
// selectors and the condition predicates.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "UiFixtures.h"
#include "analysis/AnaFunction.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"
#include "ui/AnaMain.h"
#include "ui/AnaUma.h"
#include "ui/Picture.h"
#include "ui/PictureWidget.h"

using namespace ZA_public;
using ui::DrawItem;
using Kind = ui::DrawItem::Kind;

namespace {

// The value lists of kItems are space-separated, in the order of the table rows.
QStringList split(const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); }

using uitest::rowTexts;

// `text` is an entry of cmbAnaItem, `selector` the index in cmbAna it varies and hides, `values`
// the rows expected in column 3.
struct Item {
  const char* text;
  int selector;  // the selector varied, -1 none
  const char* values;
};
// For the fixture race: 東京, 1600 m.
const Item kItems[] = {
    {"場条件", 1, "全場 東京 右回り 左回り 大回り 小回り 右大回り 右小回り 左大回り 左小回り"},
    {"場条件-2", 1, "全場 札幌 函館 福島 新潟 東京 中山 中京 京都 阪神 小倉 地方"},
    {"芝・D", 2, "芝+D 芝 D"},
    {"距離条件", 3, "全距離 1600m 1500m～1700m 1400m～1800m ～1400m 1800m～"},
    {"距離条件-2", 3,
     "全距離 ～1100m 1200m 1300m 1400m 1500m 1600m 1700m 1800m 1900m 2000m 2100m 2200m 2300m 2400m 2500m 2600m "
     "2700m 2800m 2900m 3000m～"},
    {"馬場条件", 4, "全馬場 良 稍重 重 不良 良+稍重 重+不良"},
    {"枠条件", 5, "全枠 内枠 中枠 外枠"},
    {"レース間隔", -1, "全間隔 連闘 1ヶ月以内 3ヶ月以内 6ヶ月以内 6ヶ月以上"},
};

class PerHorseAnalysis : public uitest::WindowTest {
 protected:
  // The window of the program's own routines with the fixture race, the
  // tab "適性分析（馬別）" chosen.
  AA_main& analysed(const std::function<void()>& build = uitest::buildRace) {
    // The program's own routines rather than recorders, so each pick runs the real analysis; build
    // replaces the race before finishLoad.
    AA_main& w = programWindow();
    build();
    uitest::finishLoad();
    w.selectTab(QStringLiteral("適性分析（馬別）"));
    return w;
  }
  // setCurrentIndex does not raise activated, which Qt emits only for user choices, so it is
  // emitted here to run the handler as a click would. ASSERT_GE returns from this helper only.
  void pick(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  QStringList values(AA_main& w) {
    QStringList shown;
    // Rows start at 2, past the two header rows.
    for (int row = 2; row < table(w).Rows(); ++row) shown << table(w).TextMatrix(row, 3);
    return shown;
  }
  QStringList visibleConditions(AA_main& w) {
    QStringList shown;
    // A selector counts only when it and its caption are both visible; indices 0 to 5 match cmbAna
    // and txtAnaLabel.
    for (size_t i = 0; i < 6; ++i)
      if (w.cmbAna[i]->isVisible() && w.txtAnaLabel[i]->isVisible()) shown << QString::number(i);
    return shown;
  }
};

}  // namespace

// All items are picked in turn on one window, so each check also shows the previous item left no
// rows or hidden selectors behind.
TEST_F(PerHorseAnalysis, EachItemGivesARowPerValueAndHidesTheSelectorItVaries) {
  AA_main& w = analysed();
  // cmbAna[0] holds the period, which no item varies.
  const QStringList initial = {"1.5年以内", "全場", "芝", "全距離", "全馬場", "全枠"};
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.text);
    pick(w.cmbAnaItem, QString::fromUtf8(item.text));
    const QStringList expected = split(item.values);
    const controls::GridModel& grid = table(w);
    // Two header rows plus one per value: 場条件 gives 12 rows.
    EXPECT_EQ(grid.Rows(), expected.size() + 2);
    EXPECT_EQ(values(w), expected);
    EXPECT_EQ(grid.TextMatrix(0, 3), QStringLiteral("分析条件"));
    EXPECT_EQ(grid.TextMatrix(1, 3), QString::fromUtf8(item.text));
    for (int row = 2; row < grid.Rows(); ++row) {
      EXPECT_EQ(grid.cell(row, 3).alignment, controls::flexAlignLeftCenter);
      EXPECT_TRUE(grid.cell(row, 3).bold);
      // Columns 0–2 and 4–5 stay empty; column 1 is painted white while column 0 keeps no
      // background at all.
      EXPECT_EQ(rowTexts(grid, row, 0, 2), QStringList(3, QString()));
      EXPECT_EQ(rowTexts(grid, row, 4, 5), QStringList(2, QString()));
      EXPECT_EQ(grid.cell(row, 1).back, QColor(255, 255, 255));
      EXPECT_FALSE(grid.cell(row, 0).back.isValid());
    }
    // The varied selector and its caption are hidden, and show their text again.
    QStringList shown = {"0", "1", "2", "3", "4", "5"};
    // レース間隔 has -1 and hides none.
    if (item.selector >= 0) shown.removeAt(item.selector);
    EXPECT_EQ(visibleConditions(w), shown);
    QStringList texts;
    for (QComboBox* box : w.cmbAna) texts << box->currentText();
    EXPECT_EQ(texts, initial);
  }
  EXPECT_EQ(umaIdx, 1);
  EXPECT_TRUE(host->shown.empty());
}

// The all-runner analysis is run first and the runner's row (runner + 1) kept; picking him then
// rebuilds the table for him alone, and its 全場 row must repeat those figures in columns 6–14.
TEST_F(PerHorseAnalysis, TheAllCoursesRowIsTheRunnersRowOfTheAnalysis) {
  AA_main& w = analysed();
  // A non-default ground condition, so the comparison also shows both analyses apply the
  // selectors.
  pick(w.cmbAna[4], QStringLiteral("良+稍重"));
  for (int runner = 1; runner <= 4; ++runner) {
    AnaMain::anaSisuuTekisei();
    const QStringList all = rowTexts(table(w), runner + 1, 6, 14);
    pick(w.cmbAnaUma, w.cmbAnaUma->itemText(runner - 1));
    EXPECT_EQ(table(w).TextMatrix(2, 3), QStringLiteral("全場"));
    EXPECT_EQ(rowTexts(table(w), 2, 6, 14), all) << runner;
    // Guards against the equality holding between two blank rows.
    EXPECT_NE(all, QStringList(9, QString())) << runner;
  }
  EXPECT_TRUE(host->shown.empty());
}

// Runner 1 ran 30, 40 and 200 days back: intervals of 10 and 160 days, the
// oldest run none.
void buildIntervalRace() {
  // Two runners of three runs each; only runner 1's runs are set.
  anatest::RaceBuilder race(2, 3);
  anatest::Run(1, 1).daysAgo(30).at(QStringLiteral("05"), 1600, 1).sisuu(60).baba(1);
  anatest::Run(1, 2).daysAgo(40).at(QStringLiteral("05"), 1600, 1).sisuu(70).baba(3);
  anatest::Run(1, 3).daysAgo(200).at(QStringLiteral("05"), 1600, 1).sisuu(80).baba(1);
}

// Column 8 counts runs: 3 under 全場, but under レース間隔 the oldest run has no earlier one and drops
// out. 全間隔 counts 2, 1ヶ月以内 the 10-day gap, 6ヶ月以内 the 160-day gap; empty cells stand for zero.
TEST_F(PerHorseAnalysis, TheRestIntervalCountsOnlyRunsWithAnEarlierRunUnderEveryCondition) {
  AA_main& w = analysed(buildIntervalRace);
  EXPECT_EQ(table(w).TextMatrix(2, 8), QStringLiteral("3"));  // 全場 of 場条件: every run
  pick(w.cmbAnaItem, QStringLiteral("レース間隔"));
  QStringList counted;
  for (int row = 2; row < 8; ++row) counted << table(w).TextMatrix(row, 8);
  EXPECT_EQ(counted, QStringList({"2", "", "1", "", "1", ""}));
  EXPECT_EQ(visibleConditions(w).size(), 6);
  // Every selector filters every row.
  pick(w.cmbAna[4], QStringLiteral("良"));
  counted.clear();
  for (int row = 2; row < 8; ++row) counted << table(w).TextMatrix(row, 8);
  EXPECT_EQ(counted, QStringList({"1", "", "1", "", "", ""}));
  EXPECT_TRUE(host->shown.empty());
}

// With up to ten values each slot is 300 wide, the first starting at x 300; labels are read
// relative to y 3000.
TEST_F(PerHorseAnalysis, TheBarGraphHasASlotPerValueLabelledWithTheValue) {
  AA_main& w = analysed();
  // A plot 3000 twips wide.
  w.places().picTekisei.setWidth(3300);
  w.places().picTekisei.setHeight(3500);
  const ui::Picture& picture = w.picTekisei->model();
  auto slotBoxes = [&] {
    std::vector<DrawItem> boxes;
    for (const DrawItem& i : picture.items())
      if (i.kind == Kind::Box && !i.fill.isValid()) boxes.push_back(i);
    return boxes;
  };
  // Labels of one font size as text@x,y, so the line offsets 20 and 190 compare directly.
  auto labels = [&](float size) {
    QStringList texts;
    for (const DrawItem& i : picture.items())
      if (i.kind == Kind::Text && i.fontSize == size)
        texts << QStringLiteral("%1@%2,%3").arg(i.text).arg(i.x1).arg(i.y1 - 3000);
    return texts;
  };

  // Three values fill three tenths of the plot.
  pick(w.cmbAnaItem, QStringLiteral("芝・D"));
  std::vector<DrawItem> boxes = slotBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  // The third slot ends at 300 + 3 × 300 = 1200, and nothing is drawn to its right.
  EXPECT_EQ(boxes[2].x2, 300 + 3 * 300);
  for (const DrawItem& i : picture.items()) EXPECT_LE(std::max(i.x1, i.x2), 1200) << i.text.toStdString();

  // Values cut before their "～", a line apart.
  pick(w.cmbAnaItem, QStringLiteral("距離条件"));
  // Each label starts 50 into its slot, 300 + 300·i + 50. A value with '～' inside is cut before
  // it, the rest 170 lower: 1500m～1700m gives 1500m at 950 and ～1700m below; ～1400m stays whole;
  // 1800m～ leaves a lone ～.
  EXPECT_EQ(labels(9), QStringList({"全距離@350,20", "1600m@650,20", "1500m@950,20", "～1700m@950,190", "1400m@1250,20",
                                    "～1800m@1250,190", "～1400m@1550,20", "1800m@1850,20", "～@1850,190"}));
  // The labels above the bars, for slots of 300.
  const DrawItem* a = nullptr;
  for (const DrawItem& i : picture.items())
    if (i.kind == Kind::Text && i.text == QStringLiteral("Max") && !a) a = &i;
  ASSERT_NE(a, nullptr);
  // The first Max label's x is built from the first slot, starting at 300 and 300 wide.
  EXPECT_FLOAT_EQ(a->x1, 300 + 150 + 50 + 300.0f / 9);

  // Twenty-one values: a slot each of a twenty-first, labelled in size 7.
  pick(w.cmbAnaItem, QStringLiteral("距離条件-2"));
  // Over ten values the slots share the whole width: 21 slots end at 3300, labelled in size 7.
  boxes = slotBoxes();
  ASSERT_EQ(boxes.size(), 21u);
  EXPECT_FLOAT_EQ(boxes[20].x2, 3300);
  QStringList small;
  for (const DrawItem& i : picture.items())
    if (i.kind == Kind::Text && i.fontSize == 7) small << i.text;
  EXPECT_EQ(small.mid(0, 3), QStringList({"全距離", "～1100m", "1200m"}));
  EXPECT_EQ(small.mid(small.size() - 3), QStringList({"2900m", "3000m", "～"}));
  // 22 labels for 21 values: only 3000m～ is cut in two, as ～1100m starts with its '～'.
  EXPECT_EQ(small.size(), 22);
  EXPECT_TRUE(labels(9).isEmpty());
  // The mean lines span the 21 slots.
  for (const DrawItem& i : picture.items())
    if (i.kind == Kind::Line) {
      EXPECT_FLOAT_EQ(i.x2, 3300);
    }
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(PerHorseAnalysis, PrevAndNextStepThroughTheRunnersRoundBothEnds) {
  AA_main& w = analysed();
  ASSERT_TRUE(w.buttonByKey(QStringLiteral("Prev"))->isEnabled());
  AnaMain::anaSisuuTekisei();
  // Rows 2 to 5 hold runners 1 to 4; after a step the per-horse table's first row must equal the
  // chosen runner's row.
  const QStringList fourth = rowTexts(table(w), 5, 6, 14);
  const QStringList first = rowTexts(table(w), 2, 6, 14);
  w.tbMenuMove_ButtonClick(QStringLiteral("Prev"));
  EXPECT_EQ(w.cmbAnaUma->currentText(), QStringLiteral("04:ミドリノホシ"));
  EXPECT_EQ(rowTexts(table(w), 2, 6, 14), fourth);
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(w.cmbAnaUma->currentText(), QStringLiteral("01:アオノキセキ"));
  EXPECT_EQ(rowTexts(table(w), 2, 6, 14), first);
  w.cmbAnaUma->setEditText(QStringLiteral("abc"));
  w.tbMenuMove_ButtonClick(QStringLiteral("Next"));
  EXPECT_EQ(host->prompts(), QStringList{"Error-AA_main-27"});
}

TEST_F(PerHorseAnalysis, AHorseTextWithoutARunnersNumberIsReportedAndChangesNothing) {
  AA_main& w = analysed();
  controls::GridModel& grid = w.gridTekisei->model();
  // A non-numeric number, 09 beyond the four runners, and 00: each is reported before the table is
  // touched, as the kept sentinel in row 2, column 6 shows.
  for (const char* horse : {"ab:ウマ", "09:ウマ", "00:"}) {
    // Cleared each pass so prompts() holds only this text's message.
    host->shown.clear();
    grid.setTextMatrix(2, 6, QStringLiteral("kept"));
    w.cmbAnaUma->setEditText(QString::fromUtf8(horse));
    w.cmdAnaStart_Click();
    EXPECT_EQ(host->prompts(), QStringList{"Error-anaUma-01"}) << horse;
    EXPECT_EQ(grid.TextMatrix(2, 6), QStringLiteral("kept"));
  }
}

// A typed item matching no entry still becomes the header, while rows, figures and graph stay as
// the last analysis left them.
TEST_F(PerHorseAnalysis, AnUnknownItemShowsTheLastRowsUnderItsText) {
  AA_main& w = analysed();
  const QStringList rows = values(w);
  const QStringList figures = rowTexts(table(w), 3, 6, 14);
  w.cmbAnaItem->setEditText(QStringLiteral("何か"));
  w.cmdAnaStart_Click();
  EXPECT_EQ(table(w).TextMatrix(1, 3), QStringLiteral("何か"));
  EXPECT_EQ(values(w), rows);
  EXPECT_EQ(rowTexts(table(w), 3, 6, 14), figures);
  EXPECT_FALSE(w.picTekisei->model().items().empty());
  EXPECT_TRUE(host->shown.empty());

  // Before any analysis there is nothing to show.
  AnaUma::clearState();
  w.cmdAnaStart_Click();
  EXPECT_EQ(host->prompts(), QStringList({"Error-anaUma-03", "Error-anaMain-04"}));
}

// Every row fails: the 10 values of 場条件 give 10 reports, and all 12 rows, headers included, still
// stand.
TEST_F(PerHorseAnalysis, ARowThatFailsIsReportedAndTheOthersStillShow) {
  AA_main& w = analysed();
  maxRunCount = 9;  // beyond the runs the model holds
  w.cmdAnaStart_Click();
  EXPECT_EQ(host->prompts(), QStringList(10, QStringLiteral("Error-anaUma-02")));
  EXPECT_EQ(table(w).Rows(), 12);

  host->shown.clear();
  // In kanriMode a failure is thrown as VbError instead of shown, both for an out-of-range run
  // count and for a horse text without a number.
  kanriMode = true;
  EXPECT_THROW(AnaUma::anaSisuuTekiseiUma(), VbError);
  // Back within range, so the second throw comes from the horse text alone.
  maxRunCount = 8;
  w.cmbAnaUma->setEditText(QStringLiteral("ab"));
  EXPECT_THROW(AnaUma::anaSisuuTekiseiUma(), VbError);
  kanriMode = false;
  EXPECT_TRUE(host->shown.empty());
}

// Every text of the condition lists and of the per-horse values is one a
// predicate accepts for some run: the two vocabularies are one.
TEST_F(PerHorseAnalysis, EveryListedConditionIsAcceptedByItsPredicateForSomeRun) {
  using Predicate = bool (*)(const std::int32_t&, const std::int32_t&, const QString&);
  // The run (1, 1), and (1, 2) before it, varied over what the predicate reads.
  const std::pair<Predicate, std::function<std::vector<std::function<void()>>()>> kinds[] = {
      {AnaFunction::isKikan,
       [] {
         std::vector<std::function<void()>> runs;
         // Run ages from 1 to 800 days back for the period texts.
         for (int days : {1, 200, 400, 600, 800}) runs.push_back([days] { anatest::Run(1, 1).daysAgo(days); });
         return runs;
       }},
      {AnaFunction::isZyo,
       [] {
         std::vector<std::function<void()>> runs;
         // Twelve track values: the codes 01 to 10 and two named ones.
         for (const char* c : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "大井", "川崎"})
           runs.push_back([c] { anatest::Run(1, 1).jyo(QString::fromUtf8(c)); });
         return runs;
       }},
      {AnaFunction::isSiba,
       [] {
         std::vector<std::function<void()>> runs;
         for (int s : {0, 1, 2}) runs.push_back([s] { anatest::Run(1, 1).siba(s); });
         return runs;
       }},
      {AnaFunction::isKyori,
       [] {
         std::vector<std::function<void()>> runs;
         // 81 distances, 0 to 4000 m in steps of 50.
         for (int m = 0; m <= 4000; m += 50) runs.push_back([m] { anatest::Run(1, 1).kyori(m); });
         return runs;
       }},
      {AnaFunction::isBaba,
       [] {
         std::vector<std::function<void()>> runs;
         for (int b = 1; b <= 4; ++b) runs.push_back([b] { anatest::Run(1, 1).baba(b); });
         return runs;
       }},
      {AnaFunction::isWaku,
       [] {
         std::vector<std::function<void()>> runs;
         for (int b = 1; b <= 8; ++b) runs.push_back([b] { anatest::Run(1, 1).waku(b); });
         return runs;
       }},
      {AnaFunction::isKankaku,
       [] {
         std::vector<std::function<void()>> runs;
         // Run (1, 2) is placed gap days before run (1, 1).
         for (int gap : {5, 20, 60, 120, 300})
           runs.push_back([gap] {
             anatest::Run(1, 1).daysAgo(10);
             anatest::Run(1, 2).daysAgo(10 + gap);
           });
         return runs;
       }},
  };
  // Tries each variant until the predicate accepts the text for run (1, 1); each variant
  // overwrites the run, so the model keeps the last one tried.
  auto acceptedSomewhere = [&](int kind, const QString& text) {
    for (const auto& setRun : kinds[kind].second()) {
      setRun();
      if (kinds[kind].first(1, 1, text)) return true;
    }
    return false;
  };
  // The per-horse items by the predicate of the condition they vary.
  const int itemKinds[] = {1, 1, 2, 3, 3, 4, 5, 6};
  // Selector k's predicate.
  const int selectorKinds[] = {0, 1, 2, 3, 4, 5};

  AA_main& w = analysed();
  // The listed texts depend on the race, so three races of different track and distance are tried;
  // setAnaCombo rebuilds the lists after the builder replaces the race.
  for (const auto& race : {std::make_pair("05", 1600), std::make_pair("大井", 1000), std::make_pair("10", 3000)}) {
    SCOPED_TRACE(race.first);
    anatest::RaceBuilder build(4, 2, QString::fromUtf8(race.first), race.second, 1);
    AnaMain::setAnaCombo();
    QStringList rejected;
    for (int k = 0; k < 6; ++k)
      for (const QString& text : uitest::itemsOf(w.cmbAna[size_t(k)]))
        if (!acceptedSomewhere(selectorKinds[k], text)) rejected << text;
    // The per-horse values come from the real analysis of each item, then face the predicate of
    // the condition that item varies.
    for (size_t i = 0; i < std::size(kItems); ++i) {
      w.cmbAnaItem->setEditText(QString::fromUtf8(kItems[i].text));
      AnaUma::anaSisuuTekiseiUma();
      for (const QString& text : values(w))
        if (!acceptedSomewhere(itemKinds[i], text)) rejected << text;
    }
    // Collected rather than asserted one by one, so a failure lists every rejected text.
    EXPECT_EQ(rejected, QStringList());
  }
  EXPECT_TRUE(host->shown.empty());
}

// The analysis selectors: their lists for the race loaded, their initial
// texts, and the graph's emphasis prompts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "UiFixtures.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"
#include "support/ComboInput.h"
#include "ui/AnaMain.h"
#include "ui/PictureWidget.h"

using namespace ZA_public;

namespace {

using uitest::itemsOf;

// Splits on each single space, so two spaces in a row would yield an empty item; the expected
// lists below keep exactly one space between items.
QStringList split(const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); }

// The 20 distance items that close every race's distance list. With 全距離 and the five items derived
// from the race they give the 26 the test checks: 1 + 5 + 20 = 26.
const QStringList kFixedDistances = split(
    "～1100m 1200m 1300m 1400m 1500m 1600m 1700m 1800m 1900m 2000m 2100m 2200m 2300m 2400m 2500m 2600m 2700m "
    "2800m 2900m 3000m～");

class AnalysisSelectors : public uitest::WindowTest {
 protected:
  // The eight texts the selectors show.
  QStringList texts(AA_main& w) {
    QStringList shown;
    // Collects the six cmbAna boxes in index order, then the horse box and the item box. This is
    // why picked[4] stands for cmbAna[4], picked[6] for the horse and picked[7] for the item.
    for (QComboBox* box : w.cmbAna) shown << box->currentText();
    return shown << w.cmbAnaUma->currentText() << w.cmbAnaItem->currentText();
  }
};

}  // namespace

TEST_F(AnalysisSelectors, ListsAndInitialTextsFollowTheRaceLoaded) {
  AA_main& w = programWindow();
  // Each race row is traced through the expected lists. Code "05" and the name "大井" both reach the
  // racecourse list as a name. siba 1, 0 and 2 give 芝, D and 芝+D. The distances come from kyori:
  // for 1600 they are 1600m, then 1500m～1700m (±100), then 1400m～1800m (±200), then ～1400m and
  // 1800m～.
  const struct {
    const char* jyo;
    int kyori;
    int siba;
    const char* course;     // second racecourse item
    const char* surface;    // initial surface text
    const char* distances;  // the items after 全距離, before the fixed tail
  } races[] = {
      {"05", 1600, 1, "東京", "芝", "1600m 1500m～1700m 1400m～1800m ～1400m 1800m～"},
      {"大井", 1000, 0, "大井", "D", "1000m 900m～1100m 800m～1200m ～800m 1200m～"},
      {"08", 3200, 2, "京都", "芝+D", "3200m 3100m～3300m 3000m～3400m ～3000m 3400m～"},
  };
  for (const auto& race : races) {
    SCOPED_TRACE(race.jyo);
    // The builder's scope is one loop pass, so each race replaces the previous one; the horse list
    // below shows it holds three runners.
    anatest::RaceBuilder build(3, 2, QString::fromUtf8(race.jyo), race.kyori, race.siba);
    // Only runner 2 is renamed, so the horse list shows the name is read per runner while the
    // others keep their default names.
    umaBamei(2) = QStringLiteral("ベニザクラ");
    AnaMain::setAnaCombo();
    // Refilling the same race must clear each list first; any duplicated item would break the
    // equalities below.
    AnaMain::setAnaCombo();  // twice: every list holds its items once
    EXPECT_EQ(itemsOf(w.cmbAna[0]), split("全期間 6ヶ月以内 1年以内 1.5年以内 2年以内"));
    EXPECT_EQ(itemsOf(w.cmbAna[1]), (QStringList{"全場", QString::fromUtf8(race.course)} +
                                     split("右回り 左回り 大回り 小回り 右大回り 右小回り 左大回り 左小回り 札幌 "
                                           "函館 福島 新潟 東京 中山 中京 京都 阪神 小倉 地方")));
    EXPECT_EQ(itemsOf(w.cmbAna[2]), split("芝+D 芝 D"));
    const QStringList distances = QStringList{"全距離"} + split(race.distances) + kFixedDistances;
    // Guards the expected list itself, so a miscounted race row fails here rather than as a list
    // mismatch.
    EXPECT_EQ(distances.size(), 26);
    EXPECT_EQ(itemsOf(w.cmbAna[3]), distances);
    EXPECT_EQ(itemsOf(w.cmbAna[4]), split("全馬場 良 稍重 重 不良 良+稍重 重+不良"));
    EXPECT_EQ(itemsOf(w.cmbAna[5]), split("全枠 内枠 中枠 外枠"));
    EXPECT_EQ(itemsOf(w.cmbAnaUma), split("01:ウマ1 02:ベニザクラ 03:ウマ3"));
    EXPECT_EQ(itemsOf(w.cmbAnaItem), split("場条件 場条件-2 芝・D 距離条件 距離条件-2 馬場条件 枠条件 レース間隔"));
    // The period starts at its fourth item, not its first. The surface follows the race, and the
    // horse box starts at the first runner.
    EXPECT_EQ(texts(w), (QStringList{"1.5年以内", "全場", QString::fromUtf8(race.surface), "全距離", "全馬場", "全枠",
                                     "01:ウマ1", "場条件"}));
  }
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AnalysisSelectors, BeforeAnyRaceTheRaceItemsAreThoseOfTheEmptyHeader) {
  AA_main& w = programWindow();
  // With the empty header, the racecourse slot is an empty string. That gives 21 items: 全場, the
  // empty name and the 19 fixed items (8 turn kinds and 11 courses).
  EXPECT_EQ(w.cmbAna[1]->itemText(1), QString());
  EXPECT_EQ(w.cmbAna[1]->count(), 21);
  EXPECT_EQ(itemsOf(w.cmbAnaUma), QStringList{"01:"});
  EXPECT_EQ(w.cmbAnaUma->currentText(), QStringLiteral("01:"));
  EXPECT_EQ(w.cmbAna[2]->currentText(), QStringLiteral("D"));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AnalysisSelectors, ChoosingATabOrLoadingResetsTheConditionsPickingKeepsThem) {
  AA_main& w = programWindow();
  uitest::buildRace();
  uitest::finishLoad();
  w.selectTab(QStringLiteral("適性分析（馬別）"));
  const QStringList initial = texts(w);
  // Picked items stay, and the analysis runs with them.
  w.cmbAna[4]->setCurrentIndex(1);
  emit w.cmbAna[4]->activated(1);
  w.cmbAnaItem->setCurrentIndex(5);
  emit w.cmbAnaItem->activated(5);
  w.cmbAnaUma->setCurrentIndex(2);
  emit w.cmbAnaUma->activated(2);
  QStringList picked = initial;
  picked[4] = QStringLiteral("良");
  // The third runner's name as built by uitest::buildRace.
  picked[6] = QStringLiteral("03:カゼノオト");
  picked[7] = QStringLiteral("馬場条件");
  EXPECT_EQ(texts(w), picked);
  // The per-horse table heads its rows with the chosen item, which shows the analysis ran with the
  // pick.
  EXPECT_EQ(w.gridTekisei->model().TextMatrix(1, 3), QStringLiteral("馬場条件"));

  w.selectTab(QStringLiteral("適性分析"));
  EXPECT_EQ(texts(w), initial);
  w.cmbAna[4]->setCurrentIndex(1);
  emit w.cmbAna[4]->activated(1);
  EXPECT_EQ(w.cmbAna[4]->currentText(), QStringLiteral("良"));
  // A load while the view shows resets them too.
  mainWindow().setAnaCombo();
  EXPECT_EQ(texts(w), initial);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AnalysisSelectors, AFailureKeepsTheListsFilledSoFar) {
  AA_main& w = programWindow();
  anatest::RaceBuilder race(3, 2);
  // The model holds three runners, so filling the horse list runs past them and fails.
  umaCount = 5;  // two runners more than the model holds
  AnaMain::setAnaCombo();
  EXPECT_EQ(host->prompts(), QStringList{"Error-anaMain-02"});
  for (QComboBox* box : w.cmbAna) EXPECT_GT(box->count(), 0);
  // The horse list keeps the three entries filled before the failure. The item list is still
  // empty, so it is filled after the horses.
  EXPECT_EQ(w.cmbAnaUma->count(), 3);
  EXPECT_EQ(w.cmbAnaItem->count(), 0);
  EXPECT_EQ(w.cmbAnaItem->currentText(), QString());
}

TEST_F(AnalysisSelectors, InMakerModeTheFailureReachesTheCaller) {
  programWindow();
  anatest::RaceBuilder race(3, 2);
  umaCount = 5;
  kanriMode = true;
  EXPECT_THROW(AnaMain::setAnaCombo(), VbError);
  // Restored so the checks that follow, and later tests, run with failures trapped again.
  kanriMode = false;
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AnalysisSelectors, TheGraphTabSetsTheEmphasisItemsAndPrompts) {
  AA_main& w = programWindow();
  uitest::buildRace();
  uitest::finishLoad();
  // The value list is the emphasis' own: the prompt stands over it.
  w.cmbGraphStress[1]->addItem(QStringLiteral("良"));
  w.selectTab(QStringLiteral("グラフ表示"));
  // Chosen twice to show the kind list is not appended to again.
  w.selectTab(QStringLiteral("グラフ表示"));
  EXPECT_EQ(itemsOf(w.cmbGraphStress[0]), split("強調表示解除 場条件 芝orD 距離条件 馬場条件 枠条件"));
  EXPECT_EQ(w.cmbGraphStress[0]->currentText(), QStringLiteral("--強調表示する条件項目選択"));
  EXPECT_EQ(itemsOf(w.cmbGraphStress[1]), QStringList{"良"});
  EXPECT_EQ(w.cmbGraphStress[1]->currentText(), QStringLiteral("↑上記の項目選択後、強調する条件指定"));
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(AnalysisSelectors, FillingTheSelectorsRunsNoHandlerPickingDoes) {
  AA_main& w = programWindow();
  uitest::buildRace();
  uitest::finishLoad();
  w.selectTab(QStringLiteral("適性分析"));
  int runs = 0;
  // Replaces the aptitude routine with a counter, so any call made while filling shows up in runs.
  ui::routines().anaSisuuTekisei = [&] { ++runs; };
  AnaMain::setAnaCombo();
  AnaMain::setGraphStressCombo();
  EXPECT_EQ(runs, 0);
  w.cmbAna[5]->setCurrentIndex(1);
  emit w.cmbAna[5]->activated(1);
  EXPECT_EQ(runs, 1);
}

// Typed into a selector, even the text of one of its items runs nothing,
// followed by Enter or by leaving the box; the item picked from the open list
// runs the handler.
TEST_F(AnalysisSelectors, OnlyAnItemPickedFromTheListRunsASelectorsHandler) {
  AA_main& w = programWindow();
  uitest::buildRace();
  uitest::finishLoad();
  QStringList runs;
  ui::routines().anaSisuuTekiseiUma = [&] { runs << QStringLiteral("uma"); };
  w.selectTab(QStringLiteral("適性分析（馬別）"));
  // The window needs focus, and pending events must be processed, before typing and leaving a box
  // can move focus. runs is then cleared of anything the tab change triggered.
  w.activateWindow();
  QCoreApplication::processEvents();
  runs.clear();
  std::vector<QComboBox*> boxes(w.cmbAna.begin(), w.cmbAna.end());
  boxes.insert(boxes.end(), {w.cmbAnaItem, w.cmbAnaUma});
  for (QComboBox* box : boxes) {
    SCOPED_TRACE(box->objectName().toStdString());
    const QStringList items = itemsOf(box);
    const int last = box->count() - 1;
    // Typing the last item would prove nothing if it were already current.
    ASSERT_NE(box->currentIndex(), last);
    for (bool leave : {false, true}) {
      // Per the comment above, a null target ends the typing with Enter; the grid as target makes
      // the box lose focus.
      comboinput::typeInto(box, items.at(last), leave ? w.gridTekisei : nullptr);
      EXPECT_EQ(box->currentText(), items.at(last));
      // Typed text must not be added to the list as a new item.
      EXPECT_EQ(itemsOf(box), items);
      EXPECT_TRUE(runs.isEmpty());
    }
    comboinput::pickFromList(box, last);
    EXPECT_EQ(box->currentText(), items.at(last));
    // On this tab every box, the six conditions included, runs the per-horse routine.
    EXPECT_EQ(runs, QStringList{"uma"});
    runs.clear();
  }

  // The graph's emphasis: a kind typed fills no values, a value typed draws
  // nothing.
  w.selectTab(QStringLiteral("グラフ表示"));
  QComboBox* kind = w.cmbGraphStress[0];
  QComboBox* value = w.cmbGraphStress[1];
  comboinput::typeInto(kind, QStringLiteral("馬場条件"));
  EXPECT_EQ(value->count(), 0);
  comboinput::pickFromList(kind, kind->findText(QStringLiteral("馬場条件")));
  // Picking the kind fills the value list with the four going conditions, without 全馬場.
  ASSERT_EQ(itemsOf(value), split("良 稍重 重 不良"));
  // Cleared first, so any drawing a typed value caused would show as items.
  w.Picture1->model().Cls();
  comboinput::typeInto(value, QStringLiteral("重"));
  EXPECT_TRUE(w.Picture1->model().items().empty());
  comboinput::pickFromList(value, 2);
  EXPECT_FALSE(w.Picture1->model().items().empty());
  // On failure, the prompts are printed joined by '|'.
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

// The prediction view in gridTekisei and the prediction parameters form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "UiFixtures.h"
#include "analysis/AC_anaSisuu.h"
#include "analysis/AC_anaSisuu02.h"
#include "platform/Controls.h"
#include "platform/Cp932.h"
#include "platform/GridWidget.h"
#include "racemodel/ZA_public.h"
#include "ui/frmParaSet.h"

using namespace ZA_public;
using uitest::rowTexts;

namespace {

// Red marks a negative aptitude, black every other value, empty cells included.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Two runners with a prediction already computed.
void buildPrediction() {
  anatest::RaceBuilder race(2, 1);
  race.run(1, 0).date(uitest::kRaceDay).waku(1);
  race.run(2, 0).date(uitest::kRaceDay).waku(2);
  umaSirusi(1) = QStringLiteral("◎");
  yosouSisuu(1) = 62.4f;
  // Zero leaves a cell empty; ±0.0004 both round to 0.0%, and only the negative one is kept.
  kisoSisuu(1) = 0;
  tekiseiSougou(1) = 0.052f;
  tekiseiZyo(1) = -0.031f;
  tekiseiSiba(1) = 0;
  tekiseiKyori(1) = -0.0004f;   // "-0.0%", kept
  tekiseiKankaku(1) = 0.0004f;  // "+0.0%", emptied
  // Aptitudes are fractions printed ×100: 1.5 shows +150.0%, -1 shows -100.0%.
  tekiseiKisyu(1) = 1.5f;
  tekiseiWaku(1) = -1;
  // Halves 58.5 and 61.5 test the rounding of whole-number cells.
  yosouSisuu(2) = 58.5f;
  kisoSisuu(2) = 61.5f;
}

class PredictionView : public uitest::WindowTest {
 protected:
  // The window with `build`'s race loaded and the tab "予想・適性" chosen.
  AA_main& shown(void (*build)()) { return raceInTab(build, QStringLiteral("予想・適性")); }
};

}  // namespace

TEST_F(PredictionView, TheTableOfThePrediction) {
  AA_main& w = shown(buildPrediction);
  const controls::GridModel& grid = table(w);
  EXPECT_TRUE(w.gridTekisei->isVisible());
  EXPECT_TRUE(w.cmdParaSet->isVisible());
  // Frame, number, mark and name are the four fixed columns, then prediction, base index and seven
  // aptitudes; one fixed header row.
  EXPECT_EQ(grid.Cols(), 13);
  EXPECT_EQ(grid.Rows(), 4);
  EXPECT_EQ(grid.FixedRows, 1);
  EXPECT_EQ(grid.FixedCols, 4);
  EXPECT_EQ(rowTexts(grid, 0, 3, 12),
            QStringList({"馬名", "基本指数", "基本指数", "予想・適性", "予想・適性", "予想・適性", "予想・適性",
                         "予想・適性", "予想・適性", "予想・適性"}));
  // Row 0 merges columns 4–5 under 基本指数 and 6–12 under 予想・適性; row 1 names each column.
  EXPECT_EQ(grid.mergedRange(0, 4), (controls::CellRange{0, 4, 0, 5}));
  EXPECT_EQ(grid.mergedRange(0, 9), (controls::CellRange{0, 6, 0, 12}));
  EXPECT_EQ(rowTexts(grid, 1, 4, 12), QStringList({"予想", "基礎", "総合適性", "場適性", "芝D適性", "距離適性",
                                                   "レース間隔", "騎手条件", "枠条件"}));
  for (int c = 3; c <= 12; ++c) {
    EXPECT_TRUE(grid.cell(1, c).underline) << c;
    EXPECT_EQ(grid.cell(1, c).fore, QColor(0, 0, 255)) << c;
    EXPECT_EQ(grid.cell(0, c).alignment, controls::flexAlignCenterCenter) << c;
  }
  QList<float> widths;
  for (int c = 0; c < 13; ++c) widths << grid.ColWidth(c);
  EXPECT_EQ(widths, (QList<float>{200, 250, 290, 1700, 500, 500, 1000, 1000, 1000, 1000, 1000, 1000, 1000}));
  EXPECT_EQ(w.places().gridTekisei.width, 10640);
  EXPECT_EQ(w.places().gridTekisei.height, 305 * 5);

  // 62.4 shows 62 and 0 nothing; aptitudes as signed percentages.
  EXPECT_EQ(rowTexts(grid, 2, 0, 12),
            QStringList({"1", "1", "◎", "ウマ1", "62", "", "+5.2%", "-3.1%", "", "-0.0%", "", "+150.0%", "-100.0%"}));
  // -0.0% counts as negative and is red; the emptied +0.0% stays black.
  const QColor colours[7] = {kBlack, kRed, kBlack, kRed, kBlack, kBlack, kRed};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(grid.cell(2, 6 + k).fore, colours[k]) << k;
  // Halves of the whole numbers go to the even one in the data, away from
  // zero in the table's format.
  EXPECT_EQ(rowTexts(grid, 3, 0, 5), QStringList({"2", "2", "", "ウマ2", "59", "62"}));
  EXPECT_EQ(grid.cell(3, 0).fore, QColor(255, 255, 255));
  // Showing the table does not move the current runner.
  EXPECT_EQ(umaIdx, 1);
  EXPECT_TRUE(host->shown.empty());
}

// Eighteen runners give 20 rows, in horse order with the prediction 40 + h.
TEST_F(PredictionView, EighteenRunnersInHorseOrderAndATallTableCutAtTheTabs) {
  AA_main& w = programWindow();
  anatest::RaceBuilder race(18, 1);
  for (int h = 1; h <= 18; ++h) yosouSisuu(h) = float(40 + h);
  uitest::finishLoad();
  w.setFormHeight(6000);
  w.selectTab(QStringLiteral("予想・適性"));
  const controls::GridModel& grid = table(w);
  EXPECT_EQ(grid.Rows(), 20);
  for (int h = 1; h <= 18; ++h)
    EXPECT_EQ(rowTexts(grid, h + 1, 1, 4),
              QStringList({QString::number(h), "", QStringLiteral("ウマ%1").arg(h), QString::number(40 + h)}));
  const AA_mainLayout::Places& p = w.places();
  // The uncut height, 305 × 21, must exceed the room so the cut case is exercised; the grid's
  // bottom then sits 50 above the bottom of tabMain.
  ASSERT_LT(p.tabMain.top + p.tabMain.height - 50 - p.gridTekisei.top, 305 * 21);
  EXPECT_EQ(p.gridTekisei.top + p.gridTekisei.height, p.tabMain.top + p.tabMain.height - 50);
}

TEST_F(PredictionView, AFailureEndsTheTableWithItsMessageAndKeepsTheRowsWritten) {
  AA_main& w = programWindow();
  buildPrediction();
  // tekiseiWaku sized for runner 1 only, so runner 2's last cell fails: the table stops with
  // Error-anaMain-03, keeping runner 1's row and runner 2's name, and redraw is switched back on.
  tekiseiWaku.redim(0, 1);  // no draw aptitude for runner 2
  tekiseiWaku(1) = -1;
  uitest::finishLoad();
  w.selectTab(QStringLiteral("予想・適性"));
  EXPECT_EQ(host->prompts(), QStringList{"Error-anaMain-03"});
  EXPECT_EQ(table(w).TextMatrix(2, 12), QStringLiteral("-100.0%"));
  EXPECT_EQ(table(w).TextMatrix(3, 3), QStringLiteral("ウマ2"));
  EXPECT_TRUE(table(w).Redraw());
}

// --- The parameters form --------------------------------------------------------------

namespace {

class ParameterForm : public PredictionView {
 protected:
  // A closed form may still be a child until the event loop deletes it, so the visible one is
  // taken; none visible throws and fails the test.
  frmParaSet& opened(AA_main& w) {
    w.cmdParaSet->click();
    // A closed form waits for the event loop to delete it.
    for (frmParaSet* form : w.findChildren<frmParaSet*>())
      if (form->isVisible()) return *form;
    throw std::runtime_error("no form");
  }
  QString ini() const { return folder.path(QStringLiteral("Moskel.ini")); }
  QByteArray iniBytes() const {
    QFile f(ini());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The lines of the section Tekisei, in the file's order.
  QStringList tekiseiLines() const {
    // The file is CP932 text with CRLF line ends; an unreadable file gives no bytes and so no
    // section.
    const QStringList lines = cp932::decode(iniBytes()).split(QStringLiteral("\r\n"));
    const qsizetype from = lines.indexOf(QStringLiteral("[Tekisei]"));
    if (from < 0) return {};
    QStringList section;
    // The section ends at the next line starting with '['; blank lines are skipped.
    for (qsizetype i = from + 1; i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i)
      if (!lines[i].isEmpty()) section << lines[i];
    return section;
  }
  QStringList tableTexts(AA_main& w) {
    QStringList all;
    // Rows joined with '|' so two whole tables compare as two lists.
    for (int r = 0; r < table(w).Rows(); ++r) all << rowTexts(table(w), r, 0, 12).join(QLatin1Char('|'));
    return all;
  }
};

}  // namespace

// twipsOf gives each control's place in twips; scrPart[0] sits in fraPart, scrPart[1] directly on
// the form.
TEST_F(ParameterForm, TheButtonOpensTheFormWithItsControlsInPlace) {
  AA_main& w = shown(buildPrediction);
  frmParaSet& f = opened(w);
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.isModal());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("予想パラメーターの設定"));
  EXPECT_EQ(f.cmdSet->text(), QStringLiteral("予想パラメーターの変更"));
  EXPECT_EQ(f.cmdCancel->text(), QStringLiteral("CANCEL"));
  EXPECT_EQ(f.fraKikan->title(), QStringLiteral("対象期間"));
  EXPECT_EQ(f.frmAll->title(), QStringLiteral("適正の全体への影響度設定"));
  EXPECT_EQ(f.fraPart->title(), QStringLiteral("各適性の影響度設定"));
  EXPECT_TRUE(f.fraPart->font().bold());
  EXPECT_FALSE(f.scrPart[0]->font().bold());
  const std::pair<QWidget*, QRect> places[] = {
      {f.cmdSet, {120, 180, 3615, 375}},       {f.cmdCancel, {3960, 180, 1575, 375}},
      {f.fraKikan, {120, 840, 5415, 735}},     {f.cmbParaKikan, {240, 300, 1335, 300}},
      {f.frmAll, {120, 1740, 5415, 975}},      {f.scrAll, {1680, 360, 2895, 255}},
      {f.txtAll, {4680, 360, 615, 270}},       {f.fraPart, {120, 2880, 5415, 3195}},
      {f.Text1[0], {240, 420, 1335, 270}},     {f.scrPart[0], {1680, 420, 2895, 255}},
      {f.txtPart[0], {4680, 420, 615, 270}},   {f.Text1[5], {360, 5400, 1335, 270}},
      {f.scrPart[3], {1800, 4560, 2895, 255}}, {f.txtPart[1], {4800, 3720, 615, 270}}};
  for (const auto& [control, place] : places)
    EXPECT_EQ(controls::twipsOf(control), place) << control->objectName().toStdString();
  EXPECT_EQ(f.scrPart[0]->parentWidget(), f.fraPart);
  EXPECT_EQ(f.scrPart[1]->parentWidget(), &f);
  QStringList names;
  for (QLineEdit* box : f.Text1) names << box->text();
  EXPECT_EQ(names, QStringList({"場適性", "芝・D適性", "距離適性", "レース間隔", "騎手影響", "枠影響"}));
  EXPECT_EQ(f.Label1[0]->text(), QStringLiteral("影響×0"));
  EXPECT_EQ(f.Label2->text(), QStringLiteral("影響×2"));
  EXPECT_EQ(controls::twipsOf(f.Label4).topLeft(), QPoint(4080, 2880));
  EXPECT_EQ(controls::twipsOf(f.Label1[1]).topLeft(), QPoint(1680, 5700));
  // A second click brings the same form forward.
  EXPECT_EQ(&opened(w), &f);
  EXPECT_EQ(w.findChildren<frmParaSet*>().size(), 1);
  EXPECT_TRUE(host->shown.empty());
}

// Bar value 100 stands for weight 1.0: the box shows value / 100 to one decimal after '×', on a
// range of 0 to 200.
TEST_F(ParameterForm, BarsStandAtTheWeightsAndTheirBoxesShowThem) {
  AA_main& w = shown(buildPrediction);
  frmParaSet& f = opened(w);
  std::vector<QScrollBar*> bars{f.scrAll};
  std::vector<QLineEdit*> boxes{f.txtAll};
  bars.insert(bars.end(), f.scrPart.begin(), f.scrPart.end());
  boxes.insert(boxes.end(), f.txtPart.begin(), f.txtPart.end());
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i]->value(), 100) << i;
    EXPECT_EQ(boxes[i]->text(), QStringLiteral("×1.0")) << i;
    EXPECT_EQ(bars[i]->minimum(), 0);
    EXPECT_EQ(bars[i]->maximum(), 200);
  }
  EXPECT_EQ(f.cmbParaKikan->currentText(), QStringLiteral("1.5年以内"));
  EXPECT_TRUE(f.cmbParaKikan->isEditable());
  EXPECT_EQ(uitest::itemsOf(f.cmbParaKikan), QStringList({"全期間", "6ヶ月以内", "1年以内", "1.5年以内", "2年以内"}));

  // The last value, 150, is where the arrow below starts, giving 160.
  const std::pair<int, const char*> values[] = {{0, "×0.0"}, {200, "×2.0"}, {150, "×1.5"}};
  for (const auto& [value, text] : values) {
    f.scrPart[2]->setValue(value);
    EXPECT_EQ(f.txtPart[2]->text(), QString::fromUtf8(text));
    f.scrAll->setValue(value);
    EXPECT_EQ(f.txtAll->text(), QString::fromUtf8(text));
  }
  // An arrow moves a tenth.
  f.scrAll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f.scrAll->value(), 160);
  EXPECT_EQ(f.txtAll->text(), QStringLiteral("×1.6"));
  // scrPart[5] is still at 100, so one step down shows ×0.9.
  f.scrPart[5]->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(f.txtPart[5]->text(), QStringLiteral("×0.9"));
  EXPECT_TRUE(host->shown.empty());
}

// paraTekisei[0] drives scrAll and index i + 1 drives scrPart[i]; weights beyond 0–2 pin the bar
// to its end while the box shows the stored value.
TEST_F(ParameterForm, AWeightFromTheFileOutsideTheBarShowsAtItsEndAndAsStored) {
  AA_main& w = shown(buildPrediction);
  AE_iniPara::paraTekisei[0] = 2.5f;
  AE_iniPara::paraTekisei[2] = -0.5f;
  AE_iniPara::paraTekisei[3] = 0.255f;  // 25.5 as a Single is just below: 25
  frmParaSet& f = opened(w);
  EXPECT_EQ(f.scrAll->value(), 200);
  EXPECT_EQ(f.txtAll->text(), QStringLiteral("×2.5"));
  EXPECT_EQ(f.scrPart[1]->value(), 0);
  EXPECT_EQ(f.txtPart[1]->text(), QStringLiteral("×-0.5"));
  // The bar lands on 25 while the box rounds the weight to one decimal, ×0.3.
  EXPECT_EQ(f.scrPart[2]->value(), 25);
  EXPECT_EQ(f.txtPart[2]->text(), QStringLiteral("×0.3"));
  EXPECT_EQ(AE_iniPara::paraTekisei[0], 2.5f);  // nothing changes until stored
}

// Bar 50 stores 0.5, scrPart[1] at 120 stores paraTekisei(2)=1.2, scrPart[5] at 0 stores
// paraTekisei(6)=0; the seven weights are written in index order, then the period as typed.
TEST_F(ParameterForm, StoringWritesTheEightKeysInOrderComputesAnewAndShowsTheTable) {
  AA_main& w = shown(buildPrediction);
  ASSERT_TRUE(tekiseiLines().isEmpty());
  frmParaSet& f = opened(w);
  f.scrAll->setValue(50);
  f.scrPart[1]->setValue(120);
  f.scrPart[5]->setValue(0);
  f.cmbParaKikan->setEditText(QStringLiteral("全期間"));
  // The table is written while the tabs wait with the busy pointer.
  bool tabsEnabled = true;
  int pointer = -1;
  // Wraps the default writer to record, while it runs, whether the tabs are enabled and which
  // override pointer is set; both must be restored afterwards.
  ui::routines().writeGridTekiseiYosou = [&] {
    tabsEnabled = w.tabMain->isEnabled();
    if (QApplication::overrideCursor()) pointer = QApplication::overrideCursor()->shape();
    ui::defaultRoutines().writeGridTekiseiYosou();
  };
  w.selectTab(QStringLiteral("対戦表"));  // the button works from any view
  // A mark set after the prediction, to show that storing recomputes and drops it.
  umaSirusi(2) = QStringLiteral("◎");
  f.cmdSet->click();

  EXPECT_EQ(tekiseiLines(),
            QStringList({"paraTekisei(0)=0.5", "paraTekisei(1)=1", "paraTekisei(2)=1.2", "paraTekisei(3)=1",
                         "paraTekisei(4)=1", "paraTekisei(5)=1", "paraTekisei(6)=0", "paraTekiseiKikan=全期間"}));
  EXPECT_EQ(AE_iniPara::paraTekisei, (std::array<float, 7>{0.5f, 1, 1.2f, 1, 1, 1, 0}));
  EXPECT_EQ(AE_iniPara::paraTekiseiKikan, QStringLiteral("全期間"));
  EXPECT_FALSE(tabsEnabled);
  EXPECT_EQ(pointer, Qt::WaitCursor);
  EXPECT_TRUE(w.tabMain->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(w.gridTekisei->isVisible());
  EXPECT_TRUE(w.cmdParaSet->isVisible());
  // The prediction ran again: without past runs no runner has a base
  // index, and the mark given meanwhile is gone.
  EXPECT_EQ(yosouSisuu(1), 0);
  EXPECT_EQ(table(w).Cols(), 13);
  // Row 3 is runner 2: no mark and no prediction shown.
  EXPECT_EQ(rowTexts(table(w), 3, 2, 4), QStringList({"", "ウマ2", ""}));
  EXPECT_EQ(table(w).TextMatrix(2, 4), QString());
  for (frmParaSet* form : w.findChildren<frmParaSet*>()) EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(umaIdx, 1);
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ParameterForm, CancelChangesNothingAndUnchangedValuesStoreTheSame) {
  AA_main& w = shown(buildPrediction);
  frmParaSet* f = &opened(w);
  // Stored once first so the file exists and can be compared byte for byte.
  f->cmdSet->click();  // the defaults, stored once
  const QByteArray file = iniBytes();
  const QStringList shownTable = tableTexts(w);
  ASSERT_EQ(tekiseiLines().size(), 8);

  f = &opened(w);
  f->scrAll->setValue(0);
  f->scrPart[0]->setValue(200);
  f->cmbParaKikan->setEditText(QStringLiteral("全期間"));
  // Cancel leaves the file, the weights and period in memory, and the table as they were.
  f->cmdCancel->click();
  EXPECT_EQ(iniBytes(), file);
  EXPECT_EQ(AE_iniPara::paraTekisei, (std::array<float, 7>{1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(AE_iniPara::paraTekiseiKikan, QStringLiteral("1.5年以内"));
  EXPECT_EQ(tableTexts(w), shownTable);

  // Opened again, it reads the parameters afresh; stored unchanged, the
  // file and the table are the same.
  f = &opened(w);
  // A fresh form reads the stored weights, not the cancelled bar values.
  EXPECT_EQ(f->scrAll->value(), 100);
  f->cmdSet->click();
  EXPECT_EQ(iniBytes(), file);
  EXPECT_EQ(tableTexts(w), shownTable);
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(ParameterForm, AFileThatCannotBeWrittenIsReportedAndTheParametersHoldForTheRun) {
  AA_main& w = shown(buildPrediction);
  frmParaSet& f = opened(w);
  // A folder at the file's path makes the write fail; the failure is reported and the new weight
  // is still used in memory.
  QFile::remove(ini());
  QDir().mkpath(ini());  // a folder where the file should be
  f.scrAll->setValue(70);
  f.cmdSet->click();
  EXPECT_EQ(host->prompts(), QStringList{"予想パラメーターを保存できません。"});
  EXPECT_EQ(AE_iniPara::paraTekisei[0], 0.7f);
}

// --- The parameters against a real prediction ------------------------------------------

namespace {

// The full-size race with its track file, analysed and predicted as a load
// leaves it, the prediction tab shown.
class ParametersOnARace : public ParameterForm {
 protected:
  // Writes the big track file, restores the default routines and runs the full analysis and
  // prediction before the load finishes.
  AA_main& predicted() {
    anatest::writeTrackFile(folder.trackFile(), anatest::bigTrackRows());
    ui::routines() = ui::defaultRoutines();
    AA_main& w = window();
    anatest::buildBigRace();
    AC_anaSisuu::anaSisuuAll();
    AC_anaSisuu02::calYosou();
    uitest::finishLoad();
    w.selectTab(QStringLiteral("予想・適性"));
    return w;
  }
  // t[0..5] hold tekiseiZyo, tekiseiSiba, tekiseiKyori, tekiseiKankaku, tekiseiKisyu and
  // tekiseiWaku in that order, runner h at index h - 1; kiso holds kisoSisuu.
  struct Aptitudes {
    std::vector<float> t[6];
    std::vector<float> kiso;
  };
  static Aptitudes aptitudes() {
    Aptitudes a;
    for (int h = 1; h <= umaCount; ++h) {
      const float t[6] = {tekiseiZyo(h),     tekiseiSiba(h),  tekiseiKyori(h),
                          tekiseiKankaku(h), tekiseiKisyu(h), tekiseiWaku(h)};
      for (int k = 0; k < 6; ++k) a.t[k].push_back(t[k]);
      a.kiso.push_back(kisoSisuu(h));
    }
    return a;
  }
};

}  // namespace

TEST_F(ParametersOnARace, NoOverallWeightLeavesTheBaseIndexAsPrediction) {
  AA_main& w = predicted();
  // Proves the overall weight had an effect before it is set to 0.
  ASSERT_NE(yosouSisuu(1), kisoSisuu(1));
  frmParaSet& f = opened(w);
  f.scrAll->setValue(0);
  f.cmdSet->click();
  bool someAptitude = false;
  for (int h = 1; h <= umaCount; ++h) {
    // Every runner's last race was 14 days ago: no rest factor.
    EXPECT_EQ(yosouSisuu(h), kisoSisuu(h)) << h;
    // Columns 4 and 5, prediction and base index, then show the same text.
    EXPECT_EQ(table(w).TextMatrix(h + 1, 4), table(w).TextMatrix(h + 1, 5)) << h;
    someAptitude = someAptitude || tekiseiSougou(h) != 0;
  }
  EXPECT_TRUE(someAptitude);  // still computed and shown
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(QLatin1Char('|')).toStdString();
}

// 全期間 widens the period: only t[0] to t[3] may change, while tekiseiKisyu, tekiseiWaku and
// kisoSisuu must stay.
TEST_F(ParametersOnARace, EveryPeriodChangesOnlyTheFirstFourAptitudes) {
  AA_main& w = predicted();
  const Aptitudes before = aptitudes();
  frmParaSet& f = opened(w);
  f.cmbParaKikan->setCurrentIndex(0);
  ASSERT_EQ(f.cmbParaKikan->currentText(), QStringLiteral("全期間"));
  f.cmdSet->click();
  const Aptitudes after = aptitudes();
  EXPECT_EQ(after.kiso, before.kiso);
  EXPECT_EQ(after.t[4], before.t[4]);
  EXPECT_EQ(after.t[5], before.t[5]);
  int changed = 0;
  // At least one of the four must differ, so the period really took effect.
  for (int k = 0; k < 4; ++k) changed += after.t[k] != before.t[k];
  EXPECT_GT(changed, 0);
  EXPECT_TRUE(host->shown.empty());
}

// All six part weights stored as 0; tekiseiSougou is then 0 and the prediction equals kisoSisuu,
// yet five runners still get marks.
TEST_F(ParametersOnARace, NoAptitudeWeightAtAllIsStoredAndCountsNoAptitude) {
  AA_main& w = predicted();
  frmParaSet& f = opened(w);
  for (QScrollBar* bar : f.scrPart) bar->setValue(0);
  f.cmdSet->click();
  const QStringList lines = tekiseiLines();
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(lines.contains(QStringLiteral("paraTekisei(%1)=0").arg(i))) << i;
  int marks = 0;
  for (int h = 1; h <= umaCount; ++h) {
    EXPECT_EQ(tekiseiSougou(h), 0) << h;
    EXPECT_EQ(yosouSisuu(h), kisoSisuu(h)) << h;
    marks += !umaSirusi(h).isEmpty();
  }
  EXPECT_EQ(marks, 5);
  EXPECT_TRUE(host->shown.empty());
}

// A period outside the list is stored as typed; no run falls within it, so the first four
// aptitudes become 0 for every runner while the last two keep their values.
TEST_F(ParametersOnARace, ATypedPeriodIsStoredAsTypedAndNoRunPassesIt) {
  AA_main& w = predicted();
  const Aptitudes before = aptitudes();
  frmParaSet& f = opened(w);
  f.cmbParaKikan->setEditText(QStringLiteral("3年以内"));
  f.cmdSet->click();
  EXPECT_TRUE(tekiseiLines().contains(QStringLiteral("paraTekiseiKikan=3年以内")));
  const Aptitudes after = aptitudes();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(after.t[k], std::vector<float>(size_t(umaCount), 0.0f)) << k;
  EXPECT_EQ(after.t[4], before.t[4]);
  EXPECT_EQ(after.t[5], before.t[5]);
  EXPECT_TRUE(host->shown.empty());
}

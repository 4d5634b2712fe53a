/*
 * Checks the options form that edits shared global settings: seven graph flags, a fraction shown
 * as a percentage slider, and a site. setGlobals seeds those globals before each form, Form_Load
 * copies them into the widgets, and OK writes them to the settings file in a temporary application
 * folder and back into the globals. Cancel and close change neither. A scripted message host
 * records prompts instead of showing them. Every test calls setGlobals first, since the globals
 * outlive each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "app/AE_iniPara.h"
#include "app/ZA_option.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "support/AppFolder.h"

using namespace AE_iniPara;

namespace {

void setGlobals(float fraction) {
  // Seven graph flags, all set to the lower-case text "true".
  iniGraph.fill(QStringLiteral("true"));
  kakeritu = fraction;
  readSite = QStringLiteral("サイト2");
}

QString moskel(const TempAppFolder& folder) { return cp932::decode(folder.read(QStringLiteral("Moskel.ini"))); }

// Builds the exact file text OK is expected to write. graph holds seven '1'/'0' characters, one
// per flag, so "1110111" gives iniGraph(3)=false. A null site leaves out the [site] section, as
// when writing it failed.
QString iniLines(const QString& graph, const char* kakerituText, const QString& site) {
  QString text = QStringLiteral("[graph]\r\n");
  for (int i = 0; i < 7; ++i)
    text += QStringLiteral("iniGraph(%1)=%2\r\n").arg(i).arg(graph[i] == u'1' ? "true" : "false");
  text += QStringLiteral("kakeritu=") + QString::fromLatin1(kakerituText) + QStringLiteral("\r\n");
  if (!site.isNull()) text += QStringLiteral("[site]\r\nsite=") + site + QStringLiteral("\r\n");
  return text;
}

}  // namespace

TEST(OptionsForm, LoadShowsTheSettings) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  setGlobals(0.3f);
  iniGraph[2] = QStringLiteral("false");
  // Only the exact text "true" counts as checked, so "True" is expected to load unchecked.
  iniGraph[3] = QStringLiteral("True");
  ZA_option form;
  form.Form_Load();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("オプション"));
  EXPECT_FALSE(form.isModal());
  // The fraction 0.3 becomes 30 on a 0..100 slider.
  EXPECT_EQ(form.Slider1->value(), 30);
  EXPECT_EQ(form.Slider1->minimum(), 0);
  EXPECT_EQ(form.Slider1->maximum(), 100);
  EXPECT_EQ(form.Slider1->tickInterval(), 10);
  EXPECT_EQ(form.Label2->text(), QStringLiteral("上位30%ライン表示中"));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(form.Check1[i]->isChecked(), i != 2 && i != 3) << i;
  EXPECT_EQ(form.Label5[4]->text(), QStringLiteral("1コーナー通過順"));
  EXPECT_EQ(form.CancelButton->text(), QStringLiteral("ｷｬﾝｾﾙ"));
  EXPECT_TRUE(form.Combo1->isHidden());
  EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("サイト2"));
  EXPECT_TRUE(host->shown.empty());
}

TEST(OptionsForm, MovingTheSliderTellsTheNewLine) {
  TempAppFolder folder;
  setGlobals(0.3f);
  ZA_option form;
  form.Form_Load();
  // The percentage is zero-padded to two digits: 5 shows as 05 and 0 as 00, while 100 keeps all
  // three.
  const std::vector<std::pair<int, const char*>> cases = {{25, "上位25%ラインに変更"},
                                                          {5, "上位05%ラインに変更"},
                                                          {100, "上位100%ラインに変更"},
                                                          {0, "上位00%ラインに変更"}};
  for (const auto& [value, text] : cases) {
    form.Slider1->setValue(value);
    EXPECT_EQ(form.Label2->text(), QString::fromUtf8(text));
  }
}

TEST(OptionsForm, OkWritesGraphKeysFractionAndSiteInOrder) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  setGlobals(0.3f);
  // "True" loads unchecked, so OK is expected to write that flag back as "false".
  iniGraph[3] = QStringLiteral("True");
  ZA_option form;
  form.Form_Load();
  form.show();
  form.Slider1->setValue(25);
  form.OKButton->click();
  EXPECT_FALSE(form.isVisible());
  // Slider 25 is written as 0.25, after the seven flags and before the site.
  EXPECT_EQ(moskel(folder), iniLines(QStringLiteral("1110111"), "0.25", QStringLiteral("サイト2")));
  EXPECT_FLOAT_EQ(kakeritu, 0.25f);
  EXPECT_EQ(iniGraph[3], QStringLiteral("false"));
  EXPECT_TRUE(host->shown.empty());
}

TEST(OptionsForm, SliderAtZeroIsWrittenAsZero) {
  TempAppFolder folder;
  setGlobals(0.3f);
  ZA_option form;
  form.Form_Load();
  form.Slider1->setValue(0);
  form.OKButton_Click();
  // Zero must be written as plain 0, not as 0.0 or 0.00.
  EXPECT_TRUE(moskel(folder).contains(QStringLiteral("\r\nkakeritu=0\r\n")));
  EXPECT_FLOAT_EQ(kakeritu, 0.0f);
}

TEST(OptionsForm, CancelAndCloseWriteNothing) {
  TempAppFolder folder;
  setGlobals(0.3f);
  {
    ZA_option form;
    form.Form_Load();
    form.show();
    form.Slider1->setValue(70);
    form.Check1[0]->setChecked(false);
    form.CancelButton->click();
    EXPECT_FALSE(form.isVisible());
  }
  {
    ZA_option form;
    form.Form_Load();
    form.show();
    form.Slider1->setValue(70);
    form.close();
  }
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Moskel.ini"))));
  EXPECT_FLOAT_EQ(kakeritu, 0.3f);
  EXPECT_EQ(iniGraph[0], QStringLiteral("true"));
}

TEST(OptionsForm, FailedSaveClosesThenSaysSoAndKeepsEarlierKeys) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  setGlobals(0.5f);
  // The graph keys and the fraction are written before the site, so they stay in the file. The
  // form has already closed when the prompt appears.
  readSite = QStringLiteral("サイト🐎");  // code page 932 cannot hold it: that write fails
  ZA_option form;
  form.Form_Load();
  form.show();
  form.OKButton->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(host.get().prompts(), QStringList{QStringLiteral("保存できません")});
  EXPECT_EQ(moskel(folder), iniLines(QStringLiteral("1111111"), "0.5", QString()));
}

TEST(OptionsForm, LoadErrorIsReportedAndTheFormStays) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // 1.5 would put the slider at 150, above its maximum of 100. The form is shown before Form_Load
  // so the test can check that it stays visible after the error.
  setGlobals(1.5f);  // beyond the slider
  ZA_option form;
  form.show();
  form.Form_Load();
  EXPECT_EQ(host.get().prompts(), QStringList{QStringLiteral("Error-frmZA-1")});
  EXPECT_TRUE(form.isVisible());
}

TEST(OptionsForm, ShowFormKeepsOneModelessWindow) {
  TempAppFolder folder;
  setGlobals(0.3f);
  QWidget owner;
  ZA_option* first = ZA_option::showForm(&owner);
  first->Slider1->setValue(40);
  // The second call returns the same window without loading it again, so 40 survives instead of
  // falling back to 30.
  ZA_option* again = ZA_option::showForm(&owner);
  EXPECT_EQ(first, again);
  EXPECT_EQ(again->Slider1->value(), 40);  // not loaded anew
  EXPECT_TRUE(again->isVisible());
  EXPECT_FALSE(again->isModal());
}

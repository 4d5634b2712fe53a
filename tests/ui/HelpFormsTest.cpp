// The about box and the graph help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "UiFixtures.h"
#include "app/basReg.h"
#include "racemodel/ZA_public.h"
#include "ui/AD_version.h"
#include "ui/EA_hlpGraph.h"
#include "ui/Paint.h"

namespace {

const QString kNoSysInfo = QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");

// An application folder with the files that ship with the program.
class HelpForms : public uitest::WindowTest {
 protected:
  // Each test starts with ZA_public::kanriMode false, so a value set by an earlier test does not
  // carry into the forms opened here.
  HelpForms() { ZA_public::kanriMode = false; }
  // Closes every about box and graph help still open, then flushes deferred deletions, so forms
  // shown by one test are gone before the next test opens its own.
  ~HelpForms() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<AD_version*>(w) || qobject_cast<EA_hlpGraph*>(w)) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A picture of `width` x `height` pixels in place of a shipped one.
  void replacePicture(const char* name, int width, int height) {
    // The picture is saved as JPG under the shipped name in the test folder, replacing that file;
    // a failed save is a fatal failure of this helper.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(folder.path(QLatin1String(name)), "JPG"));
  }
  // Reads the size of the pixmap the form loaded, not of the label, so a test can tell the loaded
  // picture apart from the widget holding it.
  static QSize pictureSize(const EA_hlpGraph& form) { return form.Image1->pixmap().size(); }
};

struct Started {
  QString program;
  QStringList arguments;
};

// Records what the about box starts, and answers `result`.
class StarterSpy {
 public:
  // Installs a starter that records each call and returns result instead of starting anything, and
  // keeps the starter it replaced; the default true takes the success path, false the failure
  // path.
  explicit StarterSpy(bool result = true) {
    previous_ = AD_version::setProgramStarter([this, result](const QString& program, const QStringList& arguments) {
      started.push_back({program, arguments});
      return result;
    });
  }
  // Puts the earlier starter back, so nothing calls into this spy's captured this after it is
  // destroyed.
  ~StarterSpy() { AD_version::setProgramStarter(previous_); }
  std::vector<Started> started;

 private:
  AD_version::ProgramStarter previous_;
};

// The about box looks for the tool through a PATH value under the first key and a folder in an
// MSINFO value under the second.
const QString kMsinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

}  // namespace

TEST_F(HelpForms, TheAboutBoxNamesTheProgramAndItsVersion) {
  AD_version* box = AD_version::showForm(nullptr);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Veltranoのﾊﾞｰｼﾞｮﾝ情報"));
  EXPECT_EQ(box->lblTitle->text(), QStringLiteral("Veltrano"));
  EXPECT_EQ(box->lblVersion->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 2.5.1"));
  EXPECT_EQ(box->cmdSysInfo->text(), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
  EXPECT_TRUE(box->cmdOK->isDefault());
  EXPECT_TRUE(box->lblDescription->text().isEmpty());
  EXPECT_FALSE(box->picIcon->pixmap().isNull());
  // Both buttons must lie wholly inside the box's own rectangle, so neither is cut off.
  for (QPushButton* b : {box->cmdOK, box->cmdSysInfo}) EXPECT_TRUE(box->rect().contains(b->geometry()));
  box->cmdOK->click();
  EXPECT_FALSE(box->isVisible());
}

TEST_F(HelpForms, TheSystemInformationToolIsStartedFromWhereTheRegistryNamesIt) {
  using basReg::HKEY_LOCAL_MACHINE;
  // An empty file named MSINFO32.EXE; only its presence matters, since the spy never runs it.
  const QString toolFolder = folder.path(QStringLiteral("tools"));
  QDir().mkpath(toolFolder);
  QFile(toolFolder + QStringLiteral("/MSINFO32.EXE")).open(QIODevice::WriteOnly);
  // The cases show PATH winning when both values are set, backslashes turned into slashes, and the
  // folder form working only when the folder holds the tool.
  const struct {
    const char* what;
    QString path;      // the value "PATH", or none when empty
    QString location;  // the value "MSINFO", or none when empty
    bool starts;
    QString started;
  } cases[] = {
      {"the tool's own path", QStringLiteral("/usr/bin/sysinfo"), QString(), true, QStringLiteral("/usr/bin/sysinfo")},
      {"a Windows path", QStringLiteral("C:\\Tools\\msinfo32.exe"), toolFolder, true,
       QStringLiteral("C:/Tools/msinfo32.exe")},
      {"the folder of the tool", QString(), toolFolder, true, toolFolder + QStringLiteral("/MSINFO32.EXE")},
      {"a folder without the tool", QString(), folder.path(QStringLiteral("elsewhere")), false, QString()},
      {"neither value", QString(), QString(), false, QString()},
  };
  // Removing the store file clears the values the previous case wrote, and clearing shown leaves
  // only this case's prompts to check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(basReg::storePath());
    if (!c.path.isEmpty()) basReg::setRegString(HKEY_LOCAL_MACHINE, kMsinfoKey, QStringLiteral("PATH"), c.path);
    if (!c.location.isEmpty())
      basReg::setRegString(HKEY_LOCAL_MACHINE, kLocationKey, QStringLiteral("MSINFO"), c.location);
    host->shown.clear();
    // A fresh spy per case, so started holds only this case's starts and the earlier starter
    // returns at the end of each pass.
    StarterSpy spy;
    AD_version* box = AD_version::showForm(nullptr);
    box->cmdSysInfo->click();
    if (c.starts) {
      ASSERT_EQ(spy.started.size(), 1u);
      EXPECT_EQ(spy.started.front().program, c.started);
      EXPECT_TRUE(spy.started.front().arguments.isEmpty());
      EXPECT_TRUE(host->shown.empty());
    } else {
      EXPECT_TRUE(spy.started.empty());
      EXPECT_EQ(host->prompts(), QStringList{kNoSysInfo});
    }
  }
}

TEST_F(HelpForms, AToolThatCannotBeStartedIsReported) {
  basReg::setRegString(basReg::HKEY_LOCAL_MACHINE, kMsinfoKey, QStringLiteral("PATH"), QStringLiteral("/no/such"));
  StarterSpy spy(false);
  // StartSysInfo is called directly: the starter gets one call with the PATH value, answers false,
  // and the box shows the same prompt as when no tool is found.
  AD_version::showForm(nullptr)->StartSysInfo();
  EXPECT_EQ(spy.started.size(), 1u);
  EXPECT_EQ(host->prompts(), QStringList{kNoSysInfo});
}

TEST_F(HelpForms, TheGraphHelpOpensOnTheWholeGraphFittedToItsPicture) {
  EA_hlpGraph* help = EA_hlpGraph::showForm(nullptr);
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("グラフの見方（全体）"));
  QStringList captions;
  for (QLabel* label : help->lblSyurui) {
    captions << label->text();
    EXPECT_EQ(label->cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(label->font().underline());
    EXPECT_TRUE(label->font().bold());
  }
  EXPECT_EQ(captions, QStringList({"全体", "スピード指数", "着順・コーナー通過順", "馬場状態", "距離・枠", "馬体重"}));
  // Design positions are in twips; the picture then sits 2000 twips from the left and 100 from the
  // top.
  EXPECT_EQ(help->lblSyurui[0]->geometry(), ui::pixelRect(75, 135, 1500, 255));
  EXPECT_EQ(help->lblSyurui[1]->width(), ui::toPixels(1830));
  EXPECT_EQ(help->Image1->pos(), QPoint(ui::toPixels(2000), ui::toPixels(100)));
  const QImage shipped(folder.path(QStringLiteral("graphZentai.jpg")));
  ASSERT_FALSE(shipped.isNull());
  EXPECT_EQ(pictureSize(*help), shipped.size());
  EXPECT_EQ(help->Image1->size(), shipped.size());
  // Form width is the picture's width in twips plus 2000 on its left and 200 to spare; height adds
  // 100 above and 500 below. At 15 twips a pixel, a 410×210 picture gives 8350×3750.
  EXPECT_EQ(help->formWidth(), float(ui::toTwips(shipped.width())) + 2000 + 200);
  EXPECT_EQ(help->formHeight(), float(ui::toTwips(shipped.height())) + 100 + 500);
}

TEST_F(HelpForms, EachLinkShowsItsPictureAndTheFormTakesItsSize) {
  const struct {
    int index;
    const char* picture;
    QSize size;
    const char16_t* caption;
  } links[] = {{1, "graphSisuu.jpg", {200, 100}, u"グラフの見方（スピード指数）"},
               {2, "graphCyakuTuka.jpg", {320, 240}, u"グラフの見方（着順・コーナー通過順）"},
               {3, "graphBaba.jpg", {150, 300}, u"グラフの見方（馬場状態）"},
               {4, "graphKyoriWaku.jpg", {260, 120}, u"グラフの見方（距離・枠）"},
               {5, "graphTaizyu.jpg", {100, 100}, u"グラフの見方（馬体重）"},
               {0, "graphZentai.jpg", {410, 210}, u"グラフの見方（全体）"}};
  // Each link gets a picture of its own size, so a size matches only if that link's file was
  // loaded; index 0 comes last to show the whole graph reloads after the others.
  for (const auto& link : links) replacePicture(link.picture, link.size.width(), link.size.height());
  EA_hlpGraph* help = EA_hlpGraph::showForm(nullptr);
  for (const auto& link : links) {
    help->lblSyurui_Click(link.index);
    EXPECT_EQ(help->windowTitle(), QString::fromUtf16(link.caption));
    EXPECT_EQ(pictureSize(*help), link.size) << link.picture;
    EXPECT_EQ(help->formWidth(), link.size.width() * 15 + 2200) << link.picture;
    EXPECT_EQ(help->formHeight(), link.size.height() * 15 + 600) << link.picture;
  }
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(HelpForms, AMissingPictureKeepsTheOldOneButTheCaptionChanges) {
  replacePicture("graphSisuu.jpg", 200, 100);
  // Only link 3's picture is removed; link 1's replaced picture is loaded first to have a known
  // state to keep.
  QFile::remove(folder.path(QStringLiteral("graphBaba.jpg")));
  EA_hlpGraph* help = EA_hlpGraph::showForm(nullptr);
  help->lblSyurui_Click(1);
  const float width = help->formWidth();
  help->lblSyurui_Click(3);
  // The failed load reports its error and keeps link 1's picture and form width, though the title
  // has already switched to link 3.
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-frmEA-2")});
  EXPECT_EQ(pictureSize(*help), QSize(200, 100));
  EXPECT_EQ(help->formWidth(), width);
  EXPECT_EQ(help->windowTitle(), QStringLiteral("グラフの見方（馬場状態）"));
  host->shown.clear();
  // Index 6 lies past the six labels 0 to 5 and gives a different error from a missing picture.
  help->lblSyurui_Click(6);
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-frmEA-3")});
}

TEST_F(HelpForms, WithoutItsCursorTheHelpStopsLoading) {
  // Without harrow.cur, loading stops at the cursor: labels keep their design text, no picture is
  // loaded and the title stays without a section name.
  QFile::remove(folder.path(QStringLiteral("harrow.cur")));
  EA_hlpGraph* help = EA_hlpGraph::showForm(nullptr);
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-frmEA-1")});
  for (QLabel* label : help->lblSyurui) EXPECT_EQ(label->text(), QStringLiteral("Label1"));
  EXPECT_TRUE(help->Image1->pixmap().isNull());
  EXPECT_EQ(help->windowTitle(), QStringLiteral("グラフの見方"));
}

// theApp().DBUpdate() and theApp().DBPrompt(): the checks of the control
// before a run, and the run they show.
#include "UpdateFixture.h"
#include "app/clsApp_update.h"
#include "update/UpdateRuns.h"

using namespace updatetest;

// Each test drives the two entry points against a simulated control made by the factory set up in
// the constructor; tests steer it by clearing installed, changing version, or scripting the n-th
// control in setUp.
class EntryPointsTest : public UpdateTest {
 protected:
  QStringList calls;  // of every control the program made, in order
  // Counts the controls handed out; the factory increments it before looking up setUp, so the
  // first control made is number 1.
  int made = 0;
  // Scripts for the n-th control made (from 1): the presence check makes
  // one, the version check one, the run one.
  std::map<int, std::function<void(update::JVLinkSimulator&)>> setUp;
  // Version text each new simulator reports; tests change it before calling the entry points.
  QString version = QStringLiteral("0210");
  // When false the factory returns nullptr, which both entry points report as no control
  // installed.
  bool installed = true;

  EntryPointsTest() {
    update::registerRuns();
    update::setImporterSource(fakeImporters(journal));
    // The lambda captures this, so the destructor must reset the factory before the fixture's
    // members are gone.
    update::setControlFactory([this]() -> std::unique_ptr<update::JVLink> {
      if (!installed) return nullptr;
      auto sim = std::make_unique<update::JVLinkSimulator>();
      sim->journal = &calls;
      sim->versionText = version;
      // Every simulator holds real-time data for key 0B12 on 20240105, which DBPrompt reads in the
      // tests below.
      sim->addRealTime("0B12", "20240105", {rec("RA")});
      const auto it = setUp.find(++made);
      // The script runs after the defaults are set, so it can override them; setUp[2] changes only
      // the version check's control.
      if (it != setUp.end()) it->second(*sim);
      return sim;
    });
  }
  ~EntryPointsTest() override {
    // Empty factory and importer source, so a later test cannot call into this destroyed fixture.
    update::setControlFactory({});
    update::setImporterSource({});
  }
  QString trace() const { return QString::fromUtf8(folder.read("trace.log")); }
  // The download run's open of the stored specs is journaled as this line; its presence shows the
  // update ran.
  bool downloadRan() const { return calls.contains("JVOpen(TOKURACETCOVRCOV,20240101000000,2)=-1"); }
};

TEST_F(EntryPointsTest, WithoutAControlNeitherRunStarts) {
  installed = false;
  theApp().DBUpdate();
  theApp().DBPrompt("ukpRA", "20240105");
  // Each entry point shows its own box; only the title prefix before the colon differs.
  ASSERT_EQ(host->shown.size(), 2u);
  for (const auto& s : host->shown) {
    EXPECT_EQ(s.prompt, "JV-Linkがインストールされていません。");
    EXPECT_EQ(s.style, msgbox::vbExclamation);
  }
  EXPECT_EQ(host->shown[0].title, "：エラー");
  EXPECT_EQ(host->shown[1].title, "Garnoll：エラー");
  // No control was made, so nothing was journaled.
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(EntryPointsTest, WithoutTheUpdateLibraryRegisteredTheControlCountsAsMissing) {
  // With an empty set of runs registered, DBUpdate reports the control as missing, just as when
  // the factory returns nullptr.
  clsApp_update::registerRuns({});
  theApp().DBUpdate();
  EXPECT_EQ(prompts(), QStringList({"JV-Linkがインストールされていません。"}));
}

TEST_F(EntryPointsTest, AVersionBelow210StopsBothRuns) {
  const QString message =
      "インストールされているJVLinkのバージョンでは、データの更新を行う事ができません。\r\n"
      "データの更新を行う場合は、Ver2.1以降のJVLinkをインストールして下さい。";
  const struct {
    const char* version;
    bool runs;
  } cases[] = {{"0209", false}, {"abc", false}, {"", false}, {"0210", true}, {"300", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    version = QString::fromLatin1(c.version);
    host->shown.clear();
    calls.clear();
    theApp().DBUpdate();
    theApp().DBPrompt("ukpRA", "20240105");
    EXPECT_EQ(downloadRan(), c.runs);
    EXPECT_EQ(calls.contains("JVRTOpen(0B12,20240105)=0"), c.runs);
    if (c.runs) continue;
    ASSERT_EQ(host->shown.size(), 2u);
    EXPECT_EQ(host->shown[0].prompt, message);
    EXPECT_EQ(host->shown[0].style, msgbox::vbInformation);
    EXPECT_EQ(host->shown[0].title, "：JVLinkバージョンチェック");
    EXPECT_EQ(host->shown[1].title, "Garnoll：JVLinkバージョンチェック");
  }
  // The trace is not cleared between cases, so the 0209 line from the first case is still there
  // after the loop.
  EXPECT_TRUE(trace().contains("JVLink ver. 0209"));
}

TEST_F(EntryPointsTest, TheVersionCheckProbesTheServiceOnce) {
  theApp().DBUpdate();
  ASSERT_GE(calls.size(), 5);
  // The version check's control reads the version, initialises, sends a probe open that returns -1
  // and closes; the fifth entry is the run's own control initialising.
  EXPECT_EQ(calls.mid(0, 5), QStringList({"m_JVLinkVersion(0210)=0", "JVInit(QX517204/QY093716/Murasvek/Ver.2.20)=0",
                                          "JVOpen(RCOV,99999999999999,2)=-1", "JVClose()=0",
                                          "JVInit(QX517204/QY093716/Murasvek/Ver.2.20)=0"}));
  EXPECT_EQ(prompts(), QStringList({"データは最新です。"}));
}

TEST_F(EntryPointsTest, AFailedInitSendsNoProbe) {
  // Control 2 is the version check's; its failed init skips the probe, yet the download still
  // runs.
  setUp[2] = [](update::JVLinkSimulator& sim) { sim.script(Call::Init, {-1}); };
  theApp().DBUpdate();
  EXPECT_TRUE(calls.filter("JVOpen(RCOV").isEmpty());
  EXPECT_TRUE(downloadRan());
}

TEST_F(EntryPointsTest, ARefusedProbeIsShownAndTheRunStillStarts) {
  // The probe's open returns -2: an error box is shown, the control is still closed and the run
  // goes on.
  setUp[2] = [](update::JVLinkSimulator& sim) { sim.script(Call::Open, {-2}); };
  theApp().DBUpdate();
  ASSERT_GE(host->shown.size(), 1u);
  EXPECT_EQ(host->shown[0].prompt, "JVLink - JVOpenエラー");
  EXPECT_EQ(host->shown[0].title, "Garnoll：JVLinkエラー");
  EXPECT_EQ(host->shown[0].style, msgbox::vbExclamation);
  EXPECT_TRUE(calls.contains("JVClose()=0"));
  EXPECT_TRUE(trace().contains("JVLink - JVOpenエラー"));
  EXPECT_TRUE(downloadRan());
}

TEST_F(EntryPointsTest, DBPromptRunsTheQuickDataOfTheKeyAndAnEmptyKeyNothing) {
  theApp().DBPrompt("ukpRA", "20240105");
  // The single RA record of key 0B12 reaches the RA importer.
  EXPECT_EQ(journal.only("add"), QStringList({"RA#1 add RA7"}));
  EXPECT_EQ(prompts(), QStringList({"取得が終了しました｡"}));

  calls.clear();
  // With an empty key no real-time open is made; the trace records the unset key instead.
  theApp().DBPrompt("ukpRA", "");
  EXPECT_TRUE(calls.filter("JVRTOpen").isEmpty());
  EXPECT_TRUE(trace().contains("frmDBPromptキー未設定"));
}

TEST_F(EntryPointsTest, TheSettingsMenuOpensTheControlsDialog) {
  update::openJVLinkSettings();
  EXPECT_TRUE(calls.contains("showSettingsDialog()=0"));
}

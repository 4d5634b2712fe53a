// Maker mode from the running program: the main window's "Command1" opens
// the control form, whose buttons write the graph-PDF link text, build an
// edition of the track information file from the store, publish a race day,
// write the blog text of the race shown, score the stored predictions, write
// the return-rate and graded-race pages and export a month to the sibling
// product.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include "RaceTestSupport.h"
#include "TrackFiles.h"
#include "UiFixtures.h"
#include "maker/DA_Auto.h"
#include "maker/DA_WebOut.h"
#include "maker/MakerFiles.h"
#include "maker/MakerSettings.h"
#include "platform/Cp932.h"
#include "platform/Vb.h"
#include "store/Layout.h"
#include "ui/AF_print.h"
#include "ui/AF_startPrint.h"

using namespace ZA_public;

namespace {

class MakerMode : public uitest::WindowTest {
 protected:
  // Opening the file for writing creates it empty. The temporary QFile closes it at the end of the
  // statement, before any test body runs.
  MakerMode() { QFile(folder.path(QStringLiteral("kanri.id"))).open(QIODevice::WriteOnly); }
  ~MakerMode() override {
    // The form that DA_Auto::loaded() returns is reused across clicks within a test (see the
    // second click below). Deleting it here, and resetting kanriMode and useSiblingDB, keeps maker
    // mode from carrying into the next test.
    delete DA_Auto::loaded();
    kanriMode = false;
    useSiblingDB = false;
  }

  // Reads a page the maker buttons wrote and decodes it from CP932. A file that cannot be opened
  // yields an empty string, so a missing page fails the caller's contains() check instead of
  // aborting the test.
  QString text(const QString& name) const {
    QFile f(folder.path(name));
    return f.open(QIODevice::ReadOnly) ? cp932::decode(f.readAll()) : QString();
  }

  // Ten races of two runners at 中山 on 24 December 2006, each run in 96.0 s
  // against a base time of 95.0 s, and the sibling product's variants.
  void storeRaceDay() {
    // Zero-pads to the two digits the race and horse number columns hold: 3 gives "03", 10 gives
    // "10".
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    db::Connection race, results;
    // RACE and UMA_RACE_B live in separate table files, each with its own connection and
    // transaction.
    race.open(store::tableFilePath(QStringLiteral("RACE")));
    results.open(store::tableFilePath(QStringLiteral("UMA_RACE_B")));
    race.beginTrans();
    results.beginTrans();
    racetest::TableWriter raceRows(race, QStringLiteral("RACE"));
    racetest::TableWriter resultRows(results, QStringLiteral("UMA_RACE_B"));
    // All ten races share the meeting keys (year, day, course 06, Kaiji 05, Nichiji 08) and differ
    // only in RaceNum, 01 to 10.
    for (int n = 1; n <= 10; ++n) {
      raceRows.add({{"Year", "2006"},
                    {"MonthDay", "1224"},
                    {"JyoCD", "06"},
                    {"Kaiji", "05"},
                    {"Nichiji", "08"},
                    {"RaceNum", two(n)},
                    {"DataKubun", "7"},
                    {"GradeCD", " "},
                    {"SyubetuCD", "13"},
                    {"JyokenCD5", "005"},
                    {"KigoCD", "A00"},
                    {"TrackCD", "24"},
                    {"Kyori", "1800"},
                    {"SyussoTosu", "02"},
                    {"NyusenTosu", "02"},
                    {"SibaBabaCD", "1"},
                    {"DirtBabaCD", "2"}});
      // Horse h of every race gets Umaban h, finishing place h and KettoNum "200400000" followed
      // by h, so the same two horses run all ten races.
      for (int h = 1; h <= 2; ++h)
        resultRows.add({{"B_Year", "2006"},
                        {"B_MonthDay", "1224"},
                        {"B_JyoCD", "06"},
                        {"B_RaceNum", two(n)},
                        {"B_Umaban", two(h)},
                        {"B_KettoNum", QStringLiteral("200400000%1").arg(h)},
                        {"NyusenJyuni", two(h)},
                        {"Time", "1360"}});
    }
    // Both transactions commit before the maker working database is created and opened below.
    race.commitTrans();
    results.commitTrans();
    // The working database at MakerFiles::workingPath() must exist before the base-time row goes
    // into its T_avetime table.
    MakerFiles::createWorkingDatabase(MakerFiles::workingPath());
    db::Connection work;
    work.open(MakerFiles::workingPath());
    // The row's course code 06 and distance 1800 match those of the ten stored races.
    work.execute(QStringLiteral("INSERT INTO T_avetime VALUES ('06', '500万下', 1800, 0, 95.0)"));
    anatest::TrackRows local;
    // A single entry, dated three days after the stored race day, goes into the local track file
    // Vostrane_data.dat in the test folder.
    local.sisuu.push_back({QDate(2006, 12, 27), QStringLiteral("大井"), 0, 1, 0.4, 11});
    anatest::writeTrackFile(folder.path(QStringLiteral("Vostrane_data.dat")), local);
  }
};

}  // namespace

TEST_F(MakerMode, Command1OpensTheFormWhoseButtonsWriteTheLinkTextAndBuildTheEdition) {
  writeTrackFile(7);
  AA_main& w = window();
  // ui::routines() is shared state that tests replace piece by piece. Resetting it to the defaults
  // makes each button run its real routine rather than one swapped in elsewhere.
  ui::routines() = ui::defaultRoutines();
  storeRaceDay();
  // The button is visible here because the fixture made kanri.id. In the Menu fixture, which has
  // no such file, the same button stays hidden.
  ASSERT_TRUE(w.commAuto->isVisible());
  // Nothing covers the button: the edition label's place runs under it.
  EXPECT_EQ(w.commAuto->parentWidget()->childAt(w.commAuto->geometry().center()), w.commAuto);
  // The first click creates the form, which loaded() then hands back; Check1 starts checked.
  w.commAuto->click();
  DA_Auto* form = DA_Auto::loaded();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Check1->isChecked());

  // The link text of the race shown.
  uitest::buildRace();
  // buildRace and finishLoad put a race into the window; that shown race is what cmdPdfOut writes
  // its link text for.
  uitest::finishLoad();
  // "derby" is the PDF file stem. The link text itself goes to 01pdf書込み.txt in the test folder,
  // here and in the next test.
  form->txtFileName->setText(QStringLiteral("derby"));
  form->cmdPdfOut->click();
  // host->shown collects every message box. On failure, their prompts are joined with '|' into the
  // assertion message.
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(u'|').toStdString();
  // A successful run hides the form. A failed build, as in AFailingBuildShowsItsStepAndCause,
  // leaves it open.
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("01pdf書込み.txt"))));

  // Shown again, the same form builds the edition of 2006.
  w.commAuto->click();
  // Clicking commAuto again reuses the hidden form instead of creating another.
  EXPECT_EQ(DA_Auto::loaded(), form);
  EXPECT_TRUE(form->isVisible());
  // The edition's name carries the stored race day as yymmdd: Year 2006 with MonthDay 1224 gives
  // 061224.
  form->cmbNenFile->setCurrentText(QStringLiteral("2006"));
  form->cmdCalSisuu->click();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("ファイル作成完了")});
  EXPECT_FALSE(form->isVisible());
  // The progress bar ends at its maximum of 6, so the build ran through to its last step before
  // reporting completion.
  EXPECT_EQ(form->ProgressBar1->maximum(), 6);
  EXPECT_EQ(form->ProgressBar1->value(), 6);
  const QString edition = folder.path(QStringLiteral("情報ファイル/JRA更新ファイル061224版.dat"));
  ASSERT_TRUE(QFileInfo::exists(edition));
  db::Connection c;
  c.open(edition);
  // Course 06's index comes out as 1.0, and T_sisuu holds two rows in all.
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT S_sisuu FROM T_sisuu WHERE S_zyo = '06'")).toDouble(), 1.0);
  EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T_sisuu")).toInt(), 2);
}

// The link text names the files that printing the race's graphs to PDF under
// the same stem writes: 17 horses, two pages.
TEST_F(MakerMode, TheLinkTextNamesTheFilesThatPrintingTheGraphsToPdfWrites) {
  writeTrackFile(7);
  AA_main& w = window();
  ui::routines() = ui::defaultRoutines();
  // Seventeen runners with waku 1 + (h - 1) % 8: horses 1 to 8 get waku 1 to 8, and horses 9 and
  // 17 both get waku 1.
  anatest::RaceBuilder race(17, 2, QStringLiteral("05"), 1600, 1, uitest::kRaceDay);
  for (int h = 1; h <= 17; ++h) race.run(h, 0).date(uitest::kRaceDay).waku(1 + (h - 1) % 8);
  raceName = QStringLiteral("ダービー GI");
  uitest::finishLoad();

  // commAuto is pressed only after the race is loaded, so the link text describes this 17-horse
  // race.
  w.commAuto->click();
  DA_Auto* form = DA_Auto::loaded();
  ASSERT_NE(form, nullptr);
  form->txtFileName->setText(QStringLiteral("derby"));
  form->cmdPdfOut->click();
  QFile file(folder.path(QStringLiteral("01pdf書込み.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = cp932::decode(file.readAll());
  QStringList linked;
  // Captures each single-quoted href that ends in .pdf; any other link in the text is ignored.
  const QRegularExpression href(QStringLiteral("href='([^']*\\.pdf)'"));
  for (const QRegularExpressionMatch& m : href.globalMatch(text)) {
    // Every link must start with MakerSettings::pdfFolder(). Cutting that prefix leaves the bare
    // file name to compare with what printing writes.
    ASSERT_TRUE(m.captured(1).startsWith(MakerSettings::pdfFolder()));
    linked << m.captured(1).mid(MakerSettings::pdfFolder().size());
  }
  // Two links, one for each page of the 17-horse race.
  EXPECT_EQ(linked.size(), 2);

  // With the lister stubbed to report no printers and no current printer set, the print form
  // offers the PDF target. The previous lister is kept and restored right after printing.
  const AF_print::PrinterLister previous = AF_print::setPrinterLister([] { return AF_print::PrinterList{}; });
  AF_print::setCurrentPrinter(QString());
  // The pdf folder must exist before printing, because its listing is compared at the end.
  QDir().mkpath(folder.path(QStringLiteral("pdf")));
  w.selectTab(QStringLiteral("グラフ表示"));
  AF_startPrint* print = AF_startPrint::showForm(&w);
  print->cmbPrinter->setCurrentText(AF_print::pdfTarget());
  // The scripted host answers the save dialog with pdf/derby.pdf, the same stem the link text
  // used.
  host->fileAnswers.push_back(folder.path(QStringLiteral("pdf/derby.pdf")));
  print->cmdPrint->click();
  AF_print::setPrinterLister(previous);
  // entryList sorts by name, so the links must appear in the text in name order as well as name
  // the same files.
  EXPECT_EQ(QDir(folder.path(QStringLiteral("pdf"))).entryList(QDir::Files, QDir::Name), linked);
}

TEST_F(MakerMode, AFailingBuildShowsItsStepAndCause) {
  writeTrackFile(7);
  AA_main& w = window();
  ui::routines() = ui::defaultRoutines();
  w.commAuto->click();
  DA_Auto* form = DA_Auto::loaded();
  // "20x6" is not a year. The build stops in its first step, reports that step in a single
  // message, and the form stays open.
  form->cmbNenFile->setCurrentText(QStringLiteral("20x6"));
  form->cmdCalSisuu->click();
  ASSERT_EQ(host->shown.size(), 1u) << host->prompts().join(u'|').toStdString();
  EXPECT_TRUE(host->shown[0].prompt.startsWith(
      QStringLiteral("馬場情報ファイルの作成を手順1（レースの取込み）で中断しました。")))
      << host->shown[0].prompt.toStdString();
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MakerMode, TheCrawlPublishesTheDayAndTheBlogTextTheRaceShown) {
  writeTrackFile(7);
  AA_main& w = window();
  ui::routines() = ui::defaultRoutines();
  const QDate day(2009, 5, 3);
  {
    // The braces end the Batch before the form reads the store.
    racetest::Batch b;
    racetest::Builder build(b);
    // firstHorse advances by two per race, so race 10 uses horses 1 and 2 and race 11 uses horses
    // 3 and 4. Each horse gets a history as of that day.
    int firstHorse = 1;
    for (const QString& raceNum : {QStringLiteral("10"), QStringLiteral("11")}) {
      const QStringList ketto = build.raceCard(racetest::raceOf(day, 2, raceNum), 2, firstHorse);
      for (int h = 1; h <= 2; ++h) build.history(ketto[h], day, 2);
      firstHorse += 2;
    }
  }
  w.commAuto->click();
  DA_Auto* form = DA_Auto::loaded();
  // The three combos name the day to publish. CommHtml then writes one page per race plus the
  // index, ReadMe, digital page, dated archive and Anal.mdb checked below.
  form->cmbNen->setCurrentText(QStringLiteral("2009"));
  form->cmbTuki->setCurrentText(QStringLiteral("05"));
  form->cmbHi->setCurrentText(QStringLiteral("03"));
  form->CommHtml->click();
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(u'|').toStdString();
  EXPECT_FALSE(form->isVisible());
  for (const QString& name :
       {QStringLiteral("予想出力/東京0503-10R.html"), QStringLiteral("予想出力/東京0503-11R.html"),
        QStringLiteral("予想出力/index.html"), QStringLiteral("予想出力/ReadMe.txt"), QStringLiteral("01デジタル.html"),
        QStringLiteral("予想/JRA2009_05_03（日）.lzh"), QStringLiteral("Anal.mdb")})
    EXPECT_TRUE(QFileInfo::exists(folder.path(name))) << name.toStdString();
  // The window shows the day's last race.
  EXPECT_EQ(w.Combo1[4]->currentText(), QStringLiteral("11"));
  // raceNum follows the window to race 11, the last race stored for the day.
  EXPECT_EQ(raceNum, 11);

  w.commAuto->click();
  EXPECT_TRUE(form->isVisible());
  // CommTanitu writes the blog text of the race now shown into 01goo書込み.txt, again without a
  // message.
  form->CommTanitu->click();
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(u'|').toStdString();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("01goo書込み.txt"))));
}

TEST_F(MakerMode, TheScoringThePagesAndTheExportRunFromTheFormAndTheShownRaceStays) {
  writeTrackFile(7);
  AA_main& w = window();
  ui::routines() = ui::defaultRoutines();
  // A graded race of this year, published with horses 1 and 2 picked first
  // and second, which came first and second.
  const QDate day(QDate::currentDate().year(), 1, 4);
  const QString year = vb::Format(day, u"yyyy");
  {
    racetest::Batch b;
    racetest::Race race = racetest::raceOf(day, 2);
    // Grade code "C" marks the graded race that the graded-race page must list under its short
    // name 中山金杯.
    race.gradeCD = QStringLiteral("C");
    race.ryakusyo10 = QStringLiteral("中山金杯");
    racetest::Builder(b).raceCard(race, 2);
  }
  {
    // The runners' names as the race card gives them.
    db::Connection entries;
    entries.open(store::tableFilePath(QStringLiteral("UMA_RACE_A")));
    // SQLite's || joins text and number, so horse 1 becomes ウマ1 and horse 2 becomes ウマ2.
    entries.execute(QStringLiteral("UPDATE UMA_RACE_A SET Bamei = 'ウマ' || Umaban"));
  }
  {
    db::Connection harai;
    harai.open(store::tableFilePath(QStringLiteral("HARAI")));
    // The payout row for race 11 at course 05 holds place payouts for horses 1 and 2 and a
    // quinella payout stored zero-padded as 000001230.
    racetest::TableWriter(harai, QStringLiteral("HARAI"))
        .add({{"Year", year},
              {"MonthDay", vb::Format(day, u"mmdd")},
              {"JyoCD", "05"},
              {"Kaiji", "01"},
              {"Nichiji", "02"},
              {"RaceNum", "11"},
              {"PayFukusyoUmaban1", "01"},
              {"PayFukusyoUmaban2", "02"},
              {"PayUmarenPay1", "000001230"}});
    // ensureAnal creates the Anal database, if needed, before the prediction row goes in.
    MakerFiles::ensureAnal(MakerFiles::analPath());
    db::Connection anal;
    anal.open(MakerFiles::analPath());
    // The stored prediction picks 1 and 2 for race 11 and starts unscored, with Tekicyu 'No'. The
    // date column takes TrackFile::dateValue(day).
    anal.execute(QStringLiteral("INSERT INTO Anal (\"Date\", Zyo, Rno, \"Zyuni(1)\", \"Zyuni(2)\", Tekicyu) "
                                "VALUES (?, '05', 11, 1, 2, 'No')"),
                 {TrackFile::dateValue(day)});
  }
  uitest::buildRace();
  uitest::finishLoad();
  w.selectTab(QStringLiteral("グラフ表示"));
  // The title and viewMode are saved so the end of the test can show that the form's work left the
  // shown race alone.
  const QString title = w.lblRaceName->text();
  const QString view = viewMode;

  w.commAuto->click();
  DA_Auto* form = DA_Auto::loaded();
  ASSERT_NE(form, nullptr);
  const QString page = folder.path(QStringLiteral("01回収率.html"));
  form->cmbNenTeki->setCurrentText(year);
  form->cmbTukiTeki->setCurrentText(QStringLiteral("01"));
  // cmdCalTeki scores the chosen month and writes the return-rate page in one click, then reports
  // the page's path.
  form->cmdCalTeki->click();
  EXPECT_EQ(host->prompts(), QStringList{page + QStringLiteral(" へ出力しました")});
  {
    db::Connection anal;
    anal.open(MakerFiles::analPath());
    // Scoring marks the row ○ and reads the padded payout as 1230, so the concatenation gives
    // "○1230".
    EXPECT_EQ(anal.scalar(QStringLiteral("SELECT Tekicyu || UmaRen FROM Anal")).toString(), QStringLiteral("○1230"));
  }
  EXPECT_TRUE(text(QStringLiteral("01回収率.html"))
                  .contains(QStringLiteral("<TD>") + year +
                            QStringLiteral("/01単月</TD><TD>129.2%</TD><TD>105.0%</TD><TD>1</TD>")));
  // The host's messages are cleared between buttons, so each check sees only that button's
  // prompts.
  host->shown.clear();
  form->cmdWriteKaisyu->click();
  EXPECT_EQ(host->prompts(), QStringList{page + QStringLiteral(" へ出力しました")});

  host->shown.clear();
  form->cmdZyusyou->click();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("出力完了")});
  EXPECT_TRUE(text(QStringLiteral("重賞成績.html")).contains(QStringLiteral("<TD>中山金杯")));

  host->shown.clear();
  // The sibling database must exist at narDataPath(), written with the track-file password, before
  // the export writes into it.
  synthworld::writeSiblingDatabase(MakerFiles::narDataPath(), ZB_function::trackFilePassword());
  form->cmbNen02->setCurrentText(year);
  form->cmbTuki02->setCurrentText(QStringLiteral("01"));
  form->cmdWriteSisuu->click();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("完了")});
  // Label10 shows the last day of the chosen month: January gives year/01/31.
  EXPECT_EQ(form->Label10->text(), year + QStringLiteral("/01/31"));
  {
    db::Connection nar;
    nar.open(MakerFiles::narDataPath());
    // R_code joins "Ｊ東京", the race day as yymmdd and the race number 11.
    EXPECT_EQ(nar.scalar(QStringLiteral("SELECT R_code FROM T_Rdata")).toString(),
              QStringLiteral("Ｊ東京") + vb::Format(day, u"yymmdd") + QStringLiteral("11"));
    // Both runners of the race are exported to T_Useiseki.
    EXPECT_EQ(nar.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Useiseki")).toInt(), 2);
  }
  // Unlike the link text and publishing, the export leaves the form open.
  EXPECT_TRUE(form->isVisible());

  // The window still shows its race, and the model is that race's.
  EXPECT_EQ(w.lblRaceName->text(), title);
  EXPECT_EQ(viewMode, view);
  // These globals still hold the race buildRace loaded: its name, four horses, horse 4's name and
  // zenSisuu's upper bound of 8. They do not hold the January graded race the form read.
  EXPECT_EQ(raceName, QStringLiteral("ダービー GI"));
  EXPECT_EQ(umaCount, 4);
  EXPECT_EQ(umaBamei(4), QStringLiteral("ミドリノホシ"));
  EXPECT_EQ(zenSisuu.ubound(2), 8);
  // Another view draws the race without a fault.
  w.selectTab(QStringLiteral("馬柱（印刷イメージ）"));
  // Changing the view adds no message; the only prompt is still the export's 完了.
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("完了")});
}

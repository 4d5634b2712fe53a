// The maker's control form: what it shows when it loads and keeps while it
// is hidden, the sharing box and the graph-PDF link text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "maker/DA_Auto.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

namespace {

const QString kSite = QStringLiteral("https://maker.example.jp");

// The fixture turns on kanri mode and DB sharing, and writes the maker settings the link text
// reads. It then selects 東京, 2006, 03, 02 in the main window and resets the race data. The
// destructor deletes any loaded form and undoes all of it.
class ControlForm : public ::testing::Test {
 protected:
  ControlForm() {
    ZA_public::kanriMode = true;
    ZA_public::useSiblingDB = true;
    folder.write(QStringLiteral("Veltrano.ini"),
                 "[Maker]\r\nSiteAddress=https://maker.example.jp\r\nPdfFolder=https://maker.example.jp/pdf/\r\n"
                 "ShopPage=https://shop.example.jp/Ostrevan/index.php?module=Dlshop\r\nShopName=Ostrevan\r\n"
                 "BannerPicture=https://maker.example.jp/banner.gif\r\n");
    select({QStringLiteral("東京"), QStringLiteral("2006"), QStringLiteral("03"), QStringLiteral("02")});
    ZA_public::iniRaceData();
  }
  ~ControlForm() override {
    // delete on a null pointer does nothing, so this is harmless when no form is loaded.
    delete DA_Auto::loaded();
    ZA_public::kanriMode = false;
    ZA_public::useSiblingDB = false;
    ZA_public::iniRaceData();
  }

  static void select(const QStringList& texts) {
    // Combo i of the main window gets texts[i]: racecourse, year, meeting and day.
    for (int i = 0; i < texts.size(); ++i) mainWindow().setComboText(i, texts[i]);
  }
  // A race of `horses` runners at 東京 loaded in the main window.
  static void loadRace(int horses, const QString& name = QStringLiteral("ジャパンC GI")) {
    ZA_public::raceJyo = QStringLiteral("05");
    ZA_public::raceName = name;
    ZA_public::raceNum = 11;
    ZA_public::raceCourse = QStringLiteral("芝2400m");
    ZA_public::umaCount = horses;
  }
  static QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
  QByteArray linkFile() const { return folder.read(QStringLiteral("01pdf書込み.txt")); }

  TempAppFolder folder;
  // The scripted host records each message box, which prompts() and shown expose to the tests.
  msgbox::ScopedScriptedHost host;
};

// "01" … "n"
QStringList numbered(int n) {
  QStringList out;
  // vb::Format with "00" pads to two digits, so 1 becomes "01".
  for (int i = 1; i <= n; ++i) out << vb::Format(i, u"00");
  return out;
}

}  // namespace

TEST_F(ControlForm, LoadsTheMeetingOfTheSelectionTodaysDateAndTheSharingFlag) {
  DA_Auto* form = DA_Auto::showForm(nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Auto"));
  EXPECT_TRUE(form->isVisible());
  // The meeting text is built from the main window's selection at load time.
  EXPECT_EQ(form->TexHtml->text(), QStringLiteral("東京03回02日目"));
  const QDate today = QDate::currentDate();
  const QString year = QString::number(today.year());
  const QString month = vb::Format(today.month(), u"00");
  const QString day = vb::Format(today.day(), u"00");
  const QStringList crawlYears = {"2007", "2008", "2009"};
  const QStringList fileYears = {"2004", "2005", "2006", "2007", "2008", "2009"};
  struct Case {
    QComboBox* combo;
    QStringList items;
    QString text;
  };
  const Case cases[] = {
      {form->cmbNen, crawlYears, year},    {form->cmbTuki, numbered(12), month},
      {form->cmbHi, numbered(31), day},    {form->cmbNenFile, fileYears, year},
      {form->cmbNenTeki, fileYears, year}, {form->cmbTukiTeki, numbered(12), month},
      {form->cmbNen02, crawlYears, year},  {form->cmbTuki02, numbered(12), month},
      {form->cmbHi02, numbered(31), day},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(items(c.combo), c.items) << c.combo->objectName().toStdString();
    EXPECT_EQ(c.combo->currentText(), c.text) << c.combo->objectName().toStdString();
  }
  // The box follows ZA_public::useSiblingDB, which the fixture sets.
  EXPECT_TRUE(form->Check1->isChecked());
  EXPECT_EQ(form->lbl01->text(), QStringLiteral("DBの兼用"));
  EXPECT_EQ(form->txtFileName->text(), QStringLiteral("pdfFileName"));
  EXPECT_EQ(form->Label10->text(), QStringLiteral("Label10"));
  // Every tool is there.
  for (QPushButton* b : {form->CommHtml, form->CommTanitu, form->cmdPdfOut, form->cmdCalSisuu, form->cmdCalTeki,
                         form->cmdWriteKaisyu, form->cmdZyusyou, form->cmdTest, form->cmdWriteSisuu})
    EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
}

// While the form is only hidden, showForm returns the same form without reloading it. The form is
// gone only once deferred deletes are processed, and only then does showForm load the new
// selection.
TEST_F(ControlForm, ShownAgainAfterAToolHidItItKeepsItsFirstLoadAndClosedItLoadsAfresh) {
  DA_Auto* form = DA_Auto::showForm(nullptr);
  form->cmbNenFile->setCurrentText(QStringLiteral("2005"));
  form->hide();
  select({QStringLiteral("京都"), QStringLiteral("2006"), QStringLiteral("04"), QStringLiteral("08")});
  EXPECT_EQ(DA_Auto::showForm(nullptr), form);
  EXPECT_EQ(form->TexHtml->text(), QStringLiteral("東京03回02日目"));
  EXPECT_EQ(form->cmbNenFile->currentText(), QStringLiteral("2005"));
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(DA_Auto::loaded(), nullptr);
  EXPECT_EQ(DA_Auto::showForm(nullptr)->TexHtml->text(), QStringLiteral("京都04回08日目"));
}

// Each click sets the flag at once. The third click leaves it off, and a reopened form reads it
// back as unchecked.
TEST_F(ControlForm, TheSharingBoxSetsTheFlagAtOnceAndShowsItAfterAReopening) {
  DA_Auto* form = DA_Auto::showForm(nullptr);
  form->Check1->click();
  EXPECT_FALSE(ZA_public::useSiblingDB);
  form->Check1->click();
  EXPECT_TRUE(ZA_public::useSiblingDB);
  form->Check1->click();
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(DA_Auto::showForm(nullptr)->Check1->isChecked());
}

// An empty file name, or a racecourse that is not a central one, only brings up a prompt. No file
// is written and the form stays shown.
TEST_F(ControlForm, AnEmptyFileNameOrNoCentralRaceWritesNothingAndKeepsTheForm) {
  DA_Auto* form = DA_Auto::showForm(nullptr);
  loadRace(16);
  form->txtFileName->clear();
  form->cmdPdfOut->click();
  form->txtFileName->setText(QStringLiteral("jc"));
  ZA_public::raceJyo = QStringLiteral("大井");
  form->cmdPdfOut->click();
  EXPECT_EQ(host->prompts(), (QStringList{QStringLiteral("ファイル名を入力！"),
                                          QStringLiteral("中央競馬のレースを読み込んでから出力してください")}));
  EXPECT_TRUE(linkFile().isEmpty());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(ControlForm, TheLinkTextLinksOnePdfPerSixteenGraphsInOneCp932LineThenHidesTheForm) {
  struct Case {
    int horses;
    int pages;
  };
  // Pages are horses divided by 16, rounded up: 16 gives 1, 17 gives 2 and 33 gives 3.
  for (const Case c : {Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{32, 2}, Case{33, 3}}) {
    loadRace(c.horses);
    QStringList links;
    for (int p = 1; p <= c.pages; ++p)
      links << QStringLiteral(
                   "<A href='https://maker.example.jp/pdf/jc%1.pdf' target='_blank'>■グラフpdf(%1ページ)</A><BR>")
                   .arg(p);
    // pdfLinkText is static, so it is checked here without a form.
    EXPECT_EQ(DA_Auto::pdfLinkText(QStringLiteral("jc")).count(QStringLiteral(".pdf'")), c.pages) << c.horses;
    EXPECT_TRUE(
        DA_Auto::pdfLinkText(QStringLiteral("jc"))
            .contains(QStringLiteral("ください<BR><BR>") + links.join(QString()) + QStringLiteral("<BR><BR>中央競馬")))
        << c.horses;
  }
  DA_Auto* form = DA_Auto::showForm(nullptr);
  form->txtFileName->setText(QStringLiteral("jc"));
  loadRace(17);
  // A successful write raises no message box and hides the form.
  form->cmdPdfOut->click();
  EXPECT_TRUE(host->shown.empty()) << host->prompts().join(u'|').toStdString();
  EXPECT_FALSE(form->isVisible());
  const QString expected =
      QStringLiteral("東京－ジャパンC GI-スピード指数グラフ公開　<BR><BR>") +
      QStringLiteral(
          "<A href='https://maker.example.jp'>シェアウェア「Kirabane」</A>が出力するスピード指数グラフの公開です"
          "<BR><BR>↓のpdfファイルをクリックして開いてください<BR><BR>") +
      QStringLiteral(
          "<A href='https://maker.example.jp/pdf/jc1.pdf' target='_blank'>■グラフpdf(1ページ)</A><BR>"
          "<A href='https://maker.example.jp/pdf/jc2.pdf' target='_blank'>■グラフpdf(2ページ)</A><BR>") +
      QStringLiteral(
          "<BR><BR>中央競馬全場・全レースの予想は「Taskoren」をお求め下さい<BR>"
          "<A href='https://shop.example.jp/Ostrevan/index.php?module=Dlshop'>こちら「Ostrevan」での販売となります"
          "</A><BR><BR>") +
      QStringLiteral(
          "<P><A href='https://maker.example.jp'><IMG src='https://maker.example.jp/banner.gif' "
          "border='0'>https://maker.example.jp</A><BR></P>") +
      QStringLiteral("東京11R 芝2400m ジャパンC GI<BR><BR></TBODY></TABLE></DIV></BODY>");
  const QByteArray bytes = linkFile();
  // The whole text is a single CP932 line ending in CRLF, and the file holds nothing else.
  EXPECT_EQ(bytes, cp932::encode(expected) + "\r\n");
  EXPECT_EQ(bytes.count('\n'), 1);
  // This pins the bytes right after the racecourse name, so the separator must be encoded as CP932
  // rather than as UTF-8.
  EXPECT_TRUE(bytes.startsWith(cp932::encode(QStringLiteral("東京")) + "\x81\x7C"));
}

// The race name, the settings and the file name are HTML-escaped: & becomes &amp;, < and > become
// &lt; and &gt;, ' becomes &#39; and " becomes &quot;. The settings written here replace the
// fixture's.
TEST_F(ControlForm, RaceTextsAndSettingsGoIntoTheLinkTextEscaped) {
  loadRace(3, QStringLiteral("A&B <C> 'D'"));
  folder.write(QStringLiteral("Veltrano.ini"), "[Maker]\r\nSiteAddress=https://x.example.jp/?a=1&b='2'\r\n");
  const QString text = DA_Auto::pdfLinkText(QStringLiteral("x\"y"));
  EXPECT_TRUE(text.contains(QStringLiteral("東京－A&amp;B &lt;C&gt; &#39;D&#39;-スピード")));
  EXPECT_TRUE(text.contains(QStringLiteral("<A href='https://x.example.jp/?a=1&amp;b=&#39;2&#39;'>")));
  EXPECT_TRUE(text.contains(QStringLiteral("x&quot;y1.pdf'")));
  EXPECT_FALSE(text.contains(QStringLiteral("<C>")));
}

// The race page and the blog text of a race put into the model by hand,
// compared with reference files; the horse row's placeholders case by case;
// the web fields taken from the prediction.
#include <QFileInfo>

#include "WebFixtures.h"
#include "maker/DA_Auto.h"
#include "maker/DA_WebOut.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "race/AA_mainLink.h"

using namespace ZA_public;
using namespace webtest;

namespace {

class WebPages : public ::testing::Test {
 protected:
  WebPages() {
    folder.write(QStringLiteral("Veltrano.ini"), kSettings);
    QDir().mkpath(DA_WebOut::outputFolder());
    mainWindow().setComboText(5, QStringLiteral("出馬表"));
  }
  ~WebPages() override {
    iniRaceData();
    mainWindow().setComboText(5, QStringLiteral("出馬表"));
  }

  // The fixture race in a field of `horses` slots (at least 4): horse 1 with
  // ten runs of every kind, horse 2 without a name, horse 3 named like a
  // placeholder and without runs, horse 4 with two runs; the rest empty.
  static void fixtureRace(int horses) {
    setRace(horses, 10);
    HorseRow one;
    one.name = QStringLiteral("ウマ<&>ワン");
    one.sire = QStringLiteral("アグネスデジタル");
    one.yosou = 88.6f;
    one.kiso = 80.4f;
    one.mark = QStringLiteral("◎");
    setHorse(1, one);
    HorseRow two;
    two.sire = QStringLiteral("ナナシ");
    two.yosou = 70;
    setHorse(2, two);
    HorseRow three;
    three.name = QStringLiteral("sisuu1");
    three.futan = 55.5f;
    three.kisyu = QStringLiteral("柴田善臣");
    setHorse(3, three);
    HorseRow four;
    four.name = QStringLiteral("ヨンバン");
    four.sexAge = QStringLiteral("牝4");
    four.kisyu = QStringLiteral("Ｍデムーロ");
    four.yosou = 75.2f;
    four.kiso = 74.5f;
    four.mark = QStringLiteral("○");
    setHorse(4, four);

    QDate day(2009, 4, 5);
    for (int n = 1; n <= 10; ++n, day = day.addDays(-14)) {
      RunRow r;
      r.date = day;
      r.raceNum = n;
      r.jyuni = n;
      r.tosu = 16;
      r.sisuu = 90.0f + n + 0.5f;
      r.agari = 40.4f;
      if (n == 2) {  // a local course after a merge, on dirt
        r.jyo = QStringLiteral("大井");
        r.sibaDirt = 0;
        r.kyori = 1200;
      }
      if (n == 3) {  // a jump race
        r.jyo = QStringLiteral("08");
        r.sibaDirt = 2;
        r.kyori = 3170;
      }
      if (n == 4) {  // no index
        r.sisuu = 0;
        r.agari = 0;
      }
      setRun(1, n, r);
    }
    RunRow a;
    a.date = QDate(2009, 4, 12);
    a.jyo = QStringLiteral("09");
    a.kyori = 1400;
    a.sisuu = 79.4f;
    a.agari = 45;
    setRun(4, 1, a);
    RunRow b = a;
    b.date = QDate(2009, 3, 1);
    b.jyo = QStringLiteral("07");
    b.jyuni = 12;
    b.sisuu = 70;
    setRun(4, 2, b);
  }

  QByteArray page(int raceNumber = 11) const {
    return readFile(DA_WebOut::outputFolder() + QStringLiteral("東京0503-%1R.html").arg(raceNumber, 2, 10, QChar('0')));
  }
  QByteArray blog() const { return folder.read(QStringLiteral("01goo書込み.txt")); }

  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
};

}  // namespace

TEST_F(WebPages, TheRacePageMatchesItsReferenceAndNamesItselfAfterCourseDayAndRace) {
  fixtureRace(4);
  DA_WebOut::writeRaceHtml();
  ASSERT_TRUE(QFileInfo::exists(DA_WebOut::outputFolder() + QStringLiteral("東京0503-11R.html")));
  expectGolden(QStringLiteral("race_page.html"), page());

  // What the reference must hold, in words.
  const QString text = cp932::decode(page());
  EXPECT_TRUE(
      text.startsWith(QStringLiteral("<HEAD><META http-equiv='Content-Type' content='text/html; "
                                     "charset=Shift_JIS'><BODY><P><A href='東京0503-12R.html'>次のレースへ")));
  EXPECT_TRUE(text.contains(QStringLiteral("<B>東京11R 芝1600m ＮＨＫマイルＣ</B>")));
  EXPECT_EQ(text.count(QStringLiteral("<TR>")), 3) << "no row for the horse without a name";
  EXPECT_EQ(text.count(QStringLiteral("<TD")), 3 * 14);
  EXPECT_TRUE(text.contains(QStringLiteral("ウマ&lt;&amp;&gt;ワン")));
  EXPECT_TRUE(text.contains(QStringLiteral(">sisuu1</FONT>")));
  EXPECT_TRUE(text.endsWith(QStringLiteral(
      "</TBODY></TABLE></DIV><P><A href='https://maker.example.jp/yosou'>https://maker.example.jp/yosou</A></P></BODY>"
      "\r\n")));

  // The page of race 9 links to race 10's, the last race of a day to a race
  // the day does not have.
  raceNum = 9;
  EXPECT_EQ(DA_WebOut::raceHtmlName(raceNum + 1), QStringLiteral("東京0503-10R.html"));
  DA_WebOut::writeRaceHtml();
  EXPECT_TRUE(cp932::decode(page(9)).contains(QStringLiteral("<A href='東京0503-10R.html'>次のレースへ</A>")));
}

TEST_F(WebPages, TheOlderRacePageHasNoNextRaceLinkAndClosesWithTheSite) {
  fixtureRace(4);
  DA_Auto::writeRaceHtml();
  expectGolden(QStringLiteral("race_page_older.html"), page());
}

TEST_F(WebPages, TheBlogTextTakesItsRowByTheFieldSize) {
  struct Case {
    int horses;
    const char* kind;
    const char* golden;
  };
  // 19 horses with the special registrations shown: the title says so.
  for (const Case c :
       {Case{18, "出馬表", "goo_18.txt"}, Case{19, "特別登録", "goo_19.txt"}, Case{31, "出馬表", "goo_31.txt"}}) {
    fixtureRace(c.horses);
    mainWindow().setComboText(5, QString::fromUtf8(c.kind));
    DA_WebOut::writeGooText();
    expectGolden(QString::fromLatin1(c.golden), blog());
    EXPECT_EQ(cp932::decode(blog()).count(QStringLiteral("<TR>")), 3) << c.horses;
  }
  EXPECT_TRUE(cp932::decode(blog()).startsWith(QStringLiteral("東京－ＮＨＫマイルＣ-Hennaburi公開　<BR><BR>")));
  mainWindow().setComboText(5, QStringLiteral("特別登録"));
  DA_WebOut::writeGooText();
  EXPECT_TRUE(
      cp932::decode(blog()).startsWith(QStringLiteral("東京－ＮＨＫマイルＣ【特別登録】-Hennaburi公開　<BR><BR>")));
}

TEST_F(WebPages, TheOlderBlogTextKeepsTheFullRowAndLinksTheRankingPage) {
  fixtureRace(19);
  mainWindow().setComboText(5, QStringLiteral("特別登録"));
  DA_Auto::writeGooText();
  expectGolden(QStringLiteral("goo_older.txt"), blog());
}

TEST_F(WebPages, EachPlaceholderOfARowTakesItsValueOnce) {
  fixtureRace(4);
  DA_WebOut::setWebYosou();
  struct Case {
    const char* row;
    int horse;
    const char* expected;
  };
  const Case cases[] = {
      {"umaban|name|chichi|seibetu", 4, "4|ヨンバン|チチウマ|牝4"},
      // The jockey's first three characters; the weight in its shortest form.
      {"kisyu(hutan)", 1, "武豊　(57)"},
      {"kisyu(hutan)", 3, "柴田善(55.5)"},
      {"kisyu(hutan)", 4, "Ｍデム(57)"},
      // The prediction to whole numbers; 0 prints nothing.
      {"sirusi yosou kihon", 1, "◎ 89 80"},
      {"[sirusi][yosou][kihon]", 3, "[][][]"},
      // A run: course, surface and distance, day, race, indices, place.
      {"zyo1kyori1 date1 rno1R sisuu1 3f1 cyaku1/tousuu1", 1, "東京芝1600 09/04/05 1R 92 40 1/16"},
      {"zyo2kyori2", 1, "大井D1200"},
      {"zyo3kyori3", 1, "京都芝3170"},
      {"sisuu4 3f4", 1, " "},
      {"zyo1kyori1 sisuu1 3f1 cyaku1/tousuu1", 4, "阪神芝1400 79 45 1/18"},
      // A run that does not exist keeps only the markup around it.
      {"<TD>zyo1kyori1<BR>date1 rno1R<BR><B>sisuu1</B> 3f1 cyaku1/tousuu1</TD>", 3, "<TD><BR> <BR><B></B>  </TD>"},
      {"[zyo3kyori3|date3 rno3R|cyaku3/tousuu3]", 4, "[| |]"},
      // Names that look like placeholders, and markup, stay what they are.
      {"name:sisuu1", 3, "sisuu1:"},
      {"name", 1, "ウマ&lt;&amp;&gt;ワン"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DA_WebOut::fillUmaRow(QString::fromUtf8(c.row), c.horse, 9), QString::fromUtf8(c.expected))
        << c.row << " of horse " << c.horse;

  // Runs up to the limit only, and only those the model has room for.
  EXPECT_EQ(DA_WebOut::fillUmaRow(QStringLiteral("date9|date2"), 1, 9), QStringLiteral("08/12/14|09/03/22"));
  EXPECT_EQ(DA_WebOut::fillUmaRow(QStringLiteral("date9|date2"), 1, 2), QStringLiteral("date9|09/03/22"));
  maxRunCount = 1;
  EXPECT_EQ(DA_WebOut::fillUmaRow(QStringLiteral("date1|date2"), 1, 2), QStringLiteral("09/04/05|"));
}

TEST_F(WebPages, TheWebFieldsComeFromThePrediction) {
  setRace(3, 1);
  const float yosou[] = {0, 81.5f, 0, 77};
  const float kiso[] = {0, 70, 60, 65};
  const char16_t* marks[] = {u"", u"◎", u"", u"○"};
  for (int h = 1; h <= 3; ++h) {
    yosouSisuu(h) = yosou[h];
    kisoSisuu(h) = kiso[h];
    umaSirusi(h) = QString::fromUtf16(marks[h]);
  }
  yosouRank(1, 0) = 1;
  yosouRank(2, 0) = 3;
  for (int p = 1; p <= 5; ++p) webZyuni(p) = 9;  // left by an earlier race
  DA_WebOut::setWebYosou();
  for (int h = 1; h <= 3; ++h) {
    EXPECT_EQ(webYosou(h), yosou[h]) << h;
    EXPECT_EQ(webSirusi(h), QString::fromUtf16(marks[h])) << h;
    EXPECT_EQ(kihonSisuu(h, 0), kiso[h]) << h;
    EXPECT_EQ(kihonSisuu(h, 1), 0.0f) << h;
    EXPECT_TRUE(umaSyubetu1(h).isEmpty());
  }
  const float zyuni[] = {0, 1, 3, 0, 0, 0};
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(webZyuni(p), zyuni[p]) << p;
}

TEST_F(WebPages, RaceTextsAndSettingsAreEscapedAndNoRaceMeansNoPage) {
  fixtureRace(4);
  raceName = QStringLiteral("A&B <C>");
  folder.write(QStringLiteral("Veltrano.ini"), "[Maker]\r\nPredictionPage=https://x.example.jp/?a=1&b='2'\r\n");
  DA_WebOut::writeRaceHtml();
  const QString text = cp932::decode(page());
  EXPECT_TRUE(text.contains(QStringLiteral("芝1600m A&amp;B &lt;C&gt;</B>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<A href='https://x.example.jp/?a=1&amp;b=&#39;2&#39;'>")));

  raceJyo = QStringLiteral("大井");
  EXPECT_THROW(DA_WebOut::writeRaceHtml(), VbError);
  EXPECT_THROW(DA_WebOut::writeGooText(), VbError);
  EXPECT_TRUE(blog().isEmpty());
}

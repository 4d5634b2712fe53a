// The day crawl over a stored race day through the real loader and analysis:
// the race pages, the read-me, the index, the sire page, the stored
// prediction rows and the day's archive.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <map>

#include "WebDay.h"
#include "WebFixtures.h"
#include "maker/DA_WebOut.h"
#include "maker/MakerFiles.h"
#include "support/FullDisk.h"
#include "support/LhaArchive.h"

using namespace ZA_public;
using namespace webtest;

namespace {

// The archive the crawl of 2009/05/03 writes; the tests also block this path with a folder and
// check that it survives a crawl of another day.
const QString kArchive = QStringLiteral("JRA2009_05_03（日）.lzh");

// Each test runs with kanriMode set and the settings file written, and the destructor clears the
// flag so later tests in the process do not inherit it.
class WebCrawl : public racetest::RaceTest {
 protected:
  WebCrawl() {
    kanriMode = true;
    writeSettings(kSettings);
    // The 東京 base times of the crawl day turn the stored horses' earlier runs into indices;
    // without them no runner could be ranked or predicted.
    world.setTrack(racetest::tokyoBaseTimes(kCrawlDay));
  }
  ~WebCrawl() override { kanriMode = false; }

  // The ASSERT_TRUE only returns from this helper, so a settings file that cannot be opened does
  // not stop the calling test.
  static void writeSettings(const QByteArray& ini) {
    QFile f(ZB_function::appPath + QStringLiteral("Veltrano.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
  }

  // 京都 01 (a debutant among its runners), 京都 11, 東京 10, 東京 11 (six
  // runners ranked by their times, two by the sire), 東京 12 without
  // runners, and rows of a local and an overseas course.
  void storeDay() {
    racetest::Batch b;
    DayBuilder day(b);
    // DayRunner is filled by position (name, time, runs, sire, jockey): the first runner has two
    // runs at 2010 by kSire, and シンマ with runs 0 has no earlier run, so 京都 01 holds a debutant,
    // which makes its sire row 対象外 and its Anal row end in "out".
    day.race(QStringLiteral("08"), QStringLiteral("03"), QStringLiteral("01"),
             {{QStringLiteral("キョウトデジ"), QStringLiteral("2010"), 2, kSire, QStringLiteral("岩田康誠")},
              {QStringLiteral("キョウトニ")},
              {QStringLiteral("シンマ"), QStringLiteral("2010"), 0}});
    day.race(QStringLiteral("08"), QStringLiteral("03"), QStringLiteral("11"),
             {{QStringLiteral("ミヤコイチ")}, {QStringLiteral("ミヤコニ")}, {QStringLiteral("ミヤコサン")}});
    day.race(QStringLiteral("05"), QStringLiteral("02"), QStringLiteral("10"),
             {{QStringLiteral("フチュウイチ")}, {QStringLiteral("フチュウニ")}});
    std::vector<DayRunner> eleven;
    // Times go up by three per horse: h 1 gives "2003", h 2 "2006", up to h 5 "2015", so トウキョウ1
    // ranks fastest and takes the first pick.
    for (int h = 1; h <= 6; ++h) {
      DayRunner r;
      r.name = QStringLiteral("トウキョウ%1").arg(h);
      r.time = QStringLiteral("20%1").arg(h * 3, 2, 10, QChar('0'));
      // Horses 1 and 6 are the two 東京 11 rows of the sire page; the jockey "<新人>" checks that the
      // page escapes it as &lt;新人&gt;.
      if (h == 1 || h == 6) {
        r.sire = kSire;
        r.kisyu = h == 1 ? QStringLiteral("横山典弘") : QStringLiteral("<新人>");
      }
      eleven.push_back(r);
    }
    // Horse 6 would get "2018" from the loop; "2100" makes it the slowest of six, the one left
    // without a mark.
    eleven.back().time = QStringLiteral("2100");
    day.race(QStringLiteral("05"), QStringLiteral("02"), QStringLiteral("11"), eleven);
    // 東京 12 has a race row with three registered runners but no entries, so its load fails and the
    // crawl names it; the 30 and A4 rows are never loaded.
    day.raceRowOnly(QStringLiteral("05"), QStringLiteral("12"));
    day.raceRowOnly(QStringLiteral("30"), QStringLiteral("01"));
    day.raceRowOnly(QStringLiteral("A4"), QStringLiteral("01"));
  }

  // The name is appended with no separator, so the output folder path carries its own trailing
  // one.
  static QString out(const QString& name) { return DA_WebOut::outputFolder() + name; }
  // A file an earlier crawl left in the output folder.
  static void putStaleFile() {
    // The empty old.html shows whether a crawl clears the folder: the full crawl expects it gone,
    // a rejected date expects it kept.
    QDir().mkpath(DA_WebOut::outputFolder());
    QFile stale(out(QStringLiteral("old.html")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  // Files only, sorted by case-sensitive name, so "ReadMe.txt" comes before "index.html" and the
  // lists compare in a fixed order.
  static QStringList outputFiles() { return QDir(DA_WebOut::outputFolder()).entryList(QDir::Files, QDir::Name); }

  // The rows of Anal: day, course, race, the five picks and the state.
  static QStringList analRows() {
    // The pick columns are quoted because their names hold parentheses; rows come ordered by date,
    // course and race, so 東京 (05) precedes 京都 (08), and split on "|" the picks sit at cells 3 to
    // 7.
    return rowTexts(MakerFiles::analPath(),
                    QStringLiteral("SELECT date, zyo, rno, \"zyuni(1)\", \"zyuni(2)\", \"zyuni(3)\", \"zyuni(4)\", "
                                   "\"zyuni(5)\", tekicyu FROM anal ORDER BY date, zyo, rno"));
  }

  // The mark shown for horse `umaban` on a race page.
  static QString markOnPage(const QString& page, int umaban) {
    // Finds the horse's row, then the first mark cell after it, and returns the text up to the
    // next tag; an unmarked horse gives an empty string.
    const QString text = cp932::decode(readFile(out(page)));
    const qsizetype row = text.indexOf(QStringLiteral("<TR><TD>%1</TD>").arg(umaban));
    const QString cell = QStringLiteral("color='#0000a0'>");
    const qsizetype from = text.indexOf(cell, row) + cell.size();
    return text.mid(from, text.indexOf(u'<', from) - from);
  }

  // The loader's message for a race it cannot read, the first message the full crawl is expected
  // to show.
  QString missing = AA_readData::missingDataMessage();
};

// The document headless Chromium makes of a local page, as HTML text. The
// browser's own language is left as it is: the pages must say their
// encoding themselves.
QString browserDom(const QString& chromium, const QString& page) {
  // Each call uses a fresh browser profile that is removed when the temporary folder goes out of
  // scope; --dump-dom prints the document after loading.
  QTemporaryDir profile;
  QProcess browser;
  browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                           QStringLiteral("--disable-gpu"), QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                           QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                           QStringLiteral("--dump-dom"), QUrl::fromLocalFile(page).toString()});
  // After two minutes the browser is killed and waited for, so the QProcess is not destroyed while
  // it runs, and the test fails with an empty document.
  if (!browser.waitForFinished(120000)) {
    browser.kill();
    browser.waitForFinished();
    ADD_FAILURE() << "chromium did not finish on " << page.toStdString();
    return QString();
  }
  // A non-zero exit fails the test with the browser's error output, but the document is still
  // returned so the content checks report too.
  EXPECT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().toStdString();
  return QString::fromUtf8(browser.readAllStandardOutput());
}

}  // namespace

TEST_F(WebCrawl, PublishesEveryCentralRaceOfTheDayInCourseAndRaceOrder) {
  storeDay();
  putStaleFile();
  window.setComboText(5, QStringLiteral("出馬表"));

  // Year, month and day are passed as strings; 2009/05/03 is the day storeDay fills.
  ASSERT_TRUE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("03")));

  // The race 東京 12 could not be loaded: the loader said so, and the crawl
  // names it at the end. The local and overseas rows were never tried.
  EXPECT_EQ(messages(),
            (QStringList{missing, QStringLiteral("読み込めなかった次のレースは出力していません：東京12R")}));
  // old.html is gone and 東京 12 has no page, while every race that loaded has one.
  EXPECT_EQ(outputFiles(), (QStringList{QStringLiteral("ReadMe.txt"), QStringLiteral("index.html"),
                                        QStringLiteral("京都0503-01R.html"), QStringLiteral("京都0503-11R.html"),
                                        QStringLiteral("東京0503-10R.html"), QStringLiteral("東京0503-11R.html")}));

  // The read-me lists each meeting of the day as round, course and day, in course order, each
  // followed by a comma, in CP932 with CR LF.
  EXPECT_EQ(readFile(out(QStringLiteral("ReadMe.txt"))),
            cp932::encode(QStringLiteral("Taskoren販売－2009/05/03（日）\r\n\r\n03回京都04日,02回東京04日,\r\n")));
  // The index puts an extra <BR> between courses and ends with the prediction page from the
  // settings.
  EXPECT_EQ(
      readFile(out(QStringLiteral("index.html"))),
      cp932::encode(QStringLiteral("<META http-equiv='Content-Type' content='text/html; charset=Shift_JIS'><BR><A "
                                   "href='京都0503-01R.html' target='_blank'>京都01R</A><BR>"
                                   "<A href='京都0503-11R.html' target='_blank'>京都11R</A><BR>"
                                   "<BR><A href='東京0503-10R.html' target='_blank'>東京10R</A><BR>"
                                   "<A href='東京0503-11R.html' target='_blank'>東京11R</A><BR>"
                                   "<BR><A href='https://maker.example.jp/yosou' target='_blank'>"
                                   "https://maker.example.jp/yosou</A>\r\n")));

  // The sire's runners: 京都 01 is out (a debutant has no predicted index),
  // at 東京 11 the fastest horse is marked first and the slowest not at all.
  EXPECT_EQ(
      readFile(ZB_function::appPath + QStringLiteral("01デジタル.html")),
      cp932::encode(QStringLiteral(
          "<META http-equiv='Content-Type' content='text/html; charset=Shift_JIS'><H3>本日（05/03） "
          "アグネスデジタル産駒 出走予定・予想</H3><BLOCKQUOTE>予想印は<BR>"
          "<A href='https://maker.example.jp'>　Taskoren出走表販売<BR>　シェアウェア「Kirabane」　</A>　での予想です"
          "</BLOCKQUOTE><TABLE border='1'><TBODY>"
          "<TR><TD>京都</TD><TD>01R</TD><TD>キョウトデジ</TD><TD>岩田康誠</TD><TD>対象外</TD></TR>"
          "<TR><TD>東京</TD><TD>11R</TD><TD>トウキョウ1</TD><TD>横山典弘</TD><TD>◎</TD></TR>"
          "<TR><TD>東京</TD><TD>11R</TD><TD>トウキョウ6</TD><TD>&lt;新人&gt;</TD><TD>-</TD></TR>"
          "</TBODY></TABLE><P><A href='https://maker.example.jp'><IMG src='https://maker.example.jp/banner.gif' "
          "border='0'>https://maker.example.jp</A><BR></P>\r\n")));

  // One row per published race; the picks are the horses the pages mark.
  const QStringList rows = analRows();
  // Four rows for four published pages: 東京 10 has two runners so picks 3 to 5 are 0, 東京 11 picks
  // horse 1 first, and 京都 01 is marked "out".
  ASSERT_EQ(rows.size(), 4) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("2009-05-03|05|10|"))) << rows[0].toStdString();
  EXPECT_TRUE(rows[0].endsWith(QStringLiteral("|0|0|0|No"))) << "two runners, three places free";
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2009-05-03|05|11|1|"))) << rows[1].toStdString();
  EXPECT_TRUE(rows[1].endsWith(QStringLiteral("|No")));
  EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2009-05-03|08|1|"))) << rows[2].toStdString();
  EXPECT_TRUE(rows[2].endsWith(QStringLiteral("|out")));
  const QStringList east = rows[1].split(u'|');
  // The marks for picks 1 to 5 in order; each pick's horse number from the Anal row must carry its
  // mark on the page, and horse 6, the sixth, carries none.
  const char16_t* marks[] = {u"◎", u"○", u"▲", u"△", u"△"};
  for (int p = 1; p <= 5; ++p)
    EXPECT_EQ(markOnPage(QStringLiteral("東京0503-11R.html"), east[2 + p].toInt()), QString::fromUtf16(marks[p - 1]))
        << p;
  EXPECT_EQ(markOnPage(QStringLiteral("東京0503-11R.html"), 6), QString());

  // The archive holds the output folder's files as they are, under their
  // code page 932 names.
  const auto entries = lhatest::readArchive(DA_WebOut::archiveFolder() + kArchive);
  // Keyed by the raw name bytes, so six distinct entries means each output file is stored under
  // its own CP932 name.
  std::map<QByteArray, QByteArray> archived;
  for (const auto& e : entries) archived[e.rawPath] = e.content;
  ASSERT_EQ(archived.size(), 6u);
  for (const QString& name : outputFiles())
    EXPECT_EQ(archived[cp932::encode(name)], readFile(out(name))) << name.toStdString();

  // The selectors name the last race tried.
  EXPECT_EQ(window.comboText(0), QStringLiteral("東京"));
  EXPECT_EQ(window.comboText(4), QStringLiteral("12"));
}

TEST_F(WebCrawl, ACrawlAgainOverwritesItsRowsAndAnotherDayPublishesOnlyItsOwn) {
  storeDay();
  {
    racetest::Batch b;
    // Horses are numbered from 100 so the 中山 race of the day before gets horses of its own rather
    // than those storeDay made.
    DayBuilder(b, 100).race(QStringLiteral("06"), QStringLiteral("03"), QStringLiteral("05"),
                            {{QStringLiteral("ナカヤマ")}}, kCrawlDay.addDays(-1));
  }
  ASSERT_TRUE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("03")));
  const QStringList first = analRows();
  // A second crawl of the same day gives the same rows, so its rows replace the first crawl's
  // instead of adding to them.
  ASSERT_TRUE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("03")));
  EXPECT_EQ(analRows(), first);

  // The crawl of 05/02 leaves only its own page in the output folder, while Anal keeps the 05/03
  // rows and gains one and both archives stay.
  ASSERT_TRUE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("02")));
  EXPECT_EQ(outputFiles(), (QStringList{QStringLiteral("ReadMe.txt"), QStringLiteral("index.html"),
                                        QStringLiteral("中山0502-05R.html")}));
  EXPECT_EQ(readFile(out(QStringLiteral("ReadMe.txt"))),
            cp932::encode(QStringLiteral("Taskoren販売－2009/05/02（土）\r\n\r\n03回中山04日,\r\n")));
  const QStringList rows = analRows();
  ASSERT_EQ(rows.size(), first.size() + 1);
  // Ordered by date, the 05/02 row comes first; its single runner is pick 1 and the other picks
  // are 0.
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("2009-05-02|06|5|1|0|0|0|0|No"))) << rows[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(DA_WebOut::archiveFolder() + QStringLiteral("JRA2009_05_02（土）.lzh")));
  EXPECT_TRUE(QFileInfo::exists(DA_WebOut::archiveFolder() + kArchive));
}

TEST_F(WebCrawl, ADayWithoutCentralRacesWritesTheEmptyTexts) {
  storeDay();
  // 2009/05/04 has no stored race: no message, a read-me with an empty meeting line, and an
  // all-ASCII index compared as raw bytes.
  ASSERT_TRUE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("04")));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  EXPECT_EQ(readFile(out(QStringLiteral("ReadMe.txt"))),
            cp932::encode(QStringLiteral("Taskoren販売－2009/05/04（月）\r\n\r\n\r\n")));
  EXPECT_EQ(readFile(out(QStringLiteral("index.html"))),
            QByteArray("<META http-equiv='Content-Type' content='text/html; charset=Shift_JIS'><BR><A "
                       "href='https://maker.example.jp/yosou' target='_blank'>https://maker.example.jp/yosou"
                       "</A>\r\n"));
  EXPECT_TRUE(cp932::decode(readFile(ZB_function::appPath + QStringLiteral("01デジタル.html")))
                  .contains(QStringLiteral("<TABLE border='1'><TBODY></TBODY></TABLE>")));
  const auto entries = lhatest::readArchive(DA_WebOut::archiveFolder() + QStringLiteral("JRA2009_05_04（月）.lzh"));
  // The archive holds only the read-me and the index, and the Anal file is never made because no
  // race was published.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(QFileInfo::exists(MakerFiles::analPath())) << "no race, no row";
}

// The loads of a crawl let the window messages run; nothing may start a
// second crawl on the model and the output folder meanwhile.
TEST_F(WebCrawl, ACrawlStartedWhileOneRunsDoesNothing) {
  storeDay();
  // drawBacyu runs during the crawl's loads; each override tries a crawl of another day from
  // inside the running one.
  struct Reentering : racetest::SpyWindow {
    QList<bool> inner;
    void drawBacyu() override {
      SpyWindow::drawBacyu();
      inner << DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("04"));
    }
  } reentering;
  reentering.setComboText(5, QStringLiteral("出馬表"));
  ASSERT_TRUE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("03")));
  // Four nested attempts were made here and every one returned false without touching the outer
  // crawl's output.
  EXPECT_EQ(reentering.inner, QList<bool>(4, false));
  EXPECT_TRUE(cp932::decode(readFile(out(QStringLiteral("ReadMe.txt")))).contains(QStringLiteral("2009/05/03")));
  EXPECT_EQ(outputFiles().size(), 6);
}

TEST_F(WebCrawl, ADayThatIsNoDateChangesNothingAndAFailedArchiveIsAnError) {
  storeDay();
  putStaleFile();
  // Neither "30" in February nor "3" is accepted; the host's shown messages are cleared so each
  // pass checks only its own message.
  for (const char* day : {"30", "3"}) {
    host->shown.clear();
    EXPECT_FALSE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("02"), QString::fromLatin1(day)));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("巡回する日付が正しくありません：2009/02/") + day});
  }
  // The stale file survives, so a rejected date fails before the output folder is touched.
  EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("old.html"))));

  // Something that is no file stands where the archive goes.
  QDir().mkpath(DA_WebOut::archiveFolder() + kArchive + QStringLiteral("/x"));
  try {
    DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("03"));
    ADD_FAILURE() << "the crawl ended as if the archive had been written";
  } catch (const VbError& e) {
    EXPECT_TRUE(e.description().contains(DA_WebOut::archiveFolder() + kArchive)) << e.description().toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("index.html"))));
}

TEST_F(WebCrawl, AFullDiskStopsTheCrawlNamingTheDiskNotInSQLitesWords) {
  storeDay();
  window.setComboText(5, QStringLiteral("出馬表"));
  MakerFiles::ensureAnal(MakerFiles::analPath());
  // With the Anal file's disk full, the crawl stops with the full-disk text for the application
  // folder and the task name rather than the database's own error.
  const FullDisk disk(MakerFiles::analPath());
  try {
    DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("03"));
    ADD_FAILURE() << "the crawl went on";
  } catch (const VbError& e) {
    EXPECT_EQ(e.description(), fullDiskWords(ZB_function::getAppPath(), QStringLiteral("全レースの自動巡回")));
  }
  // It stopped at the first race, whose page was written before its row.
  EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("京都0503-01R.html")});
  EXPECT_TRUE(analRows().isEmpty());
}

// The pages work for a browser, not only for a byte comparison: their
// encoding and markup give the names as written, and the index's links lead
// to the pages.
TEST_F(WebCrawl, ABrowserReadsThePagesAndFollowsTheIndex) {
  const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  // Without an installed chromium the browser test is skipped, not failed.
  if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  storeDay();
  ASSERT_TRUE(DA_WebOut::autoWebOut(QStringLiteral("2009"), QStringLiteral("05"), QStringLiteral("03")));

  const QString index = browserDom(chromium, out(QStringLiteral("index.html")));
  for (const QString& name :
       {QStringLiteral("京都01R"), QStringLiteral("京都11R"), QStringLiteral("東京10R"), QStringLiteral("東京11R")})
    EXPECT_TRUE(index.contains(name)) << name.toStdString() << "\n" << index.toStdString();
  // The dumped document writes attributes in double quotes although the files use single quotes,
  // so the pattern matches double quotes.
  const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
  const QUrl base = QUrl::fromLocalFile(out(QStringLiteral("index.html")));
  QStringList local;
  for (const QRegularExpressionMatch& m : href.globalMatch(index)) {
    const QUrl target = base.resolved(QUrl(m.captured(1)));
    // Each link is resolved against the index's own URL; the prediction page link is not local and
    // is skipped, leaving four page links that must each exist.
    if (!target.isLocalFile()) continue;
    local << target.fileName();
    EXPECT_TRUE(QFileInfo::exists(target.toLocalFile())) << target.toString().toStdString();
  }
  EXPECT_EQ(local.size(), 4) << index.toStdString();

  const QString page = browserDom(chromium, out(QStringLiteral("東京0503-11R.html")));
  for (const QString& text : {QStringLiteral("東京11R"), QStringLiteral("トウキョウ1"), QStringLiteral("トウキョウ6"),
                              QStringLiteral("横山典"), QStringLiteral("次のレースへ")})
    EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
  // The dumped document writes tags in lower case; six rows match the six runners of 東京 11.
  EXPECT_EQ(page.count(QStringLiteral("<tr>"), Qt::CaseInsensitive), 6);

  const QString sires = browserDom(chromium, ZB_function::appPath + QStringLiteral("01デジタル.html"));
  for (const QString& text : {QStringLiteral("アグネスデジタル産駒"), QStringLiteral("キョウトデジ"),
                              QStringLiteral("対象外"), QStringLiteral("&lt;新人&gt;")})
    EXPECT_TRUE(sires.contains(text)) << text.toStdString() << "\n" << sires.toStdString();
}

// The web horse page: pedigree and runs of one runner from its table.
#include "WebTestSupport.h"
#include "race/YahooReadUma.h"

using namespace webtest;
using namespace ZA_public;
using YahooReadUma::webUmaTable;

namespace {

// The pedigree is found from this row: the fixture puts the sire four rows above it, then the rows
// three and two above it, and the test with the owner's row at 2 shows that a sire row falling
// above the table is the trap's error.
constexpr int kOwner = 30;   // the row of "馬主"
// Run rows follow this one, so offset 1 is row 56.
constexpr int kHeader = 55;  // the row of "日付"

// The 24 cells of a run row.
QStringList runRow(const QString& date, const QStringList& changes = {}) {
  QStringList cells = {date, "3東京8", "曇", "10", "むらさき賞", "", "16", "4",     "7", "3.2",  "2",      "1", "武 豊",
                       "57", "芝1600", "良", "",   "1:33.5",     "", "",   "5-5-4", "",  "33.9", "480(+2)"};
  // The changes come in pairs, a cell number counted from 1 and its text: {"5", "一"} puts 一 into
  // cells[4], the race name. A last element without its partner is ignored.
  for (int i = 0; i + 1 < changes.size(); i += 2) cells[changes[i].toInt() - 1] = changes[i + 1];
  return cells;
}

// The four corner positions of the runner's first run.
QVariantList corners() {
  // Runner 2 is umaIdx as the fixture sets it; slot 1 is the newest run stored.
  return QVariantList{zenCorner(2, 1, 1), zenCorner(2, 1, 2), zenCorner(2, 1, 3), zenCorner(2, 1, 4)};
}

// Surface and distance of the runner's first run.
QVariantList course() { return QVariantList{zenSibaDirt(2, 1), zenKyori(2, 1)}; }

class HorsePage : public WebTest {
 protected:
  // Each test reads into runner 2's slots. raceDate is the cut-off: only runs before it take a
  // slot. maxRunCount starts at 5 so a test can see the read change it.
  HorsePage() {
    webUmaTable.clear();
    redimRaceData(18, 100);
    umaCount = 2;
    umaIdx = 2;
    raceDate = kDay;
    maxRunCount = 5;
    // These three rows are read as pedigree: the blank of the first is dropped (ディープインパクト), the
    // second keeps its blank.
    setRow(webUmaTable, kOwner - 4, {"ディープ インパクト"});
    setRow(webUmaTable, kOwner - 3, {"ウインド イン"});
    setRow(webUmaTable, kOwner - 2, {"アルザオ"});
    // The owner's cell holds a full-width blank here; the later tests' plain 馬主 is found as well,
    // but 馬主名 is not.
    setRow(webUmaTable, kOwner, {"馬　主", "金子"});
    setRow(webUmaTable, kHeader, {"日付", "開催"});
  }
  // A negative count gives a date after the race: daysAgo(-7) is a week later.
  QString daysAgo(int days) const { return vb::Format(kDay.addDays(-days), u"yyyy/mm/dd"); }
  void run(int offset, const QStringList& cells) { setRow(webUmaTable, kHeader + offset, cells); }
};

}  // namespace

TEST_F(HorsePage, PedigreeAndOneRunIntoTheRunnersSlot) {
  run(1, runRow(daysAgo(14)));
  YahooReadUma::setUmaSeiseki();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(umaKetto1Bamei(2), "ディープインパクト");
  EXPECT_EQ(umaKetto2Bamei(2), "ウインド イン");
  EXPECT_EQ(umaKetto5Bamei(2), "アルザオ");
  EXPECT_EQ(zenDate(2, 1), kDay.addDays(-14));
  // The meeting cell 3東京8 gives the course code 05, and the jockey's blank is dropped. The time
  // 1:33.5 is 60 + 33.5 = 93.5 seconds.
  EXPECT_EQ(zenJyo(2, 1), "05");
  EXPECT_EQ(zenTenko(2, 1), "曇");
  EXPECT_EQ(zenRaceNum(2, 1), 10);
  EXPECT_EQ(zenRaceName(2, 1), "むらさき賞");
  EXPECT_EQ(zenTosu(2, 1), 16);
  EXPECT_EQ(zenWakuban(2, 1), 4);
  EXPECT_EQ(zenUmaban(2, 1), 7);
  EXPECT_EQ(zenNinki(2, 1), 2);
  EXPECT_EQ(zenJyuni(2, 1), 1);
  EXPECT_EQ(zenKisyu(2, 1), "武豊");
  EXPECT_EQ(zenFutan(2, 1), 57.0f);
  EXPECT_EQ(zenSibaDirt(2, 1), 1);
  EXPECT_EQ(zenKyori(2, 1), 1600);
  EXPECT_EQ(zenBaba(2, 1), 1);
  EXPECT_EQ(zenTime(2, 1), 93.5f);
  EXPECT_EQ(zenHaronL3(2, 1), 33.9f);
  EXPECT_EQ(zenBaTaijyu(2, 1), 480);
  EXPECT_EQ(corners(), (QVariantList{5, 5, 4, 0}));
  // Nothing of the other runners, nor the race itself.
  EXPECT_TRUE(zenDate(1, 1).isNull());
  // Slot 0 belongs to the race card and is left alone.
  EXPECT_TRUE(zenDate(2, 0).isNull());
}

// Each case changes one cell of an otherwise standard run. A cell that does not fit its rule
// becomes 0 rather than an error: 1:33 has no tenths and gives 0, ☆55 does not start with a
// number, 9-8-7-6-5 keeps 9 and 6 as the first and fourth corners.
TEST_F(HorsePage, CellsAsTheirRulesReadThem) {
  const struct {
    int cell;
    const char* text;
    std::function<QVariant()> field;
    QVariant expected;
  } cases[] = {
      {18, "1:33.5", [] { return zenTime(2, 1); }, 93.5f},
      {18, "58.9", [] { return zenTime(2, 1); }, 58.9f},
      {18, "1.33.5", [] { return zenTime(2, 1); }, 93.5f},
      {18, "1:33", [] { return zenTime(2, 1); }, 0.0f},
      {18, "取消", [] { return zenTime(2, 1); }, 0.0f},
      {21, "3-3-2-1", corners, QVariantList{3, 3, 2, 1}},
      {21, "5-4", corners, QVariantList{5, 4, 0, 0}},
      {21, "7", corners, QVariantList{7, 0, 0, 0}},
      {21, "9-8-7-6-5",
       [] {
         return QVariantList{zenCorner(2, 1, 1), zenCorner(2, 1, 4)};
       },
       QVariantList{9, 6}},
      {24, "480(+2)", [] { return zenBaTaijyu(2, 1); }, 480},
      {24, "計不", [] { return zenBaTaijyu(2, 1); }, 0},
      {24, "502", [] { return zenBaTaijyu(2, 1); }, 502},
      {16, "稍重", [] { return zenBaba(2, 1); }, 0},
      {16, "不", [] { return zenBaba(2, 1); }, 4},
      {12, "中止", [] { return zenJyuni(2, 1); }, 0},
      {14, "55☆", [] { return zenFutan(2, 1); }, 55.0f},
      {14, "☆55", [] { return zenFutan(2, 1); }, 0.0f},
      {15, "ダ1200", course, QVariantList{0, 1200}},
      {15, "障3000", course, QVariantList{2, 3000}},
      {15, "芝", course, QVariantList{1, 0}},
      {2, "1大井2", [] { return zenJyo(2, 1); }, "00"},
      {2, "2小倉3", [] { return zenJyo(2, 1); }, "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell << " " << c.text);
    // Cleared before each case so no value is left from the previous one.
    redimRaceData(18, 100);
    run(1, runRow(daysAgo(14), {QString::number(c.cell), QString::fromUtf8(c.text)}));
    YahooReadUma::setUmaSeiseki();
    EXPECT_EQ(c.field(), c.expected);
    // The run is stored whatever its cells hold.
    EXPECT_EQ(zenDate(2, 1), kDay.addDays(-14));
  }
  // None of these cells raises a message.
  EXPECT_TRUE(messages().isEmpty());
}

// Rows that are no runs, the race day's own row and later ones take no
// slot; the runs fill slots 1, 2, 3 and maxRunCount follows the rows.
TEST_F(HorsePage, OnlyEarlierRunsTakeSlotsAndMaxRunCountFollowsTheRows) {
  // Offsets 1 and 2 are a week after the race and the race day itself; offsets 4 and 5 hold no
  // date. Only offsets 3, 7 and 11 are stored, in that order.
  run(1, runRow(daysAgo(-7)));
  run(2, runRow(daysAgo(0)));
  run(3, runRow(daysAgo(30), {"5", "一"}));
  run(4, {"2023年"});
  run(5, {"出走取消"});
  run(7, runRow(daysAgo(60), {"5", "二"}));
  run(11, runRow(daysAgo(90), {"5", "三"}));
  YahooReadUma::setUmaSeiseki();
  EXPECT_EQ((QStringList{zenRaceName(2, 1), zenRaceName(2, 2), zenRaceName(2, 3), zenRaceName(2, 4)}),
            (QStringList{"一", "二", "三", ""}));
  // maxRunCount becomes the row offset of the last run stored, here 11.
  EXPECT_EQ(maxRunCount, 11);
}

// Row r holds a run r days back, so slot n is row n; rows 1 to 99 are examined, yet slot 99 stays
// empty and maxRunCount is 98.
TEST_F(HorsePage, OfManyRowsNinetyNineAreExaminedAndNinetyEightRunsStored) {
  for (int r = 1; r <= 120; ++r) run(r, runRow(daysAgo(r)));
  YahooReadUma::setUmaSeiseki();
  EXPECT_EQ(zenDate(2, 98), kDay.addDays(-98));
  EXPECT_TRUE(zenDate(2, 99).isNull());
  EXPECT_EQ(maxRunCount, 98);

  // With gaps, the rows after the 99th are not looked at.
  redimRaceData(18, 100);
  maxRunCount = 5;
  webUmaTable.clear();
  setRow(webUmaTable, kOwner, {"馬主"});
  setRow(webUmaTable, kHeader, {"日付"});
  // Rows 1 to 98 are empty, so row 99 is examined and fills slot 1; row 100 is never looked at,
  // and maxRunCount is 99.
  run(99, runRow(daysAgo(99)));
  run(100, runRow(daysAgo(100)));
  YahooReadUma::setUmaSeiseki();
  EXPECT_EQ(zenDate(2, 1), kDay.addDays(-99));
  EXPECT_TRUE(zenDate(2, 2).isNull());
  EXPECT_EQ(maxRunCount, 99);
}

TEST_F(HorsePage, WithoutTheOwnersRowNothingIsStored) {
  // 馬主名 is not taken as the owner's row: the message, and not even the pedigree is stored.
  webUmaTable(kOwner, 1) = "馬主名";
  run(1, runRow(daysAgo(14)));
  YahooReadUma::setUmaSeiseki();
  EXPECT_EQ(messages(), QStringList({"）umaデータ読込みエラー"}));
  EXPECT_EQ(umaKetto1Bamei(2), "");
  EXPECT_TRUE(zenDate(2, 1).isNull());
}

// An owner's row too near the top would put the sire above the table: the
// trap, and nothing stored.
TEST_F(HorsePage, AnOwnersRowTooNearTheTopIsTheTrapsError) {
  webUmaTable.clear();
  setRow(webUmaTable, 2, {"馬主"});
  setRow(webUmaTable, kHeader, {"日付"});
  run(1, runRow(daysAgo(14)));
  YahooReadUma::setUmaSeiseki();
  EXPECT_EQ(messages(), QStringList({"WebData読込みエラー(err-AB02)"}));
  EXPECT_TRUE(zenDate(2, 1).isNull());
}

TEST_F(HorsePage, ANumberTooLargeForItsFieldIsTheTrapsErrorAfterWhatCameBefore) {
  run(1, runRow(daysAgo(14)));
  // Cell 7, the field size, is too large. Run 1 and the cells of run 2 before cell 7 are already
  // stored when the trap stops the read, so the race name stays and the field size is 0.
  run(2, runRow(daysAgo(28), {"7", "99999999999"}));
  YahooReadUma::setUmaSeiseki();
  EXPECT_EQ(messages(), QStringList({"WebData読込みエラー(err-AB02)"}));
  EXPECT_EQ(zenDate(2, 1), kDay.addDays(-14));
  EXPECT_EQ(zenRaceName(2, 2), "むらさき賞");
  EXPECT_EQ(zenTosu(2, 2), 0);
}

// Through the page load: a page with results but no owner's row is read
// (0), says so, and stores nothing.
TEST_F(HorsePage, APageWithoutTheOwnersRowStillCountsAsRead) {
  websim::Horse h = horse(2, 3);
  serveHorse(h);
  QString page = websim::horsePage(h);
  // The page is served again under the same target with the owner's label renamed; readWebUma
  // still returns 0, the value of a page that was read.
  page.replace("馬　主", "持ち主");
  server.setPage(websim::horseTarget(h.id), websim::encoded(page), websim::kContentType);
  EXPECT_EQ(YahooReadUma::readWebUma(horseUrl(2)), 0);
  EXPECT_EQ(messages(), QStringList({"）umaデータ読込みエラー"}));
  EXPECT_TRUE(zenDate(2, 1).isNull());
}

/*
 * Checks ZB_function's small converters. They cover race-time text, racecourse codes, names and
 * indexes, and the surface, going, bracket-colour and mark tables. Weekday text, blank removal,
 * URL opening and closing every window are checked too. The racecourse lookups need the shipped
 * CodeTable.csv in the test folder and ZA_public::iniRaceData called first. openURL goes through a
 * replaceable opener, so the test records URLs instead of opening them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>
#include <cmath>

#include "app/ZB_function.h"
#include "app/ZB_shell.h"
#include "app/clsApp.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

using namespace ZB_function;

namespace {

// The code-name table shipped with the program, put into the test's folder.
void installShippedCodeTable(const TempAppFolder& folder) {
  // CodeTable.csv is looked up in the application folder, which is the test's TempAppFolder.
  QFile::copy(QStringLiteral(VELTRANO_SOURCE_DIR "/data/codetable/CodeTable.csv"),
              folder.file(QStringLiteral("CodeTable.csv")));
}

}  // namespace

TEST(FmtTime, RoundsTenthsHalfToEvenBeforeSplitting) {
  const std::vector<std::pair<float, const char*>> cases = {
      {0.0f, ""},        {-1.0f, ""},     {60.0f, "1:00:0"},   {119.9f, "1:59:9"}, {35.25f, "35:2"},
      {95.2f, "1:35:2"}, {59.9f, "59:9"}, {5.3f, "05:3"},      {59.96f, "1:00:0"}, {119.96f, "2:00:0"},
      {1.75f, "01:8"},   {0.04f, "00:0"}, {600.0f, "10:00:0"}, {NAN, ""},
  };
  // Worked cases: 35.25 s is 352.5 tenths, which rounds to even 352 and shows as 35:2. 1.75 s is
  // 17.5 tenths, which rounds to 18 and shows as 01:8. 59.96 s rounds to 600 tenths and carries
  // into 1:00:0. Zero, negatives and NaN give empty text. Below a minute the seconds take two
  // digits; from a minute on the form is m:ss:t.
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(fmtTime(seconds), QString::fromUtf8(text)) << "seconds " << seconds;
}

TEST(Racecourses, CodesNamesAndIndexes) {
  TempAppFolder folder;
  installShippedCodeTable(folder);
  // iniRaceData is called before any of the lookups below.
  ZA_public::iniRaceData();
  EXPECT_EQ(getJyoCode(QStringLiteral("東京")), QStringLiteral("05"));
  EXPECT_EQ(getJyoCode(QStringLiteral("小倉")), QStringLiteral("10"));
  // A local course name gives no code, and a name must match exactly, trailing blank included.
  EXPECT_EQ(getJyoCode(QStringLiteral("大井")), QString());
  EXPECT_EQ(getJyoCode(QStringLiteral("東京 ")), QString());

  EXPECT_EQ(getJyoName(QStringLiteral("05")), QStringLiteral("東京"));
  EXPECT_EQ(getJyoName(QStringLiteral("01")), QStringLiteral("札幌"));
  EXPECT_EQ(getJyoName(QStringLiteral("44")), QStringLiteral("大井"));  // a local course by its code
  // A course name passed in instead of a code comes back as it is.
  EXPECT_EQ(getJyoName(QStringLiteral("大井")), QStringLiteral("大井"));
  EXPECT_EQ(getJyoName(QStringLiteral("5")), QString());

  EXPECT_EQ(getJyoIndex(QStringLiteral("札幌")), 1);
  EXPECT_EQ(getJyoIndex(QStringLiteral("東京")), 5);
  EXPECT_EQ(getJyoIndex(QStringLiteral("小倉")), 10);
  // Courses outside 1..10 and empty text give index 0.
  EXPECT_EQ(getJyoIndex(QStringLiteral("大井")), 0);
  EXPECT_EQ(getJyoIndex(QString()), 0);
}

TEST(SurfaceGoingBracketMark, Tables) {
  EXPECT_EQ(getSibaDirtName(0), QStringLiteral("D"));
  EXPECT_EQ(getSibaDirtName(1), QStringLiteral("芝"));
  EXPECT_EQ(getSibaDirtName(1.0), QStringLiteral("芝"));
  EXPECT_EQ(getSibaDirtName(QStringLiteral("0")), QStringLiteral("D"));
  EXPECT_EQ(getSibaDirtName(2), QString());  // jump races
  EXPECT_EQ(getSibaDirtName(-1), QString());
  // Numeric text is converted, but non-numeric text throws VbError instead of returning empty.
  EXPECT_THROW(getSibaDirtName(QStringLiteral("芝")), VbError);

  const std::vector<std::pair<const char*, int>> going = {{"良", 1},   {"稍", 2},   {"重", 3}, {"不", 4},
                                                          {"稍重", 0}, {"不良", 0}, {"", 0},   {"良 ", 0}};
  // Only the exact one-character forms map to 1..4; two-character forms and a trailing blank give
  // 0.
  for (const auto& [text, code] : going) EXPECT_EQ(getBabaCode(QString::fromUtf8(text)), code) << text;

  const std::vector<std::pair<int, std::int32_t>> colours = {{0, 0xFFFFFF}, {1, 0xFFFFFF}, {2, 0x010101}, {3, 0x0000FF},
                                                             {4, 0xFF0000}, {5, 0x00FFFF}, {6, 0x00FF00}, {7, 0x0080FF},
                                                             {8, 0x8080FF}, {9, 0xFFFFFF}, {-1, 0xFFFFFF}};
  // The colours are in 0xBBGGRR form, matching clsApp::GetWakubanColor; out-of-range brackets,
  // including -1, give white.
  for (const auto& [waku, colour] : colours) EXPECT_EQ(getWakuColor(waku), colour) << "bracket " << waku;

  const std::vector<std::pair<int, const char*>> marks = {{1, "◎"}, {2, "○"}, {3, "▲"}, {4, "△"},
                                                          {5, "△"}, {6, ""},  {0, ""},  {-1, ""}};
  for (const auto& [rank, mark] : marks) EXPECT_EQ(getMark(rank), QString::fromUtf8(mark)) << "rank " << rank;
  // A fractional rank matches no mark.
  EXPECT_EQ(getMark(1.5), QString());
}

TEST(Weekday, FullWidthBracketsMondayFirst) {
  const QDate monday(2026, 12, 14);
  const char* const names[] = {"（月）", "（火）", "（水）", "（木）", "（金）", "（土）", "（日）"};
  // Each day from a Monday onward gets its bracketed name in order, and an invalid date gives
  // empty text.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(getYoubi(monday.addDays(i)), QString::fromUtf8(names[i]));
  EXPECT_EQ(getYoubi(QDate()), QString());
}

TEST(DelSpace, RemovesHalfAndFullWidthBlanksOnly) {
  EXPECT_EQ(delSpace(QStringLiteral("ア　イ ウ")), QStringLiteral("アイウ"));
  EXPECT_EQ(delSpace(QStringLiteral("　 東京 芝　1600 ")), QStringLiteral("東京芝1600"));
  // Tabs and other whitespace stay; only the half- and full-width blanks are removed.
  EXPECT_EQ(delSpace(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
  EXPECT_EQ(delSpace(QString()), QString());
}

TEST(OpenUrl, BlankTargetsAskNothingAndOthersOpenTrimmed) {
  std::vector<QUrl> asked;
  // The opener is swapped for a recorder and reset with setUrlOpener({}) once the calls are done.
  setUrlOpener([&](const QUrl& url) { asked.push_back(url); });
  openURL(QStringLiteral("   "), nullptr);
  openURL(QString(), nullptr);
  EXPECT_TRUE(asked.empty());

  openURL(QStringLiteral("  https://example.com/race?id=1 "), nullptr);
  openURL(QStringLiteral("www.example.com"), nullptr);
  openURL(QStringLiteral("/tmp/web out\\index.html"), nullptr);
  setUrlOpener({});
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], QUrl(QStringLiteral("https://example.com/race?id=1")));
  EXPECT_EQ(asked[1], QUrl(QStringLiteral("http://www.example.com")));
  // A path becomes a local-file URL, with the backslash turned into a slash and the blank kept.
  EXPECT_EQ(asked[2], QUrl::fromLocalFile(QStringLiteral("/tmp/web out/index.html")));
}

TEST(EndApp, ClosesEveryTopLevelWindow) {
  QWidget main;
  QWidget tool;
  main.show();
  tool.show();
  // endApp closes both top-level windows, not only the first.
  endApp();
  EXPECT_FALSE(main.isVisible());
  EXPECT_FALSE(tool.isVisible());
}

// The progress display of the download: one refresh computed from the run's
// counts, and the window showing it.
#include <QLabel>
#include <QProgressBar>

#include "UpdateFixture.h"
#include "update/ProgressDisplay.h"
#include "update/frmDBUpdate.h"

using namespace updatetest;
using update::ProgressInput;
using update::ProgressShown;

namespace {

// Every case starts from this mid-run snapshot, chosen so each derived text is easy to check. 50 ×
// 1024 bytes read of 100 KB gives 50.0 %. 250 file bytes against the part bar's 1000 gives 25.0 %.
// 65 elapsed seconds show as 0:01:05.
ProgressInput typical() {
  ProgressInput in;
  in.elapsedSeconds = 65;
  in.status = 2;
  in.downloadCount = 5;
  in.totalSizeKB = 100;
  // bytesRead is in bytes while totalSizeKB is in kilobytes, so the overall share is 51200 / (100
  // × 1024) = 50 %.
  in.bytesRead = 50 * 1024;
  in.filesDone = 3;
  in.readCount = 10;
  in.kindRecords = 42;
  in.fileBytes = 250;
  in.statusText = QStringLiteral("RA72024");
  return in;
}

// The down bar's maximum matches downloadCount 5. The overall bar's 100 lets its value be the
// whole percent. The part bar's 1000 is the scale fileBytes is measured against.
ProgressShown bars() {
  ProgressShown shown;
  shown.down.setMax(5);
  shown.all.setMax(100);
  shown.part.setMax(1000);
  return shown;
}

}  // namespace

TEST(ProgressDisplay, ARefreshShowsCountsSharesAndTimes) {
  ProgressShown shown = bars();
  const update::ProgressEffects effects = update::refreshProgress(typical(), shown);
  EXPECT_FALSE(effects.sizeMessage);
  EXPECT_TRUE(effects.logLine.isEmpty());
  EXPECT_EQ(shown.percentDown, "2 / 5");
  // The download bar takes the status itself as its value, shown as "status / downloadCount".
  EXPECT_EQ(shown.down.value, 2);
  EXPECT_EQ(shown.percentAll, "50.0 %  3/10");
  EXPECT_EQ(shown.all.value, 50);
  EXPECT_EQ(shown.percentPart, "42 Rec  25.0 %  ");
  EXPECT_EQ(shown.part.value, 250);
  EXPECT_EQ(shown.pass, "0:01:05");
  EXPECT_EQ(shown.finish, "0:02:32");  // 10 x 65 / 3 - 65 = 151.7 seconds
  EXPECT_EQ(shown.type, "RA72024");
}

TEST(ProgressDisplay, EdgesOfARefresh) {
  // Each case may change the input, the starting display, or both, before one refresh, and then
  // checks the display and the returned effects.
  const struct {
    const char* what;
    std::function<void(ProgressInput&, ProgressShown&)> change;
    std::function<void(const ProgressShown&, const update::ProgressEffects&)> expect;
  } cases[] = {
      {"a download status of -502 changes nothing",
       [](ProgressInput& in, ProgressShown& s) {
         in.status = -502;
         // A sentinel in pass shows whether the refresh wrote anything at all.
         s.pass = "before";
       },
       [](const ProgressShown& s, const update::ProgressEffects&) {
         EXPECT_EQ(s.pass, "before");
         EXPECT_TRUE(s.percentAll.isEmpty());
       }},
      {"no download yet keeps the download label and bar",
       [](ProgressInput& in, ProgressShown& s) {
         in.status = 0;
         s.percentDown = "1 / 5";
         // Earlier values are planted so the case can see that the refresh leaves them as they
         // were.
         s.down.value = 1;
       },
       [](const ProgressShown& s, const update::ProgressEffects&) {
         EXPECT_EQ(s.percentDown, "1 / 5");
         EXPECT_EQ(s.down.value, 1);
       }},
      {"a full download bar stays",
       [](ProgressInput& in, ProgressShown& s) {
         in.status = 3;
         // With the bar already at its maximum of 5, a status of 3 does not move it back.
         s.down.value = 5;
       },
       [](const ProgressShown& s, const update::ProgressEffects&) { EXPECT_EQ(s.down.value, 5); }},
      {"no total size asks for the message", [](ProgressInput& in, ProgressShown&) { in.totalSizeKB = 0; },
       [](const ProgressShown& s, const update::ProgressEffects& e) {
         // A total of zero sets sizeMessage instead of computing a share, and percentAll stays
         // unwritten.
         EXPECT_TRUE(e.sizeMessage);
         EXPECT_TRUE(s.percentAll.isEmpty());
       }},
      {"more read than announced fills the bar, not more",
       [](ProgressInput& in, ProgressShown&) { in.bytesRead = 200 * 1024; },
       [](const ProgressShown& s, const update::ProgressEffects&) {
         // The text shows the true 200.0 %, while the bar value is capped at its maximum of 100.
         EXPECT_EQ(s.percentAll, "200.0 %  3/10");
         EXPECT_EQ(s.all.value, 100);
       }},
      {"the overall bar rounds halves to even", [](ProgressInput& in, ProgressShown&) { in.bytesRead = 2.5 * 1024; },
       [](const ProgressShown& s, const update::ProgressEffects&) { EXPECT_EQ(s.all.value, 2); }},
      {"file bytes past their bar show 99.9 % and are logged",
       [](ProgressInput& in, ProgressShown& s) {
         // 1001 bytes exceed the part bar's 1000. The text is pinned to 99.9 %, the bar keeps its
         // earlier 900, and the log line is "old value,file bytes".
         in.fileBytes = 1001;
         s.part.value = 900;
       },
       [](const ProgressShown& s, const update::ProgressEffects& e) {
         EXPECT_EQ(s.percentPart, "99.9 %");
         EXPECT_EQ(s.part.value, 900);
         EXPECT_EQ(e.logLine, "900,1001");
       }},
      {"the log line writes large counts in full",
       [](ProgressInput& in, ProgressShown& s) {
         // The larger maximum lets the log line's numbers reach seven digits, which must appear as
         // plain digits.
         s.part.setMax(2000000);
         s.part.value = 1500000;
         in.fileBytes = 2000001;
       },
       [](const ProgressShown&, const update::ProgressEffects& e) { EXPECT_EQ(e.logLine, "1500000,2000001"); }},
      {"no file done yet: no remaining time", [](ProgressInput& in, ProgressShown&) { in.filesDone = 0; },
       [](const ProgressShown& s, const update::ProgressEffects&) { EXPECT_TRUE(s.finish.isEmpty()); }},
      {"more files done than announced: no negative time", [](ProgressInput& in, ProgressShown&) { in.filesDone = 12; },
       [](const ProgressShown& s, const update::ProgressEffects&) { EXPECT_EQ(s.finish, "0:00:00"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh input and display for each case, so a change made by one case never reaches the
    // next.
    ProgressInput in = typical();
    ProgressShown shown = bars();
    c.change(in, shown);
    const update::ProgressEffects effects = update::refreshProgress(in, shown);
    c.expect(shown, effects);
  }
}

// setMax raises any value below 1 to 1 and takes larger values as given.
TEST(ProgressDisplay, ABarNeverGetsAMaximumBelowOne) {
  update::Bar bar;
  bar.setMax(0);
  EXPECT_EQ(bar.max, 1);
  bar.setMax(-5);
  EXPECT_EQ(bar.max, 1);
  bar.setMax(1234);
  EXPECT_EQ(bar.max, 1234);
}

class ProgressWindowTest : public UpdateTest {};

TEST_F(ProgressWindowTest, TheWindowShowsWhatARefreshComputes) {
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2"), rec("RA", "3")});
  addFile("RACE", "20240103000000", {rec("SE")});
  update::frmDBUpdate form(nullptr, downloadDeps(sim));
  QStringList seen;
  // The hook fires at the third ReadBytes, after two RA records of the first file. It refreshes
  // the display and captures eight widget values.
  sim.onCall(Call::ReadBytes, 3, [&] {
    form.run().refresh();
    seen << form.lblPercentAll->text() << form.lblPercentPart->text() << form.lblPass->text() << form.lblFinish->text()
         << form.lblType->text() << QString::number(form.prgPart->maximum()) << QString::number(form.prgPart->value())
         << QString::number(form.prgAll->maximum());
  });
  // The whole download runs inside showModal, and the hook captures the widgets from within it.
  form.showModal();
  ASSERT_EQ(seen.size(), 8);
  // Two records of 5 bytes, counted as 4 each: 8 of the file's 15 bytes, and
  // of the 1 kB in all.
  EXPECT_EQ(seen[0], "0.8 %  0/2");
  // 8 of the file's 15 bytes is 53.33, shown as 53.3 %, after 2 records.
  EXPECT_EQ(seen[1], "2 Rec  53.3 %  ");
  // Only the time format is checked, since the elapsed value depends on the clock.
  EXPECT_TRUE(seen[2].contains(':'));
  // With no file done, no remaining time can be estimated, as in the edge case above.
  EXPECT_TRUE(seen[3].isEmpty());
  // The type label shows the last record read, including its line end.
  EXPECT_EQ(seen[4], "RA2\r\n");
  EXPECT_EQ(seen[5], "15");
  EXPECT_EQ(seen[6], "8");
  EXPECT_EQ(seen[7], "1");
}

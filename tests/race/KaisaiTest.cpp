// The meeting table's rebuild.
#include <algorithm>

#include "KaisaiStore.h"
#include "race/AI_KaisaiDB.h"
#include "support/FullDisk.h"

using namespace racetest;

namespace {

const QString k2008 = QStringLiteral("2008");
// The Saturday the tests count from: addDays(7) gives May 17, addDays(1) gives May 11 and
// addDays(-7) gives May 3.
const QDate kMay10(2008, 5, 10);

// Turns a UTF-8 literal into a QString, so the Japanese names and messages compare as Unicode
// text.
QString s(const char* text) { return QString::fromUtf8(text); }

// The progress window: every value the bar took with the maximum it had,
// the pumps and the timer.
class BarSpy : public SpySink {
 public:
  // Stores the maximum the bar had at each setValue, so a test can check that no value went above
  // the limit in force at that moment.
  struct Move {
    double value;
    double max;
  };
  std::vector<Move> moves;
  std::vector<double> maxima;
  int pumps = 0;
  int timerStarts = 0;

  // The base class is called first: it keeps max_, which setValue reads.
  void setMax(double max) override {
    Sink::setMax(max);
    maxima.push_back(max);
  }
  void setValue(double value) override {
    Sink::setValue(value);
    moves.push_back({value, max_});
  }
  // Counts pumps without calling the base. The progress test expects one pump per row plus one as
  // the race pass starts.
  void doEvents() override { ++pumps; }
  void startTimer(int milliseconds) override {
    Sink::startTimer(milliseconds);
    ++timerStarts;
  }
};

class Rebuild : public MeetingTest {
 protected:
  // A race of RACE with its runner rows.
  static void race(Batch& b, const Race& r, int stored) {
    // Whether the race is added depends on how `stored` compares with the race's torokuTosu. The
    // runner test expects a race only once all its runners are stored.
    b.race(r);
    addRunners(b, r.key, stored);
  }

  // Every test that ends a rebuild checks this, on failures as well. A connection left open would
  // keep data.mdb or Kaisai.mdb in use for the next rebuild.
  void expectClosed() {
    EXPECT_FALSE(ZB_function::cnData.isOpen());
    EXPECT_FALSE(ZB_function::cnKaisai.isOpen());
    EXPECT_FALSE(progress::sink().visible());
  }
};

TEST_F(Rebuild, NominationsAfterTheNewestResultDayComeInAsNominated) {
  {
    Batch b;
    race(b, meetingRace(kMay10, "05", "11", "7"), 2);
    race(b, meetingRace(kMay10, "05", "12", "1"), 2);               // runner list only
    race(b, meetingRace(kMay10.addDays(7), "05", "11", "1"), 2);    // runner list only
    b.tokuRace(meetingRace(kMay10, "05", "10", "2"));               // on the newest result day
    b.tokuRace(meetingRace(kMay10.addDays(1), "06", "11", "2"));    // a day later
    b.tokuRace(meetingRace(kMay10.addDays(7), "05", "11", "1"));    // whatever its data kind
    b.tokuRace(meetingRace(kMay10.addDays(7), "30", "11", "2"));    // local racecourse
    b.tokuRace(meetingRace(kMay10.addDays(7), "A1", "11", "2"));    // no number
    race(b, meetingRace(kMay10.addDays(-1), "11", "05", "7"), 2);   // above 10
    race(b, meetingRace(kMay10.addDays(-1), "x ", "05", "7"), 2);   // no number
    b.tokuRace(meetingRace(QDate(2007, 12, 28), "06", "11", "2"));  // another year
  }
  AI_KaisaiDB::makeKaisaiDB(k2008);
  // Only the data kind 7 race on May 10 counts as a result (mark 0). Nominations after May 10 at
  // racecourses numbered 01 to 10 come in marked 1. The runner-list-only races and the other
  // excluded cases leave no row. Rows list newest first: 0517, 0511, 0510.
  EXPECT_EQ(kaisaiRows(), (QStringList{"2008/0517/05/11/1", "2008/0511/06/11/1", "2008/0510/05/11/0"}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  expectClosed();
}

TEST_F(Rebuild, NewestResultsUnderACodeThatIsNoNumberLeaveEveryNominationComing) {
  {
    Batch b;
    race(b, meetingRace(kMay10.addDays(1), "A1", "01", "7"), 2);
    race(b, meetingRace(kMay10, "05", "11", "7"), 2);
    b.tokuRace(meetingRace(kMay10.addDays(-7), "08", "11", "2"));
  }
  AI_KaisaiDB::makeKaisaiDB(k2008);
  // The May 3 nomination comes before the May 10 result but still comes in. The newest result, on
  // May 11, is under A1 and sets no cut-off day.
  EXPECT_EQ(kaisaiRows(), (QStringList{"2008/0510/05/11/0", "2008/0503/08/11/1"}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(Rebuild, NewestResultsAtAnotherRacecourseLeaveEveryNominationComing) {
  {
    Batch b;
    race(b, meetingRace(kMay10.addDays(1), "30", "01", "7"), 2);  // newest, not a central racecourse
    const Race nominated = meetingRace(kMay10, "05", "11", "7");
    race(b, nominated, 2);
    b.tokuRace(nominated);  // nominated first: keeps its mark through the race pass
    b.tokuRace(meetingRace(kMay10.addDays(-7), "08", "11", "2"));
  }
  AI_KaisaiDB::makeKaisaiDB(k2008);
  // The May 10 race was nominated before its result was read, so its row keeps mark 1 and does not
  // turn into 0.
  EXPECT_EQ(kaisaiRows(), (QStringList{"2008/0510/05/11/1", "2008/0503/08/11/1"}));
}

TEST_F(Rebuild, AYearWithoutResultsHasOnlyItsNominations) {
  {
    Batch b;
    race(b, meetingRace(kMay10, "05", "11", "1"), 2);
    b.tokuRace(meetingRace(kMay10, "05", "11", "2"));
    b.tokuRace(meetingRace(kMay10.addDays(1), "07", "10", "2"));
    b.tokuRace(meetingRace(kMay10.addDays(1), "12", "10", "2"));
  }
  AI_KaisaiDB::makeKaisaiDB(k2008);
  // With no data kind 7 race, the kind 1 race adds nothing. Racecourse 12 is above 10 and is
  // dropped. Only the nominations at 05 and 07 remain.
  EXPECT_EQ(kaisaiRows(), (QStringList{"2008/0511/07/10/1", "2008/0510/05/11/1"}));
}

TEST_F(Rebuild, ARaceComesInOnceAllItsRunnersHave) {
  {
    Batch b;
    race(b, meetingRace(kMay10, "05", "01", "7", 16), 15);
    race(b, meetingRace(kMay10, "05", "02", "7", 16), 16);
    race(b, meetingRace(kMay10, "05", "03", "7", 16), 17);
    race(b, meetingRace(kMay10, "05", "04", "2", 16), 0);
  }
  AI_KaisaiDB::makeKaisaiDB(k2008);
  // Sixteen registered: 15 stored is too few, 16 and 17 both come in. The kind 2 race is not a
  // result, so it gets no row however many runners are stored.
  EXPECT_EQ(kaisaiRows(), (QStringList{"2008/0510/05/02/0", "2008/0510/05/03/0"}));
}

TEST_F(Rebuild, RowsThereStayAndOnlyThisYearsNominationsGo) {
  Race changed = meetingRace(kMay10, "05", "11", "7");
  changed.ryakusyo10 = s("あたらしい");
  {
    Batch b;
    race(b, changed, 2);
  }
  addKaisaiRows({{changed.key, QStringLiteral("0"), s("ふるい")},
                 {keyOn(QDate(2008, 6, 1), "05", "11"), QStringLiteral("1"), s("とりけし")},
                 {keyOn(QDate(2007, 6, 2), "05", "11"), QStringLiteral("1"), s("きょねん")},
                 {keyOn(QDate(2007, 6, 1), "05", "11"), QStringLiteral("0"), QString()},
                 {keyOn(QDate(2009, 1, 5), "06", "11"), QStringLiteral("1"), QString()}});
  AI_KaisaiDB::makeKaisaiDB(k2008);
  // The stored row for the race keeps its old short name, not the race's new one. The June 1
  // nomination of 2008 goes. Rows of 2007 and 2009, whatever their mark, stay.
  EXPECT_EQ(kaisaiRows(), (QStringList{"2009/0105/06/11/1", "2008/0510/05/11/0 ふるい", "2007/0602/05/11/1 きょねん",
                                       "2007/0601/05/11/0"}));
}

TEST_F(Rebuild, AFailureHalfWayLeavesTheTableAsItWas) {
  {
    Batch b;
    // This race is read first. The bad TorokuTosu row below then stops the rebuild after something
    // was already taken.
    race(b, meetingRace(kMay10, "05", "11", "7"), 2);  // taken first
    race(b, meetingRace(kMay10.addDays(-1), "05", "11", "7", 0), 2);
    b.add("RACE", Fields{{"Year", "2008"},
                         {"MonthDay", "0503"},
                         {"JyoCD", "05"},
                         {"RaceNum", "11"},
                         {"DataKubun", "7"},
                         {"TorokuTosu", "AB"}});
    b.tokuRace(meetingRace(kMay10.addDays(7), "05", "11", "2"));
  }
  addKaisaiRows({{keyOn(QDate(2008, 6, 1), "05", "11"), QStringLiteral("1"), s("のこる")}});
  const QStringList before = kaisaiRows();
  progress::sink().show();
  AI_KaisaiDB::makeKaisaiDB(k2008);
  EXPECT_EQ(messages(), QStringList{"Error-modAI-1"});
  // The June 1 nomination is still there, although a rebuild of 2008 that succeeded would have
  // removed it.
  EXPECT_EQ(kaisaiRows(), before);
  expectClosed();

  // Nothing is left locked: the next rebuild of a good year writes.
  host->shown.clear();
  {
    Batch b;
    b.tokuRace(meetingRace(QDate(2009, 1, 5), "06", "11", "2"));
  }
  // This second rebuild can only write if the failed one released both files.
  AI_KaisaiDB::makeKaisaiDB(QStringLiteral("2009"));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(kaisaiRows().first(), QStringLiteral("2009/0105/06/11/1"));
}

TEST_F(Rebuild, AFileThatCannotBeOpenedIsReportedBeforeTheRebuildsMessage) {
  const struct {
    const char* file;
    QByteArray content;  // empty: no file at all
  } cases[] = {{"Kaisai.mdb", {}}, {"Kaisai.mdb", "no database, just text"}, {"data.mdb", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.content.toStdString());
    const QString path = ZB_function::getAppPath() + QString::fromLatin1(c.file);
    const QString kept = path + QStringLiteral(".kept");
    // The real file is moved aside and moved back at the end of the loop, so the next case and
    // later tests find it unchanged.
    ASSERT_TRUE(QFile::rename(path, kept));
    if (!c.content.isEmpty()) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    host->shown.clear();
    progress::sink().show();
    AI_KaisaiDB::makeKaisaiDB(k2008);
    EXPECT_EQ(messages(), (QStringList{s("dataファイルが開けません"), "Error-modAI-1"}));
    expectClosed();
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(kept, path));
  }
}

TEST_F(Rebuild, InMakerModeTheErrorReachesTheCaller) {
  QFile::remove(kaisaiPath());
  // kanriMode is global and is reset right after the call, so the tests after this one run in user
  // mode.
  ZA_public::kanriMode = true;
  progress::sink().show();
  EXPECT_ANY_THROW(AI_KaisaiDB::makeKaisaiDB(k2008));
  ZA_public::kanriMode = false;
  EXPECT_TRUE(messages().isEmpty());
  expectClosed();
}

TEST_F(Rebuild, AFullDiskIsNamedToTheMakerAndOutsideMakerModeTheFixedMessageStays) {
  {
    Batch b;
    b.tokuRace(meetingRace(kMay10, "05", "11", "2"));
  }
  const QString words = fullDiskWords(ZB_function::getAppPath(), s("開催データの取得"));
  // In maker mode the rebuild must throw a VbError whose description names the disk. In user mode
  // it must not throw and only shows the fixed message.
  for (const bool maker : {true, false}) {
    SCOPED_TRACE(maker ? "maker mode" : "user mode");
    host->shown.clear();
    ZA_public::kanriMode = maker;
    {
      const FullDisk disk(kaisaiPath());
      progress::sink().show();
      try {
        AI_KaisaiDB::makeKaisaiDB(k2008);
        // Only reached when nothing was thrown, which fails the test in maker mode.
        EXPECT_FALSE(maker) << "the rebuild went on";
      } catch (const VbError& e) {
        EXPECT_EQ(e.description(), words);
      }
    }
    ZA_public::kanriMode = false;
    EXPECT_EQ(messages(), maker ? QStringList() : QStringList{"Error-modAI-1"});
    // Either way the rebuild writes no row to the table.
    EXPECT_TRUE(kaisaiRows().isEmpty());
    expectClosed();
  }
}

TEST_F(Rebuild, TheProgressWindowFollowsBothPassesAndIsHiddenAtTheEnd) {
  {
    Batch b;
    for (const char* num : {"01", "02", "03", "04"}) race(b, meetingRace(kMay10, "05", num, "7"), 2);
    b.tokuRace(meetingRace(kMay10.addDays(7), "05", "11", "2"));
    b.tokuRace(meetingRace(kMay10.addDays(7), "05", "10", "2"));
  }
  BarSpy bar;
  // This value is above both maxima below. The first move must bring it back to 0 rather than keep
  // it.
  bar.setValue(50);  // left by earlier work, above anything this rebuild sets
  bar.moves.clear();
  bar.show();
  AI_KaisaiDB::makeKaisaiDB(k2008);
  // Each maximum is its pass's row count plus one: 2 nominations give 3, 4 races give 5.
  EXPECT_EQ(bar.maxima, (std::vector<double>{3, 5}));
  ASSERT_FALSE(bar.moves.empty());
  EXPECT_EQ(bar.moves.front().value, 0);  // brought back under the first maximum
  EXPECT_TRUE(std::all_of(bar.moves.begin(), bar.moves.end(), [](const BarSpy::Move& m) { return m.value <= m.max; }));
  EXPECT_EQ(bar.value(), 5);  // 2 rows, then 4 more: the last step stays at the maximum
  EXPECT_EQ(bar.caption(), s("開催データ取得中"));
  EXPECT_EQ(bar.timerStarts, 1);
  EXPECT_EQ(bar.timerInterval(), 500);
  EXPECT_EQ(bar.pumps, 2 + 1 + 4);  // a pump per row and one as the race pass starts
  EXPECT_FALSE(bar.visible());
  EXPECT_FALSE(bar.timerOn());
}

TEST_F(Rebuild, AnOlderFileWithoutTheIndexGetsIt) {
  // A file made before the table had its index, with the table created from its statement alone.
  // The rebuild must add exactly one non-unique index over the table's index columns.
  QFile::remove(kaisaiPath());
  {
    db::Connection c;
    c.open(kaisaiPath(), QString(), db::OpenMode::CreateNew);
    c.execute(store::createTableStatement(store::kaisaiTable()));
  }
  AI_KaisaiDB::makeKaisaiDB(k2008);
  db::Connection c;
  c.open(kaisaiPath());
  const QList<db::IndexInfo> indexes = c.indexes(QStringLiteral("KAISAI"));
  ASSERT_EQ(indexes.size(), 1);
  EXPECT_FALSE(indexes[0].unique);
  EXPECT_EQ(indexes[0].columns, store::kaisaiIndexColumns());
  EXPECT_TRUE(messages().isEmpty());
}

}  // namespace

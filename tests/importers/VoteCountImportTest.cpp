// The vote-count importer: HYOSU and six bet tables over 25 files, one race
// stored or deleted whole.
#include "MasterFixture.h"

using namespace imptest;

namespace {

// An H1 record of a race at the racecourse, with the seven sale flags and
// further fields.
QByteArray votes(const QString& dataKubun, const QString& makeDate, const QString& jyo, const QString& raceNum,
                 const QString& flags = QStringLiteral("1111111"), const Fields& more = {}) {
  // Every record is for day 0601 with 16 registered and 16 starting horses, so callers vary only
  // the data kind, date, racecourse, race number and flags.
  Fields fields = raceId(QStringLiteral("0601"), jyo, raceNum) + Fields{{"TorokuTosu", "16"}, {"SyussoTosu", "16"}};
  // Each character of flags becomes one of HatubaiFlag1 to HatubaiFlag7. A flags string shorter
  // than seven gives empty values for the rest, because mid past the end returns an empty string.
  for (int i = 0; i < 7; ++i) fields.append({QStringLiteral("HatubaiFlag%1").arg(i + 1), flags.mid(i, 1)});
  return record(QStringLiteral("H1"), dataKubun, makeDate, fields + more);
}

// Five tables held in one file each. With ten exacta and ten trio files this makes the 25 files.
const QStringList kSingle = {"HYOSU", "HYOSU_TANPUKU", "HYOSU_WAKU", "HYOSU_UMAREN", "HYOSU_WIDE"};

// exacta(n) and trio(n) name the nth of the ten per-racecourse files, n from 0 to 9.
QString exacta(int n) { return QStringLiteral("HYOSU_UMATAN%1").arg(n); }
QString trio(int n) { return QStringLiteral("HYOSU_SANREN%1").arg(n); }

class VoteCountImportTest : public ImporterTest {
 protected:
  void SetUp() override { makeVoteCountFiles(); }

  // Each call uses a fresh importer and returns one result per record, in record order.
  static std::vector<bool> add(const std::vector<QByteArray>& records) {
    clsImportH1 h1;
    return addAll(h1, records);
  }

  // The race numbers stored in a file.
  static QStringList races(const QString& entry) {
    QStringList out;
    for (const QVariantMap& row : voteRows(entry))
      out << row.value("JyoCD").toString() + row.value("RaceNum").toString();
    return out;
  }

  // Every row of every file, for comparing whole states.
  static QStringList everything() { return storedRows(clsImportH1::entries()); }
};

TEST_F(VoteCountImportTest, ExactaAndTrioRowsGoToTheFileOfTheRacecourse) {
  const struct {
    const char* jyo;
    int file;
  } cases[] = {{"05", 4}, {"10", 9}, {"01", 0}, {"00", 0}, {"30", 0}, {"0A", 0}, {"06", 5}, {"05", 4}};
  std::vector<QByteArray> records;
  for (const auto& c : cases)
    records.push_back(votes(QStringLiteral("1"), QStringLiteral("20240601"), QString::fromLatin1(c.jyo),
                            QStringLiteral("%1").arg(records.size() + 1, 2, 10, QLatin1Char('0'))));
  EXPECT_EQ(add(records), std::vector<bool>(records.size(), true));
  std::map<int, QStringList> byFile;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    byFile[cases[i].file] << QString::fromLatin1(cases[i].jyo) +
                                 QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    QStringList want = byFile[n];
    // For file 0, the insertion order 0103, 0004, 3005, 0A06 sorts to 0004, 0A06, 0103, 3005, the
    // order the stored rows must come back in.
    want.sort();
    EXPECT_EQ(races(exacta(n)), want);
    EXPECT_EQ(races(trio(n)), want);
  }
  // HYOSU is a single file, so all eight races land there whatever their racecourse.
  EXPECT_EQ(races(QStringLiteral("HYOSU")).size(), 8);
  // A delete finds its race in its racecourse's files.
  EXPECT_EQ(add({votes(QStringLiteral("0"), QStringLiteral("20240602"), QStringLiteral("05"), QStringLiteral("01"))}),
            std::vector<bool>{true});
  // File 4 held 0501 and 0508. The delete of 0501 leaves only 0508 in both the exacta and trio
  // files.
  EXPECT_EQ(races(exacta(4)), QStringList{"0508"});
  EXPECT_EQ(races(trio(4)), QStringList{"0508"});
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(VoteCountImportTest, TheRaceRowHoldsEveryFieldAndAFullTrioListIsKeptWhole) {
  // A record of random plain characters: a column one field off shows.
  QByteArray rec =
      plainRecord("H1", 28955, true, QStringLiteral("1"), QStringLiteral("20240601"), 12, "2024060105020311", 11);
  // Bytes 31 to 37 are the seven sale flags. Setting all of them makes every bet table receive a
  // row.
  rec.replace(31, 7, "1111111");  // every bet type on sale
  ASSERT_EQ(add({rec}), std::vector<bool>{true});
  const auto hyosu = voteRows(QStringLiteral("HYOSU"));
  ASSERT_EQ(hyosu.size(), 1u);
  // The race key first, then the head, the counts, flags and refund flags,
  // and the 14 totals that close the record.
  EXPECT_EQ(joined(hyosu[0], clsImportH1::tables()[0]),
            QString::fromLatin1(rec.mid(11, 16) + rec.left(11) + rec.mid(27, 56) + rec.mid(28799, 154)));
  EXPECT_EQ(hyosu[0].value("MakeDate"), "20240601");
  // 816 trio groups, none blank: 16,320 characters.
  const auto trioRows = voteRows(trio(4));
  ASSERT_EQ(trioRows.size(), 1u);
  // Each trio group is 20 characters: a 6-character combination, 11 of votes and 3 of popularity.
  // So 816 × 20 = 16,320 characters, starting at offset 12479.
  EXPECT_EQ(trioRows[0].value("DATA").toString(), QString::fromLatin1(rec.mid(12479, 16320)));
}

TEST_F(VoteCountImportTest, ListsKeepTheirNonBlankGroupsInRecordOrder) {
  Fields groups;
  QString tan;
  // Twelve win groups with blank ones between them.
  for (int i = 0; i < 12; ++i) {
    // Only odd slots 1, 3, …, 23 are filled, so each filled win group has a blank slot after it.
    const QString slot = QStringLiteral("HyoTansyo%1.").arg(2 * i + 1);
    const QString umaban = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    const QString hyo = QStringLiteral("%1").arg(1000 + i, 11, 10, QLatin1Char('0'));
    const QString ninki = QStringLiteral("%1").arg(12 - i, 2, 10, QLatin1Char('0'));
    groups += Fields{{slot + "Umaban", umaban}, {slot + "Hyo", hyo}, {slot + "Ninki", ninki}};
    // A win group is 2 + 11 + 2 = 15 characters, so the twelve groups join to 180 characters with
    // the blank slots dropped.
    tan += umaban + hyo + ninki;
  }
  // The last trio group, and an exacta group whose votes are blank.
  groups += Fields{{"HyoSanrenpuku816.Kumiban", "161718"},
                   {"HyoSanrenpuku816.Hyo", "00000000007"},
                   {"HyoSanrenpuku816.Ninki", "816"},
                   {"HyoUmatan2.Kumiban", "0201"}};
  ASSERT_TRUE(add({votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("05"), QStringLiteral("11"),
                         QStringLiteral("1111111"), groups)})
                  .front());
  const auto tanpuku = voteRows(QStringLiteral("HYOSU_TANPUKU"));
  ASSERT_EQ(tanpuku.size(), 1u);
  EXPECT_EQ(tanpuku[0].value("TanData").toString().size(), 180);
  EXPECT_EQ(tanpuku[0].value("TanData"), tan);
  // An all-blank list is the empty text, and its row is written.
  EXPECT_EQ(tanpuku[0].value("FukuData"), "");
  // The empty list is stored as empty text, not as NULL.
  EXPECT_FALSE(tanpuku[0].value("FukuData").isNull());
  ASSERT_EQ(voteRows(QStringLiteral("HYOSU_WAKU")).size(), 1u);
  // Bracket quinella is on sale but no group was given, so its row exists with empty data.
  EXPECT_EQ(voteRows(QStringLiteral("HYOSU_WAKU"))[0].value("DATA"), "");
  // The single trio group in slot 816 is kept as its 20 characters: combination 161718, votes
  // 00000000007, popularity 816.
  EXPECT_EQ(voteRows(trio(4))[0].value("DATA"), "16171800000000007816");
  // A group counts as non-blank when only its combination is set. Its blank votes and popularity
  // stay as 11 + 3 = 14 spaces.
  EXPECT_EQ(voteRows(exacta(4))[0].value("DATA"), QStringLiteral("0201") + QString(14, u' '));
}

TEST_F(VoteCountImportTest, TheSaleFlagsDecideWhichBetRowsARaceHas) {
  const struct {
    const char* flags;
    QStringList withRow;
  } cases[] = {
      {"1111111", {"HYOSU_TANPUKU", "HYOSU_WAKU", "HYOSU_UMAREN", "HYOSU_WIDE", "HYOSU_UMATAN4", "HYOSU_SANREN4"}},
      // The place flag governs nothing: the place list goes with the win list.
      {"0111111", {"HYOSU_WAKU", "HYOSU_UMAREN", "HYOSU_WIDE", "HYOSU_UMATAN4", "HYOSU_SANREN4"}},
      {"1011111", {"HYOSU_TANPUKU", "HYOSU_WAKU", "HYOSU_UMAREN", "HYOSU_WIDE", "HYOSU_UMATAN4", "HYOSU_SANREN4"}},
      {"1101010", {"HYOSU_TANPUKU", "HYOSU_UMAREN", "HYOSU_UMATAN4"}},
      {"0000000", {}},
      // Anything but "0" is on sale.
      {"  79  A", {"HYOSU_TANPUKU", "HYOSU_WAKU", "HYOSU_UMAREN", "HYOSU_WIDE", "HYOSU_UMATAN4", "HYOSU_SANREN4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    for (const QString& entry : clsImportH1::entries())
      execute(entry, QStringLiteral("DELETE FROM ") + store::tableOfEntry(entry));
    ASSERT_TRUE(add({votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("05"), QStringLiteral("11"),
                           QString::fromLatin1(c.flags))})
                    .front());
    QStringList withRow;
    for (const QString& entry : clsImportH1::entries())
      if (entry != "HYOSU" && !voteRows(entry).empty()) withRow << entry;
    EXPECT_EQ(withRow, c.withRow);
    // The race row is written even when no bet type is on sale.
    EXPECT_EQ(voteRows(QStringLiteral("HYOSU")).size(), 1u);
  }
}

TEST_F(VoteCountImportTest, AnUpdateRewritesTheBetRowsAndDropsATypeNoLongerOnSale) {
  const QByteArray first =
      votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("05"), QStringLiteral("11"),
            QStringLiteral("1111111"), {{"HyoUmatan1.Kumiban", "0102"}, {"HyoWakuren1.Kumiban", "11"}});
  const QByteArray newer = votes(QStringLiteral("2"), QStringLiteral("20240602"), QStringLiteral("05"),
                                 QStringLiteral("11"), QStringLiteral("1111101"), {{"HyoWakuren1.Kumiban", "12"}});
  // The second record has a later date and flags "1111101", so its sixth flag turns exacta off.
  EXPECT_EQ(add({first, newer}), std::vector<bool>({true, true}));
  // The exacta row from the first record is dropped, not left behind.
  EXPECT_TRUE(voteRows(exacta(4)).empty());
  EXPECT_EQ(voteRows(QStringLiteral("HYOSU_WAKU"))[0].value("DATA").toString().left(2), "12");
  EXPECT_EQ(voteRows(QStringLiteral("HYOSU"))[0].value("HatubaiFlag6"), "0");
  EXPECT_EQ(voteRows(QStringLiteral("HYOSU"))[0].value("DataKubun"), "2");
}

TEST_F(VoteCountImportTest, AStoredRaceStaysWhenItsMakeDateIsLater) {
  const QByteArray first = votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("10"),
                                 QStringLiteral("11"), QStringLiteral("1111111"), {{"HyoWakuren1.Kumiban", "11"}});
  ASSERT_TRUE(add({first}).front());
  const QStringList before = everything();
  // A record with an earlier make date than the stored race is accepted but changes nothing.
  EXPECT_EQ(add({votes(QStringLiteral("2"), QStringLiteral("20240531"), QStringLiteral("10"), QStringLiteral("11"),
                       QStringLiteral("0000000"))}),
            std::vector<bool>{true});
  EXPECT_EQ(everything(), before);
  // An equal date replaces.
  EXPECT_EQ(add({votes(QStringLiteral("2"), QStringLiteral("20240601"), QStringLiteral("10"), QStringLiteral("11"),
                       QStringLiteral("0000000"))}),
            std::vector<bool>{true});
  // Same date with no bet on sale: the race is replaced, its bet rows go, and only the HYOSU row
  // is left.
  EXPECT_EQ(everything().size(), 1);
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(VoteCountImportTest, ADeleteRemovesTheRaceFromAllSevenTables) {
  EXPECT_EQ(add({votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("09"), QStringLiteral("11")),
                 votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("09"), QStringLiteral("12"))}),
            std::vector<bool>({true, true}));
  // Only the key is read; a race with no rows deletes nothing.
  EXPECT_EQ(
      add({votes(QStringLiteral("0"), QStringLiteral("20240602"), QStringLiteral("09"), QStringLiteral("11")).left(27),
           votes(QStringLiteral("0"), QStringLiteral("20240602"), QStringLiteral("09"), QStringLiteral("10"))}),
      std::vector<bool>({true, true}));
  // Racecourse 09 uses file 8 of the exacta and trio sets. Only race 12 remains in all seven
  // tables.
  for (const QString& entry : kSingle + QStringList{exacta(8), trio(8)})
    EXPECT_EQ(races(entry), QStringList{"0912"}) << entry.toStdString();
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(VoteCountImportTest, ABetRowWithoutItsRaceRowIsReplaced) {
  ASSERT_TRUE(add({votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("05"), QStringLiteral("11"),
                         QStringLiteral("1111111"), {{"HyoWakuren1.Kumiban", "11"}})})
                  .front());
  // The race's HYOSU row is lost (a file made again empty) ...
  execute(QStringLiteral("HYOSU"), QStringLiteral("DELETE FROM HYOSU"));
  // ... and the race still goes in, its bet rows replaced.
  EXPECT_EQ(add({votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("05"), QStringLiteral("11"),
                       QStringLiteral("1111111"), {{"HyoWakuren1.Kumiban", "22"}})}),
            std::vector<bool>{true});
  EXPECT_EQ(voteRows(QStringLiteral("HYOSU")).size(), 1u);
  ASSERT_EQ(voteRows(QStringLiteral("HYOSU_WAKU")).size(), 1u);
  EXPECT_EQ(voteRows(QStringLiteral("HYOSU_WAKU"))[0].value("DATA").toString().left(2), "22");
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(VoteCountImportTest, AFailureInAnyTableLeavesNothingOfTheRecord) {
  const QByteArray first = votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("05"),
                                 QStringLiteral("11"), QStringLiteral("1111111"), {{"HyoWakuren1.Kumiban", "11"}});
  ASSERT_TRUE(add({first}).front());
  const QStringList before = everything();
  // The trio row, the last one written, is refused.
  execute(
      trio(4),
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON HYOSU_SANREN BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  const QByteArray newer = votes(QStringLiteral("2"), QStringLiteral("20240602"), QStringLiteral("05"),
                                 QStringLiteral("11"), QStringLiteral("1111111"), {{"HyoWakuren1.Kumiban", "22"}});
  const QByteArray another =
      votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("05"), QStringLiteral("12"));
  const QByteArray deleted =
      votes(QStringLiteral("0"), QStringLiteral("20240602"), QStringLiteral("05"), QStringLiteral("11"));
  execute(
      exacta(4),
      QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON HYOSU_UMATAN BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  EXPECT_EQ(add({newer, another, deleted}), std::vector<bool>({false, false, false}));
  // Each refused record logs exactly one line.
  EXPECT_EQ(errorLines().size(), 3);
  // The rows written before the refusal are rolled back, so all 25 files equal the state before.
  EXPECT_EQ(everything(), before);
}

TEST_F(VoteCountImportTest, AMissingFileFailsTheOpeningAndEveryRecordAfterIt) {
  // Removing one trio file is enough to make the opening fail.
  ASSERT_TRUE(QFile::remove(store::tableFilePath(trio(7))));
  clsImportH1 h1;
  h1.OpenDB();
  // The opening logs one line, and each later Add on the failed session logs one more.
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_FALSE(
      h1.Add(votes(QStringLiteral("1"), QStringLiteral("20240601"), QStringLiteral("01"), QStringLiteral("11"))));
  EXPECT_EQ(errorLines().size(), 2);
  h1.CloseDB();
  // Nothing reaches even the single-file tables, whose files are still there.
  for (const QString& entry : kSingle) EXPECT_TRUE(voteRows(entry).empty());
}

TEST_F(VoteCountImportTest, RacecoursesMayAlternateAcrossBatchesAndReopening) {
  clsImportH1 h1;
  int race = 0;
  for (int round = 0; round < 2; ++round) {
    h1.OpenDB();
    // Each round adds five races, numbered 01 to 10 across both rounds, and switches racecourse
    // between races inside one session.
    for (const char* jyo : {"05", "10", "05", "01", "10"}) {
      ++race;
      ASSERT_TRUE(h1.Add(votes(QStringLiteral("1"), QStringLiteral("20240601"), QString::fromLatin1(jyo),
                               QStringLiteral("%1").arg(race, 2, 10, QLatin1Char('0')))));
    }
    h1.CloseDB();
  }
  EXPECT_EQ(voteRows(QStringLiteral("HYOSU")).size(), 10u);
  // Course 05 appears twice per round: 4 rows in file 4. Course 10 likewise gives 4 in trio file
  // 9, and course 01 gives 2 in file 0.
  EXPECT_EQ(voteRows(exacta(4)).size(), 4u);
  EXPECT_EQ(voteRows(trio(9)).size(), 4u);
  EXPECT_EQ(voteRows(trio(0)).size(), 2u);
  EXPECT_TRUE(errorLines().isEmpty());
}

}  // namespace

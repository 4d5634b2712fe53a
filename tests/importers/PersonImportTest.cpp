// Jockeys and trainers: a main row and three yearly results rows per person,
// in two files written as one.
#include "MasterFixture.h"

using namespace imptest;

namespace {

// The kinds of person imported into a main table and a results table, which are both keyed on the
// column named by `code`.
struct Person {
  const char* kind;
  QString main;
  QString results;
  const char* code;
  int length;
  int seiseki;  // first byte of SeisekiInfo; the main row's columns end before it
};

// KS records hold the main fields in bytes 1 to 1015, then three 1052-byte entries: 1015 + 3 ×
// 1052 + CR LF = 4173. CH works out the same way: 704 + 3156 + 2 = 3862.
const Person kPeople[] = {
    {"KS", QStringLiteral("KISHU"), QStringLiteral("KISHU_SEISEKI"), "KisyuCode", 4173, 1016},
    {"CH", QStringLiteral("CHOKYO"), QStringLiteral("CHOKYO_SEISEKI"), "ChokyosiCode", 3862, 705},
};

// The size of one yearly results entry, which is the same for both kinds.
constexpr int kEntryWidth = 1052;

QByteArray person(const Person& p, const QString& dataKubun, const QString& makeDate, const QByteArray& code,
                  unsigned seed, const QList<QByteArray>& years = {"2024", "2023", "2022"}) {
  QByteArray rec = plainRecord(p.kind, p.length, true, dataKubun, makeDate, 12, code, seed);
  // Each entry starts with its SetYear. For KS, entry 1 starts at index 1015 + 1052 = 2067
  // counting from zero.
  for (int n = 0; n < 3; ++n) rec.replace(p.seiseki - 1 + n * kEntryWidth, 4, years.at(n));
  return rec;
}

// The person's stored rows as the bytes they came from: the main row, then
// per results row its Num and its entry.
struct Stored {
  QString main;
  QStringList results;
  bool operator==(const Stored&) const = default;
};

Stored expected(const Person& p, const QByteArray& rec) {
  // The main row holds the bytes before the first entry. Each results row is its Num ("0", "1",
  // "2") followed by its entry's bytes, matching stored(), which skips the code column.
  Stored s{QString::fromLatin1(rec.left(p.seiseki - 1)), {}};
  for (int n = 0; n < 3; ++n)
    s.results << QString::number(n) + QString::fromLatin1(rec.mid(p.seiseki - 1 + n * kEntryWidth, kEntryWidth));
  return s;
}

// gtest prints mismatches through this; the rows run to thousands of characters, so only the start
// of the main row and the results row count are shown.
void PrintTo(const Stored& s, std::ostream* os) {
  *os << s.main.left(40).toStdString() << "... / " << s.results.size() << " results rows";
}

class PersonImportTest : public ImporterTest {
 protected:
  void SetUp() override {
    // Both kinds' four files are made for every test.
    for (const Person& p : kPeople) makeFiles({p.main, p.results});
  }

  static std::vector<bool> add(const Person& p, const std::vector<QByteArray>& records) {
    return addAll(*masterImporter(p.kind), records);
  }

  // Rows are selected by the code column, with the code bound as a parameter. Main rows are joined
  // into one text, and each results row starts from column 1.
  static Stored stored(const Person& p, const QString& code) {
    Stored s;
    for (const QVariantMap& row : rows(p.main, QStringLiteral("%1 = ?").arg(QLatin1String(p.code)), {code}))
      s.main += joined(row, *store::schema(p.main));
    // The code is the first column; Num and the entry follow.
    for (const QVariantMap& row : rows(p.results, QStringLiteral("%1 = ?").arg(QLatin1String(p.code)), {code}))
      s.results << joined(row, *store::schema(p.results), 1);
    return s;
  }
};

TEST_F(PersonImportTest, ANewPersonMakesAMainRowAndThreeResultsRowsInEntryOrder) {
  for (const Person& p : kPeople) {
    SCOPED_TRACE(p.kind);
    const QByteArray rec = person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01234", 1);
    EXPECT_EQ(add(p, {rec}), std::vector<bool>{true});
    EXPECT_EQ(stored(p, QStringLiteral("01234")), expected(p, rec));
    EXPECT_EQ(column(p.results, QStringLiteral("SetYear")), QStringList({"2024", "2023", "2022"}));
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

// Results rows go by entry position, so Num 0 gets 2022 even though it is not the latest year.
TEST_F(PersonImportTest, ResultsRowsFollowTheEntryPositionNotItsYear) {
  for (const Person& p : kPeople) {
    SCOPED_TRACE(p.kind);
    const QByteArray newer =
        person(p, QStringLiteral("2"), QStringLiteral("20250101"), "01234", 2, {"2022", "2025", "2024"});
    add(p, {person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01234", 1), newer});
    EXPECT_EQ(stored(p, QStringLiteral("01234")), expected(p, newer));
    EXPECT_EQ(column(p.results, QStringLiteral("SetYear")), QStringList({"2022", "2025", "2024"}));
  }
}

TEST_F(PersonImportTest, TheMainRowsMakeDateDecidesForAllFourRows) {
  for (const Person& p : kPeople) {
    for (const DateCase& c : kDateCases) {
      SCOPED_TRACE(std::string(p.kind) + " " + c.name);
      // Both tables are emptied so each date case starts from no rows.
      execute(p.main, QStringLiteral("DELETE FROM ") + p.main);
      execute(p.results, QStringLiteral("DELETE FROM ") + p.results);
      const QByteArray first = person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01234", 1);
      const QByteArray second = person(p, QStringLiteral("2"), QString::fromLatin1(c.incoming), "01234", 2);
      EXPECT_EQ(add(p, {first, second}), std::vector<bool>({true, true}));
      // A newer or equal MakeDate replaces the main row and all three results rows; an older one
      // leaves all four.
      EXPECT_EQ(stored(p, QStringLiteral("01234")), expected(p, c.replaced ? second : first));
    }
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PersonImportTest, FieldsReachTheirNamedColumns) {
  // Dots between group levels fall away in column names. SeisekiInfo1 fills results row 0 and
  // SeisekiInfo2 fills row 1, and the outer group's name is dropped.
  add(kPeople[0], {record(QStringLiteral("KS"), QStringLiteral("1"), QStringLiteral("20240601"),
                          {{"KisyuCode", "01234"},
                           {"SaikinJyusyo2.SaikinJyusyoid", "2023122805060711"},
                           {"SaikinJyusyo3.SaikinJyusyoid", "2023111906050411"},
                           {"SeisekiInfo1.Jyo20.Chakukaisu6", "000206"},
                           {"SeisekiInfo1.Jyo20.Chakukaisu5", "000205"},
                           {"SeisekiInfo1.Kyori1.Chakukaisu2", "000012"},
                           {"SeisekiInfo1.Kyori2.Chakukaisu1", "000021"},
                           {"SeisekiInfo1.HeichiChakukaisu6", "000006"},
                           {"SeisekiInfo2.HeichiChakukaisu6", "000066"}})});
  const QVariantMap main = rows(QStringLiteral("KISHU")).front();
  EXPECT_EQ(main.value("SaikinJyusyo2SaikinJyusyoid"), "2023122805060711");
  const auto results = rows(QStringLiteral("KISHU_SEISEKI"));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].value("Jyo20Chakukaisu6"), "000206");
  EXPECT_EQ(results[0].value("Kyori1Chakukaisu2"), "000012");
  EXPECT_EQ(results[0].value("HeichiChakukaisu6"), "000006");
  EXPECT_EQ(results[1].value("HeichiChakukaisu6"), "000066");
}

TEST_F(PersonImportTest, ADeleteRemovesThePersonsMainAndResultsRows) {
  for (const Person& p : kPeople) {
    SCOPED_TRACE(p.kind);
    const QByteArray other = person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01235", 2);
    // A code holding a single quote is one value like any other.
    EXPECT_EQ(add(p, {person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01'34", 1), other,
                      person(p, QStringLiteral("0"), QStringLiteral("20240602"), "01'34", 3).left(16),
                      person(p, QStringLiteral("0"), QStringLiteral("20240602"), "99999", 3)}),
              std::vector<bool>({true, true, true, true}));
    // Only the other person's rows remain: one main row and three results rows.
    EXPECT_EQ(count(p.main), 1);
    EXPECT_EQ(count(p.results), 3);
    EXPECT_EQ(stored(p, QStringLiteral("01235")), expected(p, other));
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(PersonImportTest, AFailedResultsRowWriteLeavesBothTablesAsTheyWere) {
  for (const Person& p : kPeople) {
    SCOPED_TRACE(p.kind);
    const QByteArray first = person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01234", 1);
    add(p, {first});
    // The third results row is refused, after the main row and two results
    // rows have been written.
    for (const char* event : {"INSERT", "UPDATE"})
      execute(p.results, QStringLiteral("CREATE TRIGGER refuse%1 BEFORE %1 ON %2 WHEN NEW.Num = '2' "
                                        "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                             .arg(QLatin1String(event), p.results));
    // Lines counted from here, so the earlier add's lines do not count.
    const qsizetype logged = errorLines().size();
    const std::vector<bool> failed = add(p, {person(p, QStringLiteral("2"), QStringLiteral("20240602"), "01234", 2),
                                             person(p, QStringLiteral("1"), QStringLiteral("20240601"), "05678", 3)});
    // The update of 01234 and the insert of 05678 both reach Num 2 and are refused.
    EXPECT_EQ(failed, std::vector<bool>({false, false}));
    // The failed update logs its error; the failed insert its own, then the
    // update's after it, which finds no row.
    EXPECT_EQ(errorLines().size(), logged + 3);
    // The main row and the first two results rows written before the refusal are undone too.
    EXPECT_EQ(stored(p, QStringLiteral("01234")), expected(p, first));
    EXPECT_EQ(stored(p, QStringLiteral("05678")), Stored{});
  }
}

TEST_F(PersonImportTest, ThePersonsRowsAreMadeWholeAgainByTheNextRecord) {
  // What a lost file made again empty leaves: a results row without its
  // person, or a person without all three results rows.
  const struct {
    const char* name;
    bool results;  // the rows deleted are results rows, else the main row
    const char* where;
  } cases[] = {{"a missing results row", true, "Num = '1'"},
               {"all results rows missing", true, "1 = 1"},
               {"results rows without their main row", false, "1 = 1"}};
  for (const Person& p : kPeople) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(p.kind) + ": " + c.name);
      // Cases run without emptying the tables, so this add replaces what the case before left.
      add(p, {person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01234", 1)});
      const QString table = c.results ? p.results : p.main;
      // The `where` text is put into the SQL as it stands.
      execute(table, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, QLatin1String(c.where)));
      // The same person again, as a retry or the next download brings it.
      const QByteArray again = person(p, QStringLiteral("1"), QStringLiteral("20240601"), "01234", 2);
      EXPECT_EQ(add(p, {again}), std::vector<bool>{true});
      // The record has the same MakeDate as the one stored, which counts as equal. It must rebuild
      // every missing row and replace the ones still there.
      EXPECT_EQ(stored(p, QStringLiteral("01234")), expected(p, again));
    }
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

}  // namespace

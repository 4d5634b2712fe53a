// The record-kind table: 29 kinds, 27 classes, one object per class for the
// download run and a new one per look-up for the quick-data run.
#include <algorithm>
#include <iterator>
#include <set>
#include <typeindex>

#include "ImporterFixture.h"
#include "importers/ChangeImporters.h"
#include "importers/ImporterTable.h"
#include "importers/MasterImporters.h"
#include "importers/OddsImporters.h"
#include "importers/PersonImporters.h"
#include "importers/ScheduleImporters.h"
#include "importers/clsImportBN.h"
#include "importers/clsImportH1.h"
#include "importers/clsImportHC.h"
#include "importers/clsImportHR.h"
#include "importers/clsImportODDS.h"
#include "importers/clsImportRA.h"
#include "importers/clsImportSE.h"
#include "importers/clsImportTK.h"
#include "importers/clsImportUM.h"

namespace {

// Pairs a kind code with the exact class its importer must be; std::type_index makes the result of
// typeid storable and comparable.
struct Row {
  const char* kind;
  std::type_index type;
};

// Builds a Row from a kind string and a class name by taking typeid of the class.
#define ROW(kind, Class) \
  Row { kind, typeid(Class) }
// The kinds in the table's order, each with the class that stores it.
const Row kTable[] = {
    ROW("AV", clsImportAV), ROW("BN", clsImportBN), ROW("BR", clsImportBR),   ROW("CC", clsImportCC),
    ROW("CH", clsImportCH), ROW("DM", clsImportDM), ROW("H1", clsImportODDS), ROW("H6", clsImportODDS),
    ROW("HC", clsImportHC), ROW("HN", clsImportHN), ROW("HR", clsImportHR),   ROW("JC", clsImportJC),
    ROW("KS", clsImportKS), ROW("O1", clsImportO1), ROW("O2", clsImportO2),   ROW("O3", clsImportO3),
    ROW("O4", clsImportO4), ROW("O5", clsImportO5), ROW("O6", clsImportODDS), ROW("RA", clsImportRA),
    ROW("RC", clsImportRC), ROW("SE", clsImportSE), ROW("SK", clsImportSK),   ROW("TC", clsImportTC),
    ROW("TK", clsImportTK), ROW("UM", clsImportUM), ROW("WE", clsImportWE),   ROW("WH", clsImportWH),
    ROW("YS", clsImportYS),
};
#undef ROW

// Uses the shared fixture only for its temporary folder, makeFiles, count and errorLines.
class ImporterTableTest : public imptest::ImporterTest {};

TEST_F(ImporterTableTest, EveryKindOfTheTableGetsAnImporterOfItsClass) {
  // 29 kinds give 27 classes because H1, H6 and O6 all map to clsImportODDS, so three kinds share
  // one class.
  ASSERT_EQ(std::size(kTable), 29u);
  std::set<std::type_index> classes;
  for (const Row& row : kTable) {
    SCOPED_TRACE(row.kind);
    const std::unique_ptr<clsIImport> importer = importers::newImporterFor(QString::fromLatin1(row.kind));
    ASSERT_TRUE(importer);
    // typeid applied to a reference to a polymorphic object yields its dynamic type, so the check
    // sees the concrete importer rather than clsIImport.
    const clsIImport& object = *importer;
    EXPECT_EQ(std::type_index(typeid(object)), row.type);
    // H1 records are stored by clsImportODDS; clsImportH1 must never come out of the table, nor be
    // listed among its classes.
    EXPECT_NE(std::type_index(typeid(object)), std::type_index(typeid(clsImportH1)));
    classes.insert(row.type);
  }
  EXPECT_EQ(classes.size(), 27u);
  EXPECT_EQ(importers::importerClasses().size(), 27u);
  for (const importers::ImporterClass& c : importers::importerClasses())
    EXPECT_NE(c.name, QStringLiteral("clsImportH1"));
}

TEST_F(ImporterTableTest, AnyOtherKindFindsNoImporter) {
  // The look-up is exact and case-sensitive: lower or mixed case, trailing spaces, one letter, the
  // empty string and unknown codes all give no importer and no class.
  for (const char* kind : {"ra", "Um", "h1", "ZZ", "XX", "H2", "O7", "R ", "RA ", "R", "", "0B"}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(importers::newImporterFor(QString::fromLatin1(kind)));
    EXPECT_FALSE(importers::importerClassFor(QString::fromLatin1(kind)));
  }
}

TEST_F(ImporterTableTest, TheClassesStandInTheOrderTheDownloadRunMakesThemAndTheOddsKindsShareOne) {
  const QStringList order = {"clsImportAV",   "clsImportBN", "clsImportBR", "clsImportCH", "clsImportDM", "clsImportHC",
                             "clsImportHN",   "clsImportHR", "clsImportJC", "clsImportKS", "clsImportO1", "clsImportO2",
                             "clsImportO3",   "clsImportO4", "clsImportO5", "clsImportRA", "clsImportRC", "clsImportSE",
                             "clsImportSK",   "clsImportTK", "clsImportUM", "clsImportWE", "clsImportWH", "clsImportYS",
                             "clsImportODDS", "clsImportTC", "clsImportCC"};
  QStringList names;
  QStringList kinds;
  for (const importers::ImporterClass& c : importers::importerClasses()) {
    names << c.name;
    // Each class makes objects of the class that stores its kinds.
    const auto object = c.create();
    const clsIImport& made = *object;
    for (const QString& kind : c.kinds) {
      kinds << kind;
      const auto row = std::find_if(std::begin(kTable), std::end(kTable),
                                    [&](const Row& r) { return kind == QLatin1String(r.kind); });
      ASSERT_NE(row, std::end(kTable)) << kind.toStdString();
      EXPECT_EQ(std::type_index(typeid(made)), row->type) << c.name.toStdString() << " " << kind.toStdString();
    }
  }
  EXPECT_EQ(names, order);
  // kTable is in alphabetical order, so after sorting, the gathered kinds equal the table's kinds
  // only when every kind is claimed by exactly one class.
  kinds.sort();
  QStringList tableKinds;
  for (const Row& row : kTable) tableKinds << QString::fromLatin1(row.kind);
  EXPECT_EQ(kinds, tableKinds);
  const importers::ImporterClass* odds = importers::importerClassFor(u"H1");
  ASSERT_TRUE(odds);
  EXPECT_EQ(odds->name, "clsImportODDS");
  // All three odds kinds resolve to the same ImporterClass object, not just to classes with the
  // same name.
  EXPECT_EQ(importers::importerClassFor(u"H6"), odds);
  EXPECT_EQ(importers::importerClassFor(u"O6"), odds);
  EXPECT_NE(importers::importerClassFor(u"RA"), importers::importerClassFor(u"SE"));
}

TEST_F(ImporterTableTest, TheQuickDataRunGetsANewObjectAtEveryLookUp) {
  // RA, SE and RA again: three objects, alive side by side.
  const auto first = importers::newImporterFor(u"RA");
  const auto second = importers::newImporterFor(u"SE");
  const auto third = importers::newImporterFor(u"RA");
  ASSERT_TRUE(first && second && third);
  // Two look-ups of RA return distinct objects of the same class.
  EXPECT_NE(first.get(), third.get());
  EXPECT_NE(first.get(), second.get());
  const clsIImport& a = *first;
  const clsIImport& c = *third;
  EXPECT_EQ(std::type_index(typeid(a)), std::type_index(typeid(c)));

  // The objects share no state: the new RA object starts closed while the
  // first one is open, and each stores through its own connection.
  makeFiles({QStringLiteral("RACE"), QStringLiteral("UMA_RACE_A"), QStringLiteral("UMA_RACE_B")});
  const QByteArray race =
      imptest::record(QStringLiteral("RA"), QStringLiteral("1"), QStringLiteral("20240601"),
                      imptest::raceId(QStringLiteral("0601"), QStringLiteral("05"), QStringLiteral("11")));
  first->OpenDB();
  // third was never opened, so Add fails even while first holds an open connection; this logs one
  // error line.
  EXPECT_FALSE(third->Add(race));
  EXPECT_TRUE(first->Add(race));
  first->CloseDB();
  // After CloseDB the first object refuses records again; this is the second of the two logged
  // lines checked at the end.
  EXPECT_FALSE(first->Add(race));
  third->OpenDB();
  EXPECT_TRUE(third->Add(race));
  third->CloseDB();
  // Both objects stored the same race key, and the table ends with one row for it, not two.
  EXPECT_EQ(count(QStringLiteral("RACE")), 1);
  EXPECT_EQ(errorLines().size(), 2);
}

}  // namespace

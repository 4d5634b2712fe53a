// The record-kind table: 29 kinds, 27 classes, one object per class for the
// download run and a new one per look-up for the quick-data run.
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

struct Row {
  const char* kind;
  std::type_index type;
};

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

class ImporterTableTest : public imptest::ImporterTest {};

TEST_F(ImporterTableTest, EveryKindOfTheTableGetsAnImporterOfItsClass) {
  ASSERT_EQ(std::size(kTable), 29u);
  std::set<std::type_index> classes;
  for (const Row& row : kTable) {
    SCOPED_TRACE(row.kind);
    const std::unique_ptr<clsIImport> importer = importers::newImporterFor(QString::fromLatin1(row.kind));
    ASSERT_TRUE(importer);
    const clsIImport& object = *importer;
    EXPECT_EQ(std::type_index(typeid(object)), row.type);
    EXPECT_NE(std::type_index(typeid(object)), std::type_index(typeid(clsImportH1)));
    classes.insert(row.type);
  }
  EXPECT_EQ(classes.size(), 27u);
  EXPECT_EQ(importers::importerClasses().size(), 27u);
  for (const importers::ImporterClass& c : importers::importerClasses())
    EXPECT_NE(c.name, QStringLiteral("clsImportH1"));
}

TEST_F(ImporterTableTest, AnyOtherKindFindsNoImporter) {
  for (const char* kind : {"ra", "Um", "h1", "ZZ", "XX", "H2", "O7", "R ", "RA ", "R", "", "0B"}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(importers::newImporterFor(QString::fromLatin1(kind)));
    EXPECT_FALSE(importers::importerClassFor(QString::fromLatin1(kind)));
  }
}

TEST_F(ImporterTableTest, TheDownloadRunMakesOneObjectPerClassInTheTablesOrderAndReusesIt) {
  const QStringList order = {"clsImportAV",   "clsImportBN", "clsImportBR", "clsImportCH", "clsImportDM", "clsImportHC",
                             "clsImportHN",   "clsImportHR", "clsImportJC", "clsImportKS", "clsImportO1", "clsImportO2",
                             "clsImportO3",   "clsImportO4", "clsImportO5", "clsImportRA", "clsImportRC", "clsImportSE",
                             "clsImportSK",   "clsImportTK", "clsImportUM", "clsImportWE", "clsImportWH", "clsImportYS",
                             "clsImportODDS", "clsImportTC", "clsImportCC"};
  QStringList names;
  for (const importers::ImporterClass& c : importers::importerClasses()) names << c.name;
  EXPECT_EQ(names, order);

  const importers::ImporterSet set;
  ASSERT_EQ(set.objects().size(), 27u);
  // Each object is of the class its place in the table names.
  for (std::size_t i = 0; i < set.objects().size(); ++i) {
    const clsIImport& object = *set.objects()[i];
    const QString& kind = importers::importerClasses()[i].kinds.front();
    EXPECT_EQ(std::type_index(typeid(object)), std::type_index(typeid(*importers::newImporterFor(kind))))
        << kind.toStdString();
    EXPECT_EQ(set.importerFor(kind), set.objects()[i].get());
  }
  // The same object every time; the odds kinds share one.
  EXPECT_EQ(set.importerFor(u"RA"), set.importerFor(u"RA"));
  EXPECT_NE(set.importerFor(u"RA"), set.importerFor(u"SE"));
  EXPECT_EQ(set.importerFor(u"H1"), set.importerFor(u"H6"));
  EXPECT_EQ(set.importerFor(u"H6"), set.importerFor(u"O6"));
  EXPECT_EQ(set.importerFor(u"ra"), nullptr);
}

// A class list whose objects record the order they were made in.
std::vector<QString> made;
template <int N>
std::unique_ptr<clsIImport> recorded() {
  made.push_back(QString::number(N));
  return std::make_unique<clsIImport>();
}

TEST_F(ImporterTableTest, ASetMakesItsObjectsAtOnceInListOrder) {
  static const std::vector<importers::ImporterClass> classes{
      {QStringLiteral("first"), {QStringLiteral("B1")}, recorded<1>},
      {QStringLiteral("second"), {QStringLiteral("A2"), QStringLiteral("C2")}, recorded<2>},
      {QStringLiteral("third"), {QStringLiteral("A3")}, recorded<3>},
  };
  made.clear();
  const importers::ImporterSet set(classes);
  EXPECT_EQ(made, std::vector<QString>({"1", "2", "3"}));
  EXPECT_EQ(set.importerFor(u"C2"), set.objects()[1].get());
  EXPECT_EQ(set.importerFor(u"A3"), set.objects()[2].get());
  EXPECT_EQ(made.size(), 3u);
}

TEST_F(ImporterTableTest, TheQuickDataRunGetsANewObjectAtEveryLookUp) {
  // RA, SE and RA again: three objects, alive side by side.
  const auto first = importers::newImporterFor(u"RA");
  const auto second = importers::newImporterFor(u"SE");
  const auto third = importers::newImporterFor(u"RA");
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first.get(), third.get());
  EXPECT_NE(first.get(), second.get());
  const clsIImport& a = *first;
  const clsIImport& c = *third;
  EXPECT_EQ(std::type_index(typeid(a)), std::type_index(typeid(c)));
}

}  // namespace

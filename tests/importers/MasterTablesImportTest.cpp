// Produced horses, breeding horses, breeders, owners and slope training: the
// master-data cycle on tables of one row per key, one table of cases per step.
#include "MasterFixture.h"
#include "importers/clsImportBN.h"
#include "platform/Cp932.h"

using namespace imptest;

namespace {

struct Kind {
  const char* kind;
  const char* entry;
  int length;        // as delivered; CR LF follows when not part of it
  bool lineEnd;      // the layout ends in CR LF
  int stored;        // bytes of the fields, which the columns hold in order
  QByteArray key;    // from byte 12
  QByteArray other;  // another key, the last character apart
};

const Kind kKinds[] = {
    {"SK", "SANKU", 176, false, 176, "2023100001", "2023100002"},
    {"HN", "HANSYOKU", 245, true, 243, "10000001", "10000002"},
    {"BR", "SEISAN", 537, true, 535, "012345", "012346"},
    {"BN", "BANUSI", 477, true, 475, "543210", "543211"},
    // Centre, date, time and horse.
    {"HC", "HANRO", 58, false, 58,
     "1202406010530201910432"
     "1",
     "1202406010530201910432"
     "2"},
};

QByteArray masterRecord(const Kind& k, const QString& dataKubun, const QString& makeDate, const QByteArray& key,
                        unsigned seed) {
  return plainRecord(k.kind, k.length, k.lineEnd, dataKubun, makeDate, 12, key, seed);
}

class MasterTablesImportTest : public ImporterTest {
 protected:
  void SetUp() override {
    for (const Kind& k : kKinds) makeFiles({QString::fromLatin1(k.entry)});
  }

  // Adds the records through one importer, opened and closed around them;
  // the results of Add.
  static std::vector<bool> add(const Kind& k, const std::vector<QByteArray>& records) {
    return addAll(*masterImporter(k.kind), records);
  }

  // The stored rows, each as the bytes its columns came from.
  static QStringList storedRecords(const Kind& k) {
    const QString entry = QString::fromLatin1(k.entry);
    QStringList out;
    for (const QVariantMap& row : rows(entry)) out << joined(row, *store::schema(entry));
    return out;
  }

  static QString fields(const Kind& k, const QByteArray& rec) { return QString::fromLatin1(rec.left(k.stored)); }
};

TEST_F(MasterTablesImportTest, ANewRecordFillsEveryColumnFromItsBytes) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.kind);
    const QByteArray rec = masterRecord(k, QStringLiteral("1"), QStringLiteral("20240601"), k.key, 1);
    EXPECT_EQ(add(k, {rec}), std::vector<bool>{true});
    EXPECT_EQ(storedRecords(k), QStringList{fields(k, rec)});
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MasterTablesImportTest, ASecondRecordReplacesTheRowUnlessTheStoredOneIsLater) {
  for (const Kind& k : kKinds) {
    for (const DateCase& c : kDateCases) {
      SCOPED_TRACE(std::string(k.kind) + " " + c.name);
      execute(QString::fromLatin1(k.entry), QStringLiteral("DELETE FROM ") + QString::fromLatin1(k.entry));
      const QByteArray first = masterRecord(k, QStringLiteral("1"), QStringLiteral("20240601"), k.key, 1);
      const QByteArray second = masterRecord(k, QStringLiteral("2"), QString::fromLatin1(c.incoming), k.key, 2);
      EXPECT_EQ(add(k, {first, second}), std::vector<bool>({true, true}));
      EXPECT_EQ(storedRecords(k), QStringList{fields(k, c.replaced ? second : first)});
    }
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MasterTablesImportTest, ADeleteRemovesTheRowOfItsWholeKeyOnly) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.kind);
    const QByteArray kept = masterRecord(k, QStringLiteral("1"), QStringLiteral("20240601"), k.other, 2);
    // The delete is read no further than its key.
    const QByteArray del =
        masterRecord(k, QStringLiteral("0"), QStringLiteral("20240602"), k.key, 3).left(11 + k.key.size());
    const QByteArray missing =
        masterRecord(k, QStringLiteral("0"), QStringLiteral("20240602"), QByteArray(k.key.size(), '9'), 4);
    EXPECT_EQ(add(k, {masterRecord(k, QStringLiteral("1"), QStringLiteral("20240601"), k.key, 1), kept, del, missing}),
              std::vector<bool>({true, true, true, true}));
    EXPECT_EQ(storedRecords(k), QStringList{fields(k, kept)});
  }
  EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(MasterTablesImportTest, SlopeTrainingIsKeyedOnCentreDateTimeAndHorse) {
  const Kind& hc = kKinds[4];
  ASSERT_STREQ(hc.kind, "HC");
  const QByteArray keys[] = {
      "1202406010530201910432"
      "1",
      "1202406010531201910432"
      "1",  // another time
      "0202406010530201910432"
      "1",  // the other centre
      "1202406020530201910432"
      "1",  // another day
  };
  std::vector<QByteArray> records;
  for (const QByteArray& key : keys)
    records.push_back(masterRecord(hc, QStringLiteral("1"), QStringLiteral("20240601"), key, 7));
  add(hc, records);
  EXPECT_EQ(count(QStringLiteral("HANRO")), 4);
  // Each of the four parts takes its delete.
  records.clear();
  for (const QByteArray& key : keys)
    records.push_back(masterRecord(hc, QStringLiteral("0"), QStringLiteral("20240602"), key, 8));
  add(hc, {records[1], records[2]});
  EXPECT_EQ(column(QStringLiteral("HANRO"), QStringLiteral("ChokyoTime")), QStringList({"0530", "0530"}));
  EXPECT_EQ(column(QStringLiteral("HANRO"), QStringLiteral("TresenKubun")), QStringList({"1", "1"}));
  EXPECT_EQ(column(QStringLiteral("HANRO"), QStringLiteral("ChokyoDate")), QStringList({"20240601", "20240602"}));

  // Each field is its own bytes: a double-byte character in one moves none
  // of the fields after it.
  QByteArray wide = masterRecord(hc, QStringLiteral("1"), QStringLiteral("20240601"), keys[0], 9);
  wide.replace(34, 4, cp932::encode(QStringLiteral("東京")));  // HaronTime4
  wide.replace(38, 3, "123");                                  // LapTime4
  add(hc, {wide});
  const QVariantMap row = rows(QStringLiteral("HANRO")).front();
  EXPECT_EQ(row.value("HaronTime4"), QStringLiteral("東京"));
  EXPECT_EQ(row.value("LapTime4"), "123");
  EXPECT_EQ(row.value("LapTime1"), QString::fromLatin1(wide.mid(55, 3)));
}

TEST_F(MasterTablesImportTest, GroupItemsGoToTheirNamedColumns) {
  const struct {
    const char* kind;
    const char* entry;
    Fields fields;
    std::vector<std::pair<const char*, const char*>> expected;  // column, value
  } cases[] = {
      {"SK",
       "SANKU",
       {{"KettoNum", "2023100001"},
        {"AncestorNum1", "00000001"},
        {"AncestorNum2", "00000002"},
        {"AncestorNum13", "00000013"},
        {"AncestorNum14", "00000014"}},
       {{"FNum", "00000001"}, {"MNum", "00000002"}, {"MMFNum", "00000013"}, {"MMMNum", "00000014"}}},
      {"BR",
       "SEISAN",
       {{"BreederCode", "012345"},
        {"SeisekiInfo1.Chakukaisu5", "000005"},
        {"SeisekiInfo1.Chakukaisu6", "000006"},
        {"SeisekiInfo2.SetYear", "2023"},
        {"SeisekiInfo1.SetYear", "2024"}},
       {{"H_ChakuKaisu6", "000006"}, {"H_ChakuKaisu5", "000005"}, {"R_SetYear", "2023"}, {"H_SetYear", "2024"}}},
      {"BN",
       "BANUSI",
       {{"BanusiCode", "543210"},
        {"SeisekiInfo1.Chakukaisu6", "000006"},
        {"SeisekiInfo2.Chakukaisu6", "000066"},
        {"SeisekiInfo2.SetYear", "2023"},
        {"SeisekiInfo1.Fukasyokin", "0000012345"}},
       {{"H_ChakuKaisu6", "000006"},
        {"R_ChakuKaisu6", "000066"},
        {"R_SetYear", "2023"},
        {"H_FukaSyokin", "0000012345"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const Kind* k = nullptr;
    for (const Kind& kind : kKinds)
      if (QByteArray(kind.kind) == c.kind) k = &kind;
    ASSERT_TRUE(k);
    add(*k, {record(QString::fromLatin1(c.kind), QStringLiteral("1"), QStringLiteral("20240601"), c.fields)});
    const QVariantMap row = rows(QString::fromLatin1(c.entry)).front();
    for (const auto& [name, value] : c.expected) EXPECT_EQ(row.value(name), value) << name;
  }
}

// The owner importer's second way of storing, which no run calls.
class OwnerUpsert : public clsImportBN {
 public:
  using clsImportBN::upsertRecord;
};

TEST_F(MasterTablesImportTest, TheOwnersUpsertAddsANewOwnerAndKeepsALaterStoredRow) {
  const Kind& bn = kKinds[3];
  const QByteArray first = masterRecord(bn, QStringLiteral("1"), QStringLiteral("20240601"), bn.key, 1);
  const QByteArray older = masterRecord(bn, QStringLiteral("2"), QStringLiteral("20240531"), bn.key, 2);
  const QByteArray newer = masterRecord(bn, QStringLiteral("2"), QStringLiteral("20240602"), bn.key, 3);
  OwnerUpsert owners;
  // Each call is read back once its batch is committed.
  const auto upsert = [&](const QByteArray& rec) {
    owners.OpenDB();
    const bool stored = owners.upsertRecord(rec);
    owners.CloseDB();
    return stored;
  };
  EXPECT_TRUE(upsert(first));
  EXPECT_EQ(storedRecords(bn), QStringList{fields(bn, first)});
  EXPECT_TRUE(upsert(older));
  EXPECT_EQ(storedRecords(bn), QStringList{fields(bn, first)});
  EXPECT_TRUE(upsert(newer));
  EXPECT_EQ(storedRecords(bn), QStringList{fields(bn, newer)});
  EXPECT_TRUE(errorLines().isEmpty());
  // A cut record is refused as by Add.
  EXPECT_FALSE(upsert(first.left(300)));
  EXPECT_EQ(errorLines().size(), 1);
  EXPECT_EQ(storedRecords(bn), QStringList{fields(bn, newer)});
  // A new owner the table refuses: the insert's failure, then the update's.
  execute(QStringLiteral("BANUSI"), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON BANUSI "
                                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_FALSE(upsert(masterRecord(bn, QStringLiteral("1"), QStringLiteral("20240601"), "999999", 4)));
  ASSERT_EQ(errorLines().size(), 3);
  EXPECT_TRUE(errorLines()[1].contains(QStringLiteral("refused")));
  EXPECT_TRUE(errorLines()[2].contains(QStringLiteral("ERROR No:3021 ")));
}

}  // namespace

// Short, foreign and random records over every master-data kind and the vote
// counts: refused with a log line and False, or stored whole; never half a
// person or half a race's vote counts, never a crash.
#include "MasterFixture.h"

using namespace imptest;

namespace {

struct Kind {
  const char* kind;
  int length;  // as delivered
  bool lineEnd;
  int fields;  // what a record to store must hold
  int keyEnd;  // what a delete must hold
  QStringList entries;
};

const Kind kKinds[] = {
    {"UM", 1577, true, 1575, 21, {"UMA"}},
    {"KS", 4173, true, 4171, 16, {"KISHU", "KISHU_SEISEKI"}},
    {"CH", 3862, true, 3860, 16, {"CHOKYO", "CHOKYO_SEISEKI"}},
    {"BN", 477, true, 475, 17, {"BANUSI"}},
    {"BR", 537, true, 535, 17, {"SEISAN"}},
    {"HN", 245, true, 243, 19, {"HANSYOKU"}},
    {"SK", 176, false, 176, 21, {"SANKU"}},
    {"HC", 58, false, 58, 34, {"HANRO"}},
    {"H1", 28955, true, 28953, 27, clsImportH1::entries()},
};

class MasterBadInputTest : public ImporterTest {
 protected:
  void SetUp() override {
    makeVoteCountFiles();
    for (const Kind& k : kKinds)
      if (QByteArray(k.kind) != "H1") makeFiles(k.entries);
  }

  static QByteArray whole(const Kind& k, const QString& dataKubun, unsigned seed, const QByteArray& key = "0") {
    return plainRecord(k.kind, k.length, k.lineEnd, dataKubun, QStringLiteral("20240601"), 12, key, seed);
  }

  // One of three keys, so that records meet rows stored before them: three
  // races at three racecourses for the vote counts.
  static QByteArray poolKey(const Kind& k, unsigned pick) {
    static const char* const races[] = {"2024060105020311", "2024060110020311", "2024060101020311"};
    return QByteArray(k.kind) == "H1" ? QByteArray(races[pick % 3]) : QByteArray(16, static_cast<char>('1' + pick % 3));
  }

  static bool add(const Kind& k, const QByteArray& rec) { return addAll(*masterImporter(k.kind), {rec}).front(); }

  static QStringList strings(const QString& entry, const QString& sql) {
    db::Connection conn;
    conn.open(store::tableFilePath(entry));
    QStringList out;
    const db::Recordset rs = conn.query(sql);
    for (const QVariantList& row : rs.rows()) out << row.value(0).toString();
    out.sort();
    return out;
  }

  // Records cut anywhere, random bytes behind a head, random bytes in the
  // fields of a whole record, through the importer of each kind.
  void feedRandomRecords(bool voteCounts);

  // A person is the main row with exactly its three results rows; a race is
  // its HYOSU row with exactly the bet rows its sale flags call for.
  static void expectWhole(const Kind& k) {
    const QString kind = QString::fromLatin1(k.kind);
    if (kind == "KS" || kind == "CH") {
      const QString code = kind == "KS" ? QStringLiteral("KisyuCode") : QStringLiteral("ChokyosiCode");
      QStringList expected;
      for (const QString& c : strings(k.entries[0], QStringLiteral("SELECT %1 FROM %2").arg(code, k.entries[0])))
        expected << c + "0" << c + "1" << c + "2";
      expected.sort();
      EXPECT_EQ(strings(k.entries[1], QStringLiteral("SELECT %1 || Num FROM %2").arg(code, k.entries[1])), expected);
    }
    if (kind != "H1") return;
    const auto races = voteRows(QStringLiteral("HYOSU"));
    const struct {
      int flag;
      QString entry;
    } bets[] = {{1, "HYOSU_TANPUKU"}, {3, "HYOSU_WAKU"},   {4, "HYOSU_UMAREN"},
                {5, "HYOSU_WIDE"},    {6, "HYOSU_UMATAN"}, {7, "HYOSU_SANREN"}};
    for (const auto& bet : bets) {
      QStringList expected;
      for (const QVariantMap& race : races) {
        if (race.value(QStringLiteral("HatubaiFlag%1").arg(bet.flag)) == "0") continue;
        const QString file =
            bet.flag >= 6 ? QString::number(store::oddsFileNumber(race.value("JyoCD").toString())) : QString();
        expected << file + race.value("Year").toString() + race.value("MonthDay").toString() +
                        race.value("JyoCD").toString() + race.value("Kaiji").toString() +
                        race.value("Nichiji").toString() + race.value("RaceNum").toString();
      }
      QStringList stored;
      for (int n = 0; n < (bet.flag >= 6 ? 10 : 1); ++n) {
        const QString entry = bet.flag >= 6 ? bet.entry + QString::number(n) : bet.entry;
        for (const QVariantMap& row : voteRows(entry))
          stored << (bet.flag >= 6 ? QString::number(n) : QString()) + row.value("Year").toString() +
                        row.value("MonthDay").toString() + row.value("JyoCD").toString() +
                        row.value("Kaiji").toString() + row.value("Nichiji").toString() +
                        row.value("RaceNum").toString();
      }
      expected.sort();
      stored.sort();
      EXPECT_EQ(stored, expected) << bet.entry.toStdString();
    }
  }
};

TEST_F(MasterBadInputTest, ARecordToStoreMustHoldEveryFieldAndItsKind) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.kind);
    const QByteArray rec = whole(k, QStringLiteral("1"), 1);
    const QStringList before = storedRows(k.entries);
    QByteArray foreign = rec;
    foreign.replace(0, 2, QByteArray(k.kind) == "UM" ? "KS" : "UM");
    const qsizetype logged = errorLines().size();
    EXPECT_FALSE(add(k, rec.left(k.fields - 1)));
    EXPECT_FALSE(add(k, foreign));
    EXPECT_FALSE(add(k, rec.left(2)));
    // A delete needs its key and no more.
    EXPECT_FALSE(add(k, whole(k, QStringLiteral("0"), 1).left(k.keyEnd - 1)));
    EXPECT_EQ(errorLines().size(), logged + 4);
    EXPECT_EQ(storedRows(k.entries), before);
    EXPECT_TRUE(add(k, rec.left(k.fields)));
    EXPECT_NE(storedRows(k.entries), before);
    EXPECT_TRUE(add(k, whole(k, QStringLiteral("0"), 1).left(k.keyEnd)));
    EXPECT_EQ(storedRows(k.entries), before);
    EXPECT_EQ(errorLines().size(), logged + 4);
  }
}

void MasterBadInputTest::feedRandomRecords(bool voteCounts) {
  std::mt19937 rng(voteCounts ? 20240602 : 20240601);
  for (const Kind& k : kKinds) {
    if ((QByteArray(k.kind) == "H1") != voteCounts) continue;
    SCOPED_TRACE(k.kind);
    const std::function<QByteArray()> sources[] = {
        // A whole record, or a delete, of a key that may be stored.
        [&] { return whole(k, QString::number(rng() % 3), rng(), poolKey(k, rng())); },
        // A whole record cut anywhere.
        [&] {
          const QByteArray rec = whole(k, QString::number(rng() % 10), rng(), poolKey(k, rng()));
          return rec.left(std::uniform_int_distribution<qsizetype>(0, rec.size())(rng));
        },
        // Bytes of any value behind an intact head, at every length.
        [&] {
          QByteArray bytes(std::uniform_int_distribution<int>(0, k.length + 4)(rng), Qt::Uninitialized);
          for (char& c : bytes) c = static_cast<char>(rng());
          if (bytes.size() >= 3) bytes.replace(0, 3, QByteArray(k.kind) + QByteArray::number(rng() % 10));
          return bytes;
        },
        // A whole record with its fields overwritten by bytes of any value.
        [&] {
          QByteArray rec = whole(k, QString::number(1 + rng() % 9), rng(), poolKey(k, rng()));
          for (int i = 0; i < 40; ++i) rec[11 + static_cast<int>(rng() % (rec.size() - 11))] = static_cast<char>(rng());
          return rec;
        },
    };
    for (int i = 0; i < 40; ++i) {
      const QByteArray rec = sources[i % std::size(sources)]();
      const QStringList before = storedRows(k.entries);
      if (!add(k, rec)) {
        EXPECT_EQ(storedRows(k.entries), before) << "record of " << rec.size() << " bytes";
      }
      expectWhole(k);
      if (HasFailure()) return;
    }
  }
}

TEST_F(MasterBadInputTest, RandomTruncationsAndBytesNeverLeaveHalfAPerson) { feedRandomRecords(false); }

TEST_F(MasterBadInputTest, RandomTruncationsAndBytesNeverLeaveHalfARacesVoteCounts) { feedRandomRecords(true); }

}  // namespace

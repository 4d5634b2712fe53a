// Truncated records and random bytes over every kind: Add never crashes, a
// refused record leaves every table as it was with one log line, no record
// is half written, and nothing of a record names a place outside the odds
// store. These tests also run in a program built with the address and
// undefined-behaviour sanitizers (tests_importers_sanitized).
#include <QDirIterator>
#include <random>

#include "ImporterFixture.h"

using namespace imptest;

namespace {

class RecordNoise {
 public:
  explicit RecordNoise(unsigned seed) : rng_(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A record of the kind cut short, random bytes with the kind's head, or a
  // head whose pieces a path must never take.
  QByteArray next(const QByteArray& valid) {
    QByteArray rec = valid;
    switch (below(4)) {
      case 0: return rec.left(below(static_cast<int>(rec.size()) + 1));
      case 1:
        for (qsizetype i = 2; i < rec.size(); ++i) rec[i] = static_cast<char>(below(256));
        return rec.left(below(static_cast<int>(rec.size()) + 3));
      case 2: {
        static const QByteArray odd("./\\a\x82\xA0 ~\0", 9);
        for (int n = below(6) + 1; n > 0; --n) rec[below(27)] = odd[below(static_cast<int>(odd.size()))];
        rec[0] = valid[0];
        rec[1] = valid[1];
        return rec;
      }
      default:
        // A delete of a random key.
        rec[2] = '0';
        for (qsizetype i = 11; i < std::min<qsizetype>(rec.size(), 110); ++i)
          if (below(4) == 0) rec[i] = static_cast<char>(below(256));
        return rec.left(below(static_cast<int>(rec.size()) + 1));
    }
  }

 private:
  std::mt19937 rng_;
};

const QStringList kKinds{"RA", "SE", "TK", "HR", "O1", "O2", "O3", "O4", "O5", "WH", "WE",
                         "AV", "JC", "TC", "CC", "YS", "DM", "RC", "H1", "H6", "O6"};

QByteArray validRecord(const QString& kind) {
  if (kind == QLatin1String("H6") || kind == QLatin1String("O6"))
    return kind.toLatin1() + "1202406012024060105020311" + QByteArray(300, '5') + "\r\n";
  return everyField(kind);
}

class ImportRobustness : public ImporterTest, public ::testing::WithParamInterface<QString> {
 protected:
  // Every row of the kind's tables and every file of the folder but the log.
  QStringList state() const {
    QStringList out;
    for (const QString& entry : filesOf(GetParam())) {
      db::Connection conn;
      conn.open(store::tableFilePath(entry));
      const db::Recordset rs =
          conn.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(store::tableOfEntry(entry)));
      for (const QVariantList& row : rs.rows()) {
        QStringList values;
        for (const QVariant& v : row) values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << entry + u':' + values.join(u'|');
      }
    }
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next().mid(folder.path().size());
      if (path.startsWith(QLatin1String("dataDB/")) || path == QLatin1String("trace.log")) continue;
      QFile f(folder.path() + path);
      f.open(QIODevice::ReadOnly);
      out << path + u':' + QString::fromLatin1(f.readAll().toHex());
    }
    return out;
  }

  // Rows of `table` that have no row of `other` matching `on` (a to b).
  static qint64 orphans(const QString& table, const QString& other, const QString& on) {
    db::Connection conn;
    conn.open(store::tableFilePath(table));
    conn.attach(store::tableFilePath(other), QStringLiteral("other"));
    return conn
        .scalar(QStringLiteral("SELECT count(*) FROM main.%1 a WHERE NOT EXISTS (SELECT 1 FROM other.%2 b WHERE %3)")
                    .arg(table, other, on))
        .toLongLong();
  }

  // What no record may leave: runner entry rows without their result rows,
  // horse rows without their race, a file outside the store's pattern.
  void expectWhole() const {
    EXPECT_EQ(
        orphans(QStringLiteral("UMA_RACE_A"), QStringLiteral("UMA_RACE_B"),
                QStringLiteral("b.B_Year = a.Year AND b.B_MonthDay = a.MonthDay AND b.B_JyoCD = a.JyoCD AND "
                               "b.B_RaceNum = a.RaceNum AND b.B_Umaban = a.Umaban AND b.B_KettoNum = a.KettoNum")),
        0);
    EXPECT_EQ(orphans(QStringLiteral("TOKU"), QStringLiteral("TOKU_RACE"),
                      QStringLiteral("b.Year = a.Year AND b.MonthDay = a.MonthDay AND b.JyoCD = a.JyoCD AND "
                                     "b.Kaiji = a.Kaiji AND b.Nichiji = a.Nichiji AND b.RaceNum = a.RaceNum")),
              0);
    static const QRegularExpression stored(QStringLiteral("^ODDS/[0-9A-Z]{2}[0-9]{4}/[0-9]{8}[0-9A-Z]{2}[0-9]{2}$"));
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next().mid(folder.path().size());
      if (path.startsWith(QLatin1String("dataDB/")) || path == QLatin1String("trace.log")) continue;
      EXPECT_TRUE(stored.match(path).hasMatch()) << path.toStdString();
    }
  }
};

TEST_P(ImportRobustness, DamagedRecordsAreRefusedWholeOrStoredWhole) {
  const QString kind = GetParam();
  // The tables the wholeness checks read are there for every kind.
  const QStringList checked{"UMA_RACE_A", "UMA_RACE_B", "TOKU_RACE", "TOKU"};
  QStringList files = checked;
  for (const QString& f : filesOf(kind))
    if (!files.contains(f)) files << f;
  makeFiles(files);
  const QByteArray valid = validRecord(kind);
  auto importer = newImporter(kind);
  importer->OpenDB();
  ASSERT_TRUE(importer->Add(valid));
  importer->CloseDB();

  RecordNoise noise(static_cast<unsigned>(qHash(kind)));
  for (int i = 0; i < 40; ++i) {
    const QByteArray rec = noise.next(valid);
    const QStringList before = state();
    const qsizetype logged = errorLines().size();
    importer->OpenDB();
    const bool stored = importer->Add(rec);
    importer->CloseDB();
    if (!stored) {
      EXPECT_EQ(state(), before) << rec.toHex().left(80).toStdString();
      EXPECT_EQ(errorLines().size(), logged + 1);
    }
    expectWhole();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ImportRobustness, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

}  // namespace

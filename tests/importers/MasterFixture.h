#pragma once
// What the tests of the master-data importers share: whole records of random
// plain characters with a given head and key, the row of a table read back as
// the bytes it came from, and the 25 vote-count files, which no part of the
// program creates.

#include <QByteArray>
#include <random>

#include "ImporterFixture.h"
#include "importers/clsImportH1.h"

namespace imptest {

// A record of `length` bytes of letters, digits and blanks, with its kind,
// data kind and creation date in bytes 1 to 11, `key` from byte `keyPos`, and
// CR LF at its end when `lineEnd` (else CR LF after it, as in a file).
inline QByteArray plainRecord(const char* kind, int length, bool lineEnd, const QString& dataKubun,
                              const QString& makeDate, int keyPos, const QByteArray& key, unsigned seed) {
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  QByteArray rec(length, ' ');
  for (char& c : rec) c = kChars[pick(rng)];
  rec.replace(0, 2, kind);
  rec.replace(2, 1, dataKubun.toLatin1());
  rec.replace(3, 8, makeDate.toLatin1());
  rec.replace(keyPos - 1, key.size(), key);
  if (lineEnd)
    rec.replace(length - 2, 2, "\r\n");
  else
    rec += "\r\n";
  return rec;
}

// A second record of a key stored with MakeDate 20240601: whether it
// replaces the stored rows.
struct DateCase {
  const char* name;
  const char* incoming;
  bool replaced;
};
inline constexpr DateCase kDateCases[] = {
    {"newer", "20240602", true}, {"equal", "20240601", true}, {"older", "20240531", false}};

// The importer of a master-data kind through the record-kind table; the
// vote counts, which the table leaves out, directly.
inline std::unique_ptr<clsIImport> masterImporter(const char* kind) {
  if (QByteArray(kind) == "H1") return std::make_unique<clsImportH1>();
  return newImporter(QString::fromLatin1(kind));
}

// Opens the importer, adds the records, closes it (committing them); what
// Add returned for each.
inline std::vector<bool> addAll(clsIImport& importer, const std::vector<QByteArray>& records) {
  importer.OpenDB();
  std::vector<bool> results;
  for (const QByteArray& r : records) results.push_back(importer.Add(r));
  importer.CloseDB();
  return results;
}

// The columns of a stored row joined in table order: for a table whose
// columns follow the record field after field, the record's bytes.
inline QString joined(const QVariantMap& row, const store::TableSchema& table, int from = 0) {
  QString text;
  for (std::size_t i = static_cast<std::size_t>(from); i < table.columns.size(); ++i)
    text += row.value(table.columns[i].name).toString();
  return text;
}

// The 25 files of the vote counts, each with its table and PrimaryKey.
inline void makeVoteCountFiles() {
  QDir().mkpath(store::dataDBFolder());
  for (const QString& entry : clsImportH1::entries()) {
    const store::TableSchema* table = nullptr;
    for (const store::TableSchema& t : clsImportH1::tables())
      if (t.name == store::tableOfEntry(entry)) table = &t;
    ASSERT_NE(table, nullptr) << entry.toStdString();
    db::Connection conn;
    conn.open(store::tableFilePath(entry), QString(), db::OpenMode::CreateNew);
    conn.execute(store::createTableStatement(*table));
    for (const QString& sql : store::createIndexStatements(*table)) conn.execute(sql);
  }
}

// Every row of a vote-count file, in race order.
inline std::vector<QVariantMap> voteRows(const QString& entry) {
  db::Connection conn;
  conn.open(store::tableFilePath(entry));
  return rowMaps(conn.query(QStringLiteral("SELECT * FROM %1 ORDER BY Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum")
                                .arg(db::quoteIdent(store::tableOfEntry(entry)))));
}

}  // namespace imptest

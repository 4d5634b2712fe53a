/*
 * Defines the KAISAI table through the schema builder, together with its non-unique look-up index
 * on (Year, MonthDay, JyoCD, RaceNum). The index SQL is put together from quoted names.
 * createKaisaiTable makes the table and then its index, while addKaisaiIndex can run on its own
 * against an older file.
 */
#include "store/KaisaiTable.h"

#include "platform/Db.h"
#include "store/SchemaBuilder.h"

namespace store {

namespace {

const QString kIndexName = QStringLiteral("RaceKey");

}  // namespace

// The builder makes no key call here, so createTableStatement marks no column NOT NULL.
const TableSchema& kaisaiTable() {
  // The race key as RACE has it, without the meeting's key being a key here.
  static const TableSchema table = build::Table("KAISAI")
                                       .raceKey()
                                       .col("Ryakusyo10", 20)
                                       .col("GradeCD", 1)
                                       .col("YoubiCD", 1)
                                       .col("JyokenCD5", 3)
                                       .col("Kaisai", 1)
                                       .done();
  return table;
}

const QStringList& kaisaiIndexColumns() {
  static const QStringList columns = {QStringLiteral("Year"), QStringLiteral("MonthDay"), QStringLiteral("JyoCD"),
                                      QStringLiteral("RaceNum")};
  return columns;
}

void createKaisaiTable(db::Connection& conn) {
  conn.execute(createTableStatement(kaisaiTable()));
  // The table must exist first, because CREATE INDEX fails on a missing table.
  addKaisaiIndex(conn);
}

void addKaisaiIndex(db::Connection& conn) {
  QStringList columns;
  for (const QString& c : kaisaiIndexColumns()) columns << db::quoteIdent(c);
  // IF NOT EXISTS makes a repeat call harmless. The index leaves out Kaiji and Nichiji, which are
  // part of the race key.
  conn.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + db::quoteIdent(kIndexName) + QStringLiteral(" ON ") +
               db::quoteIdent(kaisaiTable().name) + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
               QLatin1Char(')'));
}

}  // namespace store

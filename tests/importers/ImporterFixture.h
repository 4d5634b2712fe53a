#pragma once
// A temporary application folder with the table files an importer test needs,
// records made by the record builder, and plain reads of the stored rows.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "importers/ChangeImporters.h"
#include "importers/ImporterTable.h"
#include "importers/OddsImporters.h"
#include "importers/ScheduleImporters.h"
#include "importers/clsImportHR.h"
#include "importers/clsImportODDS.h"
#include "importers/clsImportRA.h"
#include "importers/clsImportSE.h"
#include "importers/clsImportTK.h"
#include "jvdata/JVRecordBuilder.h"
#include "jvdata/JVRecordKinds.h"
#include "platform/Db.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "store/clsCreateMDB.h"
#include "support/AppFolder.h"

namespace imptest {

using Fields = jvdata::FieldValues;

// The race key fields of a record, for the day, racecourse and race given.
inline Fields raceId(const QString& monthDay, const QString& jyo, const QString& raceNum,
                     const QString& year = QStringLiteral("2024")) {
  return {{"Year", year},  {"MonthDay", monthDay}, {"JyoCD", jyo},
          {"Kaiji", "02"}, {"Nichiji", "03"},      {"RaceNum", raceNum}};
}

// A record of `kind` with data kind and creation date, then the fields given.
inline QByteArray record(const QString& kind, const QString& dataKubun, const QString& makeDate, const Fields& fields) {
  Fields all{{"DataKubun", dataKubun}, {"MakeDate", makeDate}};
  all += fields;
  QString error;
  const auto rec = jvdata::buildRecord(kind, all, &error);
  EXPECT_TRUE(rec.has_value()) << error.toStdString();
  return rec.value_or(QByteArray());
}

// A record of the kind with a value in every field (DataKubun "1").
inline QByteArray everyField(const QString& kind) {
  Fields fields{{"DataKubun", "1"}};
  const jvdata::Layout& layout = jvdata::kindInfo(kind)->layout();
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const jvdata::Entry& e = layout.entries[i];
    if (e.lineEnd || e.path == QLatin1String("RecordSpec") || e.path == QLatin1String("DataKubun")) continue;
    // Slots of a registration are told apart by their Num, a key column.
    const QRegularExpressionMatch slot = QRegularExpression(QStringLiteral("^TokuUma(\\d+)\\.Num$")).match(e.path);
    const QString value = slot.hasMatch() ? slot.captured(1).rightJustified(e.width, u'0')
                                          : QString(e.width, QChar(u'1' + static_cast<int>(i % 9)));
    fields.append({e.path, value});
  }
  QString error;
  const auto rec = jvdata::buildRecord(kind, fields, &error);
  EXPECT_TRUE(rec.has_value()) << error.toStdString();
  return rec.value_or(QByteArray());
}

// The importer of a record kind, from the record-kind table.
inline std::unique_ptr<clsIImport> newImporter(const QString& kind) { return importers::newImporterFor(kind); }

// The table files each kind writes.
inline QStringList filesOf(const QString& kind) {
  static const QHash<QString, QStringList> files{
      {"RA", {"RACE", "UMA_RACE_A", "UMA_RACE_B"}},
      {"SE", {"UMA_RACE_A", "UMA_RACE_B"}},
      {"TK", {"TOKU_RACE", "TOKU"}},
      {"HR", {"HARAI"}},
      {"O1", {"ODDS_TANPUKUWAKU"}},
      {"O2", {"ODDS_UMAREN"}},
      {"O3", {"ODDS_WIDE"}},
      {"WH", {"BATAIJYU"}},
      {"WE", {"TENKO_BABA"}},
      {"AV", {"TORIKESI_JYOGAI"}},
      {"JC", {"KISHU_CHANGE"}},
      {"TC", {"HASSOU_CHANGE"}},
      {"CC", {"COURSE_CHANGE"}},
      {"YS", {"SCHEDULE"}},
      {"DM", {"MINING"}},
      {"RC", {"RECORD"}},
  };
  if (kind == QLatin1String("O4") || kind == QLatin1String("O5")) {
    QStringList ten;
    for (int n = 0; n < 10; ++n)
      ten << (kind == QLatin1String("O4") ? QStringLiteral("ODDS_UMATAN") : QStringLiteral("ODDS_SANREN")) +
                 QString::number(n);
    return ten;
  }
  return files.value(kind);
}

// Adds the records through one importer of their kind, opened and closed;
// each must succeed.
inline void import(const QString& kind, const QList<QByteArray>& records) {
  auto importer = newImporter(kind);
  importer->OpenDB();
  for (const QByteArray& r : records) EXPECT_TRUE(importer->Add(r)) << kind.toStdString();
  importer->CloseDB();
}

// The rows of a query, each by column name.
inline std::vector<QVariantMap> rowMaps(const db::Recordset& rs) {
  std::vector<QVariantMap> out;
  for (const QVariantList& values : rs.rows()) {
    QVariantMap row;
    for (int i = 0; i < rs.fieldCount(); ++i) row.insert(rs.fieldNames().at(i), values.at(i));
    out.push_back(row);
  }
  return out;
}

// Every row of the entries' tables, one line each ("<entry>: v1|v2|...", NULL
// told apart from empty text), sorted: two states are equal when the files
// hold the same rows.
inline QStringList storedRows(const QStringList& entries) {
  QStringList out;
  for (const QString& entry : entries) {
    db::Connection conn;
    conn.open(store::tableFilePath(entry));
    const db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM ") + db::quoteIdent(store::tableOfEntry(entry)));
    for (const QVariantList& row : rs.rows()) {
      QStringList values;
      for (const QVariant& v : row) values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << entry + QStringLiteral(": ") + values.join(QLatin1Char('|'));
    }
  }
  out.sort();
  return out;
}

class ImporterTest : public ::testing::Test {
 protected:
  TempAppFolder folder;

  // The services object writes its last line while the folder still exists.
  ~ImporterTest() override { basMain::theAppObject.reset(); }

  static void makeFiles(const QStringList& entries) {
    QDir().mkpath(store::dataDBFolder());
    clsCreateMDB maker;
    for (const QString& e : entries) ASSERT_TRUE(maker.createTableFile(e)) << e.toStdString();
  }

  QStringList errorLines() const { return folder.errorLines(); }

  // Every row of the entry's table, in key order, each by column name.
  static std::vector<QVariantMap> rows(const QString& entry, const QString& where = QString(),
                                       const QVariantList& params = {}) {
    db::Connection conn;
    conn.open(store::tableFilePath(entry));
    const store::TableSchema* t = store::schema(store::tableOfEntry(entry));
    QStringList order;
    for (const store::KeyColumn& k : t->primaryKey) order << db::quoteIdent(k.name);
    return rowMaps(
        conn.query(QStringLiteral("SELECT * FROM %1 %2 ORDER BY %3")
                       .arg(db::quoteIdent(t->name), where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where,
                            order.join(QLatin1Char(','))),
                   params));
  }

  static qint64 count(const QString& entry) {
    db::Connection conn;
    conn.open(store::tableFilePath(entry));
    return conn.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdent(store::tableOfEntry(entry)))
        .toLongLong();
  }

  // One column of every row, in key order.
  static QStringList column(const QString& entry, const QString& name) {
    QStringList values;
    for (const QVariantMap& row : rows(entry)) values << row.value(name).toString();
    return values;
  }

  static void execute(const QString& entry, const QString& sql, const QVariantList& params = {}) {
    db::Connection conn;
    conn.open(store::tableFilePath(entry));
    conn.execute(sql, params);
  }
};

}  // namespace imptest

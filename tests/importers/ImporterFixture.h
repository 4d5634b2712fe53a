#pragma once
// A temporary application folder with the table files an importer test needs,
// records made by the record builder, and plain reads of the stored rows.

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QVariantMap>
#include <vector>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "jvdata/JVRecordBuilder.h"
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

  // The "ERROR No:" lines of trace.log so far.
  QStringList errorLines() const {
    QStringList errors;
    const QString text = QString::fromUtf8(folder.read(QStringLiteral("trace.log")));
    for (const QString& line : text.split(QStringLiteral("\r\n")))
      if (line.contains(QStringLiteral("ERROR No:"))) errors << line;
    return errors;
  }

  // Every row of the entry's table, in key order, each by column name.
  static std::vector<QVariantMap> rows(const QString& entry, const QString& where = QString(),
                                       const QVariantList& params = {}) {
    db::Connection conn;
    conn.open(store::tableFilePath(entry));
    const store::TableSchema* t = store::schema(store::tableOfEntry(entry));
    QStringList order;
    for (const store::KeyColumn& k : t->primaryKey) order << db::quoteIdent(k.name);
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT * FROM %1 %2 ORDER BY %3")
                       .arg(db::quoteIdent(t->name), where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where,
                            order.join(QLatin1Char(','))),
                   params);
    std::vector<QVariantMap> out;
    for (const QVariantList& values : rs.rows()) {
      QVariantMap row;
      for (int i = 0; i < rs.fieldCount(); ++i) row.insert(rs.fieldNames().at(i), values.at(i));
      out.push_back(row);
    }
    return out;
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

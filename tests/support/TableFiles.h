#pragma once
// Table files of the store with rows in them, and what a test reads back,
// for the tests of the rebuilds.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "platform/Db.h"
#include "store/Layout.h"
#include "store/Schema.h"
#include "store/clsCreateMDB.h"

namespace tablefiles {

// A table file of the entry (made in dataDB) holding `rows` rows with every
// column filled; without its indexes, and with each key twice, on request.
inline QString make(const QString& entry, int rows, bool withIndexes = true, bool duplicateKeys = false) {
  const QString path = store::tableFilePath(entry);
  const QString table = store::tableOfEntry(entry);
  const store::TableSchema& t = *store::schema(table);
  clsCreateMDB maker;
  maker.mConnection.open(path, QString(), db::OpenMode::CreateNew);
  maker.mConnection.execute("PRAGMA synchronous = OFF");  // a test's file need not survive a crash
  EXPECT_TRUE(maker.callByName("createTable_" + table));
  EXPECT_TRUE(!withIndexes || maker.callByName("createIndex_" + table));
  db::Connection& conn = maker.mConnection;
  QStringList names, marks;
  for (const store::Column& c : t.columns) {
    names << db::quoteIdent(c.name);
    marks << "?";
  }
  db::Statement insert(
      conn, "INSERT INTO " + db::quoteIdent(table) + " (" + names.join(',') + ") VALUES (" + marks.join(',') + ")");
  conn.beginTrans();
  for (int r = 0; r < rows; ++r) {
    QVariantList values;
    for (size_t c = 0; c < t.columns.size(); ++c) {
      const int key = duplicateKeys ? r / 2 : r;
      QString v = QStringLiteral("%1%2").arg(key, 4, 10, QLatin1Char('0')).arg(c);
      if (t.columns[c].width > 0) v = v.right(t.columns[c].width);
      values << v;
    }
    insert.execute(values);
  }
  conn.commitTrans();
  conn.close();
  return path;
}

inline QByteArray bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of the file's table in PrimaryKey order, one text per row.
inline QStringList rows(const QString& path, const QString& table) {
  db::Connection conn;
  conn.open(path);
  db::CloseOnExit closing(conn);
  QStringList keys;
  for (const QString& k : store::schema(table)->keyColumnNames()) keys << db::quoteIdent(k);
  const db::Recordset rs = conn.query("SELECT * FROM " + db::quoteIdent(table) + " ORDER BY " + keys.join(','));
  QStringList result;
  for (const QVariantList& row : rs.rows()) {
    QStringList cells;
    for (const QVariant& v : row) cells << v.toString();
    result << cells.join('|');
  }
  return result;
}

// The declared columns and the indexes of the file's table, as one text.
inline QString shape(const QString& path, const QString& table) {
  db::Connection conn;
  conn.open(path);
  db::CloseOnExit closing(conn);
  QStringList parts;
  for (const db::ColumnInfo& c : conn.columns(table)) parts << c.name + ' ' + c.type + (c.notNull ? " NN" : "");
  for (const db::IndexInfo& i : conn.indexes(table))
    parts << i.name + (i.unique ? " U(" : " (") + i.columns.join(',') + ')';
  return parts.join(';');
}

}  // namespace tablefiles

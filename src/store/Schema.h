#pragma once
// The layout of every table of the local store, as data. The CREATE
// statements, the creation run, the tests and the importers' column lists all
// come from here, so a column is named and sized in one place only.
//
// Every column is text: CHAR(n) of the record field's width, or TEXT for the
// odds lists. Columns stand in record order. Every table has one unique index
// PrimaryKey, whose column order is part of the format (readers seek by it),
// and some have further single-column indexes.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace store {

struct Column {
  QString name;
  int width = 0;  // n of CHAR(n); 0 for a TEXT column
  bool isText() const { return width == 0; }
};

struct KeyColumn {
  QString name;
  bool descending = false;
};

// A further index: one column, ascending, not unique.
struct SecondaryIndex {
  QString name;
  QString column;
};

struct TableSchema {
  QString name;
  std::vector<Column> columns;
  std::vector<KeyColumn> primaryKey;
  std::vector<SecondaryIndex> indexes;
  // The odds tables spread over ten files keep one table of this name in each.
  int splitFiles = 0;

  // Names match without regard to case (the importers write "TanDATA" for
  // TanData); nullptr when the table has no such column.
  const Column* column(QStringView columnName) const;
  QStringList columnNames() const;
  QStringList keyColumnNames() const;
  int charWidthSum() const;
  int textColumnCount() const;
};

// Every table of the store, in the order the creation run makes them.
const std::vector<TableSchema>& tables();
// The table of that name (any letter case); nullptr for an unknown table.
const TableSchema* schema(QStringView table);

// The statements that make a table and its indexes. Only names of this schema
// reach the SQL text, quoted.
QString createTableStatement(const TableSchema& table);
// PrimaryKey first, then the further indexes in their listed order.
QStringList createIndexStatements(const TableSchema& table);

}  // namespace store

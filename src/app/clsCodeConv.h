#pragma once
// The code-name table CodeTable.csv: one line per code, "table,code,names",
// the names numbered 1, 2, 3 ... and separated by commas.

#include <QHash>
#include <QPair>
#include <QString>
#include <cstdint>
#include <vector>

class clsCodeConv {
 public:
  // Stores the file name and loads the file at once. A missing file or a
  // malformed line shows one message for the load; lookups then give "".
  void FileName(const QString& strFile);
  // Name number intNo of the first line for table strCodeNo and code StrCode;
  // "" when there is none.
  QString GetCodeName(const QString& strCodeNo, const QString& StrCode, std::int32_t intNo) const;

 private:
  struct Row {
    QString codeNo;
    QString code;
    QString names;
  };
  void parseLine(const QString& line);

  QString fileName_;
  std::vector<Row> rows_;
  QHash<QPair<QString, QString>, std::size_t> firstRow_;  // (table, code) -> first row
  bool loaded_ = false;
  bool malformed_ = false;
};

#pragma once
// Builds CodeTable.csv from the code-name source data/codetable/codes.tsv.
// The source format is described at the top of that file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace codetable {

struct Row {
  QString table;
  QString code;
  QStringList names;  // every name of the table, empty ones included
};

// A fault in the source, with its line number in the message.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rows in source order, rules applied. `year` decides the year-dependent names.
std::vector<Row> parse(const QString& source, int year);

// The file's bytes: CP932, "table,code,names" lines, each ending in CR LF.
// A line stops before the first name holding a comma (the file has no quoting).
QByteArray render(const std::vector<Row>& rows);

QByteArray generate(const QString& source, int year);
// The text of data/codetable/codes.tsv as the program was built with it.
QString embeddedSource();
// Reads a UTF-8 source file; throws SourceError when it cannot be read.
QByteArray generateFromFile(const QString& path, int year);

// Names that the tables compute instead of listing (exposed for tests).
QString raceSignName(const QString& code, int year);     // table 2006, name 1
QString raceSignLetters(const QString& code);            // table 2006, name 2
QStringList conditionNames(int amount);                  // table 2007, names 1..5 for 1..99
QString shortName(const QString& fullName, int length);  // table 2001, names 2..4

}  // namespace codetable

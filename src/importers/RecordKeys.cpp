/*
 * Builds SQL WHERE text from key values and splits the 29-character RECORD key into its ten
 * columns using the fixed table kParts. Each part is read and written at its place in the key
 * text. ValueArray, FieldArray and SQLWHEREString all walk kParts in the same order, so index i
 * pairs a column name with its value.
 */
#include "importers/RecordKeys.h"

#include <algorithm>

#include "platform/Db.h"
#include "platform/VbError.h"

namespace importers {

QString sqlWhere(const QStringList& columns, const QStringList& values) {
  QStringList terms;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    // A value past the end of the list reads as empty, so its column is compared with ''.
    QString value = values.value(i);
    // For example, a'b becomes [col]='a''b'.
    value.replace(QLatin1Char('\''), QLatin1String("''"));
    terms << QStringLiteral("[%1]='%2'").arg(columns.at(i), value);
  }
  return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString SingleColumnKey::SQLWHEREString() const { return sqlWhere({column_}, {str_}); }

}  // namespace importers

namespace {

// The parts of a RECORD key: property, column, 1-based position, length.
struct RecordKeyPart {
  const char* column;
  int pos;
  int length;
};
// Each part starts where the one before it ends: 1 + 4 + 4 + 2 + 2 + 2 + 2 + 6 + 4 + 2 = 29
// characters.
constexpr RecordKeyPart kParts[] = {
    {"RecInfoKubun", 1, 1}, {"Year", 2, 4},     {"MonthDay", 6, 4},           {"JyoCD", 10, 2}, {"Kaiji", 12, 2},
    {"Nichiji", 14, 2},     {"RaceNum", 16, 2}, {"TokuNum_SyubetuCD", 18, 6}, {"Kyori", 24, 4}, {"TrackCD", 28, 2},
};

QStringList columnNames() {
  QStringList names;
  for (const RecordKeyPart& p : kParts) names << QString::fromLatin1(p.column);
  return names;
}

}  // namespace

QString clsKeyRC::part(int index) const {
  const RecordKeyPart& p = kParts[index];
  // mid clips at the end of the text. For example, on a 20-character key, TokuNum_SyubetuCD
  // (position 18, length 6) gives 3 characters.
  return str_.mid(p.pos - 1, p.length);
}

void clsKeyRC::setPart(int index, const QString& value) {
  const RecordKeyPart& p = kParts[index];
  // For example, on a 10-character key, setting Kaiji (position 12) fails.
  if (p.pos > str_.size())
    vberr::raise(vberr::kInvalidCall, QStringLiteral("the key text ends before %1").arg(QLatin1String(p.column)));
  // Replaces n characters with n characters, so the length of the text never changes. For example,
  // setYear("12345") on a full key writes min(4, 5, 28) = 4 characters, "1234".
  const qsizetype n = std::min<qsizetype>({p.length, value.size(), str_.size() - p.pos + 1});
  str_.replace(p.pos - 1, n, value.left(n));
}

QVariantList clsKeyRC::ValueArray() const {
  QVariantList values;
  for (int i = 0; i < static_cast<int>(std::size(kParts)); ++i) values << part(i);
  return values;
}

QVariantList clsKeyRC::FieldArray() const {
  QVariantList names;
  for (const QString& name : columnNames()) names << name;
  return names;
}

QString clsKeyRC::SQLWHEREString() const {
  QStringList values;
  for (int i = 0; i < static_cast<int>(std::size(kParts)); ++i) values << part(i);
  return importers::sqlWhere(columnNames(), values);
}

template <class Row>
void clsKeyRC::setFrom(const Row& row) {
  QString key;
  // A NULL column reads as empty text and adds nothing.
  for (const RecordKeyPart& p : kParts) key += row.field(QString::fromLatin1(p.column)).toString();
  // str_ is assigned only after every column has been read, so a read that fails leaves the old
  // text.
  str_ = key;
}

// Both overloads share one template, which needs only field(name) on the row source.
void clsKeyRC::SetFromRS(const db::Recordset& rs) { setFrom(rs); }
void clsKeyRC::SetFromRS(const db::TableCursor& cursor) { setFrom(cursor); }

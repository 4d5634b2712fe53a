#pragma once
// Keys of table rows held as one text, turned into the condition of an SQL
// statement: a horse of UMA (clsKeyUM), a trainer of CHOKYO (clsKeyCH) and a
// course record of RECORD (clsKeyRC), whose ten key columns the class also
// reads and writes one by one. Nothing in the program runs the conditions:
// every statement of the importers binds its values. The condition quotes its
// values with any single quote doubled, for a reader of such text.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Recordset;
class TableCursor;
}  // namespace db

namespace importers {

// " WHERE [a]='x' AND [b]='y'": one comparison per column, each value a text
// literal with every single quote written twice.
QString sqlWhere(const QStringList& columns, const QStringList& values);

// The key of a table whose key is one column.
class SingleColumnKey {
 public:
  const QString& str() const { return str_; }
  void setStr(const QString& key) { str_ = key; }
  QString SQLWHEREString() const;

 protected:
  explicit SingleColumnKey(const char* column) : column_(QString::fromLatin1(column)) {}

 private:
  QString column_;
  QString str_;
};

}  // namespace importers

// A horse: KettoNum.
class clsKeyUM : public importers::SingleColumnKey {
 public:
  clsKeyUM() : SingleColumnKey("KettoNum") {}
};

// A trainer: ChokyosiCode.
class clsKeyCH : public importers::SingleColumnKey {
 public:
  clsKeyCH() : SingleColumnKey("ChokyosiCode") {}
};

// A course record: the ten key columns of RECORD written one after another,
// 29 characters, in the order of its PrimaryKey.
class clsKeyRC {
 public:
  const QString& str() const { return str_; }
  void setStr(const QString& key) { str_ = key; }

  // A part reads the characters at its place, fewer or none where the key
  // text ends early. Setting one overwrites them in place with the first
  // characters of the value; the key text never grows, and a part that starts
  // beyond its end fails (VbError 5): give the whole text first.
  QString RecInfoKubun() const { return part(0); }
  void setRecInfoKubun(const QString& v) { setPart(0, v); }
  QString Year() const { return part(1); }
  void setYear(const QString& v) { setPart(1, v); }
  QString MonthDay() const { return part(2); }
  void setMonthDay(const QString& v) { setPart(2, v); }
  QString JyoCD() const { return part(3); }
  void setJyoCD(const QString& v) { setPart(3, v); }
  QString Kaiji() const { return part(4); }
  void setKaiji(const QString& v) { setPart(4, v); }
  QString Nichiji() const { return part(5); }
  void setNichiji(const QString& v) { setPart(5, v); }
  QString RaceNum() const { return part(6); }
  void setRaceNum(const QString& v) { setPart(6, v); }
  QString TokuNum_SyubetuCD() const { return part(7); }
  void setTokuNum_SyubetuCD(const QString& v) { setPart(7, v); }
  QString KYORI() const { return part(8); }
  void setKYORI(const QString& v) { setPart(8, v); }
  QString TrackCD() const { return part(9); }
  void setTrackCD(const QString& v) { setPart(9, v); }

  // The ten part values, and the ten column names in the same order
  // (element i of FieldArray names the column of element i of ValueArray).
  QVariantList ValueArray() const;
  QVariantList FieldArray() const;
  QString SQLWHEREString() const;

  // The key text from the ten key columns of the current row, joined; a NULL
  // column adds nothing. Without a current row or one of the columns it
  // fails and the key text stays as it was.
  void SetFromRS(const db::Recordset& rs);
  void SetFromRS(const db::TableCursor& cursor);

 private:
  QString part(int index) const;
  void setPart(int index, const QString& value);
  template <class Row>
  void setFrom(const Row& row);

  QString str_;
};

#pragma once
// Odds (O1 to O5): one row per race, each odds group packed into one text
// column. A list whose flag is "0" is not built: a new row leaves it NULL, an
// updated row keeps what it held. The exacta and trio odds are spread over
// ten files by racecourse.

#include <algorithm>

#include "importers/ImportCycle.h"

namespace importers {

// The items of an odds group joined into one text, each with its fields in
// record order; an item whose first field is blanks only is left out.
template <class Item, std::size_t N>
QString packList(const std::array<Item, N>& items) {
  QString packed;
  for (const Item& item : items) {
    bool first = true;
    bool skip = false;
    jvdata::forEachEntryValue(item, [&](const QString& value) {
      if (first) {
        skip = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c == u' '; });
        first = false;
      }
      if (!skip) packed += value;
    });
  }
  return packed;
}

// Sets the column to the packed list unless the list's flag is "0".
template <class Item, std::size_t N>
void putList(Row& row, int column, const QString& flag, const std::array<Item, N>& items) {
  if (flag != QLatin1String("0")) row.set(column, packList(items));
}

}  // namespace importers

class clsImportO1 : public importers::RowImporter<JVRecO1> {
 public:
  clsImportO1();

 protected:
  void completeRow(const JVRecO1& rec, importers::Row& row) override;

 private:
  int tanData_, fukuData_, wakuData_;
};

class clsImportO2 : public importers::RowImporter<JVRecO2> {
 public:
  clsImportO2();

 protected:
  void completeRow(const JVRecO2& rec, importers::Row& row) override;
};

class clsImportO3 : public importers::RowImporter<JVRecO3> {
 public:
  clsImportO3();

 protected:
  void completeRow(const JVRecO3& rec, importers::Row& row) override;
};

// Exacta: ten files. A file that cannot be opened ends OpenDB, and then no
// record is stored at all.
class clsImportO4 : public importers::RowImporter<JVRecO4> {
 public:
  clsImportO4();

 protected:
  int connectionFor(QByteArrayView record) const override;
  void completeRow(const JVRecO4& rec, importers::Row& row) override;
};

// Trio: ten files. OpenDB opens every file it can; the records of a racecourse
// whose file failed are refused.
class clsImportO5 : public importers::RowImporter<JVRecO5> {
 public:
  clsImportO5();

 protected:
  int connectionFor(QByteArrayView record) const override;
  void completeRow(const JVRecO5& rec, importers::Row& row) override;
};

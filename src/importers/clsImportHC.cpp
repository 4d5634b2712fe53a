#include "importers/clsImportHC.h"

using namespace importers;

namespace {

const store::TableSchema& hanro() { return *store::schema(u"HANRO"); }

// The byte position of every column in the record: they follow each other.
std::vector<Cut> columnCuts() {
  std::vector<Cut> cuts;
  int pos = 1;
  for (const store::Column& c : hanro().columns) {
    cuts.push_back({pos, c.width});
    pos += c.width;
  }
  return cuts;
}

// TresenKubun, ChokyoDate, ChokyoTime, KettoNum, where the record has them.
std::vector<KeyPart> keyCuts() {
  const store::TableSchema& t = hanro();
  const std::vector<Cut> cuts = columnCuts();
  std::vector<KeyPart> key;
  for (const store::KeyColumn& k : t.primaryKey)
    key.push_back({cuts[static_cast<std::size_t>(t.column(k.name) - t.columns.data())]});
  return key;
}

RecordCheck hcCheck() { return RecordCheck{{QStringLiteral("HC")}, hanro().charWidthSum(), lastByteOf(keyCuts())}; }

}  // namespace

clsImportHC::clsImportHC()
    : ImportCycle(hcCheck(), {{QStringLiteral("HANRO")}}),
      hanro_(connection(), QStringLiteral("HANRO")),
      key_(keyCuts()),
      row_(hanro_.newRow()) {}

void clsImportHC::deleteRecord(QByteArrayView record) { hanro_.removeKey(cutKey(record, key_)); }

void clsImportHC::storeRecord(QByteArrayView record) {
  // Every field is cut from its own bytes, so a stray double-byte character
  // cannot move the fields after it.
  const std::vector<store::Column>& columns = hanro_.schema().columns;
  int pos = 1;
  for (int c = 0; c < row_.size(); ++c)
    row_.set(c, basSetDataFromByte::cutField(record, pos, columns[static_cast<std::size_t>(c)].width));
  insertOrUpdate(hanro_, row_);
}

#include "importers/clsImportBN.h"

#include "app/basMain.h"
#include "app/clsApp.h"

using namespace importers;

clsImportBN::clsImportBN() : RowImporter(QStringList{QStringLiteral("BANUSI")}, {{{12, 6}}}) {
  upsertRow_ = table().newRow();
}

bool clsImportBN::upsertRecord(QByteArrayView record) {
  try {
    // Whatever its data kind, the record is stored: it must be whole.
    RecordCheck check = recordCheckOf<JVRecBN>(0);
    check.deleteLength = check.storeLength;
    checkRecord(record, check);
    RecordTransaction tx(connection());
    upsertRow_.clear();
    fillRecord(record, upsert_);
    columnMap().put(upsert_, upsertRow_);
    if (insertOrUpdate(table(), upsertRow_)) tx.commit();
    return true;
  } catch (...) {
    theApp().errLog();
    return false;
  }
}

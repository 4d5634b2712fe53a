#include "importers/clsImportBN.h"

#include "app/basMain.h"
#include "app/clsApp.h"

using namespace importers;

clsImportBN::clsImportBN() : RowImporter(QStringList{QStringLiteral("BANUSI")}, {{{12, 6}}}) {}

bool clsImportBN::upsertRecord(QByteArrayView record) {
  try {
    // Whatever its data kind, the record is stored: it must be whole.
    RecordCheck check = recordCheckOf<JVRecBN>(0);
    check.deleteLength = check.storeLength;
    checkRecord(record, check);
    RecordTransaction tx(connection());
    if (writeRow(record)) tx.commit();
    return true;
  } catch (const ReportedFailure&) {
    return false;  // logged where it failed, as its step logs
  } catch (...) {
    theApp().errLog();
    return false;
  }
}

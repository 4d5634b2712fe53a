#pragma once
// The import cycle that every importer of a table runs: Add, OpenDB and
// CloseDB of clsIImport over the frame's pieces (the record's cuts, its row,
// the table writers, the connections and their batches, the record's
// transaction). An importer gives its files, its record checks and two
// steps: delete the rows of a record's key, store a record.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "importers/ImportConnection.h"
#include "importers/ImportRow.h"
#include "importers/RecordCuts.h"
#include "importers/RecordTransaction.h"
#include "importers/RunBatch.h"
#include "importers/TableWriter.h"
#include "importers/clsIImport.h"
#include "jvdata/JVLayout.h"

namespace importers {

class ImportCycle : public clsIImport {
 public:
  ~ImportCycle() override;  // commits and closes what is open
  ImportCycle(const ImportCycle&) = delete;
  ImportCycle& operator=(const ImportCycle&) = delete;

  bool Add(QByteArrayView record) override;
  void OpenDB() override;
  void CloseDB() override;
  bool closeFailed() const override { return closeFailed_; }
  int lostRecords() const override { return lostRecords_; }
  QString failureCause() const override { return failureCause_; }

 protected:
  // How OpenDB meets a file it cannot open: stop there, leaving the importer
  // unusable, or log it and open the others.
  enum class OpenPolicy { StopAtFirstFailure, SkipFailedFiles };

  // One connection per list of entries; the first entry of a list is the
  // connection's own file.
  ImportCycle(RecordCheck check, const std::vector<QStringList>& connections,
              OpenPolicy policy = OpenPolicy::StopAtFirstFailure);

  ImportConnection& connection(int index = 0) { return *connections_[static_cast<std::size_t>(index)]; }
  int connectionCount() const { return static_cast<int>(connections_.size()); }

  // Which failures of its insert and update the importer logs.
  FailureLog failureLog;

  // The connection a record writes (several only for the odds split over ten
  // files); from the record bytes, since a delete is never cut.
  virtual int connectionFor(QByteArrayView record) const { return 0; }
  // Data kind "0": delete the rows of the record's key. Deleting nothing is no
  // error. Runs inside the record's transaction; throws on failure.
  virtual void deleteRecord(QByteArrayView record) = 0;
  // Any other data kind: cut the record and write it. Runs inside the
  // record's transaction; throws on failure.
  virtual void storeRecord(QByteArrayView record) = 0;

 private:
  // The record's step: a delete for data kind "0", else a store. The same
  // again writes a record of a batch that is replayed.
  void write(QByteArrayView record);
  bool closeAll();  // false when a file could not commit its batch

  RecordCheck check_;
  OpenPolicy policy_;
  bool closeFailed_ = false;
  int lostRecords_ = 0;
  QString failureCause_;
  std::vector<std::unique_ptr<ImportConnection>> connections_;
};

// The importer of a kind that keeps one row per record in one table (or in one
// of ten files of a table): the cycle of insert, update when newer, delete by
// the key cut from the record.
template <class Rec>
class RowImporter : public ImportCycle {
 protected:
  // `entries`: one per file (the odds split over ten files has ten).
  RowImporter(const QStringList& entries, std::vector<KeyPart> deleteKey,
              OpenPolicy policy = OpenPolicy::StopAtFirstFailure)
      : RowImporter(oneEach(entries), std::move(deleteKey), policy) {}
  // One list of entries per connection: the first entry of each holds the
  // rows, the others are files the importer writes besides (attached).
  RowImporter(const std::vector<QStringList>& connections, std::vector<KeyPart> deleteKey,
              OpenPolicy policy = OpenPolicy::StopAtFirstFailure)
      : ImportCycle(recordCheckOf<Rec>(lastByteOf(deleteKey)), connections, policy), deleteKey_(std::move(deleteKey)) {
    for (int i = 0; i < connectionCount(); ++i)
      tables_.push_back(std::make_unique<TableWriter>(connection(i), connection(i).entries().front()));
    map_ = std::make_unique<ColumnMap>(jvdata::layoutOf<Rec>(), tables_.front()->schema());
    row_ = tables_.front()->newRow();
  }

  // Columns that the structure does not give (the packed odds lists). An
  // importer that fills columns here, or reads rec(), keeps the structure.
  virtual void completeRow(const Rec& rec, Row& row) {}
  // The record is cut into its structure before the row is made from it.
  // Otherwise the row is cut straight from the bytes, which gives the same
  // values (ColumnMap::putBytes).
  void keepRecordStructure() { keepStructure_ = true; }

  void deleteRecord(QByteArrayView record) override {
    table(connectionFor(record)).removeKey(cutKey(record, deleteKey_));
  }
  void storeRecord(QByteArrayView record) override { writeRow(record); }

  // Cuts the record and writes its row; false when the stored row is newer
  // and stays.
  bool writeRow(QByteArrayView record) {
    row_.clear();
    if (keepStructure_) {
      fillRecord(record, rec_);
      map_->put(rec_, row_);
      completeRow(rec_, row_);
    } else {
      map_->putBytes(record, row_);
    }
    return insertOrUpdate(table(connectionFor(record)), row_, failureLog);
  }
  // The structure of the last record stored, when the importer keeps it.
  const Rec& rec() const {
    Q_ASSERT(keepStructure_);
    return rec_;
  }

  TableWriter& table(int index = 0) { return *tables_[static_cast<std::size_t>(index)]; }

 private:
  static std::vector<QStringList> oneEach(const QStringList& entries) {
    std::vector<QStringList> out;
    for (const QString& e : entries) out.push_back({e});
    return out;
  }

  std::vector<KeyPart> deleteKey_;
  std::vector<std::unique_ptr<TableWriter>> tables_;
  std::unique_ptr<ColumnMap> map_;
  bool keepStructure_ = false;
  Rec rec_;
  Row row_;
};

}  // namespace importers

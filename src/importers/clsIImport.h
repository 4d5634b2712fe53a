#pragma once
// The importer interface. Every record kind the program stores has one
// importer; the data update runs reach it only through this interface:
// create, OpenDB, Add once per record of its kind, CloseDB (OpenDB and CloseDB
// may alternate several times on one object; releasing an open importer
// closes what it holds).

#include <QByteArrayView>
#include <QString>

class clsIImport {
 public:
  virtual ~clsIImport() = default;
  // One record exactly as delivered (CP932 bytes, CR LF included). True when
  // it was stored, replaced or deleted, or left alone because the stored row
  // is newer; False when storing failed. The interface itself stores nothing.
  virtual bool Add(QByteArrayView record);
  virtual void OpenDB();
  virtual void CloseDB();
  // True when the last CloseDB could not commit records that Add had taken:
  // they are lost, so the download run must not move its last download time
  // past them. CloseDB itself has no result.
  virtual bool closeFailed() const { return false; }
  // How many records the last CloseDB that failed could not commit.
  virtual int lostRecords() const { return 0; }
  // Words for the user when the last failure of Add or CloseDB lies with the
  // computer rather than the record (a full disk names its disk); empty
  // otherwise, and after a success.
  virtual QString failureCause() const { return QString(); }
};

#pragma once
// The odds file store: records of the kinds H1, H6 and O6 are kept whole, one
// file per race and kind, as the data service delivered them:
//
//   ODDS/<kind><year>/<year><monthday><racecourse><race number>
//
// ("ODDS/O62024/202406010511"). A newer or equal record replaces the stored
// one; a delete record removes it.

#include <QByteArrayView>
#include <QString>

#include "importers/clsIImport.h"

class clsImportODDS : public clsIImport {
 public:
  // Deletes need only the race key; H1 is stored only when complete.
  bool Add(QByteArrayView record) override;
  // Makes the base folder when it is missing (with a trace line).
  void OpenDB() override;
  void CloseDB() override {}
  // A record refused for a full disk names the disk of the store's folder.
  QString failureCause() const override { return failureCause_; }

 private:
  // The stored file of the record's race and kind; throws when a piece of the
  // record could name another place.
  QString pathOf(QByteArrayView record) const;
  void writeOddsFile(QByteArrayView record);
  void deleteOddsFile(QByteArrayView record);

  QString basePath_;  // set by OpenDB
  QString failureCause_;
};

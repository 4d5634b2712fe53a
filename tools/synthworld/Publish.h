#pragma once
// The world as data-service files, named as the folder source reads them:
// stored data "<SPEC>_<STAMP>_<label>.jvd" under TOKU, RACE, TCOV and RCOV
// (the specs the download run asks for), real-time data
// "<SPEC>_<yyyymmdd>_<label>.jvd" under 0B11 to 0B14. Each file holds CP932
// records ending in CR LF.
//
// A stored file's stamp is the moment the world publishes it (entries on
// the Wednesday, the card on the Thursday or Friday before the race, results
// on the race day, final results on the Monday), never later than the world's
// end: what the world publishes after it (the cards of the coming weekend,
// the nominations of the one after, the last final results) is stamped in
// the last seconds before it, in the same order. A folder written up to
// yesterday so never leaves a last download time ahead of today.
//
// The stored files are stamped in the order of the life cycle of the data:
// masters and schedules first; for a race the special registrations, the
// entries with provisional horse numbers "00", the card, the notices and
// weights of the day, the results with payouts and odds, a correction now
// and then (a record sent in error, its delete and the right one), the
// final results of Monday, the masters brought up to date, and now and then
// an older copy that must not win over the newer one.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "World.h"
#include "jvdata/JVRecordBuilder.h"

namespace synthworld {

struct DataFile {
  QString spec;   // "RACE" ... or a real-time spec "0B12" ...
  QString stamp;  // 14 digits, stored data only
  QString key;    // yyyymmdd, real-time data only
  QString label;
  QDateTime published;  // stored data: when the world publishes it
  std::vector<QByteArray> records;

  QString fileName() const;
  bool realTime() const { return stamp.isEmpty(); }
};

struct PublishStats {
  int files = 0;
  qint64 records = 0;
  qint64 bytes = 0;
  qint64 realTimeRecords = 0;  // of them in real-time files
  std::map<QString, qint64> byKind;
  QString lastStamp;  // of the stored files
};

// The world's last moment: the end of its end date. No file is stamped later.
QDateTime endMoment(const World& w);

// Every file, stored ones in stamp order, then the real-time ones.
using FileSink = std::function<void(DataFile&)>;
// Every record with the field values it was built from (HC, which the
// record layer has no layout for, comes with none).
using RecordHook =
    std::function<void(const QString& kind, const jvdata::FieldValues& values, const QByteArray& record)>;

// Throws std::runtime_error when a record cannot be built (a value that does
// not fit its field): the generator never writes a record it cannot read.
PublishStats publish(const World& w, const FileSink& sink, const RecordHook& hook = {});

// Writes the files into the folder (made when missing).
PublishStats writeFiles(const World& w, const QString& folder);

}  // namespace synthworld

#pragma once
// Compaction of grown database files between two downloaded files. When one
// file of a record kind has grown past the threshold, every file of the kind
// is rebuilt in list order: its table made anew in a work file in dataDB, the
// rows copied a slice at a time (the window answers between slices), the
// indexes made, and the work file renamed over the source in one step. The
// source stays in use until that rename; a failed job removes its work file.

#include <QStringList>
#include <functional>

#include "update/RunSupport.h"

namespace update {

class FileCompaction {
 public:
  struct Host {
    LogSink log;
    std::function<void(const QString&)> status;  // the status text, then a refresh
    std::function<void()> yield;
    std::function<bool()> cancelled;
    std::function<void()> abortRun;  // the user ended the run at a failed swap
    std::function<float()> timer;
  };

  static constexpr std::int64_t kDefaultThreshold = 1000000000;

  FileCompaction(Host host, std::int64_t threshold = kDefaultThreshold, int sliceRows = 5000);

  // The check at a file switch of the download: returns when every job has
  // ended or none was needed.
  void optimizeIfLarge(const QString& kind);

  // The files of a kind in dataDB, in rebuild order; empty for a kind with
  // none (only HC, O5, RA, SE and UM have any).
  static QStringList filesOf(const QString& kind);
  // True while any connection of this process holds the file open.
  static bool heldOpen(const QString& path);

 private:
  void rebuild(const QString& file);
  bool copyTable(const QString& source, const QString& work, const QString& table);
  bool createIndexes(const QString& work, const QString& table);
  void replace(const QString& source, const QString& work);
  static void removeWorkFile(const QString& work);

  Host host_;
  std::int64_t threshold_;
  int sliceRows_;
};

}  // namespace update

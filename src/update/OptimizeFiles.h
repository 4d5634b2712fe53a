#pragma once
// Compaction of grown database files between two downloaded files. When one
// file of a record kind has grown past the threshold, every file of the kind
// is rebuilt in list order by the store's rebuild (store/TableRebuild.h),
// into a work file in dataDB, the window answering between slices. The source
// stays in use until the work file replaces it; a failed job removes its work
// file.

#include <QStringList>
#include <functional>

#include "store/TableRebuild.h"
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
    // Before the first rebuild: every file the run holds open is committed
    // and closed.
    std::function<void()> releaseFiles;
  };

  static constexpr std::int64_t kDefaultThreshold = 1000000000;

  FileCompaction(Host host, std::int64_t threshold = kDefaultThreshold, int sliceRows = 5000);

  // The check at a file switch of the download: returns when every job has
  // ended or none was needed.
  void optimizeIfLarge(const QString& kind);

  // The files of a kind in dataDB, in rebuild order; empty for a kind with
  // none (only HC, O5, RA, SE and UM have any).
  static QStringList filesOf(const QString& kind);

 private:
  void rebuild(const QString& file);
  store::HeldAnswer askWhenHeld();

  Host host_;
  std::int64_t threshold_;
  int sliceRows_;
};

}  // namespace update

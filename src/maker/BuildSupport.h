#pragma once
// What the steps of the edition build share: a file on a connection slot for
// the length of a step, the rows a step saves, and the row bar.

#include <QString>
#include <utility>

#include "app/ZB_function.h"
#include "maker/DB_calSisuu.h"
#include "platform/Db.h"

namespace DB_calSisuu::support {

// Opens slot `slot` on `file`, runs body(connection) and closes the slot
// however the body ends. The maker tools run in maker mode, where a file
// that cannot be opened is an error of the step.
template <class F>
void onSlot(int slot, const QString& file, const QString& password, F&& body) {
  db::Connection& conn = ZB_function::cnSub[static_cast<size_t>(slot)];
  db::CloseOnExit closing(conn);
  ZB_function::openSubConn(slot, file, password);
  std::forward<F>(body)(conn);
}

// Each row a step saves stays saved, also when a later row fails: the file
// is committed once at the end of the step (a commit per row would cost the
// build most of its time), and on an error what was saved until then is
// committed before the error goes on.
class SavedRows {
 public:
  explicit SavedRows(db::Connection& conn) : conn_(conn) { conn_.beginTrans(); }
  ~SavedRows() {
    if (!open_) return;
    try {
      conn_.commitTrans();
    } catch (...) {
      // The step's own error is the one to report.
    }
  }
  SavedRows(const SavedRows&) = delete;
  SavedRows& operator=(const SavedRows&) = delete;
  void commit() {
    open_ = false;
    conn_.commitTrans();
  }

 private:
  db::Connection& conn_;
  bool open_ = true;
};

// ProgressBar2 over the rows of a step's main query: their number as the
// maximum, then one up per row while below the maximum less one. A step
// without rows leaves the bar as it stands.
class RowProgress {
 public:
  RowProgress(Bar& bar, int rows) : bar_(bar) {
    bar_.setMax(rows);
    bar_.setValue(0);
  }
  void next() {
    if (bar_.value() < bar_.max() - 1) bar_.setValue(bar_.value() + 1);
  }

 private:
  Bar& bar_;
};

}  // namespace DB_calSisuu::support

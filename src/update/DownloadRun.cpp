#include "update/DownloadRun.h"

#include "app/basMain.h"
#include "importers/ImporterTable.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/VbError.h"

namespace update {

namespace {

QString lastDateText(const QString& time) {
  return QStringLiteral("最終データ日付：") + time.mid(0, 4) + u'/' + time.mid(4, 2) + u'/' + time.mid(6, 2);
}

}  // namespace

DownloadRun::DownloadRun(DownloadDeps deps, DownloadView* view)
    : deps_(std::move(deps)),
      control_(*deps_.control),
      view_(view ? view : &nullView_),
      pacer_(*deps_.clock, deps_.yieldIntervalMs),
      stats_(deps_.log, *deps_.clock) {}

DownloadRun::~DownloadRun() = default;

void DownloadRun::load() {
  finish_ = false;
  shown_ = ProgressShown{};
  // One object per class of the kind table, in its order, serving every kind
  // of its class ("H1", "H6" and "O6" share the odds file store).
  for (const importers::ImporterClass& cls : importers::importerClasses()) {
    std::unique_ptr<clsIImport> importer = deps_.importers(cls.kinds.first());
    for (const QString& kind : cls.kinds) byKind_.insert(kind, importer.get());
    importers_.push_back(std::move(importer));
  }
}

Outcome DownloadRun::startTick() {
  log(QStringLiteral("データ取得の開始"));
  const Outcome outcome = FetchJVData();
  // A cancel ends the run the way the user asked for: a normal end.
  if (outcome.ok())
    log(QStringLiteral("データ取得の正常終了"));
  else
    logFailure(deps_.log, outcome.error);
  // The dialog unloads: its importers go, and each commits what it holds.
  current_ = nullptr;
  byKind_.clear();
  importers_.clear();
  return outcome;
}

void DownloadRun::GettingMode(std::int32_t mode) {
  static const char* const names[] = {"Other", "SLOP", "BLOD", "O6H6"};
  mode_ = mode;
  const QString name = mode >= 0 && mode <= 3 ? QString::fromLatin1(names[mode]) : QStringLiteral("Error");
  log(QStringLiteral("Set DBUpdateMode: ") + name);
}

clsIImport* DownloadRun::importerFor(QStringView kind) const { return byKind_.value(kind.toString()); }

Outcome DownloadRun::FetchJVData() {
  boxes_.emplace();
  view_->setBusy(true);
  batch_.emplace();
  Outcome outcome;
  try {
    outcome = fetch();
  } catch (...) {
    logCurrentError(deps_.log);
    control_.JVClose();
    setRefreshTimer(false);
    outcome = Outcome::failed(vberr::current().description());
  }
  // Whatever ended the run, what was stored stays stored.
  batch_.reset();
  view_->setBusy(false);
  boxes_.reset();
  return outcome;
}

Outcome DownloadRun::fetch() {
  const std::int32_t init = control_.JVInit(basMain::jvLinkSid);
  if (init != 0) return initFailure(deps_.log, init, kLinkErrorTitle);
  sizeMessageShown_ = false;
  storeFailed_ = false;
  storeProblem_.clear();
  unstored_ = 0;
  leftOut_.clear();
  heldBack_.clear();
  abortCause_.clear();
  fromTime_ = deps_.settings->lastTime();
  view_->showLastTime(lastDateText(fromTime_));
  view_->setCaption(QStringLiteral("DataLabより今週モードデータ取得"));
  option_ = 2;
  if (std::optional<Outcome> ended = open()) return *ended;

  if (readCount_ < 1) return closing(Outcome{Outcome::UpToDate});
  const std::int64_t total = control_.m_TotalReadFilesize();
  if (total < 1) {
    showSizeMessage();
    control_.JVClose();
    return Outcome{Outcome::UpToDate};
  }
  shown_.all.setMax(static_cast<double>(total));
  setRefreshTimer(true);
  filesDone_ = 0;
  startTime_ = deps_.clock->now();
  stats_.startRun();
  resume_ = deps_.settings->setupCancelLastTime();

  const Ended ended = readLoop();
  if (ended.direct) {
    setRefreshTimer(false);
    return ended.outcome;
  }
  stats_.logFinal();
  return closing(ended.outcome);
}

// JVOpen, and the ends it can give; nothing when the read is open.
std::optional<Outcome> DownloadRun::open() {
  const std::int32_t rc =
      control_.JVOpen(kDataSpec, fromTime_, option_, readCount_, downloadCount_, lastFileTimeStamp_);
  if (rc == 0) {
    shown_.down.min = 0;
    if (downloadCount_ > 0) shown_.down.setMax(downloadCount_);
    return std::nullopt;
  }
  if (rc == -1) {
    msgbox::MsgBox(QStringLiteral("データは最新です。"), msgbox::vbInformation, QStringLiteral("Garnoll：データ最新"));
    control_.JVClose();
    return Outcome{Outcome::UpToDate};
  }
  return openFailure(control_, rc);
}

DownloadRun::Ended DownloadRun::readLoop() {
  std::int32_t previous = 0;
  QString fileName;
  for (;;) {
    pacer_.maybe([this] { view_->yield(); });
    if (cancel_) {
      finish_ = false;
      // An abort at a record that could not be stored is a failure; a cancel
      // is what the user asked for.
      return {abortCause_.isEmpty() ? Outcome{Outcome::Cancelled} : Outcome::failed(abortCause_)};
    }
    const std::int32_t rc = control_.readBytes(buffer_, JVLink::kReadBufferSize, fileName);
    if (rc > 0) {
      recordStep(rc, fileName);
    } else if (rc == 0) {
      return {completeRead()};
    } else if (rc == -1) {
      fileSwitch(fileName);
    } else if (rc == -3) {
      if (previous != -3) log(QStringLiteral("ダウンロード中"));
      statusText_ = QStringLiteral("ダウンロード待機");
      statusFromRecord_ = false;
    } else if (std::optional<Outcome> failed = readFailure(rc)) {
      return {*failed};
    } else if (rc == -402 || rc == -403) {
      if (std::optional<Ended> ended = damagedFile(rc, fileName)) return *ended;
    } else {
      log(QStringLiteral("不明なリターンコード") + QString::number(rc));
    }
    previous = rc;
  }
}

void DownloadRun::recordStep(std::int32_t length, const QString& fileName) {
  const std::int64_t fileSize = control_.currentFileSize();
  shown_.part.setMax(static_cast<double>(fileSize));
  const QString stamp = control_.currentFileTimeStamp();
  if (resume_ > stamp) {
    skipForResume(stamp, fileName);
    return;
  }
  recordStamp_ = stamp;
  // The status shows the record's first 20 bytes; they are decoded only when
  // a refresh shows them.
  statusFromRecord_ = true;
  if (kindBytes_.size() != 2 || !buffer_.startsWith(kindBytes_)) {
    const QString kind = recordKind(buffer_);
    if (kind != stats_.kind()) changeKind(kind, fileSize);
    kindBytes_ = buffer_.first(std::min<qsizetype>(2, buffer_.size()));
  }
  if (current_) {
    addRecord();
    stats_.countRecord();
  }
  bytesRead_ += length - 1;
  fileBytes_ += length - 1;
}

void DownloadRun::skipForResume(const QString& stamp, const QString& fileName) {
  bytesRead_ += static_cast<double>(control_.currentFileSize());
  fileBytes_ = 0;
  ++filesDone_;
  statusText_ = QStringLiteral("再開処理:") + stamp;
  statusFromRecord_ = false;
  log(QStringLiteral("JVSkip : ") + fileName);
  refresh();
  control_.JVSkip();
}

void DownloadRun::changeKind(const QString& kind, std::int64_t fileSize) {
  shown_.part.setMax(static_cast<double>(fileSize));
  statusText_ = kind;
  statusFromRecord_ = false;
  stats_.changeKind(kind);
  if (current_) {
    log(QStringLiteral("Close DB"));
    closeCurrent();
  }
  current_ = importerFor(kind);
  if (!current_) {
    // A kind that no importer stores: its records are passed over and the
    // rest of the file is read on, so that listed records after them count.
    log(kind);
    return;
  }
  log(QStringLiteral("Open DB"));
  current_->OpenDB();
}

void DownloadRun::addRecord() {
  while (!current_->Add(buffer_)) {
    const QString text = cp932::decode(buffer_);
    log(QStringLiteral("レコード登録の失敗") + text);
    // A cause on the user's side (a full disk) is said before the record.
    const QString problem = current_->failureCause();
    const QString failed = QStringLiteral("レコードの登録に失敗しました。") +
                           (problem.isEmpty() ? QString() : QStringLiteral("\r\n") + problem);
    const int answer = msgbox::MsgBox(failed + QStringLiteral("\r\n") + text,
                                      msgbox::vbQuestion | msgbox::vbAbortRetryIgnore, kErrorTitle);
    if (answer == msgbox::vbAbort) {
      log(QStringLiteral("中止"));
      cancel_ = true;
      abortCause_ = failed;
      return;
    }
    if (answer == msgbox::vbIgnore) {
      // The record is passed over for this run only: the file is read again
      // by the next one.
      log(QStringLiteral("無視"));
      ++unstored_;
      holdBack(recordStamp_);
      return;
    }
    if (answer == msgbox::vbRetry) log(QStringLiteral("再試行"));
  }
}

void DownloadRun::closeCurrent() {
  current_->CloseDB();
  if (current_->closeFailed()) noteCommitFailure(current_->lostRecords(), current_->failureCause());
}

void DownloadRun::commitBatch() {
  if (!batch_) return;
  batch_->commitAll();
  if (batch_->commitFailed()) noteCommitFailure(batch_->lostRecords(), batch_->failureCause());
}

void DownloadRun::noteCommitFailure(int lost, const QString& cause) {
  storeFailed_ = true;
  unstored_ += lost;
  if (storeProblem_.isEmpty()) storeProblem_ = cause;
}

void DownloadRun::holdBack(const QString& stamp) {
  if (!stamp.isEmpty() && (heldBack_.isEmpty() || stamp < heldBack_)) heldBack_ = stamp;
}

void DownloadRun::fileSwitch(const QString& fileName) {
  fileBytes_ = static_cast<std::int32_t>(shown_.part.max);
  refresh();
  log(QStringLiteral("ファイル切り替わり") + fileName);
  ++filesDone_;
  fileBytes_ = 0;
  shown_.part.setMax(static_cast<double>(control_.currentFileSize()));
  if (!current_) return;
  log(QStringLiteral(">Close DB"));
  closeCurrent();
  log(QStringLiteral("<Close DB"));
  optimizeIfLarge(stats_.kind());
  log(QStringLiteral(">Open DB"));
  current_->OpenDB();
  log(QStringLiteral("<Open DB"));
}

std::optional<DownloadRun::Ended> DownloadRun::damagedFile(std::int32_t code, const QString& fileName) {
  log(QString::number(code) + QStringLiteral("ダウンロードしたファイルが異常") + fileName);
  // The file's records after the damage are not read in this run: the last
  // download time must not pass it.
  holdBack(control_.currentFileTimeStamp());
  if (!leftOut_.contains(fileName)) leftOut_ << fileName;
  while (control_.JVFiledelete(fileName) != 0) {
    const QString text = QStringLiteral("ダウンロードしたファイルが異常な為、JVFileDeleteを試みましたが失敗しました。");
    const int answer = msgbox::MsgBox(text, msgbox::vbCritical | msgbox::vbAbortRetryIgnore);
    if (answer == msgbox::vbAbort) {
      control_.JVClose();
      return Ended{Outcome::failed(text), true};
    }
    if (answer == msgbox::vbIgnore) break;
    if (answer == msgbox::vbRetry) log(QStringLiteral("JVFiledeleteの再施行"));
  }
  log(QStringLiteral("JVFileDelete ") + fileName);
  control_.JVClose();
  if (mode_ == 0 && vb::Val(deps_.settings->jvdLastTime().left(2)) == 0) option_ = 4;
  if (std::optional<Outcome> ended = open()) return Ended{*ended, true};
  filesDone_ = 0;
  startTime_ = deps_.clock->now();
  stats_.restartRunCount();
  return std::nullopt;
}

Outcome DownloadRun::completeRead() {
  // What the last importer holds is committed before the new time is kept,
  // so that a crash in between cannot lose records that no later run asks for.
  if (current_) {
    log(QStringLiteral("Close DB"));
    closeCurrent();
    current_ = nullptr;
  }
  commitBatch();
  if (storeFailed_) {
    // Records that a file could not commit are gone; keeping the old time
    // makes the next run fetch them again.
    QString text = QStringLiteral("データベースに書き込めなかったレコードがあります。\r\n");
    if (!storeProblem_.isEmpty()) text += storeProblem_ + QStringLiteral("\r\n");
    if (unstored_ > 0) text += unstoredText() + QStringLiteral("\r\n");
    text += QStringLiteral("最終データ日付は更新しません。次回のデータ更新で取り直します。");
    log(QStringLiteral("データベースへの書き込みの失敗: LastTime=") + fromTime_);
    msgbox::MsgBox(text, msgbox::vbExclamation, kErrorTitle);
    return Outcome::failed(text);
  }
  QString lastTime = lastFileTimeStamp_;
  if (!heldBack_.isEmpty() && heldBack_ <= lastTime) {
    lastTime = stampBefore(heldBack_);
    log(QStringLiteral("最終データ日付は ") + lastTime + QStringLiteral(" までとします（次回読み直すファイル: ") +
        heldBack_ + QStringLiteral(" 以降）"));
  }
  // A stamp in the future would make every later download say that the
  // data is up to date.
  const QString now = timeStamp(deps_.clock->now());
  if (lastTime > now) {
    log(QStringLiteral("最終データ日付は現在時刻 ") + now + QStringLiteral(" までとします（ファイルの時刻: ") +
        lastTime + QStringLiteral("）"));
    lastTime = now;
  }
  if (!deps_.settings->writeLastTime(lastTime)) {
    log(QStringLiteral("Moskel.iniに書き込めません: LastTime=") + lastTime);
    const QString text = QStringLiteral(
        "最終データ日付を Moskel.ini に書き込めませんでした。\r\n"
        "次回のデータ更新では、今回読み込んだデータをもう一度読み込みます。");
    msgbox::MsgBox(text, msgbox::vbExclamation, kErrorTitle);
    return Outcome::failed(text);
  }
  view_->showLastTime(lastDateText(lastTime));
  return Outcome{Outcome::Completed};
}

QString DownloadRun::unstoredText() const {
  return QStringLiteral("登録できなかったレコード：") + QString::number(unstored_) + QStringLiteral("件");
}

QString DownloadRun::completionText() const {
  QString text = QStringLiteral("データ読込み完了");
  if (leftOut_.isEmpty() && unstored_ == 0) return text;
  text += QStringLiteral("\r\n");
  if (!leftOut_.isEmpty())
    text += QStringLiteral("\r\n読み込めなかったファイル：\r\n") + leftOut_.join(QStringLiteral("\r\n"));
  if (unstored_ > 0) text += QStringLiteral("\r\n") + unstoredText();
  return text + QStringLiteral("\r\nこれらは次回のデータ更新で読み直します。");
}

Outcome DownloadRun::closing(const Outcome& outcome) {
  bytesRead_ = 1024.0 * shown_.all.max;
  refresh();
  setRefreshTimer(false);
  control_.JVClose();
  view_->setBusy(false);
  if (outcome.kind == Outcome::Completed) {
    view_->hideWindow();
    const QString text = completionText();
    msgbox::MsgBox(text, leftOut_.isEmpty() && unstored_ == 0 ? msgbox::vbOKOnly : msgbox::vbExclamation);
  }
  return outcome;
}

void DownloadRun::showSizeMessage() {
  // Once per run: the refresh that finds no size would show it at every tick.
  if (sizeMessageShown_) return;
  sizeMessageShown_ = true;
  msgbox::MsgBox(QStringLiteral("m_TotalReadFilesizeが0以下です。"));
}

void DownloadRun::setRefreshTimer(bool on) { view_->setRefreshTimer(on); }

void DownloadRun::refresh() {
  // A tick while a box of the run is open waits for the next one.
  if (boxes_ && boxes_->boxOpen()) return;
  try {
    ProgressInput in;
    in.elapsedSeconds = startTime_.isValid() ? startTime_.msecsTo(deps_.clock->now()) / 1000.0 : 0;
    in.status = control_.downloadStatus();
    in.downloadCount = downloadCount_;
    in.totalSizeKB = control_.m_TotalReadFilesize();
    in.bytesRead = bytesRead_;
    in.filesDone = filesDone_;
    in.readCount = readCount_;
    in.kindRecords = stats_.kindRecords();
    in.fileBytes = fileBytes_;
    in.statusText =
        statusFromRecord_ ? cp932::decode(buffer_.first(std::min<qsizetype>(20, buffer_.size()))) : statusText_;
    const ProgressEffects effects = refreshProgress(in, shown_);
    if (!effects.logLine.isEmpty()) log(effects.logLine);
    if (effects.sizeMessage) showSizeMessage();
    view_->showProgress(shown_);
  } catch (...) {
    logCurrentError(deps_.log);
  }
}

bool DownloadRun::askCancel() {
  if (!userConfirmsCancel(deps_.log)) return false;
  cancel_ = true;
  return true;
}

void DownloadRun::cmdCancel_Click() {
  if (finish_) return;
  askCancel();
}

void DownloadRun::closeRequest() { askCancel(); }

void DownloadRun::optimizeIfLarge(const QString& kind) {
  FileCompaction::Host host;
  host.log = deps_.log;
  host.status = [this](const QString& text) {
    statusText_ = text;
    statusFromRecord_ = false;
    refresh();
  };
  host.yield = [this] { view_->yield(); };
  host.cancelled = [this] { return cancel_; };
  host.abortRun = [this] {
    finish_ = true;
    cancel_ = true;
  };
  host.timer = [this] { return deps_.clock->timer(); };
  // A file is rebuilt only when no connection holds it: what the run holds
  // uncommitted goes in first.
  host.releaseFiles = [this] { commitBatch(); };
  FileCompaction(std::move(host), deps_.optimizeThreshold, deps_.copySliceRows).optimizeIfLarge(kind);
}

}  // namespace update

#include "update/QuickDataRun.h"

#include "app/basMain.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

namespace update {

namespace {

struct Step {
  const char* status;
  const char* spec;
};
constexpr Step kRaceSteps[] = {
    {"レース結果取得", "0B12"}, {"馬体重取得", "0B11"}, {"データマイニング取得", "0B13"}, {"開催情報取得", "0B14"}};
constexpr Step kOddsSteps[] = {{"オッズ取得", "0B30"}, {"票数取得", "0B20"}};

}  // namespace

QuickDataRun::QuickDataRun(QuickDataDeps deps, QuickDataView* view)
    : deps_(std::move(deps)),
      control_(*deps_.control),
      view_(view ? view : &nullView_),
      pacer_(*deps_.clock, deps_.yieldIntervalMs),
      stats_(deps_.log, *deps_.clock) {}

bool QuickDataRun::load() {
  if (!key_.isEmpty()) return true;
  log(QStringLiteral("frmDBPromptキー未設定"));
  return false;
}

void QuickDataRun::setStatus(const QString& text) {
  view_->showStatus(text);
  log(text);
}

Outcome QuickDataRun::startTick() {
  setStatus(QStringLiteral("データ取得の開始"));
  Outcome last{Outcome::Completed};
  // Once a step has not ended well, the remaining steps are passed over.
  auto run = [&](const auto& steps) {
    for (const Step& step : steps) {
      if (last.kind == Outcome::Failed || last.kind == Outcome::Cancelled) return;
      setStatus(QString::fromUtf8(step.status));
      last = FetchJVData(QString::fromLatin1(step.spec));
    }
  };
  if (mode_ == u"ukpRA") {
    run(kRaceSteps);
  } else if (mode_ == u"ukpOD") {
    run(kOddsSteps);
  } else if (mode_ == u"ukpPALLET") {
    for (const QString& part : key_.split(u',')) {
      key_ = part;
      setStatus(QStringLiteral("RT取得:") + part);
      run(kRaceSteps);
    }
  }
  if (last.kind == Outcome::Failed || last.kind == Outcome::Cancelled) {
    logFailure(deps_.log, last.error);
    // Records the database lost are said, as after a complete run: nothing
    // else would tell the user that the day's data is not all there.
    if (commitFailed_) showClosingMessage(msgbox::vbExclamation);
    return last;
  }
  log(QStringLiteral("データ取得の正常終了"));
  showClosingMessage(msgbox::vbInformation);
  return Outcome{Outcome::Completed};
}

void QuickDataRun::showClosingMessage(int icon) {
  QString message = QStringLiteral("取得が終了しました｡");
  if (failed_ > 0)
    message += QStringLiteral("\r\n登録できなかったレコード：") + QString::number(failed_) + QStringLiteral("件");
  if (commitFailed_) message += QStringLiteral("\r\n") + commitFailure_;
  msgbox::MsgBox(message, icon, QStringLiteral("Garnoll：取得終了"));
}

Outcome QuickDataRun::FetchJVData(const QString& dataSpec) {
  view_->setBusy(true);
  Outcome outcome;
  try {
    if (const std::int32_t init = control_.JVInit(basMain::jvLinkSid); init != 0) {
      outcome = initFailure(deps_.log, init, kErrorTitle);
    } else if (const std::int32_t rc = control_.JVRTOpen(dataSpec, key_); rc == -1) {
      control_.JVClose();
      outcome = Outcome{Outcome::UpToDate};
    } else if (rc != 0) {
      outcome = openFailure(control_, rc);
    } else {
      outcome = read();
    }
  } catch (...) {
    logCurrentError(deps_.log);
    control_.JVClose();
    outcome = Outcome::failed(vberr::current().description());
  }
  // The importer still current is closed rather than only dropped, so that
  // a commit it cannot make is known.
  closeCurrent();
  if (commitFailed_ && outcome.ok()) outcome = Outcome::failed(commitFailure_);
  current_.reset();
  view_->setBusy(false);
  return outcome;
}

void QuickDataRun::closeCurrent() {
  if (!current_) return;
  current_->CloseDB();
  if (!current_->closeFailed()) return;
  const int lost = current_->lostRecords();
  failed_ += lost;
  commitFailed_ = true;
  const QString cause = current_->failureCause();
  commitFailure_ = QStringLiteral("データベースに書き込めなかったレコードがあります。") +
                   (cause.isEmpty() ? QString() : QStringLiteral("\r\n") + cause);
  log(QStringLiteral("データベースへの書き込みの失敗: ") + stats_.kind() + QStringLiteral(" ") + QString::number(lost) +
      QStringLiteral("件"));
}

Outcome QuickDataRun::read() {
  stats_.startRun();
  Outcome outcome{Outcome::Completed};
  std::int32_t previous = 0;
  QString fileName;
  for (;;) {
    pacer_.maybe([this] { view_->yield(); });
    // The close request has closed the read already.
    if (cancel_) return Outcome{Outcome::Cancelled};
    fileName.clear();
    const std::int32_t rc = control_.readBytes(buffer_, JVLink::kReadBufferSize, fileName);
    if (rc > 0) {
      recordStep();
    } else if (rc == 0) {
      break;
    } else if (rc == -1) {
      if (previous != -1) log(QStringLiteral("ファイル切り替わり") + fileName);
    } else if (rc == -3) {
      if (previous != -3) log(QStringLiteral("ダウンロード中"));
    } else if (readFailure(rc)) {
      // The message is said; this data kind ends, and the next one runs.
      break;
    } else {
      log(QStringLiteral("不明なリターンコード") + QString::number(rc));
    }
    previous = rc;
  }
  stats_.logFinal();
  control_.JVClose();
  return outcome;
}

void QuickDataRun::recordStep() {
  // Bytes as delivered: decoding and encoding again would change the codes
  // that CP932 maps twice.
  const QString kind = recordKind(buffer_);
  if (kind != stats_.kind()) {
    // The importer of the kind before is closed: the commit of the records
    // it took.
    closeCurrent();
    stats_.changeKind(kind);
    current_ = deps_.importers(kind);
    if (current_) current_->OpenDB();
  }
  if (!current_) return;
  if (!current_->Add(buffer_)) {
    log(QStringLiteral("レコード登録の失敗") + cp932::decode(buffer_));
    ++failed_;
  }
  stats_.countRecord();
}

void QuickDataRun::closeRequest() {
  if (!userConfirmsCancel(deps_.log)) return;
  control_.JVClose();
  view_->setBusy(false);
  cancel_ = true;
}

}  // namespace update

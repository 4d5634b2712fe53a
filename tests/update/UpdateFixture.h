#pragma once
// What the tests of the data update runs share: a temporary application
// folder with a scripted message host, a captured trace log, a clock that
// moves only when asked, and importers that write what is done to them into
// a journal.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "app/AE_iniPara.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "importers/clsIImport.h"
#include "platform/MsgBox.h"
#include "support/AppFolder.h"
#include "update/DownloadRun.h"
#include "update/JVLinkSimulator.h"
#include "update/RunSupport.h"

namespace updatetest {

using Call = update::JVLinkEngine::Call;

// A record of a kind with a payload, ending in CR LF.
inline QByteArray rec(const char* kind, const QByteArray& payload = "7") { return QByteArray(kind) + payload + "\r\n"; }

// A stored file for the simulator.
inline update::JVLinkSimulator::StoredFile stored(const char* spec, const char* stamp, std::vector<QByteArray> records,
                                                  int pendingReads = 0, int damageCode = 0, int damageAt = 0) {
  update::JVLinkSimulator::StoredFile f;
  f.spec = QString::fromLatin1(spec);
  f.stamp = QString::fromLatin1(stamp);
  f.records = std::move(records);
  f.pendingReads = pendingReads;
  f.damageCode = damageCode;
  f.damageAt = damageAt;
  return f;
}

// Every read up to the first 0 or ending code: each record as its text (or
// its bytes in hex) and its file name, each other result as its code.
inline QStringList readAll(update::JVLink& link, bool hex = false, int limit = 100) {
  QStringList out;
  QByteArray buffer;
  QString name;
  for (int i = 0; i < limit; ++i) {
    const int rc = link.readBytes(buffer, update::JVLink::kReadBufferSize, name);
    if (rc > 0) {
      out << (hex ? QString::fromLatin1(buffer.toHex(' ')) : QString::fromLatin1(buffer.chopped(2))) + u'@' + name;
      continue;
    }
    out << QString::number(rc);
    if (rc == 0 || rc < -3) break;
  }
  return out;
}

// The read errors that end a read, each with its message.
struct ReadError {
  int code;
  const char* message;
};
inline constexpr ReadError kReadErrors[] = {{-201, "JVInitが行われていません。"},
                                            {-203, "JVOpenが行われていません。"},
                                            {-502, "ダウンロード中にエラーが発生しました。"},
                                            {-503, "ファイルがありません。"}};

class FakeClock : public update::Clock {
 public:
  QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
  mutable qint64 nowMs = 0;
  qint64 nowStep = 1000;  // every now() moves one second on
  mutable float seconds = 36000;
  float timerStep = 0.5f;  // every timer() moves half a second on
  mutable std::int64_t steady = 0;
  std::int64_t steadyStep = 0;

  QDateTime now() const override {
    const QDateTime t = start.addMSecs(nowMs);
    nowMs += nowStep;
    return t;
  }
  float timer() const override {
    const float t = seconds;
    seconds += timerStep;
    return t;
  }
  std::int64_t steadyMs() const override { return steady += steadyStep; }
};

// What the importers did, in order: "RA#1 open", "RA#1 add RA7", "RA#1 close",
// "RA#1 released" (the number counts the objects made for that kind).
struct Journal {
  QStringList events;
  std::map<QString, int> made;
  // Results of the next Add calls of a kind; true when none is left.
  std::map<QString, std::deque<bool>> addResults;
  QList<QByteArray> records;  // every record handed to Add, as handed
  QStringList failingCloses;  // kinds whose CloseDB cannot commit
  // The words a kind's importer gives for its failures (a full disk).
  std::map<QString, QString> causes;
  QStringList only(const QString& word) const { return events.filter(u' ' + word); }
};

class FakeImporter : public clsIImport {
 public:
  FakeImporter(Journal& journal, QString name) : journal_(journal), name_(std::move(name)) {}
  ~FakeImporter() override { journal_.events << name_ + QStringLiteral(" released"); }
  bool Add(QByteArrayView record) override {
    QByteArray text = record.toByteArray();
    journal_.records << text;
    if (text.endsWith("\r\n")) text.chop(2);
    journal_.events << name_ + QStringLiteral(" add ") + QString::fromLatin1(text);
    auto& results = journal_.addResults[name_.left(2)];
    failed_ = !results.empty() && !results.front();
    if (!results.empty()) results.pop_front();
    if (!failed_) ++taken_;
    return !failed_;
  }
  void OpenDB() override { journal_.events << name_ + QStringLiteral(" open"); }
  void CloseDB() override {
    journal_.events << name_ + QStringLiteral(" close");
    closeFailed_ = journal_.failingCloses.contains(name_.left(2));
    lost_ = closeFailed_ ? taken_ : 0;
    taken_ = 0;
  }
  bool closeFailed() const override { return closeFailed_; }
  int lostRecords() const override { return lost_; }
  QString failureCause() const override {
    const auto it = journal_.causes.find(name_.left(2));
    return (failed_ || closeFailed_) && it != journal_.causes.end() ? it->second : QString();
  }

 private:
  Journal& journal_;
  QString name_;
  bool failed_ = false;       // the last Add
  bool closeFailed_ = false;  // the last CloseDB
  int taken_ = 0;             // records stored since the last CloseDB
  int lost_ = 0;
};

// An importer source that knows the kinds in `kinds` (the odds kinds share
// "H1", as the kind table has it).
inline update::ImporterSource fakeImporters(Journal& journal,
                                            QStringList kinds = {"RA", "SE", "UM", "KS", "HC", "O4", "O5", "H1", "WH",
                                                                 "DM", "YS", "CC"}) {
  return [&journal, kinds](QStringView kindView) -> std::unique_ptr<clsIImport> {
    QString kind = kindView.toString();
    if (kind == u"H6" || kind == u"O6") kind = QStringLiteral("H1");
    if (!kinds.contains(kind)) return nullptr;
    const int n = ++journal.made[kind];
    return std::make_unique<FakeImporter>(journal, kind + u'#' + QString::number(n));
  };
}

class UpdateTest : public ::testing::Test {
 protected:
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  QStringList logLines;
  update::LogSink log = [this](const QString& line) { logLines << line; };
  FakeClock clock;
  update::JVLinkSimulator sim;
  Journal journal;

  UpdateTest() {
    basMain::jvLinkSid = QStringLiteral("QX517204/QY093716/Murasvek/Ver.2.20");
    AE_iniPara::lastTime = QStringLiteral("20240101000000");
  }
  ~UpdateTest() override { basMain::theAppObject.reset(); }

  QStringList prompts() { return host->prompts(); }
  const msgbox::ScriptedHost::Shown* shown(const QString& prompt) {
    for (const auto& s : host.get().shown) {
      if (s.prompt == prompt) return &s;
    }
    return nullptr;
  }
  // Index of the first log line equal to `line` at or after `from`, -1 when none.
  int logIndex(const QString& line, int from = 0) const { return static_cast<int>(logLines.indexOf(line, from)); }
  // The cause a failed run logged after "データ取得の失敗", its lines joined
  // by CR LF as the user read it; "(not failed)" when the run did not fail.
  QString loggedFailure() const {
    const qsizetype at = logLines.lastIndexOf(QStringLiteral("データ取得の失敗"));
    if (at < 0) return QStringLiteral("(not failed)");
    return logLines.mid(at + 1).join(QStringLiteral("\r\n"));
  }
  QStringList logStartingWith(const QString& prefix) const {
    QStringList lines;
    for (const QString& l : logLines) {
      if (l.startsWith(prefix)) lines << l;
    }
    return lines;
  }

  void addFile(const char* spec, const char* stamp, std::vector<QByteArray> records, int pendingReads = 0,
               int damageCode = 0, int damageAt = 0) {
    sim.addFile(stored(spec, stamp, std::move(records), pendingReads, damageCode, damageAt));
  }
  // A download run's dependencies over `control`, the fakes and this log.
  update::DownloadDeps downloadDeps(update::JVLink& control) {
    update::DownloadDeps d;
    d.control = &control;
    d.importers = fakeImporters(journal);
    d.clock = &clock;
    d.log = log;
    return d;
  }
};

}  // namespace updatetest

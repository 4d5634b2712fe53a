#pragma once
// A data-service control for tests: stored files and real-time sets held in
// memory, results scripted per call, and a log of every call. Nothing in it
// depends on the clock: a download waits for a number of reads, progress moves
// per call.

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "update/JVLinkEngine.h"

namespace update {

class JVLinkSimulator : public JVLinkEngine {
 public:
  struct StoredFile {
    QString spec;   // "RACE"
    QString stamp;  // 14 digits
    std::vector<QByteArray> records;
    int pendingReads = 0;  // -3 results before the first record
    int damageCode = 0;    // -402 or -403 ...
    int damageAt = 0;      // ... reported before the record of this index
    QString name;          // "<spec>_<stamp>.jvd" when empty
  };
  struct Entry {
    Call call;
    QString arguments;
    std::int32_t result;
  };

  JVLinkSimulator();

  // When set, every call is also written here as calls() writes it: for
  // tests that reach the control only through the program's factory.
  QStringList* journal = nullptr;

  // The version text the control reports (default "0210").
  QString versionText = QStringLiteral("0210");

  void addFile(StoredFile file);
  void addRealTime(const QString& spec, const QString& key, std::vector<QByteArray> records);

  // Results of the next calls of `call`, in order; std::nullopt lets that
  // call behave as it would.
  void script(Call call, std::initializer_list<std::optional<std::int32_t>> results);
  // Runs `action` just before the n-th call (from 1) of `call`: the user
  // acting while the run lets the window messages through.
  void onCall(Call call, int nth, std::function<void()> action);

  // The calls as "name(arguments)=result", without the size and time-stamp
  // queries, which the runs make for every record.
  QStringList calls() const;
  int count(Call call) const;
  int storedCount() const { return static_cast<int>(stored_.size()); }
  bool deleted(const QString& name) const { return leftOut.contains(name); }

 protected:
  QString version() const override { return versionText; }
  std::vector<ServedFile> storedFiles() override;
  std::vector<ServedFile> realTimeFiles(const QString& spec, const QString& key) override;
  bool openFile(const ServedFile& file) override;
  qint64 readFile(char* to, qint64 max) override;
  std::int32_t settingsDialog() override { return 0; }
  std::optional<std::int32_t> scripted(Call call) override;
  void called(Call call, const QString& arguments, std::int32_t result) override;

 private:
  struct Held {
    ServedFile served;
    QByteArray bytes;
  };
  std::vector<Held> stored_;
  std::map<std::pair<QString, QString>, std::vector<Held>> realTime_;
  std::map<Call, std::deque<std::optional<std::int32_t>>> scripts_;
  std::map<Call, std::map<int, std::function<void()>>> actions_;
  std::map<Call, int> counts_;
  std::vector<Entry> log_;
  QByteArray reading_;  // the file being read
  qint64 readAt_ = 0;
};

}  // namespace update

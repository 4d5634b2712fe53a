/*
 * Serves stored and real-time files from byte blocks held in memory through the engine's hooks.
 * scripted() counts each call that reaches it, runs any action registered for that count, and pops
 * the next queued result. called() logs each traced call and copies the listed ones to `journal`.
 * Tracing is on from construction.
 */
#include "update/JVLinkSimulator.h"

#include <algorithm>
#include <cstring>

namespace update {

namespace {

QByteArray joined(const std::vector<QByteArray>& records) {
  QByteArray bytes;
  for (const QByteArray& r : records) bytes += r;
  return bytes;
}

}  // namespace

// Tracing on, so called() sees every call.
JVLinkSimulator::JVLinkSimulator() { tracing = true; }

void JVLinkSimulator::addFile(StoredFile file) {
  Held h;
  h.bytes = joined(file.records);
  // A file added with spec "RACE" and no name is named "RACE_" + stamp + ".jvd".
  h.served.name = file.name.isEmpty() ? file.spec + u'_' + file.stamp + QStringLiteral(".jvd") : file.name;
  h.served.spec = file.spec;
  h.served.stamp = file.stamp;
  h.served.size = h.bytes.size();
  h.served.pendingReads = file.pendingReads;
  h.served.damageCode = file.damageCode;
  h.served.damageAt = file.damageAt;
  stored_.push_back(std::move(h));
}

void JVLinkSimulator::addRealTime(const QString& spec, const QString& key, std::vector<QByteArray> records) {
  Held h;
  h.bytes = joined(records);
  // Each call for the same spec and key adds one more file to the set; the second and later files
  // get the suffix "_1", "_2" and so on. Real-time files never wait and are never damaged.
  auto& set = realTime_[{spec, key}];
  h.served.name =
      spec + u'_' + key + (set.empty() ? QString() : u'_' + QString::number(set.size())) + QStringLiteral(".jvd");
  h.served.spec = spec;
  h.served.stamp = key;
  h.served.size = h.bytes.size();
  set.push_back(std::move(h));
}

void JVLinkSimulator::script(Call call, std::initializer_list<std::optional<std::int32_t>> results) {
  auto& queue = scripts_[call];
  // Queued after any results scripted earlier for the same call.
  queue.insert(queue.end(), results.begin(), results.end());
}

void JVLinkSimulator::onCall(Call call, int nth, std::function<void()> action) {
  // Replaces any action already set for the same call and count.
  actions_[call][nth] = std::move(action);
}

std::vector<JVLinkEngine::ServedFile> JVLinkSimulator::storedFiles() {
  std::vector<ServedFile> files;
  for (const Held& h : stored_) files.push_back(h.served);
  return files;
}

std::vector<JVLinkEngine::ServedFile> JVLinkSimulator::realTimeFiles(const QString& spec, const QString& key) {
  std::vector<ServedFile> files;
  const auto it = realTime_.find({spec, key});
  if (it == realTime_.end()) return files;
  for (const Held& h : it->second) files.push_back(h.served);
  return files;
}

// Looks up the name among the stored files first, then in the real-time sets; the first match is
// read.
bool JVLinkSimulator::openFile(const ServedFile& file) {
  auto find = [&](const std::vector<Held>& held) {
    for (const Held& h : held) {
      if (h.served.name == file.name) {
        reading_ = h.bytes;
        readAt_ = 0;
        return true;
      }
    }
    return false;
  };
  if (find(stored_)) return true;
  for (const auto& [key, set] : realTime_) {
    if (find(set)) return true;
  }
  return false;
}

qint64 JVLinkSimulator::readFile(char* to, qint64 max) {
  // 0 once the file is used up, which the engine takes as the end of the file.
  const qint64 n = std::min<qint64>(max, reading_.size() - readAt_);
  std::memcpy(to, reading_.constData() + readAt_, static_cast<size_t>(n));
  readAt_ += n;
  return n;
}

std::optional<std::int32_t> JVLinkSimulator::scripted(Call call) {
  // Counts every call that reaches this point, scripted or not. Version and the size, time-stamp
  // and total-size queries never call scripted(), so count() stays 0 for them.
  const int n = ++counts_[call];
  const auto actions = actions_.find(call);
  if (actions != actions_.end()) {
    const auto action = actions->second.find(n);
    // The action runs before the queue is read, so it can script this same call.
    if (action != actions->second.end()) action->second();
  }
  auto queue = scripts_.find(call);
  if (queue == scripts_.end() || queue->second.empty()) return std::nullopt;
  const std::optional<std::int32_t> result = queue->second.front();
  // A queued std::nullopt is consumed too, and lets that one call run normally.
  queue->second.pop_front();
  return result;
}

namespace {

// The size and time-stamp queries come with every record; they are left out.
bool listed(JVLinkEngine::Call call) {
  using Call = JVLinkEngine::Call;
  // downloadStatus and the total-size query are left out as well.
  return call != Call::FileSize && call != Call::FileTimeStamp && call != Call::Status && call != Call::TotalSize;
}

QString line(const JVLinkSimulator::Entry& e) {
  return JVLinkEngine::callName(e.call) + u'(' + e.arguments + QStringLiteral(")=") + QString::number(e.result);
}

}  // namespace

void JVLinkSimulator::called(Call call, const QString& arguments, std::int32_t result) {
  log_.push_back({call, arguments, result});
  // Written as the calls happen, not only when calls() is asked.
  if (journal && listed(call)) *journal << line(log_.back());
}

QStringList JVLinkSimulator::calls() const {
  QStringList lines;
  for (const Entry& e : log_) {
    if (listed(e.call)) lines << line(e);
  }
  return lines;
}

int JVLinkSimulator::count(Call call) const {
  const auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace update

#pragma once
// Synthetic worlds for the tests: a small one published in memory, the demo
// one for the statistics, and reading records back with the record layer.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

#include "Publish.h"
#include "World.h"
#include "jvdata/JVRecordKinds.h"

namespace worldtest {

// One year, a block of two racecourses and one of three, ending on a Sunday.
inline synthworld::Params smallParams() {
  synthworld::Params p = synthworld::demoParams(QDate(2021, 11, 14));
  p.seed = 11;
  p.years = 1;
  p.meetingsPerYear = 5;
  p.localRacesPerYear = 2;
  return p;
}

inline const synthworld::World& smallWorld() {
  static const synthworld::World w = synthworld::generate(smallParams());
  return w;
}

inline const synthworld::World& demoWorld() {
  static const synthworld::World w = synthworld::generate(synthworld::demoParams(QDate(2024, 6, 2)));
  return w;
}

// A record as the record layer cuts it back.
class Cut {
 public:
  Cut() = default;
  explicit Cut(const QByteArray& record) : kind_(QString::fromLatin1(record.left(2))) {
    info_ = jvdata::kindInfo(kind_);
    if (info_) values_ = info_->cut(record);
  }
  const QString& kind() const { return kind_; }
  bool valid() const { return info_ != nullptr; }
  // The field's text as cut, blanks kept.
  QString raw(const QString& path) const {
    const int i = info_ ? info_->layout().entryIndex(path) : -1;
    return i < 0 ? QStringLiteral("<no field %1>").arg(path) : values_[static_cast<std::size_t>(i)];
  }
  // The field's text without the blanks that pad it.
  QString operator[](const QString& path) const {
    QString v = raw(path);
    while (!v.isEmpty() && (v.back() == u' ' || v.back() == u'\u3000')) v.chop(1);
    return v;
  }
  QString raceKey() const {
    return raw(QStringLiteral("Year")) + raw(QStringLiteral("MonthDay")) + raw(QStringLiteral("JyoCD")) +
           raw(QStringLiteral("Kaiji")) + raw(QStringLiteral("Nichiji")) + raw(QStringLiteral("RaceNum"));
  }

 private:
  QString kind_;
  const jvdata::KindInfo* info_ = nullptr;
  std::vector<QString> values_;
};

struct Published {
  std::vector<synthworld::DataFile> files;
  synthworld::PublishStats stats;

  // Every record in file order, with the index of its file.
  struct Record {
    QByteArray bytes;
    int file = 0;
  };
  std::vector<Record> records() const {
    std::vector<Record> out;
    for (std::size_t f = 0; f < files.size(); ++f)
      for (const QByteArray& r : files[f].records) out.push_back({r, static_cast<int>(f)});
    return out;
  }
  // The cut records of one kind, in file order.
  std::vector<std::pair<Cut, int>> ofKind(const QString& kind) const {
    std::vector<std::pair<Cut, int>> out;
    for (std::size_t f = 0; f < files.size(); ++f)
      for (const QByteArray& r : files[f].records)
        if (r.startsWith(kind.toLatin1())) out.emplace_back(Cut(r), static_cast<int>(f));
    return out;
  }
};

inline Published publishSmall(const synthworld::RecordHook& hook = {}) {
  Published p;
  p.stats = synthworld::publish(
      smallWorld(), [&](synthworld::DataFile& f) { p.files.push_back(std::move(f)); }, hook);
  return p;
}

}  // namespace worldtest

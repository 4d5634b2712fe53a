#pragma once
// The services object starts the data update runs, but the runs, the
// data-service control and its host form live in a library above this one.
// That library registers them here once at start-up; until it has, no control
// can be created, so the checks before a run report the control as missing.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace clsApp_update {

// The calls of the data-service control that the checks before a run make.
class JVLinkProbe {
 public:
  virtual ~JVLinkProbe() = default;
  virtual std::int32_t JVInit(const QString& sid) = 0;
  // Fills the three counts and the last file time stamp on result 0.
  virtual std::int32_t JVOpen(const QString& dataSpec, const QString& fromTime, std::int32_t option,
                              std::int32_t& readCount, std::int32_t& downloadCount, QString& lastFileTimeStamp) = 0;
  virtual std::int32_t JVClose() = 0;
};

// The hidden form that carries one control while it is loaded; destroying it
// unloads it and the control with it.
class HostForm {
 public:
  virtual ~HostForm() = default;
  virtual QString m_JVLinkVersion() = 0;
  virtual JVLinkProbe& JVlink() = 0;
};

struct Runs {
  // Creates and loads a host form; throws a VbError when no control can be
  // created (the control is not installed).
  std::function<std::unique_ptr<HostForm>()> loadHostForm;
  // Shows the download run modally and returns when its window has closed.
  std::function<void()> showDBUpdate;
  // Shows the quick-data run with its mode and key, modally.
  std::function<void(const QString& mode, const QString& key)> showDBPrompt;
};

void registerRuns(Runs runs);
const Runs& registeredRuns();

// The error of a control that cannot be created (429): it is not installed.
[[noreturn]] void raiseNoControl();

}  // namespace clsApp_update

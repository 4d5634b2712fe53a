#pragma once
// The services object of the import side: trace log and error log, the import
// settings of GarnollDB.ini, readers of the odds file store, colours and
// scroll-bar sizes.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <typeinfo>

#include "platform/VbError.h"

namespace tracelog {
// The trace log's file: trace.log in the application folder.
QString path();
// Appends one finished line (CR LF added), its line breaks written as by
// oneLine(). Never fails towards the caller.
void writeLine(const QString& line);
// `text` with each line break (CR LF, LF or CR) written as the two
// characters "\n": the log stays one line per event, whatever an error's
// text holds.
QString oneLine(QString text);
// The line for a message at a given moment (exposed for tests).
QString formatLine(const QDateTime& now, const QString& message);
}  // namespace tracelog

QString typeNameOf(const std::type_info& type);

class clsApp {
 public:
  clsApp();
  ~clsApp();  // writes "End"
  clsApp(const clsApp&) = delete;
  clsApp& operator=(const clsApp&) = delete;

  // Settings of GarnollDB.ini; every read and write goes to the file.
  QString R_DBVersion() const;
  void R_DBVersion(const QString& value);
  QString R_SetupYear() const;
  void R_SetupYear(const QString& value);
  QString R_SetupCancelLastTime() const;
  void R_SetupCancelLastTime(const QString& value);
  QString R_JVDLastTime() const;
  void R_JVDLastTime(const QString& value);
  QString R_JVDLastTimeSLOP() const;
  void R_JVDLastTimeSLOP(const QString& value);
  QString R_JVDLastTimeBLOD() const;
  void R_JVDLastTimeBLOD(const QString& value);
  QString R_JVDLastTimeThisWeek() const;
  void R_JVDLastTimeThisWeek(const QString& value);
  std::int32_t R_JVLMode() const;
  void R_JVLMode(std::int32_t value);
  bool R_JVLGetSLOP() const;
  void R_JVLGetSLOP(bool value);
  bool R_JVLGetBLOD() const;
  void R_JVLGetBLOD(bool value);
  bool R_RAKaiSelCacheExist(const QString& strYear) const;
  void R_RAKaiSelCacheExist(const QString& strYear, bool value);
  QString R_RTDates() const;
  void R_RTDates(const QString& value);

  // Writes "Start" and ends the program at once.
  [[noreturn]] void start();
  // Unloads every open window, tracing each.
  void ExitApp();

  void Log(const QString& strMess);
  // The error being handled (call it inside a catch block).
  void errLog();
  void errLog(const VbError& error);
  template <class T>
  void InitLog(const T& obj, const QString& mess) {
    objectLog(QStringLiteral("≫ "), typeid(obj), &obj, mess);
  }
  template <class T>
  void TermLog(const T& obj, const QString& mess) {
    objectLog(QStringLiteral("≪ "), typeid(obj), &obj, mess);
  }

  // One file of the odds file store for a 16-character race key, inside a
  // text of blanks of the record's length; "" when there is no such file.
  QString GetH1(const QString& key);
  QString GetH6(const QString& key);
  QString GetO6(const QString& key);

  // The data update runs: both check that the data-service control is there
  // in version 2.1 or later, then show their run modally.
  void DBUpdate();
  void DBPrompt(const QString& Mode, const QString& Key);

  std::int32_t GetWakubanColor(std::int32_t Wakuban) const;
  std::int32_t GetChakujyunColor(std::int32_t Chakujyun) const;
  // Scroll-bar sizes in twips.
  std::int32_t vsbWidth() const;
  std::int32_t hsbHeight() const;
  // Version 2.1 or later (210); also opens the service once with a probe, so
  // that a service-key or server problem shows before a run starts.
  bool JVLinkVersion2Up();

 private:
  void objectLog(const QString& arrow, const std::type_info& type, const void* address, const QString& mess);
  QString readOddsFile(const QString& kind, const QString& key, qsizetype length);
  // Registry stand-in and the one-time migration of the old last-time files;
  // nothing calls them.
  bool setRegString(const QString& subKey, const QString& name, const QString& value);
  void migrateLastTimeFiles();
  // True when the control can be created.
  bool isJVLinkInstalled();
  bool dataUpdateChecksPass(const QString& errorTitle, const QString& versionTitle);
};

// RGB as a 32-bit colour with red in the low byte.
constexpr std::int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

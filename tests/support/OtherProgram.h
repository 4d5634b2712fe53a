#pragma once
// Another program that reads a database file in a transaction
// (support/child/FileHolder.cpp), and so holds the file's read lock, until it
// lets go; with `briefMs`, it lets go that long after someone has begun to
// wait for the file's exclusive lock. A process of its own, as a user's other
// program is: the system's lock table tells its locks from this program's.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

class OtherProgram {
 public:
  explicit OtherProgram(const QString& path, std::optional<int> briefMs = std::nullopt) {
    QStringList args = {path};
    if (briefMs) args << QString::number(*briefMs);
    process_.start(QStringLiteral(FILE_HOLDER_PROGRAM), args);
    holds_ = nextLine(30000) == "held";
  }
  ~OtherProgram() { letGo(); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool holds() const { return holds_; }
  // A brief reader: it was waited for and let go by itself.
  bool wasWaitedFor() { return nextLine(5000) == "let go"; }
  void letGo() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
  }

 private:
  QByteArray nextLine(int waitMs) {
    while (!process_.canReadLine() && process_.waitForReadyRead(waitMs)) {
    }
    return process_.readLine().trimmed();
  }

  QProcess process_;
  bool holds_ = false;
};

#pragma once
// A temporary application folder for one test: the program's files (settings,
// databases, trace log) go there instead of next to the test program.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "app/ZB_function.h"

class TempAppFolder {
 public:
  TempAppFolder() { ZB_function::appPath = dir_.path() + QLatin1Char('/'); }
  ~TempAppFolder() { ZB_function::appPath.clear(); }
  QString path() const { return ZB_function::appPath; }
  QString file(const QString& name) const { return ZB_function::appPath + name; }
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The "ERROR No:" lines of trace.log so far.
  QStringList errorLines() const {
    QStringList errors;
    for (const QString& line : QString::fromUtf8(read(QStringLiteral("trace.log"))).split(QStringLiteral("\r\n")))
      if (line.contains(QStringLiteral("ERROR No:"))) errors << line;
    return errors;
  }
  void write(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file(name)).path());
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }

 private:
  QTemporaryDir dir_;
};

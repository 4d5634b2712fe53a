#pragma once
// A temporary application folder for one test: the program's files (settings,
// databases, trace log) go there instead of next to the test program.

#include "app/ZB_function.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class TempAppFolder {
 public:
  TempAppFolder() {
    ZB_function::appPath = dir_.path() + QLatin1Char('/');
  }
  ~TempAppFolder() { ZB_function::appPath.clear(); }
  QString path() const { return ZB_function::appPath; }
  QString file(const QString& name) const { return ZB_function::appPath + name; }
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void write(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file(name)).path());
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }

 private:
  QTemporaryDir dir_;
};

#include "app/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/basMain.h"
#include "app/clsApp.h"

namespace app {

void removeLeftoverFile(const QString& path) {
  if (!QFileInfo(path).isFile() || !QFile::remove(path)) return;
  theApp().Log(QStringLiteral("書き込みの途中で残った作業ファイルを削除しました: ") + path);
}

void removeEmptyFolder(const QString& path) {
  // rmdir refuses a folder that holds anything, so nothing in it is lost.
  if (!QFileInfo(path).isDir() || !QDir().rmdir(path)) return;
  theApp().Log(QStringLiteral("書き込みの途中で残った空のフォルダを削除しました: ") + path);
}

}  // namespace app

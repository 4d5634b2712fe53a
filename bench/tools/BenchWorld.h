#pragma once
// The synthetic worlds of the benchmarks: made once and kept below
// build/bench (VELTRANO_BENCH_WORLD names another folder), each imported into
// a fresh application folder beside its files. A world ends on a fixed day,
// so a kept world stays valid.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "Publish.h"
#include "TrackFiles.h"
#include "World.h"
#include "app/ZB_function.h"

namespace benchworld {

// The last day with results of the benchmarks' worlds: a Sunday.
inline const QDate kEnd(2024, 6, 2);

inline QString benchFolder(const char* name) {
  const QByteArray env = qgetenv("VELTRANO_BENCH_WORLD");
  const QString base = env.isEmpty() ? QStringLiteral(VELTRANO_BINARY_DIR "/bench") : QString::fromLocal8Bit(env);
  return base + u'/' + QString::fromLatin1(name);
}

inline qint64 folderBytes(const QString& folder) {
  qint64 bytes = 0;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) bytes += QFileInfo(it.next()).size();
  return bytes;
}

// A world's files in <folder>/data and its track file, made once.
inline void ensureFiles(const QString& folder, const synthworld::Params& params) {
  const QString done = folder + QStringLiteral("/data/.complete");
  if (QFile::exists(done)) return;
  QDir(folder).removeRecursively();
  QElapsedTimer clock;
  clock.start();
  const synthworld::World world = synthworld::generate(params);
  const synthworld::PublishStats s = synthworld::writeFiles(world, folder + QStringLiteral("/data"));
  synthworld::writeTrackFile(world, folder + QStringLiteral("/Moskel.dat"), QString());
  std::fprintf(stderr, "%s: %d files, %lld records, %.0f MB made in %.1f s\n", qPrintable(folder), s.files, s.records,
               s.bytes / 1e6, clock.elapsed() / 1000.0);
  QFile(done).open(QIODevice::WriteOnly);
}

// A fresh application folder `name` beside the world's files, with what the
// loader reads besides the store; it becomes the application folder.
inline QString freshApp(const QString& folder, const QString& name = QStringLiteral("app")) {
  const QString app = folder + u'/' + name;
  QDir(app).removeRecursively();
  QDir().mkpath(app);
  QFile::copy(QStringLiteral(VELTRANO_BINARY_DIR "/bin/CodeTable.csv"), app + QStringLiteral("/CodeTable.csv"));
  QFile::copy(folder + QStringLiteral("/Moskel.dat"), app + QStringLiteral("/Moskel.dat"));
  ZB_function::appPath = app + u'/';
  return app;
}

}  // namespace benchworld

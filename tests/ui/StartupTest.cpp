// The program keeps to one running instance per application folder.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A copy of the program in a folder of its own: its application folder.
class ProgramFolder {
 public:
  ProgramFolder() {
    const QString bin = QStringLiteral(VELTRANO_BINARY_DIR "/bin/");
    // The program and the files shipped with it; nothing a run left behind.
    for (const char* name : {"veltrano", "Veltrano.ini", "CodeTable.csv"})
      QFile::copy(bin + QLatin1String(name), dir_.filePath(QLatin1String(name)));
    QFile::setPermissions(program(), QFile::permissions(bin + QStringLiteral("veltrano")));
  }
  QString program() const { return dir_.filePath(QStringLiteral("veltrano")); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  QStringList listing() const {
    QStringList out;
    QDir d(dir_.path());
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
      out << fi.fileName() + QLatin1Char(' ') + QString::number(fi.size());
    return out;
  }
  void start(QProcess& p) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A private runtime folder keeps Qt's own start-up warnings off stderr.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir_.path());
    p.start(program(), {});
  }

 private:
  QTemporaryDir dir_;
  QTemporaryDir runtime_;
};

}  // namespace

TEST(SingleInstance, ASecondStartEndsAtOnceSilentlyAndCreatesNothing) {
  ProgramFolder folder;
  // Hold the instance lock as a running program would.
  QLockFile running(folder.file(QStringLiteral("Veltrano.lock")));
  ASSERT_TRUE(running.tryLock(0));
  const QStringList before = folder.listing();

  QProcess second;
  folder.start(second);
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(second.readAllStandardError().isEmpty());
  EXPECT_EQ(folder.listing(), before);  // no trace line, no database, no settings
}

TEST(SingleInstance, TwoProcessesTheSecondEndsAndTheFirstKeepsRunning) {
  ProgramFolder folder;
  QProcess first;
  folder.start(first);
  ASSERT_TRUE(first.waitForStarted(20000));
  // The first instance holds the lock once its start-up has begun. Read the
  // lock's owner without competing for it.
  QLockFile probe(folder.file(QStringLiteral("Veltrano.lock")));
  bool held = false;
  for (int i = 0; i < 400 && !held && first.state() == QProcess::Running; ++i) {
    qint64 pid = 0;
    QString host, app;
    held = probe.getLockInfo(&pid, &host, &app) && pid == first.processId();
    if (!held) first.waitForFinished(50);  // returns early only if the first one dies
  }
  ASSERT_TRUE(held) << "first instance did not start";

  QProcess second;
  folder.start(second);
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardError().isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  if (!first.waitForFinished(10000)) first.kill();
}

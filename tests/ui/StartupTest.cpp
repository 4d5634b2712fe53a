// The program keeps to one running instance per application folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/MsgBox.h"
#include "support/AppFolder.h"
#include "ui/basMain_Main.h"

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

namespace {

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A lock file as a run of the program writes it: process, program, computer.
QByteArray lockOf(qint64 pid, const QString& host) {
  return QByteArray::number(pid) + "\nveltrano\n" + host.toUtf8() + "\n";
}

constexpr qint64 kNoSuchProcess = 2147480000;

}  // namespace

TEST(SingleInstance, OnlyARunningInstanceEndsAStartSilently) {
  using basMain::InstanceLock;
  const QString thisHost = QSysInfo::machineHostName();
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  const QString lockFile = folder + QStringLiteral("Veltrano.lock");
  std::unique_ptr<QLockFile> running;
  // While another start clears a stale lock it holds this second lock; a
  // start that cannot have it cannot remove the stale one either, as in a
  // folder it may not write to.
  std::unique_ptr<QLockFile> clearing;
  const auto cannotBeRemoved = [&](qint64 pid) {
    return [&, pid] {
      writeFile(lockFile, lockOf(pid, thisHost));
      clearing = std::make_unique<QLockFile>(lockFile + QStringLiteral(".rmlock"));
      ASSERT_TRUE(clearing->tryLock(0));
    };
  };
  // This test program runs under another name than the program's.
  const qint64 anotherProgram = QCoreApplication::applicationPid();
  const struct {
    const char* what;
    std::function<void()> prepare;
    InstanceLock outcome;
    QStringList told;  // texts the message names; none: nothing is shown
  } cases[] = {
      {"held by a running process of this computer",
       [&] {
         running = std::make_unique<QLockFile>(lockFile);
         ASSERT_TRUE(running->tryLock(0));
       },
       InstanceLock::HeldByRunningInstance,
       {}},
      {"left by a process of this computer that has ended",
       [&] { writeFile(lockFile, lockOf(kNoSuchProcess, thisHost)); },
       InstanceLock::Taken,
       {}},
      {"left by this computer under a number that another program now runs",
       [&] { writeFile(lockFile, lockOf(anotherProgram, thisHost)); },
       InstanceLock::Taken,
       {}},
      {"left by a process that has ended, and it cannot be removed",
       cannotBeRemoved(kNoSuchProcess),
       InstanceLock::Failed,
       {lockFile, QStringLiteral("削除できない")}},
      {"left under a number that another program now runs, and it cannot be removed",
       cannotBeRemoved(anotherProgram),
       InstanceLock::Failed,
       {lockFile, QStringLiteral("削除できない")}},
      {"left under another computer's name",
       [&] { writeFile(lockFile, lockOf(4242, QStringLiteral("racing-pc"))); },
       InstanceLock::Failed,
       {lockFile, QStringLiteral("racing-pc"), QStringLiteral("4242"), QStringLiteral("削除")}},
      {"that cannot be read",
       [&] { writeFile(lockFile, QByteArray()); },
       InstanceLock::Failed,
       {lockFile, QStringLiteral("読めない")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    const QByteArray before = contentOf(lockFile);
    msgbox::ScopedScriptedHost host;
    EXPECT_EQ(basMain::takeInstanceLock(folder), c.outcome);
    ASSERT_EQ(host->shown.size(), c.told.isEmpty() ? 0u : 1u);
    for (const QString& text : c.told) {
      EXPECT_TRUE(host->shown[0].prompt.contains(text)) << text.toStdString();
    }
    if (c.outcome == InstanceLock::Taken) {
      EXPECT_TRUE(contentOf(lockFile).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
    } else {
      EXPECT_EQ(contentOf(lockFile), before);  // the lock is left as it was
    }
    basMain::shutdown();
    running.reset();
    clearing.reset();
    QFile::remove(lockFile);
  }
}

TEST(SingleInstance, AFolderWithoutRoomForTheLockEndsTheStartWithAMessage) {
  QTemporaryDir readOnly;
  QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::ExeOwner);
  // Root may write into any folder but those of /sys.
  const QString unwritable =
      ::access(qPrintable(readOnly.path()), W_OK) != 0 ? readOnly.path() + QLatin1Char('/') : QStringLiteral("/sys/");
  QTemporaryDir dir;
  const QString missing = dir.path() + QStringLiteral("/gone/");
  for (const QString& folder : {unwritable, missing}) {
    SCOPED_TRACE(folder.toStdString());
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    msgbox::ScopedScriptedHost host;
    EXPECT_EQ(basMain::takeInstanceLock(folder), basMain::InstanceLock::Failed);
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_TRUE(host->shown[0].prompt.contains(folder)) << host->shown[0].prompt.toStdString();
    EXPECT_EQ(host->shown[0].style & 0x70, msgbox::vbCritical);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
  }
  QFile::setPermissions(readOnly.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SingleInstance, OnlyARunningInstanceEndsTheProgramWithStatusZero) {
  TempAppFolder folder;
  const QString lockFile = folder.file(QStringLiteral("Veltrano.lock"));
  std::unique_ptr<QLockFile> running;
  // The start-up shows its boxes on screen: answer each as it comes up.
  QStringList shown;
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    shown << box->findChild<QTextEdit*>()->toPlainText();
    box->findChildren<QAbstractButton*>().first()->click();
  });
  answer.start();
  const auto anotherComputer = [&] { writeFile(lockFile, lockOf(4242, QStringLiteral("racing-pc"))); };
  const struct {
    const char* what;
    std::function<void()> prepare;
    int status;
    bool told;
  } cases[] = {
      {"a lock of another computer", anotherComputer, 1, true},
      {"a running instance",
       [&] {
         running = std::make_unique<QLockFile>(lockFile);
         ASSERT_TRUE(running->tryLock(0));
       },
       0, false},
      {"a lock of another computer again", anotherComputer, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    shown.clear();
    EXPECT_FALSE(basMain::Main());
    EXPECT_EQ(basMain::endStatus(), c.status);
    ASSERT_EQ(shown.size(), c.told ? 1 : 0);
    if (c.told) {
      EXPECT_TRUE(shown[0].contains(lockFile)) << shown[0].toStdString();
    }
    EXPECT_EQ(basMain::theAppObject, nullptr);  // nothing was started
    basMain::shutdown();
    running.reset();
    QFile::remove(lockFile);
  }
}

TEST(JapaneseDialogs, QtsOwnDialogTextsAreJapanese) {
  ASSERT_TRUE(basMain::setJapaneseDialogs());
  // The buttons of Qt's file and folder dialogs.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
}

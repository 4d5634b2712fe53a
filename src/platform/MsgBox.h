#pragma once
// Every message box and common dialog of the program goes through here, so
// that tests can install a scripted host that records what was shown and
// answers for the user. The constants keep the values the program's texts and
// answers were written against (OK = 1, Yes = 6 ...).

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace msgbox {

enum Style : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
};

enum Answer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Title used when a caller passes none: the program's name.
QString defaultTitle();

struct FileRequest {
  QString title;
  QString folder;    // initial folder ("" = current)
  QString fileName;  // proposed name
  QString filter;    // "CSVファイル (*.csv)" style, ";;"-separated
  // A save dialog replaces an existing file without asking first.
  bool overwriteWithoutAsking = false;
};

class Host {
 public:
  virtual ~Host() = default;
  // style = buttons + icon + default button; returns an Answer.
  virtual int show(const QString& prompt, int style, const QString& title) = 0;
  // Empty text when the user cancels.
  virtual QString openFileName(const FileRequest& request) = 0;
  virtual QString saveFileName(const FileRequest& request) = 0;
  virtual QString folderName(const QString& title, const QString& start) = 0;
  // Lets the user pick a printer; false when cancelled. `printerName` in/out.
  virtual bool choosePrinter(QString& printerName) = 0;
};

// The host in use. Without an installed host (no GUI) a message is written to
// standard error and answered with its default button; dialogs return "".
void setHost(Host* host);
Host& host();

int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// A host for tests: records every box and answers from a script.
class ScriptedHost : public Host {
 public:
  struct Shown {
    QString prompt;
    int style;
    QString title;
  };
  std::vector<Shown> shown;
  std::deque<int> answers;          // consumed in order; empty = default button
  std::deque<QString> fileAnswers;  // for open/save/folder dialogs
  std::deque<bool> printerAnswers;
  QStringList dialogTitles;
  std::vector<FileRequest> fileRequests;  // every open and save dialog, in order

  int show(const QString& prompt, int style, const QString& title) override;
  QString openFileName(const FileRequest& request) override;
  QString saveFileName(const FileRequest& request) override;
  QString folderName(const QString& title, const QString& start) override;
  bool choosePrinter(QString& printerName) override;

  QStringList prompts() const;
};

// Installs a ScriptedHost for the lifetime of the guard.
class ScopedScriptedHost {
 public:
  ScopedScriptedHost();
  ~ScopedScriptedHost();
  ScriptedHost* operator->() { return &host_; }
  ScriptedHost& get() { return host_; }

 private:
  ScriptedHost host_;
  Host* previous_;
};

// The answer a box gives when nobody is asked: its default button.
int defaultAnswer(int style);

}  // namespace msgbox

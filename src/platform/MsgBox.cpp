/*
 * Routes every message box and file, folder or printer dialog through the installed Host. With
 * none installed, a console host writes messages to standard error, takes the default button and
 * cancels every dialog. ScriptedHost records each request and answers from queues.
 * ScopedScriptedHost installs one and puts the previous host back when it ends.
 */
#include "platform/MsgBox.h"

#include <cstdio>

namespace msgbox {
namespace {

// Without a user interface (tools, tests without a script) a message goes to
// standard error and takes its default button.
class ConsoleHost : public Host {
 public:
  int show(const QString& prompt, int style, const QString& title) override {
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(prompt));
    return defaultAnswer(style);
  }
  QString openFileName(const FileRequest&) override { return {}; }
  QString saveFileName(const FileRequest&) override { return {}; }
  QString folderName(const QString&, const QString&) override { return {}; }
  bool choosePrinter(QString&) override { return false; }
};

ConsoleHost consoleHost;
// Never null, because setHost maps nullptr to the console host.
Host* currentHost = &consoleHost;

}  // namespace

QString defaultTitle() { return QStringLiteral("Veltrano"); }

void setHost(Host* h) { currentHost = h ? h : &consoleHost; }

Host& host() { return *currentHost; }

int defaultAnswer(int style) {
  // Bits 8 and 9 pick the default button, and the icon bits are ignored. For example vbYesNo +
  // vbDefaultButton2 = 260 gives buttons 4, column 1, vbNo.
  const int buttons = style & 7;
  const int defaultButton = (style >> 8) & 3;  // 0, 1 or 2
  // Rows are button sets and columns are default buttons; a set with fewer buttons repeats its
  // last one.
  static const int answers[6][3] = {
      {vbOK, vbOK, vbOK},      {vbOK, vbCancel, vbCancel}, {vbAbort, vbRetry, vbIgnore},
      {vbYes, vbNo, vbCancel}, {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel},
  };
  if (buttons > 5) return vbOK;
  return answers[buttons][defaultButton];
}

int MsgBox(const QString& prompt, int style, const QString& title) {
  return host().show(prompt, style, title.isEmpty() ? defaultTitle() : title);
}

int ScriptedHost::show(const QString& prompt, int style, const QString& title) {
  shown.push_back({prompt, style, title});
  // Answers are used front first; once the script runs out, the default button answers.
  if (answers.empty()) return defaultAnswer(style);
  const int a = answers.front();
  answers.pop_front();
  return a;
}

static QString nextFile(std::deque<QString>& q) {
  if (q.empty()) return {};
  QString f = q.front();
  q.pop_front();
  return f;
}

QString ScriptedHost::openFileName(const FileRequest& request) {
  dialogTitles << request.title;
  fileRequests.push_back(request);
  return nextFile(fileAnswers);
}

QString ScriptedHost::saveFileName(const FileRequest& request) {
  dialogTitles << request.title;
  fileRequests.push_back(request);
  return nextFile(fileAnswers);
}

// Folder dialogs draw from the same queue as file dialogs but are not recorded in fileRequests.
QString ScriptedHost::folderName(const QString& title, const QString&) {
  dialogTitles << title;
  return nextFile(fileAnswers);
}

bool ScriptedHost::choosePrinter(QString&) {
  if (printerAnswers.empty()) return false;
  const bool a = printerAnswers.front();
  printerAnswers.pop_front();
  return a;
}

QStringList ScriptedHost::prompts() const {
  QStringList out;
  for (const auto& s : shown) out << s.prompt;
  return out;
}

// The previous host is captured before the switch, so nested guards restore in reverse order.
ScopedScriptedHost::ScopedScriptedHost() : previous_(&host()) { setHost(&host_); }

ScopedScriptedHost::~ScopedScriptedHost() { setHost(previous_); }

}  // namespace msgbox

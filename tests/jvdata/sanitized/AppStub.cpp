// The sanitized program builds the record layer from its sources without the
// application frame. These stand in for the few services of the frame that
// the converters call: the application folder and a trace log that keeps
// nothing.
#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"

QString ZB_function::appPath;
std::unique_ptr<clsApp> basMain::theAppObject;

clsApp::clsApp() = default;
clsApp::~clsApp() = default;
void clsApp::Log(const QString&) {}
void clsApp::errLog() {}
void clsApp::errLog(const VbError&) {}

clsApp& theApp() {
  static clsApp app;
  return app;
}

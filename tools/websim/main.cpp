// websim APPFOLDER [--port N] [--configure]: serves a racing web site on
// loopback for the web reader, made from the coming races of the store in
// APPFOLDER (the demo's, say) that have their race cards. --configure points
// the program of APPFOLDER at it (Veltrano.ini, section Web). Runs until it
// is stopped.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

#include "SiteServer.h"
#include "StoreSite.h"
#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "platform/Profile.h"
#include "racemodel/ZA_public.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList args = app.arguments().mid(1);
  quint16 port = 0;
  bool configure = false;
  QString folder;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == u"--port" && i + 1 < args.size())
      port = static_cast<quint16>(args[++i].toUInt());
    else if (args[i] == u"--configure")
      configure = true;
    else if (folder.isEmpty() && !args[i].startsWith(u"--"))
      folder = args[i];
    else
      folder = QString(), i = static_cast<int>(args.size());
  }
  if (folder.isEmpty()) {
    err << "usage: websim APPFOLDER [--port N] [--configure]\n";
    return 2;
  }
  ZB_function::appPath = QDir(folder).absolutePath() + u'/';
  ZA_public::iniRaceData();
  AE_iniPara::readIniPara();

  websim::SiteServer server;
  if (!server.listen(port)) {
    err << "websim: cannot listen on 127.0.0.1:" << port << '\n';
    return 1;
  }
  const QStringList races = websim::addStoreRaces(server, server.address(), QDate::currentDate());
  out << "The fixture site serves " << races.size() << " race cards at " << server.address() << ":\n";
  for (const QString& race : races) out << "  " << race << '\n';
  const QString ini = ZB_function::appPath + QStringLiteral("Veltrano.ini");
  if (configure) {
    for (const char* key : {"RaceCardSite", "HorsePageSite"})
      profile::writeString(QStringLiteral("Web"), QString::fromLatin1(key), server.address(), ini);
    out << "Veltrano.ini of " << ZB_function::appPath << " points at it now.\n";
  } else {
    out << "Point the program at it in " << ini << ", section [Web]:\n"
        << "  RaceCardSite=" << server.address() << "\n  HorsePageSite=" << server.address() << '\n';
  }
  out << "Stop it with Ctrl+C.\n";
  out.flush();
  return app.exec();
}

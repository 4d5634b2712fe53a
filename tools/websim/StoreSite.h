#pragma once
// The fixture site filled from the program's own store: every coming race
// that the race choice lists and that has its race card stored, loaded by
// the program's race loader and served as the site's race card, with a
// horse page for each runner that shows its stored runs. A race that is only
// nominated gets a page without runners, as a site shows it before the card
// is out.

#include <QDate>
#include <QString>
#include <QStringList>

namespace websim {

class SiteServer;

// The races of the store of the application folder (ZB_function::appPath)
// from `from` on, added to `server`, whose horse pages the cards link to at
// `horseSite`. Returns one line per race ("2024/06/08 東京 11R 日本ダービー").
QStringList addStoreRaces(SiteServer& server, const QString& horseSite, const QDate& from);

}  // namespace websim

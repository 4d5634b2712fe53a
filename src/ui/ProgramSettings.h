#pragma once
// Settings of the program that ship with it in Veltrano.ini: the web
// addresses it opens and the maker's project folder. A missing key gives the
// empty text (an address that opens nothing).

#include <QString>

namespace ui {

QString supportPageAddress();
QString salesPageAddress();
// The folder of the maker's local-racing database, below the root of the
// application folder's drive, ending in "/".
QString makerProjectFolder();

}  // namespace ui

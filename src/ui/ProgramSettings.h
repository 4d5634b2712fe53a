#pragma once
// Settings of the program that ship with it in Veltrano.ini: the web
// addresses it opens. A missing key gives the empty text (an address that
// opens nothing).

#include <QString>

namespace ui {

QString supportPageAddress();
QString salesPageAddress();

}  // namespace ui

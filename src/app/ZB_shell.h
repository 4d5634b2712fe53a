#pragma once
// How openURL reaches the desktop, replaceable so that tests can see what
// would have been opened.

#include <QString>
#include <QUrl>
#include <functional>

namespace ZB_function {

using UrlOpener = std::function<void(const QUrl&)>;

// Installs `opener` and returns the one it replaces; an empty function puts
// the desktop's opener back.
UrlOpener setUrlOpener(UrlOpener opener);

// A web address ("http://...", "mailto:...", "www....") as a URL, anything
// else as a local file, "\" read as "/".
QUrl urlForTarget(const QString& target);

}  // namespace ZB_function

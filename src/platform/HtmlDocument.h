#pragma once
// What the web browser control does with a page once its bytes have come:
// it finds the page's character set, decodes it, parses it as a browser
// does (HTML5, through gumbo) and gives the document body's inner HTML as a
// browser serializes it: lower-case tag names, the end tag of every element
// that is not void, attribute values in double quotes, text escaped as
// "&amp;", "&lt;", "&gt;" and the non-breaking space as "&nbsp;". The web
// reader cuts its tables from that text, so the rows and cells depend on it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace html {

// The character set a page declares, as its label ("EUC-JP", "utf-8" ...):
// a byte-order mark first, then the charset parameter of the HTTP
// Content-Type, then a <meta> of the first 1024 bytes; empty when none.
QString declaredCharset(QByteArrayView page, const QString& contentType);

// The page's bytes as text, read in `charset` (a label as above; UTF-8 when
// empty or unknown). Bytes that do not decode become U+FFFD.
QString decode(QByteArrayView page, const QString& charset);

// True when a response of this Content-Type ("text/html; charset=EUC-JP")
// is an HTML page with a body; a missing type counts as HTML.
bool isHtmlType(const QString& contentType);

// The inner HTML of the body of `page` (a whole document as text). Carriage
// returns are normalised to line feeds by the parser, as a browser's are.
QString bodyInnerHtml(const QString& page);

}  // namespace html

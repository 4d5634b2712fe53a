#pragma once
// What the web browser control does with a page once its bytes have come:
// it finds the page's character set, decodes it, parses it as a browser
// does (HTML5, through gumbo) and gives the document body's inner HTML as a
// browser serializes it: lower-case tag names, the end tag of every element
// that is not void, attribute values in double quotes, text escaped as
// "&amp;", "&lt;", "&gt;" and the non-breaking space as "&nbsp;". The web
// reader cuts its tables from that text, so the rows and cells depend on it.
//
// Pages come from anywhere, so a parse is held within bounds: a page whose
// elements nest too deep is refused (the parser's work grows with the
// square of the depth), and the parser's memory is its own, limited and
// given back at once, so that a parse can be ended in the middle.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

namespace html {

// The most elements a page may hold inside one another, its html and body
// included. Browsers stop nesting a few hundred levels down; a race card
// goes some twenty deep.
inline constexpr int kMaxDepth = 256;
// The most memory a parse may take. The parser keeps what it takes until
// its end: some 30 times the page, 120 MB for 4 MB of race tables.
inline constexpr std::size_t kMaxParseBytes = std::size_t{256} << 20;

// Why a page gave no body.
enum class Refusal {
  None,
  TooDeep,      // nested deeper than kMaxDepth
  TooComplex,   // its parse would take more than kMaxParseBytes
  Interrupted,  // the caller ended the parse
};

struct Body {
  QString innerHtml;
  Refusal refusal = Refusal::None;
};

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

// The inner HTML of the body of `page` (a whole document as text), or why
// the page was refused. Carriage returns are normalised to line feeds by the
// parser, as a browser's are. `interrupted` is asked now and then while the
// page is parsed; when it answers true the parse ends there.
Body bodyInnerHtml(const QString& page, const std::function<bool()>& interrupted = {});

}  // namespace html

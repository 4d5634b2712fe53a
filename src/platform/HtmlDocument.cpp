#include "platform/HtmlDocument.h"

#include <gumbo.h>
#include <iconv.h>

#include <QRegularExpression>
#include <cerrno>
#include <memory>

namespace html {

namespace {

// The labels browsers read as these character sets, by the converter's name.
// Shift_JIS is read as Windows writes it, and EUC-JP with the same extensions.
struct Alias {
  const char* converter;
  std::initializer_list<const char*> labels;
};
const Alias kAliases[] = {
    {"UTF-8", {"utf-8", "utf8", "unicode-1-1-utf-8"}},
    {"CP932", {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "ms_kanji", "csshiftjis", "ms932", "cp932"}},
    {"EUC-JP-MS", {"euc-jp", "x-euc-jp", "cseucpkdfmtjapanese"}},
    {"ISO-2022-JP", {"iso-2022-jp", "csiso2022jp"}},
    {"WINDOWS-1252", {"iso-8859-1", "latin1", "l1", "us-ascii", "ascii", "windows-1252", "cp1252"}},
    {"UTF-16LE", {"utf-16", "utf-16le"}},
    {"UTF-16BE", {"utf-16be"}},
};

QString converterFor(const QString& label) {
  const QString l = label.trimmed().toLower();
  if (l.isEmpty()) return QStringLiteral("UTF-8");
  for (const Alias& a : kAliases)
    for (const char* name : a.labels)
      if (l == QLatin1String(name)) return QString::fromLatin1(a.converter);
  return l.toUpper();
}

// The text after "charset=" in a Content-Type or a meta's content.
QString charsetParameter(const QString& text) {
  static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:\\-]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(1) : QString();
}

struct IconvHandle {
  iconv_t cd;
  explicit IconvHandle(const QString& from) : cd(iconv_open("UTF-8", from.toLatin1().constData())) {}
  ~IconvHandle() {
    if (ok()) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

QByteArray toUtf8(QByteArrayView page, const QString& converter) {
  IconvHandle conv(converter);
  if (!conv.ok()) return toUtf8(page, QStringLiteral("UTF-8"));
  QByteArray out;
  out.reserve(page.size() * 3 / 2 + 16);
  char* in = const_cast<char*>(page.data());
  size_t inLeft = static_cast<size_t>(page.size());
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t rc = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A byte that starts no character, or a character cut off at the end.
    out.append("\xEF\xBF\xBD");
    ++in;
    --inLeft;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// --- Serializing as a browser's innerHTML -------------------------------------

bool isVoid(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR: return true;
    default: return false;
  }
}

// Elements whose text a browser writes back as it stands.
bool isRawText(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT: return true;
    default: return false;
  }
}

QString tagName(const GumboElement& e) {
  if (e.tag != GUMBO_TAG_UNKNOWN) return QString::fromLatin1(gumbo_normalized_tagname(e.tag));
  GumboStringPiece piece = e.original_tag;
  gumbo_tag_from_original_text(&piece);
  return QString::fromUtf8(piece.data, static_cast<qsizetype>(piece.length)).toLower();
}

void escape(QString& out, const char* utf8, bool attribute) {
  for (const QChar c : QString::fromUtf8(utf8)) {
    if (c == QLatin1Char('&'))
      out += QStringLiteral("&amp;");
    else if (c == QChar(0x00A0))
      out += QStringLiteral("&nbsp;");
    else if (attribute && c == QLatin1Char('"'))
      out += QStringLiteral("&quot;");
    else if (!attribute && c == QLatin1Char('<'))
      out += QStringLiteral("&lt;");
    else if (!attribute && c == QLatin1Char('>'))
      out += QStringLiteral("&gt;");
    else
      out += c;
  }
}

void serializeChildren(QString& out, const GumboNode& parent);

void serializeNode(QString& out, const GumboNode& node, const GumboNode& parent) {
  switch (node.type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& e = node.v.element;
      const QString name = tagName(e);
      out += QLatin1Char('<') + name;
      for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        out += QLatin1Char(' ') + QString::fromUtf8(a->name) + QStringLiteral("=\"");
        escape(out, a->value, true);
        out += QLatin1Char('"');
      }
      out += QLatin1Char('>');
      if (e.tag_namespace == GUMBO_NAMESPACE_HTML && isVoid(e.tag)) return;
      serializeChildren(out, node);
      out += QStringLiteral("</") + name + QLatin1Char('>');
      return;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: {
      const bool raw = parent.type == GUMBO_NODE_ELEMENT && parent.v.element.tag_namespace == GUMBO_NAMESPACE_HTML &&
                       isRawText(parent.v.element.tag);
      if (raw)
        out += QString::fromUtf8(node.v.text.text);
      else
        escape(out, node.v.text.text, false);
      return;
    }
    case GUMBO_NODE_COMMENT:
      out += QStringLiteral("<!--") + QString::fromUtf8(node.v.text.text) + QStringLiteral("-->");
      return;
    case GUMBO_NODE_DOCUMENT: serializeChildren(out, node); return;
  }
}

void serializeChildren(QString& out, const GumboNode& parent) {
  const GumboVector& children =
      parent.type == GUMBO_NODE_DOCUMENT ? parent.v.document.children : parent.v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    serializeNode(out, *static_cast<const GumboNode*>(children.data[i]), parent);
}

// The body, or the frameset of a page of frames, as a browser's
// document.body finds it.
const GumboNode* bodyOf(const GumboNode* root) {
  if (!root || root->type != GUMBO_NODE_ELEMENT) return nullptr;
  const GumboVector& children = root->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT &&
        (child->v.element.tag == GUMBO_TAG_BODY || child->v.element.tag == GUMBO_TAG_FRAMESET))
      return child;
  }
  return nullptr;
}

}  // namespace

QString declaredCharset(QByteArrayView page, const QString& contentType) {
  if (page.startsWith("\xEF\xBB\xBF")) return QStringLiteral("UTF-8");
  if (page.startsWith("\xFF\xFE")) return QStringLiteral("UTF-16LE");
  if (page.startsWith("\xFE\xFF")) return QStringLiteral("UTF-16BE");
  const QString fromHeader = charsetParameter(contentType);
  if (!fromHeader.isEmpty()) return fromHeader;
  // A browser looks for the declaration in the first 1024 bytes only.
  const QString head = QString::fromLatin1(page.first(std::min<qsizetype>(page.size(), 1024)));
  static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  for (auto it = meta.globalMatch(head); it.hasNext();) {
    const QString label = charsetParameter(it.next().captured(0));
    if (!label.isEmpty()) return label;
  }
  return QString();
}

QString decode(QByteArrayView page, const QString& charset) {
  QString converter = converterFor(charset);
  QByteArrayView bytes = page;
  // The byte-order mark is no part of the text.
  if (converter == u"UTF-8" && bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
  if ((converter == u"UTF-16LE" && bytes.startsWith("\xFF\xFE")) ||
      (converter == u"UTF-16BE" && bytes.startsWith("\xFE\xFF")))
    bytes = bytes.sliced(2);
  return QString::fromUtf8(toUtf8(bytes, converter));
}

bool isHtmlType(const QString& contentType) {
  const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
  return type.isEmpty() || type == u"text/html" || type == u"application/xhtml+xml";
}

QString bodyInnerHtml(const QString& page) {
  const QByteArray utf8 = page.toUtf8();
  std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> parsed(
      gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), static_cast<size_t>(utf8.size())),
      [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
  QString out;
  if (const GumboNode* body = bodyOf(parsed->root)) serializeChildren(out, *body);
  return out;
}

}  // namespace html

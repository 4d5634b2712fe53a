#include "platform/HtmlDocument.h"

#include <gumbo.h>
#include <iconv.h>

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

bool isElement(const GumboNode& node) { return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE; }

// True when the tree holds more than `limit` elements inside one another.
// Without recursion: the tree is not known to be shallow yet.
bool deeperThan(const GumboNode& root, int limit) {
  std::vector<std::pair<const GumboNode*, int>> todo{{&root, 1}};
  while (!todo.empty()) {
    const auto [node, depth] = todo.back();
    todo.pop_back();
    if (depth > limit) return true;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
      const auto* child = static_cast<const GumboNode*>(children.data[i]);
      if (isElement(*child)) todo.emplace_back(child, depth + 1);
    }
  }
  return false;
}

// --- How deep the tags nest, read from the text -------------------------------
//
// Parsing a deeply nested page takes the square of its depth in time, so
// the plain case (element in element, thousands deep) is found first, from
// the tags alone: a start tag opens an element, an end tag closes the
// innermost open one of its name with all that was opened inside it, and
// the start tags that close an open one of their kind (a cell the next
// cell, an item the next item) do so here too. Void elements open nothing,
// nor do self-closing tags inside svg and math, where they close at once;
// elsewhere the parser ignores the slash. The text of script, style and the
// like holds no tags. The scan errs on the shallow side: what it lets
// through, the depth of the parsed tree decides.

struct Open {
  GumboTag tag;
  std::string name;  // of a tag the parser does not know
};

// Start tags that close the innermost open element of their kind, unless
// an element of `within` (the table of a cell, the list of an item) comes
// first.
struct Closing {
  std::initializer_list<GumboTag> kind;
  std::initializer_list<GumboTag> within;
};
const Closing kClosing[] = {
    {{GUMBO_TAG_TD, GUMBO_TAG_TH}, {GUMBO_TAG_TABLE}},
    {{GUMBO_TAG_TR}, {GUMBO_TAG_TABLE}},
    {{GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT}, {GUMBO_TAG_TABLE}},
    {{GUMBO_TAG_LI}, {GUMBO_TAG_UL, GUMBO_TAG_OL}},
    {{GUMBO_TAG_DT, GUMBO_TAG_DD}, {GUMBO_TAG_DL}},
    {{GUMBO_TAG_OPTION, GUMBO_TAG_OPTGROUP}, {GUMBO_TAG_SELECT}},
    {{GUMBO_TAG_P}, {GUMBO_TAG_TABLE}},
    {{GUMBO_TAG_A}, {GUMBO_TAG_TD, GUMBO_TAG_TH}},
};

bool among(GumboTag tag, std::initializer_list<GumboTag> tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Elements whose text holds no tags, up to their own end tag.
bool holdsNoTags(GumboTag tag) { return isRawText(tag) || tag == GUMBO_TAG_TITLE || tag == GUMBO_TAG_TEXTAREA; }

class TagScan {
 public:
  explicit TagScan(std::string_view text) : text_(text) {}

  bool nestsDeeperThan(int limit) {
    for (size_t i = text_.find('<'); i != npos; i = text_.find('<', i)) {
      i = tag(i);
      if (open_.size() > static_cast<size_t>(limit)) return true;
    }
    return false;
  }

 private:
  static constexpr size_t npos = std::string_view::npos;

  char charAt(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  // Reads the markup at `lt` (a "<"); returns where the scan goes on.
  size_t tag(size_t lt) {
    if (text_.compare(lt, 4, "<!--") == 0) return after(text_.find("-->", lt + 2), 3);
    if (charAt(lt + 1) == '!' || charAt(lt + 1) == '?') return after(text_.find('>', lt), 1);
    if (charAt(lt + 1) == '/') {
      if (!isLetter(charAt(lt + 2))) return after(text_.find('>', lt), 1);
      const size_t nameEnd = endOfName(lt + 2);
      close(name(lt + 2, nameEnd));
      return attributesEnd(nameEnd).first;
    }
    if (!isLetter(charAt(lt + 1))) return lt + 1;
    const size_t nameEnd = endOfName(lt + 1);
    const Open element = name(lt + 1, nameEnd);
    const auto [end, selfClosing] = attributesEnd(nameEnd);
    if (end == npos) return npos;
    return start(element, selfClosing, end);
  }

  size_t after(size_t found, size_t length) const { return found == npos ? npos : found + length; }

  size_t endOfName(size_t i) const {
    while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '/' && text_[i] != '>') ++i;
    return i;
  }

  Open name(size_t from, size_t to) const {
    const std::string_view n = text_.substr(from, to - from);
    const GumboTag tag = gumbo_tagn_enum(n.data(), static_cast<unsigned>(n.size()));
    return {tag, tag == GUMBO_TAG_UNKNOWN ? lower(n) : std::string()};
  }

  // Past the attributes from `i` to the tag's ">", as the tokenizer reads
  // them (a quoted value may hold ">"); and whether the tag closes itself.
  std::pair<size_t, bool> attributesEnd(size_t i) const {
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '>') return {i + 1, false};
      if (c == '/' && charAt(i + 1) == '>') return {i + 2, true};
      if (isSpace(c) || c == '/') {
        ++i;
        continue;
      }
      // An attribute: its name (which may begin with "="), then its value.
      ++i;
      while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '/' && text_[i] != '>' && text_[i] != '=') ++i;
      while (isSpace(charAt(i))) ++i;
      if (charAt(i) != '=') continue;
      ++i;
      while (isSpace(charAt(i))) ++i;
      if (charAt(i) == '"' || charAt(i) == '\'') {
        i = text_.find(text_[i], i + 1);
        if (i == npos) return {npos, false};
        ++i;
        continue;
      }
      while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '>') ++i;
    }
    return {npos, false};
  }

  size_t start(const Open& element, bool selfClosing, size_t end) {
    const GumboTag tag = element.tag;
    // The parser merges these into the one it has.
    if (tag == GUMBO_TAG_HTML || tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_BODY) return end;
    if (tag == GUMBO_TAG_PLAINTEXT) return npos;
    if (holdsNoTags(tag)) return endTagOf(element.name.empty() ? gumbo_normalized_tagname(tag) : element.name, end);
    if (isVoid(tag) || tag == GUMBO_TAG_IMAGE || (selfClosing && foreign_ > 0)) return end;
    for (const Closing& c : kClosing)
      if (among(tag, c.kind)) closeKind(c);
    open_.push_back(element);
    if (isForeignRoot(tag)) ++foreign_;
    return end;
  }

  static bool isForeignRoot(GumboTag tag) { return tag == GUMBO_TAG_SVG || tag == GUMBO_TAG_MATH; }

  // Where the end tag of `name` begins, from `from` on.
  size_t endTagOf(std::string_view name, size_t from) const {
    for (size_t i = text_.find("</", from); i != npos; i = text_.find("</", i + 2)) {
      const size_t after = i + 2 + name.size();
      if (after > text_.size() || lower(text_.substr(i + 2, name.size())) != name) continue;
      if (after == text_.size() || isSpace(text_[after]) || text_[after] == '/' || text_[after] == '>') return i;
    }
    return npos;
  }

  void closeKind(const Closing& c) {
    for (size_t i = open_.size(); i-- > 0;) {
      if (among(open_[i].tag, c.within)) return;
      if (among(open_[i].tag, c.kind)) return popTo(i);
    }
  }

  void close(const Open& element) {
    for (size_t i = open_.size(); i-- > 0;)
      if (open_[i].tag == element.tag && open_[i].name == element.name) return popTo(i);
  }

  void popTo(size_t i) {
    for (size_t k = i; k < open_.size(); ++k)
      if (isForeignRoot(open_[k].tag)) --foreign_;
    open_.resize(i);
  }

  std::string_view text_;
  std::vector<Open> open_;
  int foreign_ = 0;  // svg and math elements open
};

// --- The parser's memory --------------------------------------------------------
//
// The parser takes its memory from an arena of blocks, never gives any back
// before its end, and leaves everything to the arena, which frees it all at
// once. So the arena can end a parse in the middle by jumping out of the
// parser (plain C, which holds nothing of its own beyond that memory): when
// the parse would take more than its limit, or when the caller interrupts.

class ParseArena {
 public:
  ParseArena(std::size_t limit, const std::function<bool()>& interrupted) : limit_(limit), interrupted_(interrupted) {}

  std::jmp_buf escape;
  Refusal refusal = Refusal::None;

  void* allocate(std::size_t size) {
    // Asking the caller costs a little; the parser allocates at every token.
    if (interrupted_ && ++calls_ % 64 == 0 && interrupted_()) leave(Refusal::Interrupted);
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size >= kBlock / 4) return take(size);
    if (size > left_) {
      next_ = take(kBlock);
      left_ = kBlock;
    }
    std::byte* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }

 private:
  static constexpr std::size_t kAlign = 16;
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  [[noreturn]] void leave(Refusal why) {
    refusal = why;
    std::longjmp(escape, 1);
  }

  std::byte* take(std::size_t size) {
    taken_ += size;
    if (taken_ > limit_) leave(Refusal::TooComplex);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    return blocks_.back().get();
  }

  const std::size_t limit_;
  const std::function<bool()>& interrupted_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t taken_ = 0;
  unsigned calls_ = 0;
};

void* arenaAllocate(void* arena, size_t size) { return static_cast<ParseArena*>(arena)->allocate(size); }
void arenaRelease(void*, void*) {}

// The parse of `utf8` in `arena`; nullptr when the arena ended it. Nothing
// with a destructor lives in this frame, so the jump out skips none.
const GumboOutput* parseIn(ParseArena& arena, const QByteArray& utf8) {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = arenaAllocate;
  options.deallocator = arenaRelease;
  options.userdata = &arena;
  // Nobody reads the parse errors, and every one kept copies the stack of
  // open elements.
  options.max_errors = 0;
  if (setjmp(arena.escape) != 0) return nullptr;
  return gumbo_parse_with_options(&options, utf8.constData(), static_cast<size_t>(utf8.size()));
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

Body bodyInnerHtml(const QString& page, const std::function<bool()>& interrupted) {
  const QByteArray utf8 = page.toUtf8();
  if (TagScan(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))).nestsDeeperThan(kMaxDepth))
    return {{}, Refusal::TooDeep};
  ParseArena arena(kMaxParseBytes, interrupted);
  const GumboOutput* parsed = parseIn(arena, utf8);
  if (!parsed) return {{}, arena.refusal};
  // The serializer below recurses.
  if (deeperThan(*parsed->root, kMaxDepth)) return {{}, Refusal::TooDeep};
  Body body;
  if (const GumboNode* b = bodyOf(parsed->root)) serializeChildren(body.innerHtml, *b);
  return body;
}

}  // namespace html

#include "platform/Profile.h"

#include <QFile>
#include <QSaveFile>
#include <vector>

#include "platform/Cp932.h"

namespace profile {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimBlanks(QStringView s) {
  while (!s.isEmpty() && isBlank(s.front())) s = s.sliced(1);
  while (!s.isEmpty() && isBlank(s.back())) s.chop(1);
  return s;
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The file's bytes. A file that an editor saved with a UTF-8 signature is
// read and written as UTF-8 so that a write never mixes two encodings.
struct Text {
  QByteArray bytes;
  bool utf8 = false;
  qsizetype bodyStart = 0;

  explicit Text(QByteArray b) : bytes(std::move(b)) {
    utf8 = bytes.startsWith("\xEF\xBB\xBF");
    bodyStart = utf8 ? 3 : 0;
  }
  QString decode(qsizetype from, qsizetype to) const {
    const QByteArrayView v(bytes.constData() + from, to - from);
    return utf8 ? QString::fromUtf8(v) : cp932::decode(v);
  }
  std::optional<QByteArray> encode(QStringView s) const {
    if (utf8) return s.toUtf8();
    bool ok = true;
    QByteArray b = cp932::encode(s, &ok);
    if (!ok) return std::nullopt;
    return b;
  }
};

enum class Kind { Blank, Comment, Section, Key, Other };

struct Line {
  qsizetype begin = 0;  // [begin, end) the text, [end, next) the line end
  qsizetype end = 0;
  qsizetype next = 0;
  Kind kind = Kind::Blank;
  QString name;           // section or key name, blanks removed
  qsizetype valueAt = 0;  // keys: first byte of the value
};

// Classifies the line starting at `from`. Searching for '=' in the raw bytes
// is safe: neither CP932 trail bytes nor UTF-8 continuation bytes take that
// value. '[' and ']' can be trail bytes, so section lines are read decoded.
Line readLine(const Text& t, qsizetype from) {
  const QByteArray& b = t.bytes;
  Line l;
  l.begin = from;
  qsizetype e = from;
  while (e < b.size() && b[e] != '\r' && b[e] != '\n') ++e;
  l.end = e;
  if (e < b.size())
    l.next = (b[e] == '\r' && e + 1 < b.size() && b[e + 1] == '\n') ? e + 2 : e + 1;
  else
    l.next = e;

  qsizetype s = from;
  while (s < e && isBlank(b[s])) ++s;
  if (s == e) return l;
  if (b[s] == ';') {
    l.kind = Kind::Comment;
    return l;
  }
  if (b[s] == '[') {
    const QString text = t.decode(s, e);
    const qsizetype close = text.indexOf(u']');
    if (close > 0) {
      l.kind = Kind::Section;
      l.name = trimBlanks(QStringView(text).sliced(1, close - 1)).toString();
      return l;
    }
  }
  const qsizetype eq = b.indexOf('=', s);
  if (eq < 0 || eq >= e) {
    l.kind = Kind::Other;
    return l;
  }
  l.kind = Kind::Key;
  l.name = trimBlanks(t.decode(s, eq)).toString();
  l.valueAt = eq + 1;
  while (l.valueAt < e && isBlank(b[l.valueAt])) ++l.valueAt;
  return l;
}

std::vector<Line> readLines(const Text& t) {
  std::vector<Line> lines;
  for (qsizetype at = t.bodyStart; at < t.bytes.size();) {
    lines.push_back(readLine(t, at));
    at = lines.back().next;
  }
  return lines;
}

std::optional<QByteArray> readFile(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// The value of `key` in the first section called `section`; only that
// section is looked at, and its first line for the key wins.
std::optional<QString> lookUp(const Text& t, QStringView section, QStringView key) {
  bool inSection = false;
  for (qsizetype at = t.bodyStart; at < t.bytes.size();) {
    const Line l = readLine(t, at);
    at = l.next;
    if (l.kind == Kind::Section) {
      if (inSection) return std::nullopt;
      inSection = sameName(l.name, section);
    } else if (inSection && l.kind == Kind::Key && sameName(l.name, key)) {
      qsizetype e = l.end;
      while (e > l.valueAt && isBlank(t.bytes[e - 1])) --e;
      return t.decode(l.valueAt, e);
    }
  }
  return std::nullopt;
}

// Copies at most maxBytes bytes of the CP932 form of `value`, stopping before
// a double-byte character that would not fit. Returns the bytes copied.
int copyCut(const QString& value, int maxBytes, QString& out) {
  const QByteArray bytes = cp932::encode(value);
  if (bytes.size() <= maxBytes) {
    out = value;
    return static_cast<int>(bytes.size());
  }
  // Each UTF-16 unit became one byte, or a lead byte and its trail byte.
  qsizetype units = 0;
  int used = 0;
  while (units < value.size()) {
    const int width = cp932::isLeadByte(static_cast<unsigned char>(bytes[used])) ? 2 : 1;
    if (used + width > maxBytes) break;
    used += width;
    ++units;
  }
  if (units > 0 && units < value.size() && value[units - 1].isHighSurrogate()) {
    --units;
    --used;
  }
  out = value.left(units);
  return used;
}

QByteArray lineEndOf(const Text& t, const std::vector<Line>& lines) {
  for (const Line& l : lines)
    if (l.next > l.end) return t.bytes.mid(l.end, l.next - l.end);
  return QByteArrayLiteral("\r\n");
}

bool hasLineBreak(QStringView s) { return s.contains(u'\r') || s.contains(u'\n'); }

bool validNames(QStringView section, QStringView key, const std::optional<QString>& value) {
  if (section.isEmpty() || key.isEmpty()) return false;
  if (hasLineBreak(section) || hasLineBreak(key) || (value && hasLineBreak(*value))) return false;
  if (section.contains(u']') || key.contains(u'=')) return false;
  return key.front() != u'[' && key.front() != u';';
}

bool save(const QString& file, const QByteArray& bytes) {
  QSaveFile f(file);
  f.setDirectWriteFallback(true);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

struct Place {
  const Line* header = nullptr;     // first section of the name
  const Line* lastEntry = nullptr;  // its last key (or other content) line
  std::vector<const Line*> keys;    // its lines for the key, in file order
};

Place locate(const std::vector<Line>& lines, QStringView section, QStringView key) {
  Place p;
  for (const Line& l : lines) {
    if (l.kind == Kind::Section) {
      if (p.header) break;
      if (sameName(l.name, section)) p.header = &l;
      continue;
    }
    if (!p.header || l.kind == Kind::Blank || l.kind == Kind::Comment) continue;
    p.lastEntry = &l;
    if (l.kind == Kind::Key && sameName(l.name, key)) p.keys.push_back(&l);
  }
  return p;
}

// Every line of the key in its section goes, so that the key then reads as
// missing rather than showing a later duplicate.
QByteArray withoutKey(const Text& t, const Place& p) {
  QByteArray out;
  out.reserve(t.bytes.size());
  qsizetype from = 0;
  for (const Line* l : p.keys) {
    out.append(t.bytes.constData() + from, l->begin - from);
    from = l->next;
  }
  out.append(t.bytes.constData() + from, t.bytes.size() - from);
  return out;
}

QByteArray withValue(const Text& t, const std::vector<Line>& lines, const Place& p, const QByteArray& section,
                     const QByteArray& key, const QByteArray& value) {
  const QByteArray eol = lineEndOf(t, lines);
  QByteArray out = t.bytes;
  if (!p.keys.empty()) {
    const Line& l = *p.keys.front();
    return out.replace(l.valueAt, l.end - l.valueAt, value);
  }
  const QByteArray entry = key + '=' + value + eol;
  if (p.header) {
    const Line& after = p.lastEntry ? *p.lastEntry : *p.header;
    if (after.next == after.end) return out.insert(after.next, eol + entry);  // last line had no line end
    return out.insert(after.next, entry);
  }
  if (out.size() > t.bodyStart && !out.endsWith('\n') && !out.endsWith('\r')) out.append(eol);
  return out.append('[' + section + ']' + eol + entry);
}

}  // namespace

int getString(const QString& section, const QString& key, const QString& def, QString& out, int bufferSize,
              const QString& file) {
  out.clear();
  if (bufferSize <= 0) return 0;
  std::optional<QString> value;
  if (!section.isEmpty() && !key.isEmpty())
    if (const auto bytes = readFile(file)) value = lookUp(Text(*bytes), trimBlanks(section), trimBlanks(key));
  // The platform's reader drops trailing blanks of the default.
  QStringView fallback = def;
  while (!fallback.isEmpty() && isBlank(fallback.back())) fallback.chop(1);
  return copyCut(value ? *value : fallback.toString(), bufferSize - 1, out);
}

bool writeString(const QString& section, const QString& key, const std::optional<QString>& value, const QString& file) {
  const QStringView sec = trimBlanks(section);
  const QStringView name = trimBlanks(key);
  if (!validNames(sec, name, value)) return false;

  QByteArray original;
  if (QFile::exists(file)) {
    auto bytes = readFile(file);
    if (!bytes) return false;
    original = std::move(*bytes);
  } else if (!value) {
    return true;  // nothing to remove, and no file to create for it
  }
  const Text t(std::move(original));
  const auto secBytes = t.encode(sec);
  const auto keyBytes = t.encode(name);
  const auto valueBytes = t.encode(value.value_or(QString()));
  if (!secBytes || !keyBytes || !valueBytes) return false;  // text the file's encoding cannot hold

  const std::vector<Line> lines = readLines(t);
  const Place p = locate(lines, sec, name);
  if (!value) return p.keys.empty() || save(file, withoutKey(t, p));
  return save(file, withValue(t, lines, p, *secBytes, *keyBytes, *valueBytes));
}

}  // namespace profile

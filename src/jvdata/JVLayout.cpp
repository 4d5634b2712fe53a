/*
 * Turns record bytes into field text and builds each structure's Layout. cutInto clamps a field to
 * the record and decodes it, taking a widening fast path when every byte is ASCII and the output
 * buffer can be reused. MetaVisitor walks a visit function once, adding an Entry per field and a
 * Leaf per cut piece, and names columns from the scope that groups set up. finishLayout then
 * indexes entries by path and merges the entries that share a column name. columnValues
 * concatenates entry values back into those columns.
 */
#include "jvdata/JVLayout.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "platform/Cp932.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jvdata {
namespace {

// Widens bytes into UTF-16 and tells whether all of them were below 0x80,
// that is, whether the result is their CP932 decoding (NUL included, which
// the codec decodes to itself too). On false `dst` holds garbage.
bool widenAscii(const unsigned char* p, qsizetype n, char16_t* dst) {
  qsizetype i = 0;
  unsigned char high = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i seen = zero;
  // Sixteen bytes per step: OR-ing them into seen keeps every high bit met, and the unpacks
  // zero-extend the low and high eight bytes into sixteen UTF-16 units.
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    seen = _mm_or_si128(seen, v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
  }
  // movemask gathers the top bit of each byte of seen, so any byte of 0x80 or more ends the check
  // before the tail is widened.
  if (_mm_movemask_epi8(seen) != 0) return false;
#endif
  // The tail of fewer than sixteen bytes, or every byte without SSE2, is checked the same way by
  // OR-ing into high.
  for (; i < n; ++i) {
    high |= p[i];
    dst[i] = p[i];
  }
  return high < 0x80;
}

}  // namespace

void cutInto(QByteArrayView record, int& pos, int width, QString& out) {
  // Computed in 64 bits so pos + width cannot overflow int. Example: a 10-byte record with pos 9
  // and width 4 gives end 13, first 9, last 10, two bytes cut and pos 13.
  const qint64 end = static_cast<qint64>(pos) + width;  // one past the field
  const qint64 first = std::max<qint64>(pos, 1);
  const qint64 last = std::min<qint64>(end - 1, record.size());
  // pos moves by the full width even past the record's end, so later fields keep their layout
  // positions.
  pos = static_cast<int>(std::min<qint64>(end, std::numeric_limits<int>::max()));
  // A field wholly outside the record, or of width zero or less, leaves an empty string.
  if (last < first) {
    out.resize(0);
    return;
  }
  const qsizetype n = static_cast<qsizetype>(last - first + 1);
  const char* p = record.data() + (first - 1);
  // Most fields are digits and blanks: widen them into the buffer the field
  // already has, so a refill of the same structure does not allocate.
  if (out.isDetached() && out.capacity() >= n) {
    // Reached only with an unshared buffer that has room, so the resize and the writes below do
    // not allocate.
    if (out.size() != n) out.resize(n);
    // On non-ASCII bytes the widened text is discarded and the CP932 decoder below overwrites out.
    if (widenAscii(reinterpret_cast<const unsigned char*>(p), n, reinterpret_cast<char16_t*>(out.data()))) return;
  }
  cp932::decodeInto(p, n, out);
}

int Layout::entryIndex(const QString& path) const { return entryByPath.value(path, -1); }

QStringList Layout::columnNames() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(columns.size()));
  for (const Column& c : columns) names << c.name;
  return names;
}

namespace detail {

void MetaVisitor::addEntry(const QString& path, const QString& column, int width, bool lineEnd) {
  // The index is taken before the push, so it names the new entry; a zero-width entry, the start
  // of a joined part, gets no leaf of its own.
  const int index = static_cast<int>(layout_.entries.size());
  layout_.entries.push_back(Entry{path, column, pos_, width, lineEnd});
  if (width > 0) layout_.leaves.push_back(Leaf{pos_, width, index});
  pos_ += width;
}

void MetaVisitor::text(const char* name, int width, const QString&, const char* column) {
  // Inside a joined part each field adds only a leaf pointing at the joined entry and widens that
  // entry, so the part shows as one value of the summed width.
  if (joinedEntry_ >= 0) {
    layout_.leaves.push_back(Leaf{pos_, width, joinedEntry_});
    layout_.entries[static_cast<std::size_t>(joinedEntry_)].width += width;
    pos_ += width;
    return;
  }
  const QString field = QString::fromLatin1(name);
  QString col;
  // An explicit column, as JTEXT gives, overrides the scope's prefix and suffix; with columns off
  // the entry gets no column.
  if (scope_.columns) col = column ? QString::fromLatin1(column) : scope_.colPrefix + field + scope_.colSuffix;
  addEntry(scope_.path + field, col, width, false);
}

void MetaVisitor::textItem(const char* name, int width, Naming naming, int index) {
  const QString field = QString::fromLatin1(name);
  const QString n = QString::number(index + 1);
  QString col;
  if (scope_.columns) {
    // Example: a TEXTS field Corner at index 2 gives Corner3; a Listed array takes names[index]
    // instead.
    const QString base = naming.style == Style::Listed ? QString::fromLatin1(naming.names[index]) : field + n;
    col = scope_.colPrefix + base + scope_.colSuffix;
  }
  addEntry(scope_.path + field + n, col, width, false);
}

// The fields of a joined part add their bytes to one entry.
void MetaVisitor::beginJoined(const char* name) {
  const QString field = QString::fromLatin1(name);
  const QString col = scope_.columns ? scope_.colPrefix + field + scope_.colSuffix : QString();
  // Width zero here: text adds each field's width as the part is visited.
  addEntry(scope_.path + field, col, 0, false);
  joinedEntry_ = static_cast<int>(layout_.entries.size()) - 1;
}

MetaVisitor::Scope MetaVisitor::enterItem(const char* name, Naming naming, int index) {
  const Scope saved = scope_;
  const QString group = QString::fromLatin1(name);
  const QString n = QString::number(index + 1);
  // Example: group Jyusyo at index 2 gives path Jyusyo3. and, with GroupNField, the prefix
  // Jyusyo3, so field Kyori becomes column Jyusyo3Kyori.
  scope_.path += group + n + u'.';
  switch (naming.style) {
    case Style::FieldN: scope_.colSuffix = n + scope_.colSuffix; break;
    case Style::GroupFieldN:
      scope_.colPrefix += group;
      scope_.colSuffix = n + scope_.colSuffix;
      break;
    case Style::GroupNField: scope_.colPrefix += group + n; break;
    case Style::Prefixed:
    case Style::Listed: scope_.colPrefix += QString::fromLatin1(naming.names[index]); break;
    case Style::Rows:
    case Style::None: scope_.columns = false; break;
  }
  // The caller restores this scope after the item, so nested groups stack and unwind.
  return saved;
}

// The CR LF entry has no column and is marked lineEnd, so it never becomes a column value.
void MetaVisitor::lineEnd(const QString&) { addEntry(scope_.path + QStringLiteral("crlf"), QString(), 2, true); }

void finishLayout(Layout& layout) {
  QHash<QString, int> byName;
  for (std::size_t i = 0; i < layout.entries.size(); ++i) {
    const Entry& e = layout.entries[i];
    // A repeated path replaces the earlier index in the hash.
    layout.entryByPath.insert(e.path, static_cast<int>(i));
    if (e.column.isEmpty()) continue;
    auto it = byName.find(e.column);
    // Columns follow the order their name is first met; later entries with the same name append to
    // it and add their width.
    if (it == byName.end()) {
      it = byName.insert(e.column, static_cast<int>(layout.columns.size()));
      layout.columns.push_back(Column{e.column, {}, 0});
    }
    Column& c = layout.columns[static_cast<std::size_t>(*it)];
    c.entries.push_back(static_cast<int>(i));
    c.width += e.width;
  }
}

}  // namespace detail

QStringList columnValues(const Layout& layout, const std::vector<QString>& entryValues) {
  QStringList values;
  values.reserve(static_cast<qsizetype>(layout.columns.size()));
  for (const Column& c : layout.columns) {
    // One entry is copied as it is; several, as for a JTEXT column, are concatenated in entry
    // order.
    if (c.entries.size() == 1) {
      values << entryValues[static_cast<std::size_t>(c.entries.front())];
      continue;
    }
    QString joined;
    for (int e : c.entries) joined += entryValues[static_cast<std::size_t>(e)];
    values << joined;
  }
  return values;
}

}  // namespace jvdata

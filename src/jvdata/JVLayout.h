#pragma once
// The record layouts are written once, as lists of entries per record kind
// (JVRecords*.h). From each list the macros below make the record structure,
// its byte width (checked at compile time against the record length) and a
// visit function; every operation on records is a visitor over that function:
// the fillers, the metadata for the record builder and the dump, and the
// column names that the importers write.
//
// Entries of a layout list, each as X(KIND, ...):
//   X(TEXT, name, width)                     one text field
//   X(JTEXT, name, width, column)            a field that shares a column with another field
//   X(TEXTS, name, width, count)             an array of text fields, columns name1..nameN
//   X(LISTED, name, width, count, names)     an array of text fields with a column name per item
//   X(PART, Type, name)                      a common part whose fields stand under their own names
//   X(JOINED, Type, name)                    a common part read as one value (dates, times, race ids in items)
//   X(GROUP, Type, name, count, Style)       a repeated group of items, columns named by Style
//   X(PREFIXED, Type, name, count, prefixes) a repeated group whose item n has the column prefix prefixes[n-1]
//   X(LINE_END)                              the closing CR LF, cut and never read

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstddef>
#include <vector>

namespace jvdata {

// How the columns of a repeated group's items are named (n is the item
// number from 1).
enum class Style {
  FieldN,       // field + n: LapTime1, Corner1, KettoNum1, DMTime18
  GroupFieldN,  // group + field + n: PayTansyoUmaban1, RecUmaBamei2
  GroupNField,  // group + n + field: Jyusyo3Kyori, HatuKiJyo2Bamei, Ba3Chakukaisu5
  Rows,         // every item is a row of its own (KS/CH SeisekiInfo, TK slots)
  Prefixed,     // item n has a prefix of its own: H_SetYear, R_SetYear
  Listed,       // item n has a name of its own: FNum ... MMMNum
  None,         // no column per item (odds and vote groups)
};

struct Naming {
  Style style;
  const char* const* names = nullptr;  // Prefixed and Listed only, one per item
};

enum class PartMode { Flat, Joined };

// Cuts `width` bytes from the 1-based position `pos` into `out`, decoded from
// CP932 on their own, and advances `pos` by the full width. Bytes outside the
// record are not taken. `out` keeps its buffer when it can, so refilling a
// structure does not allocate for every field.
void cutInto(QByteArrayView record, int& pos, int width, QString& out);

// Visitor that fills a structure from record bytes.
struct CutVisitor {
  QByteArrayView record;
  int pos = 1;

  void text(const char*, int width, QString& out, const char* = nullptr) { cutInto(record, pos, width, out); }
  template <std::size_t N>
  void texts(const char*, int width, Naming, std::array<QString, N>& items) {
    for (QString& item : items) cutInto(record, pos, width, item);
  }
  template <class T>
  void part(const char*, PartMode, T& p) {
    T::visit(p, *this);
  }
  template <class T, std::size_t N>
  void group(const char*, Naming, std::array<T, N>& items) {
    for (T& item : items) T::visit(item, *this);
  }
  void lineEnd(QString& out) { cutInto(record, pos, 2, out); }
};

// Fills `rec` from the record, field after field from position 1, and returns
// the position after the last cut. The widths alone move the position.
template <class Rec>
int fill(QByteArrayView record, Rec& rec) {
  CutVisitor v{record};
  Rec::visit(rec, v);
  return v.pos;
}

// What the dump, the builder and the importers see of a layout. An entry is a
// field as the dump shows it: a plain field, or a joined part as one value.
struct Entry {
  QString path;    // "MakeDate", "LapTime3", "AiteUma2.Bamei", "Ba3.Chakukaisu5"
  QString column;  // column name in the structure's own row; empty when none
  int pos = 0;     // 1-based first byte
  int width = 0;
  bool lineEnd = false;
};

// A field as the cutter cuts it; a joined entry has several.
struct Leaf {
  int pos = 0;
  int width = 0;
  int entry = 0;
};

// A column joins one or more entries (`TokuNum_SyubetuCD`, dates through
// their single joined entry).
struct Column {
  QString name;
  std::vector<int> entries;
  int width = 0;
};

struct Layout {
  QString kind;  // "RA" ...; empty for items and parts
  int length = 0;
  std::vector<Entry> entries;
  std::vector<Leaf> leaves;
  std::vector<Column> columns;
  QHash<QString, int> entryByPath;

  // Index of the entry with that path, -1 when none.
  int entryIndex(const QString& path) const;
  QStringList columnNames() const;
};

namespace detail {

// Builds a Layout by walking the structure's visit function once.
class MetaVisitor {
 public:
  explicit MetaVisitor(Layout& layout) : layout_(layout) {}

  void text(const char* name, int width, const QString&, const char* column = nullptr);
  template <std::size_t N>
  void texts(const char* name, int width, Naming naming, const std::array<QString, N>&) {
    for (std::size_t i = 0; i < N; ++i) textItem(name, width, naming, static_cast<int>(i));
  }
  template <class T>
  void part(const char* name, PartMode mode, const T& p) {
    if (mode == PartMode::Flat) {
      T::visit(p, *this);
      return;
    }
    beginJoined(name);
    T::visit(p, *this);
    joinedEntry_ = -1;
  }
  template <class T, std::size_t N>
  void group(const char* name, Naming naming, const std::array<T, N>& items) {
    for (std::size_t i = 0; i < N; ++i) {
      const Scope saved = enterItem(name, naming, static_cast<int>(i));
      T::visit(items[i], *this);
      scope_ = saved;
    }
  }
  void lineEnd(const QString&);

 private:
  struct Scope {
    QString path;       // "AiteUma2."
    QString colPrefix;  // "PayTansyo", "Ba3", "H_"
    QString colSuffix;  // "1"
    bool columns = true;
  };

  void textItem(const char* name, int width, Naming naming, int index);
  void beginJoined(const char* name);
  Scope enterItem(const char* name, Naming naming, int index);
  void addEntry(const QString& path, const QString& column, int width, bool lineEnd);

  Layout& layout_;
  Scope scope_;
  int pos_ = 1;
  int joinedEntry_ = -1;  // inside a joined part: the entry its fields belong to
};

void finishLayout(Layout& layout);

// Visitor that reads the entry values of a filled structure, in entry order.
template <class F>
class ValueVisitor {
 public:
  explicit ValueVisitor(F& f) : f_(f) {}

  void text(const char*, int, const QString& value, const char* = nullptr) { f_(value); }
  template <std::size_t N>
  void texts(const char*, int, Naming, const std::array<QString, N>& items) {
    for (const QString& item : items) f_(item);
  }
  template <class T>
  void part(const char*, PartMode mode, const T& p) {
    if (mode == PartMode::Flat) {
      T::visit(p, *this);
      return;
    }
    QString joined;
    JoinVisitor j{joined};
    T::visit(p, j);
    f_(joined);
  }
  template <class T, std::size_t N>
  void group(const char*, Naming, const std::array<T, N>& items) {
    for (const T& item : items) T::visit(item, *this);
  }
  void lineEnd(const QString& value) { f_(value); }

 private:
  struct JoinVisitor {
    QString& out;
    void text(const char*, int, const QString& value, const char* = nullptr) { out += value; }
    template <class T>
    void part(const char*, PartMode, const T& p) {
      T::visit(p, *this);
    }
  };
  F& f_;
};

}  // namespace detail

// The layout of a structure type (a record, a group item or a common part),
// built on first use.
template <class T>
const Layout& layoutOf() {
  static const Layout layout = [] {
    Layout l;
    if constexpr (requires { T::kKind; }) l.kind = QString::fromLatin1(T::kKind);
    l.length = T::kWidth;
    const T blank{};
    detail::MetaVisitor v(l);
    T::visit(blank, v);
    detail::finishLayout(l);
    return l;
  }();
  return layout;
}

// Calls f(const QString& value) for every entry of the filled structure, in
// the order of layoutOf<T>().entries.
template <class T, class F>
void forEachEntryValue(const T& rec, F&& f) {
  detail::ValueVisitor<F> v(f);
  T::visit(rec, v);
}

// The values of all entries, in entry order.
template <class T>
std::vector<QString> entryValues(const T& rec) {
  std::vector<QString> values;
  values.reserve(layoutOf<T>().entries.size());
  forEachEntryValue(rec, [&](const QString& value) { values.push_back(value); });
  return values;
}

// Column values from entry values, in the order of layout.columns.
QStringList columnValues(const Layout& layout, const std::vector<QString>& entryValues);

// The columns of the structure's own row, in table order: calls
// f(const QString& column, const QString& value). Groups whose items are rows
// of their own (Style::Rows) are left out; give each item to forEachColumn.
template <class T, class F>
void forEachColumn(const T& rec, F&& f) {
  const Layout& layout = layoutOf<T>();
  const QStringList values = columnValues(layout, entryValues(rec));
  for (std::size_t i = 0; i < layout.columns.size(); ++i) f(layout.columns[i].name, values[static_cast<int>(i)]);
}

}  // namespace jvdata

// ---------------------------------------------------------------------------
// Structure generation from a layout list.

#define JV_MEMBER(kind, ...) JV_MEMBER_##kind(__VA_ARGS__)
#define JV_MEMBER_TEXT(name, width) QString name;
#define JV_MEMBER_JTEXT(name, width, column) QString name;
#define JV_MEMBER_TEXTS(name, width, count) std::array<QString, count> name;
#define JV_MEMBER_LISTED(name, width, count, names) \
  std::array<QString, count> name;                  \
  static_assert(std::size(names) == (count));
#define JV_MEMBER_PART(type, name) type name;
#define JV_MEMBER_JOINED(type, name) type name;
#define JV_MEMBER_GROUP(type, name, count, style) std::array<type, count> name;
#define JV_MEMBER_PREFIXED(type, name, count, prefixes) \
  std::array<type, count> name;                         \
  static_assert(std::size(prefixes) == (count));
#define JV_MEMBER_LINE_END() QString crlf;

#define JV_WIDTH(kind, ...) +JV_WIDTH_##kind(__VA_ARGS__)
#define JV_WIDTH_TEXT(name, width) (width)
#define JV_WIDTH_JTEXT(name, width, column) (width)
#define JV_WIDTH_TEXTS(name, width, count) ((width) * (count))
#define JV_WIDTH_LISTED(name, width, count, names) ((width) * (count))
#define JV_WIDTH_PART(type, name) type::kWidth
#define JV_WIDTH_JOINED(type, name) type::kWidth
#define JV_WIDTH_GROUP(type, name, count, style) (type::kWidth * (count))
#define JV_WIDTH_PREFIXED(type, name, count, prefixes) (type::kWidth * (count))
#define JV_WIDTH_LINE_END() 2

#define JV_VISIT(kind, ...) JV_VISIT_##kind(__VA_ARGS__)
#define JV_VISIT_TEXT(name, width) v.text(#name, width, s.name);
#define JV_VISIT_JTEXT(name, width, column) v.text(#name, width, s.name, #column);
#define JV_VISIT_TEXTS(name, width, count) v.texts(#name, width, jvdata::Naming{jvdata::Style::FieldN}, s.name);
#define JV_VISIT_LISTED(name, width, count, names) \
  v.texts(#name, width, jvdata::Naming{jvdata::Style::Listed, names}, s.name);
#define JV_VISIT_PART(type, name) v.part(#name, jvdata::PartMode::Flat, s.name);
#define JV_VISIT_JOINED(type, name) v.part(#name, jvdata::PartMode::Joined, s.name);
#define JV_VISIT_GROUP(type, name, count, style) v.group(#name, jvdata::Naming{jvdata::Style::style}, s.name);
#define JV_VISIT_PREFIXED(type, name, count, prefixes) \
  v.group(#name, jvdata::Naming{jvdata::Style::Prefixed, prefixes}, s.name);
#define JV_VISIT_LINE_END() v.lineEnd(s.crlf);

// A common part or a group item.
#define JV_STRUCT(Type, LIST)                       \
  struct Type {                                     \
    LIST(JV_MEMBER)                                 \
    static constexpr int kWidth = 0 LIST(JV_WIDTH); \
    template <class S, class V>                     \
    static void visit(S& s, V& v) {                 \
      LIST(JV_VISIT)                                \
    }                                               \
  };

// A record structure JVRec<Kind> of `length` bytes.
#define JV_RECORD(Kind, length, LIST)               \
  struct JVRec##Kind {                              \
    LIST(JV_MEMBER)                                 \
    static constexpr char kKind[] = #Kind;          \
    static constexpr int kWidth = 0 LIST(JV_WIDTH); \
    template <class S, class V>                     \
    static void visit(S& s, V& v) {                 \
      LIST(JV_VISIT)                                \
    }                                               \
  };                                                \
  static_assert(JVRec##Kind::kWidth == (length), "widths of " #Kind " do not add up");

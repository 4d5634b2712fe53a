/*
 * Turns a tab-separated code source into CP932 text with one comma-separated line per code. parse
 * walks the source line by line: a "[number width]" header opens a table, each later line gives a
 * code and up to width names, "=" names are filled by computeNames, and a code range of table 2007
 * expands into one row per amount through conditionNames. render writes each Row as table, code
 * and names with CRLF endings; generate chains the two, and generateFromFile reads the source as
 * UTF-8 first. Errors throw SourceError, with the 1-based source line where parse knows it.
 */
#include "jvdata/codetable/CodeTableGen.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/Cp932.h"

namespace codetable {
namespace {

const QString kComputed = QStringLiteral("=");

[[noreturn]] void fail(int lineNo, const QString& what) {
  throw SourceError(QStringLiteral("codes.tsv line %1: %2").arg(lineNo).arg(what).toStdString());
}

// Strips one pair of surrounding quotes only; a lone quote or quotes inside the cell stay.
QString unquote(const QString& cell) {
  if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
    return cell.mid(1, cell.size() - 2);
  return cell;
}

// Each digit becomes its full-width form counted from U+FF10, so "500" gives "５００"; other
// characters pass unchanged.
QString fullWidthDigits(const QString& digits) {
  QString out;
  for (QChar c : digits) out += c.isDigit() ? QChar(0xFF10 + c.digitValue()) : c;
  return out;
}

// Parts of a race sign by character: Japanese text and letters.
struct SignPart {
  QChar ch;
  const char16_t* japanese;
  const char16_t* letters;
};

constexpr SignPart kFirst[] = {
    {u'0', u"", u""},
    {u'A', u"(混合)", u"MIX"},
    {u'B', u"(父)", u"(D)"},
    {u'C', u"(市)", u"(A)"},
    {u'D', u"(抽)", u"(S)"},
    {u'E', u"[抽]", u""},
    {u'F', u"(市)(抽)", u"(A)(S)"},
    {u'G', u"(抽) 関西配布馬", u""},
    {u'H', u"(抽) 関東配布馬", u""},
    {u'I', u"[抽] 関西配布馬", u""},
    {u'J', u"[抽] 関東配布馬", u""},
    {u'K', u"(市)(抽) 関西配布馬", u""},
    {u'L', u"(市)(抽) 関東配布馬", u""},
    {u'M', u"九州産馬", u""},
    {u'N', u"(国際)", u"INT"},
};
constexpr SignPart kSecond[] = {
    {u'0', u"", u""}, {u'1', u"牡", u"C"}, {u'2', u"牝", u"F&M"}, {u'3', u"牡・ｾﾝ", u"C･G"}, {u'4', u"牡・牝", u"C･F"},
};
// Third character "2" names the young jockeys and depends on the year.
constexpr SignPart kThird[] = {
    {u'0', u"", u""}, {u'1', u"(指定)", u"DSN"}, {u'2', u"", u""}, {u'3', u"[指定]", u"DES"}, {u'4', u"(特指)", u"SD"},
};

template <size_t N>
const SignPart& signPart(const SignPart (&parts)[N], const QString& code, int index) {
  // A code that is not three characters looks up the null character, which no table holds, so it
  // throws like an unknown character.
  const QChar c = code.size() == 3 ? code[index] : QChar();
  for (const SignPart& p : parts)
    if (p.ch == c) return p;
  throw SourceError(QStringLiteral("race sign %1 has no name").arg(code).toStdString());
}

void appendAfterBlank(QString& text, const QString& part) {
  if (part.isEmpty()) return;
  if (!text.isEmpty()) text += QLatin1Char(' ');
  text += part;
}

}  // namespace

// The suffix 競馬場 is dropped before the cut; computeNames asks for lengths 1, 2 and 3.
QString shortName(const QString& fullName, int length) {
  QString name = fullName;
  const QString suffix = QStringLiteral("競馬場");
  if (name.endsWith(suffix)) name.chop(suffix.size());
  return name.left(length);
}

QString raceSignName(const QString& code, int year) {
  QString text = QString::fromUtf16(signPart(kFirst, code, 0).japanese);
  appendAfterBlank(text, QString::fromUtf16(signPart(kSecond, code, 1).japanese));
  const QChar third = signPart(kThird, code, 2).ch;
  // With "2" the text ends here: the jockey words follow after a blank and no designation mark is
  // added.
  if (third == u'2') {
    appendAfterBlank(text, year < 2004 ? QStringLiteral("見習騎手") : QStringLiteral("若手騎手"));
    return text;
  }
  // Example: "N13" builds "(国際) 牡", which ends in no bracket and becomes "(国際) 牡 [指定]"; "N03"
  // gives "(国際)[指定]".
  const QString mark = QString::fromUtf16(signPart(kThird, code, 2).japanese);
  // A designation mark follows a closing bracket directly, other text after a blank.
  if (!mark.isEmpty() && !text.isEmpty() && !text.endsWith(QLatin1Char(')')) && !text.endsWith(QLatin1Char(']')))
    text += QLatin1Char(' ');
  return text + mark;
}

// "A13" gives "MIX C DES"; empty letter parts leave no blank.
QString raceSignLetters(const QString& code) {
  QString text;
  appendAfterBlank(text, QString::fromUtf16(signPart(kFirst, code, 0).letters));
  appendAfterBlank(text, QString::fromUtf16(signPart(kSecond, code, 1).letters));
  appendAfterBlank(text, QString::fromUtf16(signPart(kThird, code, 2).letters));
  return text;
}

// Five names per amount; for 5 they are "５００万円以下", "5,000,000 & LESS", the sentence with 500,
// "500万下" and " 500下". rightJustified pads to four but never cuts.
QStringList conditionNames(int amount) {
  const QString n = QString::number(amount);
  const QString hundreds = QString::number(amount * 100);
  return {fullWidthDigits(hundreds) + QStringLiteral("万円以下"), n + QStringLiteral(",000,000 & LESS"),
          QStringLiteral("収得賞金が") + n + QStringLiteral("00万円以下の馬が出走できる。"),
          hundreds + QStringLiteral("万下"), hundreds.rightJustified(4, QLatin1Char(' ')) + QStringLiteral("下")};
}

namespace {

// The table being read: number stays empty until the first header, and width is its count of name
// columns.
struct Table {
  QString number;
  int width = 0;
};

QStringList rowNames(const QStringList& cells, const Table& table, int lineNo) {
  // Too many name cells fail; too few are padded with empty names, so every row carries exactly
  // width names.
  if (cells.size() - 1 > table.width) fail(lineNo, QStringLiteral("more names than the table has"));
  QStringList names;
  for (int i = 1; i <= table.width; ++i) names << (i < cells.size() ? unquote(cells[i]) : QString());
  return names;
}

void computeNames(Row& row, int year, int lineNo) {
  for (int i = 0; i < row.names.size(); ++i) {
    if (row.names[i] != kComputed) continue;
    // Table 2001 fills names 2 to 4 with short forms of lengths 1 to 3 from name 1, which must be
    // given; table 2006 computes its first two names from the code and year. Any other "=" stops
    // the parse.
    if (row.table == u"2001" && i >= 1 && i <= 3) {
      row.names[i] = shortName(row.names[0], i);
    } else if (row.table == u"2006" && i == 0) {
      row.names[i] = raceSignName(row.code, year);
    } else if (row.table == u"2006" && i == 1) {
      row.names[i] = raceSignLetters(row.code);
    } else {
      fail(lineNo, QStringLiteral("no rule computes name %1 of table %2").arg(i + 1).arg(row.table));
    }
  }
}

// "first-last" of table 2007: one row per amount, codes as wide as `first`.
void appendAmountRange(std::vector<Row>& rows, const Table& table, const QString& range, int lineNo) {
  static const QRegularExpression re(QStringLiteral("^(\\d+)-(\\d+)$"));
  const auto m = re.match(range);
  if (table.number != u"2007" || !m.hasMatch()) fail(lineNo, QStringLiteral("bad code range ") + range);
  // The first number's width sets the zero padding: "01-03" gives "01", "02", "03", while "1-10"
  // gives "1" to "10".
  const int width = static_cast<int>(m.captured(1).size());
  const int first = m.captured(1).toInt();
  const int last = m.captured(2).toInt();
  if (first < 1 || last > 99 || first > last) fail(lineNo, QStringLiteral("amounts run from 1 to 99"));
  for (int n = first; n <= last; ++n) {
    QStringList names = conditionNames(n);
    while (names.size() < table.width) names << QString();
    rows.push_back(
        {table.number, QString::number(n).rightJustified(width, QLatin1Char('0')), names.mid(0, table.width)});
  }
}

}  // namespace

std::vector<Row> parse(const QString& source, int year) {
  static const QRegularExpression header(QStringLiteral("^\\[(\\d+) (\\d+)\\]$"));
  std::vector<Row> rows;
  Table table;
  const QStringList lines = source.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const int lineNo = i + 1;
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (const auto m = header.match(line); m.hasMatch()) {
      table = {m.captured(1), m.captured(2).toInt()};
      continue;
    }
    if (table.number.isEmpty()) fail(lineNo, QStringLiteral("a code before the first table"));
    const QStringList cells = line.split(QLatin1Char('\t'));
    const QString code = unquote(cells[0]);
    QStringList names = rowNames(cells, table, lineNo);
    if (code.contains(QLatin1Char('-'))) {
      // A range line must leave every name to be computed.
      if (names.count(kComputed) != names.size()) fail(lineNo, QStringLiteral("a code range takes \"=\" names"));
      appendAmountRange(rows, table, code, lineNo);
      continue;
    }
    Row row{table.number, code, names};
    computeNames(row, year, lineNo);
    rows.push_back(row);
  }
  return rows;
}

QByteArray render(const std::vector<Row>& rows) {
  QByteArray out;
  for (const Row& row : rows) {
    QStringList names = row.names;
    // Names are cut before the first one holding a comma, which is dropped with all after it: "a",
    // "b,c", "d" leave only "a".
    for (int i = 0; i < names.size(); ++i) {
      if (!names[i].contains(QLatin1Char(','))) continue;
      names = names.mid(0, i);
      break;
    }
    // A comma in the table number or code cannot be cut away, so it throws instead.
    if (row.table.contains(QLatin1Char(',')) || row.code.contains(QLatin1Char(',')))
      throw SourceError(QStringLiteral("a comma in table %1 code %2").arg(row.table, row.code).toStdString());
    const QString line = row.table + QLatin1Char(',') + row.code + QLatin1Char(',') + names.join(QLatin1Char(','));
    bool ok = true;
    out += cp932::encode(line, &ok);
    if (!ok) throw SourceError(QStringLiteral("not in code page 932: ").append(line).toStdString());
    out += "\r\n";
  }
  return out;
}

QByteArray generate(const QString& source, int year) { return render(parse(source, year)); }

QByteArray generateFromFile(const QString& path, int year) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw SourceError(QStringLiteral("cannot read ").append(path).toStdString());
  return generate(QString::fromUtf8(f.readAll()), year);
}

}  // namespace codetable

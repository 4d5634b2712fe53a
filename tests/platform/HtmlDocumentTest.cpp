// What the web browser control makes of a page's bytes: the declared
// character set, the decoded text, and the body's inner HTML as a browser
// serializes it; and the pages it refuses to parse.
#include <gtest/gtest.h>

#include "platform/HtmlDocument.h"
#include "support/Charsets.h"

using html::Refusal;

namespace html {
void PrintTo(Refusal r, std::ostream* os) {
  static const char* const names[] = {"None", "TooDeep", "TooComplex", "Interrupted"};
  *os << names[static_cast<int>(r)];
}
}  // namespace html

namespace {

// The body of a page that must be read.
QString inner(const QString& page) {
  const html::Body body = html::bodyInnerHtml(page);
  EXPECT_EQ(body.refusal, Refusal::None);
  return body.innerHtml;
}

QString times(int count, const QString& text) { return text.repeated(count); }

// A page with `count` elements of `open` inside one another, in its body.
QString nested(int count, const QString& open) { return "<html><body>" + times(count, open); }

}  // namespace

TEST(HtmlDocument, TheBodyAsABrowserSerializesIt) {
  const struct {
    const char* page;
    const char* inner;
  } cases[] = {
      // Lower-case tags, end tags written, the table's body made explicit.
      {"<BODY><TABLE BORDER=1><TR><TD CLASS=x>A<TD>B</TABLE>",
       "<table border=\"1\"><tbody><tr><td class=\"x\">A</td><td>B</td></tr></tbody></table>"},
      {"<body><p>a &amp; b &lt;c&gt; &nbsp;\xC2\xA0&quot;</p>", "<p>a &amp; b &lt;c&gt; &nbsp;&nbsp;\"</p>"},
      {"<body><a href='/x?a=1&b=\"2\"'>x</a>", "<a href=\"/x?a=1&amp;b=&quot;2&quot;\">x</a>"},
      {"<body>a<br>b<img src=p.gif><hr></body>", "a<br>b<img src=\"p.gif\"><hr>"},
      {"<body><!-- c --><script>if (a < b && c) {}</script>", "<!-- c --><script>if (a < b && c) {}</script>"},
      {"<body><custom-Tag>x</custom-Tag>", "<custom-tag>x</custom-tag>"},
      {"<html><head><title>t</title></head><body>\r\nline\r\n</body></html>", "\nline\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(inner(QString::fromUtf8(c.page)), QString::fromUtf8(c.inner));
  }
}

TEST(HtmlDocument, APageOfFramesGivesItsFrameset) {
  EXPECT_EQ(inner("<html><frameset><frame src=a.html></frameset></html>"), "<frame src=\"a.html\">");
}

TEST(HtmlDocument, TheDeclaredCharacterSet) {
  const struct {
    QByteArray page;
    const char* contentType;
    const char* charset;
  } cases[] = {
      {"<meta charset=\"EUC-JP\">", "text/html; charset=Shift_JIS", "Shift_JIS"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">", "text/html", "x-sjis"},
      {"<META CHARSET=euc-jp>", "", "euc-jp"},
      {"\xEF\xBB\xBF<meta charset=\"EUC-JP\">", "text/html; charset=Shift_JIS", "UTF-8"},
      {QByteArray(1100, ' ') + "<meta charset=\"EUC-JP\">", "text/html", ""},
      {"<p>charset=EUC-JP</p>", "text/html", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page.left(60).toStdString());
    EXPECT_EQ(html::declaredCharset(c.page, QString::fromLatin1(c.contentType)), QString::fromLatin1(c.charset));
  }
}

TEST(HtmlDocument, PagesAreDecodedFromTheirCharacterSet) {
  const QString text = QStringLiteral("東京 ｶﾀｶﾅ～①髙");
  EXPECT_EQ(html::decode(encodeAs("EUC-JP-MS", text), "EUC-JP"), text);
  EXPECT_EQ(html::decode(encodeAs("CP932", text), "Shift_JIS"), text);
  EXPECT_EQ(html::decode(encodeAs("CP932", text), "windows-31j"), text);
  EXPECT_EQ(html::decode(encodeAs("ISO-2022-JP", "東京"), "iso-2022-jp"), "東京");
  EXPECT_EQ(html::decode(text.toUtf8(), ""), text);
  EXPECT_EQ(html::decode(text.toUtf8(), "no-such-charset"), text);
  EXPECT_EQ(html::decode("\xEF\xBB\xBF"
                         "abc",
                         "utf-8"),
            "abc");
  EXPECT_EQ(html::decode("caf\xE9", "iso-8859-1"), "café");
  // Bytes that do not decode each become one replacement character.
  EXPECT_EQ(html::decode("a\xFF\xFE"
                         "b\x8E",
                         "EUC-JP"),
            QString("a\uFFFD\uFFFDb\uFFFD"));
}

TEST(HtmlDocument, HtmlTypes) {
  for (const char* type : {"text/html", "TEXT/HTML; charset=EUC-JP", "", "application/xhtml+xml"})
    EXPECT_TRUE(html::isHtmlType(QString::fromLatin1(type))) << type;
  for (const char* type : {"text/plain", "application/json", "image/png", "text/xml"})
    EXPECT_FALSE(html::isHtmlType(QString::fromLatin1(type))) << type;
}

// Elements inside one another past the bound: refused, whether the tags
// show it plainly or the parser builds it from tags that seem to close.
TEST(HtmlDocument, APageNestedTooDeepIsRefused) {
  const struct {
    const char* what;
    QString page;
  } cases[] = {
      {"50,000 divs", nested(50000, "<div>")},
      {"50,000 tables", nested(50000, "<table><tr><td>")},
      {"divs written as closing themselves", nested(5000, "<div/>")},
      {"end tags the parser ignores inside a cell", nested(1000, "<div><table><tr><td></div>")},
      {"divs that leave math before its end tag", nested(1000, "<math><div/></math>")},
      // The html and body elements count.
      {"one level past the bound", nested(html::kMaxDepth - 1, "<div>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const html::Body body = html::bodyInnerHtml(c.page);
    EXPECT_EQ(body.refusal, Refusal::TooDeep);
    EXPECT_EQ(body.innerHtml, "");
  }
  const QString atTheBound = inner(nested(html::kMaxDepth - 2, "<div>"));
  EXPECT_EQ(atTheBound.count("<div>"), html::kMaxDepth - 2);
}

// Pages that open many more elements than they close, as old pages are
// written, are as deep as the parser makes them, not as their tags count.
TEST(HtmlDocument, ManyTagsWithoutTheirEndTagsAreNotDepth) {
  const struct {
    const char* what;
    QString page;
  } cases[] = {
      {"cells and rows", "<table>" + times(2000, "<tr><td>a<td><b>b</b>") + "</table>"},
      {"cells with a table of their own", "<table>" + times(500, "<tr><td><table><tr><td>x</table>") + "</table>"},
      {"row groups", "<table>" + times(1000, "<tbody><tr><td>a") + "</table>"},
      {"list items", "<ul>" + times(2000, "<li>a") + "</ul>"},
      {"nested lists", times(100, "<ul><li>a<ol><li>b</ol>") + times(100, "</ul>")},
      {"definitions", "<dl>" + times(2000, "<dt>a<dd>b") + "</dl>"},
      {"options", "<select>" + times(2000, "<option>a") + "</select>"},
      {"paragraphs", times(2000, "<p>a")},
      {"links in cells", "<table>" + times(2000, "<tr><td><a href=x>a") + "</table>"},
      {"links", times(2000, "<a href=x>a")},
      {"void elements", times(2000, "<br><img src=a.gif><input/><hr/>")},
      {"self-closing svg", "<svg>" + times(2000, "<path d=\"M0 0\"/>") + "</svg>"},
      {"repeated html and body", times(2000, "<html><body>x")},
      {"tags in a script", "<script>" + times(2000, "document.write('<div>');") + "</script>"},
      {"tags in a style", "<style>" + times(2000, "/* <div> */") + "</style>"},
      {"tags in a title", "<title>" + times(2000, "<div>") + "</title>"},
      {"tags in a textarea", "<textarea>" + times(2000, "<div>") + "</textarea>"},
      {"tags in a comment", "<!--" + times(2000, "<div>") + "-->"},
      {"tags in an attribute", times(2000, "<img alt=\"a><div>\">")},
      {"tags in a single-quoted attribute", times(2000, "<img alt='a><div>'>")},
      {"end tags in upper case", times(2000, "<DIV>x</DIV>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(html::bodyInnerHtml("<html><body>" + c.page).refusal, Refusal::None);
  }
}

// Formatting elements left open are rebuilt by the parser at every new
// block: a page of some hundred KB would build millions of elements.
TEST(HtmlDocument, AParseThatWouldTakeTooMuchMemoryIsEnded) {
  QString page = "<html><body><div>";
  for (int i = 0; i < 250; ++i) page += QStringLiteral("<b id=%1>").arg(i);
  page += "</div>" + times(20000, "<div>x</div>");
  const html::Body body = html::bodyInnerHtml(page);
  EXPECT_EQ(body.refusal, Refusal::TooComplex);
  EXPECT_EQ(body.innerHtml, "");
}

TEST(HtmlDocument, AParseEndsWhenItsCallerInterrupts) {
  const QString page = "<html><body><table>" + times(20000, "<tr><td>a</td><td>b</td></tr>") + "</table>";
  int asked = 0;
  const html::Body ended = html::bodyInnerHtml(page, [&] { return ++asked == 3; });
  EXPECT_EQ(ended.refusal, Refusal::Interrupted);
  EXPECT_EQ(ended.innerHtml, "");
  EXPECT_EQ(asked, 3);
  asked = 0;
  const html::Body read = html::bodyInnerHtml(page, [&] {
    ++asked;
    return false;
  });
  EXPECT_EQ(read.refusal, Refusal::None);
  EXPECT_EQ(read.innerHtml.count("<tr>"), 20000);
  EXPECT_GT(asked, 3);
}

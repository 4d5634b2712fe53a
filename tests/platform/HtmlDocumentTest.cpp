// What the web browser control makes of a page's bytes: the declared
// character set, the decoded text, and the body's inner HTML as a browser
// serializes it.
#include <gtest/gtest.h>

#include "platform/HtmlDocument.h"
#include "support/Charsets.h"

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
    EXPECT_EQ(html::bodyInnerHtml(QString::fromUtf8(c.page)), QString::fromUtf8(c.inner));
  }
}

TEST(HtmlDocument, APageOfFramesGivesItsFrameset) {
  EXPECT_EQ(html::bodyInnerHtml("<html><frameset><frame src=a.html></frameset></html>"), "<frame src=\"a.html\">");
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

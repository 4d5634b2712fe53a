// Pages made to hurt a reader: nested thousands deep, compressed to a
// fraction of what they become, larger than any race card, costly to parse.
// Each is refused in bounded time and memory, and the read ends with its
// message naming the address, as for a page that takes too long. Each test
// runs in a process of its own, so the peak memory it measures is its own.
#include <sys/resource.h>
#include <zlib.h>

#include <QTimer>
#include <chrono>

#include "WebTestSupport.h"
#include "platform/HtmlDocument.h"
#include "platform/WebBrowser.h"
#include "race/YahooReadRace.h"
#include "race/YahooReadUma.h"

using namespace webtest;
using controls::WebBrowser;

namespace {

using Clock = std::chrono::steady_clock;

// Well under the page's time limit (set to 60 s here) and under 1 GB: a
// refused page takes some seconds at the most (the parse that is ended for
// its memory fills 256 MB first) and a fraction of the memory, even on a
// loaded machine.
constexpr double kPageSeconds = 60;
constexpr double kSecondsBound = 20;
constexpr long kMemoryBoundKb = 512 * 1024;

long peakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

QString nested(int count, const QString& open) { return "<html><body>" + open.repeated(count); }

// `mib` MiB of zeros as a gzip body of about 1 KB per MiB: the deflated
// MiB again and again. Each is deflated from a clean state (a full flush),
// so each comes out the same.
QByteArray gzipOfZeros(int mib) {
  const QByteArray zeros(1 << 20, '\0');
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const auto deflated = [&](int flush) {
    QByteArray out(64 << 10, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.chop(z.avail_out);
    return out;
  };
  const QByteArray block = deflated(Z_FULL_FLUSH);
  EXPECT_EQ(deflated(Z_FULL_FLUSH), block);
  const QByteArray end = deflated(Z_FINISH);
  deflateEnd(&z);
  uLong crc = 0;
  const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
  for (int i = 0; i < mib; ++i) crc = crc32_combine(crc, blockCrc, zeros.size());
  const auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
    return b;
  };
  const QByteArray header("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  return header + block.repeated(mib) + end + le32(static_cast<quint32>(crc)) +
         le32(static_cast<quint32>(qint64{mib} << 20));
}

class HostilePage : public WebTest {
 protected:
  HostilePage() {
    writeSettings(server.address(), server.address(), QStringLiteral("PageTimeout=%1\r\n").arg(kPageSeconds));
  }

  void serveCardPage(const QString& html) {
    server.setPage(websim::raceCardTarget(kRaceId), websim::encoded(html), websim::kContentType);
  }
  QString cardRefused(const QString& cause) const {
    return "出馬表のページを読み込めません：" + cause + "\r" + cardUrl();
  }
  void expectBounded(Clock::time_point start, double seconds = kSecondsBound) {
    EXPECT_LT(secondsSince(start), seconds);
    EXPECT_LT(peakMemoryKb(), kMemoryBoundKb);
    EXPECT_EQ(webWindows(), 0);
  }
};

}  // namespace

TEST_F(HostilePage, APageNestedFiftyThousandDeepIsRefused) {
  for (const QString& open : {QStringLiteral("<div>"), QStringLiteral("<table><tr><td>")}) {
    SCOPED_TRACE(open.toStdString());
    host->shown.clear();
    serveCardPage(nested(50000, open));
    const auto start = Clock::now();
    YahooReadRace::readWebRace();
    EXPECT_EQ(messages(), QStringList({cardRefused("ページの入れ子が深すぎます（256段を超えます）")}));
    expectBounded(start);
  }
}

// A horse page of 3 MB that would become 3 GB: dropped where it passes the
// bound, which its compressed bytes do not; the other runners are read.
TEST_F(HostilePage, ADecompressionBombIsRefusedAsItArrives) {
  serveRace(3, 1);
  const QByteArray bomb = gzipOfZeros(3072);
  ASSERT_LT(bomb.size(), WebBrowser::kMaxPageBytes);
  server.setPage(websim::horseTarget(horseId(2)), bomb, "text/html", 200, "gzip");
  const auto start = Clock::now();
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(),
            QStringList({"2番の馬情報を読み込めません：ページが大きすぎます（4 MBを超えます）\r" + horseUrl(2)}));
  expectBounded(start);
  EXPECT_EQ(ZA_public::zenDate(1, 1), kDay.addDays(-28));
  EXPECT_TRUE(ZA_public::zenDate(2, 1).isNull());
  EXPECT_EQ(ZA_public::zenDate(3, 1), kDay.addDays(-28));
}

TEST_F(HostilePage, APageOverTheSizeBoundIsRefused) {
  const QString head = "<html><body><p>";
  const auto page = [&](qsizetype bytes) { return head + QString(bytes - head.size(), QLatin1Char('x')); };
  const auto start = Clock::now();
  server.setPage("/atTheBound", page(WebBrowser::kMaxPageBytes).toLatin1(), "text/html");
  EXPECT_EQ(YahooReadRace::readShutubaPage(server.address() + "/atTheBound"), WebPage::kNoTable);
  EXPECT_EQ(YahooReadRace::webRaceHtml.count(QLatin1Char('x')), WebBrowser::kMaxPageBytes - head.size());
  serveCardPage(page(WebBrowser::kMaxPageBytes + 1));
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(), QStringList({cardRefused("ページが大きすぎます（4 MBを超えます）")}));
  expectBounded(start);
}

// Formatting elements left open are built anew in every block after them:
// a page of 100 KB would make millions of elements.
TEST_F(HostilePage, APageThatWouldTakeTooMuchMemoryToParseIsRefused) {
  QString page = "<html><body><div>";
  for (int i = 0; i < 250; ++i) page += QStringLiteral("<b id=%1>").arg(i);
  serveCardPage(page + "</div>" + QStringLiteral("<div>x</div>").repeated(20000));
  const auto start = Clock::now();
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(), QStringList({cardRefused("ページが複雑すぎます（解析に256 MBを超えるメモリが要ります）")}));
  expectBounded(start);
}

// Divs that leave math before its end tag nest as deep as plain ones, where
// the tags seem to close them: parsing them takes seconds. The parse counts
// to the page's time.
TEST_F(HostilePage, AParseLongerThanThePageTimeIsTheTimeOut) {
  writeSettings(server.address(), server.address(), "PageTimeout=0.5\r\n");
  serveCardPage(nested(50000, "<math><div/></math>"));
  const auto start = Clock::now();
  YahooReadRace::readWebRace();
  EXPECT_EQ(messages(), QStringList({cardRefused("時間切れです（0.5秒）")}));
  expectBounded(start, 5);
}

// While a page is parsed the window takes input, and its cancel ends the
// parse.
TEST_F(HostilePage, TheCancelButtonEndsAParse) {
  serveCardPage(nested(50000, "<math><div/></math>"));
  server.onRequest = [](const QString&) {
    QTimer::singleShot(200, [] {
      if (frmWebBrowser* window = frmWebBrowser::loaded()) window->cmdCancel->click();
    });
  };
  const auto start = Clock::now();
  EXPECT_EQ(YahooReadRace::readShutubaPage(cardUrl()), WebPage::kCancelled);
  EXPECT_LT(secondsSince(start), 3);
  EXPECT_EQ(webWindows(), 0);
}

#include "platform/WebBrowser.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/HtmlDocument.h"
#include "platform/VbError.h"

namespace controls {

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isWebAddress(const QString& url) {
  return url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
         url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// Wakes the user-interface thread if it waits for events.
void wakeCaller() {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [] {}, Qt::QueuedConnection);
}

using Clock = std::chrono::steady_clock;

// A page's time limit in whole milliseconds, counted from `start`; none for
// 0 or less (and NaN), and none for a limit whose deadline the clock cannot
// hold (2^63 ns, some 292 years from the clock's zero): whoever asks for so
// long a wait asks for no limit, and the deadline must not wrap into the
// past. The seconds are bounded before they are scaled and cut to an
// integer, so no step leaves the range of its type.
std::optional<std::chrono::milliseconds> pageLimit(double seconds, Clock::time_point start) {
  constexpr double kBeyondEveryDeadline = 1e10;  // seconds, more than 2^63 ns
  if (!(seconds > 0) || seconds >= kBeyondEveryDeadline) return std::nullopt;
  const std::chrono::milliseconds limit(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - start);
  if (limit >= room) return std::nullopt;
  return limit;
}

QString timedOut(double timeoutSeconds) { return QStringLiteral("時間切れです（%1秒）").arg(timeoutSeconds); }

QString causeOf(CURLcode code, const char* detail, double timeoutSeconds) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return timedOut(timeoutSeconds);
    case CURLE_COULDNT_CONNECT: return QStringLiteral("接続できません");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("ホストが見つかりません");
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("http・https以外のアドレスです");
    case CURLE_URL_MALFORMAT: return QStringLiteral("アドレスが正しくありません");
    default: break;
  }
  const QString text = detail && *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
  return QStringLiteral("読み込めません（%1）").arg(text);
}

QString tooLarge() {
  return QStringLiteral("ページが大きすぎます（%1 MBを超えます）").arg(WebBrowser::kMaxPageBytes >> 20);
}

QString refused(html::Refusal why, double timeoutSeconds) {
  switch (why) {
    case html::Refusal::TooDeep:
      return QStringLiteral("ページの入れ子が深すぎます（%1段を超えます）").arg(html::kMaxDepth);
    case html::Refusal::TooComplex:
      return QStringLiteral("ページが複雑すぎます（解析に%1 MBを超えるメモリが要ります）")
          .arg(html::kMaxParseBytes >> 20);
    case html::Refusal::Interrupted: return timedOut(timeoutSeconds);
    case html::Refusal::None: break;
  }
  return QString();
}

}  // namespace

// One page on its thread: the transfer, then what the page becomes (its
// failure or its body), then `done`. The handles are made and freed by the
// owner's thread; what the thread sets the owner reads after `done`.
struct WebBrowser::Fetch {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::thread thread;
  std::atomic<bool> abort{false};
  std::atomic<bool> done{false};
  const double timeoutSeconds;
  const Clock::time_point start = Clock::now();
  const std::optional<std::chrono::milliseconds> limit;
  const Clock::time_point deadline;
  CURLcode result = CURLE_OK;
  bool overflowed = false;
  QByteArray bytes;
  char error[CURL_ERROR_SIZE] = {};
  QString failure;
  std::optional<QString> body;

  Fetch(const QString& url, double timeoutSeconds)
      : timeoutSeconds(timeoutSeconds),
        limit(pageLimit(timeoutSeconds, start)),
        deadline(limit ? start + *limit : Clock::time_point::max()) {
    initCurlOnce();
    multi = curl_multi_init();
    easy = curl_easy_init();
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Veltrano");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // libcurl takes any long; this program's long holds every limit there is.
    static_assert(sizeof(long) >= sizeof(std::int64_t));
    if (limit) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limit->count()));
    curl_multi_add_handle(multi, easy);
    thread = std::thread([this] { run(); });
  }

  ~Fetch() {
    abort = true;
    curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }

  // Keeps the page's bytes as they come; one byte past the bound ends the
  // transfer (libcurl takes a short count as a write error).
  static size_t collect(char* data, size_t size, size_t count, void* target) {
    auto* fetch = static_cast<Fetch*>(target);
    const auto n = static_cast<qsizetype>(size * count);
    if (n > kMaxPageBytes - fetch->bytes.size()) {
      fetch->overflowed = true;
      return 0;
    }
    fetch->bytes.append(data, n);
    return size * count;
  }

  void run() {
    transfer();
    if (!abort) settle();
    done = true;
    wakeCaller();
  }

  void transfer() {
    int running = 1;
    result = CURLE_ABORTED_BY_CALLBACK;
    while (!abort) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      if (running == 0) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
          if (msg->msg == CURLMSG_DONE) result = msg->data.result;
        break;
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  // The page's failure, or the body of its document.
  void settle() {
    if (overflowed) {
      failure = tooLarge();
      return;
    }
    if (result != CURLE_OK) {
      failure = causeOf(result, error, timeoutSeconds);
      return;
    }
    if (const long code = status(); code != 200) {
      failure = QStringLiteral("HTTP %1").arg(code);
      return;
    }
    const QString type = contentType();
    if (!html::isHtmlType(type)) return;
    const QString text = html::decode(bytes, html::declaredCharset(bytes, type));
    bytes = QByteArray();
    html::Body parsed = html::bodyInnerHtml(text, [this] { return abort || Clock::now() > deadline; });
    if (parsed.refusal == html::Refusal::None)
      body = std::move(parsed.innerHtml);
    else
      failure = refused(parsed.refusal, timeoutSeconds);
  }

  long status() const {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  QString contentType() const {
    const char* type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    return type ? QString::fromLatin1(type) : QString();
  }
};

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("WebBrowser1")); }

WebBrowser::~WebBrowser() = default;

void WebBrowser::Navigate2(const QString& url) {
  Stop();
  url_ = url;
  failure_.clear();
  body_.reset();
  if (!isWebAddress(url)) {
    failure_ = QStringLiteral("http・https以外のアドレスです");
    state_ = QStringLiteral("complete");
    return;
  }
  state_ = QStringLiteral("loading");
  fetch_ = std::make_unique<Fetch>(url, timeoutSeconds);
}

bool WebBrowser::Busy() {
  if (!fetch_) return false;
  if (!fetch_->done) return true;
  finish();
  return false;
}

QString WebBrowser::ReadyState() {
  Busy();
  return state_;
}

void WebBrowser::Stop() {
  if (!fetch_) return;
  fetch_.reset();
  state_ = QStringLiteral("complete");
  failure_ = QStringLiteral("中止しました");
}

void WebBrowser::finish() {
  std::unique_ptr<Fetch> fetch = std::move(fetch_);
  fetch->thread.join();
  state_ = QStringLiteral("complete");
  failure_ = std::move(fetch->failure);
  body_ = std::move(fetch->body);
}

QString WebBrowser::bodyInnerHtml() const {
  if (!body_) vberr::raise(vberr::kObjectMissing);
  return *body_;
}

}  // namespace controls

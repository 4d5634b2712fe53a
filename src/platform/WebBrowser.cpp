#include "platform/WebBrowser.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <cmath>
#include <mutex>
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

size_t collect(char* data, size_t size, size_t count, void* target) {
  static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

// Wakes the user-interface thread if it waits for events.
void wakeCaller() {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [] {}, Qt::QueuedConnection);
}

QString causeOf(CURLcode code, const char* detail, double timeoutSeconds) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("時間切れです（%1秒）").arg(timeoutSeconds);
    case CURLE_COULDNT_CONNECT: return QStringLiteral("接続できません");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("ホストが見つかりません");
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("http・https以外のアドレスです");
    case CURLE_URL_MALFORMAT: return QStringLiteral("アドレスが正しくありません");
    default: break;
  }
  const QString text = detail && *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
  return QStringLiteral("読み込めません（%1）").arg(text);
}

}  // namespace

// One transfer on its thread. The thread only runs libcurl and sets `done`;
// the handles are made and freed by the owner's thread.
struct WebBrowser::Fetch {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::thread thread;
  std::atomic<bool> abort{false};
  std::atomic<bool> done{false};
  CURLcode result = CURLE_OK;
  QByteArray body;
  char error[CURL_ERROR_SIZE] = {};

  Fetch(const QString& url, double timeoutSeconds) {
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
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    if (timeoutSeconds > 0)
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(timeoutSeconds * 1000)));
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

  void run() {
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
    done = true;
    wakeCaller();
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
  if (fetch->result != CURLE_OK) {
    failure_ = causeOf(fetch->result, fetch->error, timeoutSeconds);
    return;
  }
  if (const long status = fetch->status(); status != 200) {
    failure_ = QStringLiteral("HTTP %1").arg(status);
    return;
  }
  const QString type = fetch->contentType();
  if (!html::isHtmlType(type)) return;
  body_ = html::bodyInnerHtml(html::decode(fetch->body, html::declaredCharset(fetch->body, type)));
}

QString WebBrowser::bodyInnerHtml() const {
  if (!body_) vberr::raise(vberr::kObjectMissing);
  return *body_;
}

}  // namespace controls

#pragma once
// The web browser control of the web reader's small window: it loads one
// page at a time and offers what the reader uses of a browser: navigate,
// busy, the document's ready state and the body's inner HTML. It draws
// nothing (the window shows it as a thin strip).
//
// A page is fetched with libcurl on a thread of its own, so the window stays
// responsive while the caller lets the messages run between two polls:
// http and https only (also after a redirect), within a time limit, and
// aborted at once by Stop() or by the control's end. The same thread then
// decodes the page's character set, parses it and serializes its body,
// still within the time limit and still ended by Stop(): a hostile page
// holds the thread, never the window. When it is done the thread posts an
// empty event, so a caller waiting for more events wakes up.
//
// A fetch that fails (time-out, no connection, an HTTP status other than
// 200, an address that is not http or https, a page larger than
// kMaxPageBytes, one the parser refuses) completes with failure() naming
// the cause; a page that is not HTML completes without a body.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

namespace controls {

class WebBrowser : public QWidget {
  Q_OBJECT

 public:
  explicit WebBrowser(QWidget* parent = nullptr);
  ~WebBrowser() override;

  // The most a page may be, counted on its bytes as they arrive, after any
  // compression of the transfer is undone; a larger one is dropped there.
  // Race cards and horse pages are a few hundred KB.
  static constexpr qsizetype kMaxPageBytes = qsizetype{4} << 20;

  // Seconds a page may take in all, from the connection to its parsed body;
  // 0 or less: no limit.
  double timeoutSeconds = 30;

  // Starts loading `url`; a load still running is aborted first.
  void Navigate2(const QString& url);
  // True while the page is being fetched and parsed.
  bool Busy();
  // "uninitialized" before the first navigation, "loading" while busy,
  // "complete" once the page (or its failure) is there.
  QString ReadyState();
  // Aborts a load that is running; the control then holds no page.
  void Stop();

  // The address last navigated to.
  const QString& url() const { return url_; }
  // Why the last load brought no page; empty when it did.
  const QString& failure() const { return failure_; }
  // The inner HTML of the loaded document's body. VbError 91 when there is
  // no document with a body (nothing loaded, a failed load, a page that is
  // not HTML).
  QString bodyInnerHtml() const;

 private:
  struct Fetch;
  void finish();

  std::unique_ptr<Fetch> fetch_;
  QString url_;
  QString state_ = QStringLiteral("uninitialized");
  QString failure_;
  std::optional<QString> body_;
};

}  // namespace controls

#pragma once
// A small HTTP server on loopback for the web reader's tests and the
// fixture site: it answers GET requests for the pages it was given, 404 for
// the rest. It runs on the thread that made it, in its event loop, so a
// caller that lets the messages run (the reader waiting for a page) serves
// it. A held page is answered only when it is released: a slow page without
// a clock.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <functional>
#include <map>
#include <vector>

class QTcpSocket;

namespace websim {

class SiteServer : public QObject {
 public:
  explicit SiteServer(QObject* parent = nullptr);

  // Listens on 127.0.0.1, on `port` or on a free one (0).
  bool listen(quint16 port = 0);
  // "http://127.0.0.1:<port>"
  QString address() const;

  // The answer to a request target ("/horse/1234/", "/?pid=…"); a body
  // already compressed names its Content-Encoding ("gzip").
  void setPage(const QString& target, const QByteArray& body, const QByteArray& contentType, int status = 200,
               const QByteArray& contentEncoding = {});
  void removePage(const QString& target);
  void hold(const QString& target);
  // Answers the requests of a held target that wait, and the later ones.
  void release(const QString& target);

  // Called for every request once it has been read, before it is answered.
  std::function<void(const QString& target)> onRequest;
  // The targets asked for, in order.
  QStringList requests;

 private:
  struct Page {
    QByteArray body;
    QByteArray contentType;
    int status = 200;
    QByteArray contentEncoding;
  };
  void accept();
  void answer(QTcpSocket* socket, const QString& target);

  QTcpServer server_;
  std::map<QString, Page> pages_;
  QStringList held_;
  std::vector<std::pair<QString, QPointer<QTcpSocket>>> waiting_;
};

}  // namespace websim

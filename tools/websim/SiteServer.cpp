/*
 * Serves the pages it was given over HTTP/1.1 on loopback, one response per connection. Each
 * accepted socket collects bytes until the header ends, then its target is taken from the request
 * line, recorded and passed to onRequest; the socket is either answered at once or, if the target
 * is held, parked in waiting_ until release. answer looks pages_ up only when it answers, so a
 * page set or removed while a request waits decides what that request gets.
 */
#include "SiteServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <memory>

namespace websim {

namespace {

// Statuses without an entry still get a reason phrase, the word "Status".
QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

SiteServer::SiteServer(QObject* parent) : QObject(parent) {
  // Connected here, so connections are accepted as soon as listen succeeds.
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
}

bool SiteServer::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

// serverPort reports the port actually bound, so after listen(0) this names the free port chosen.
QString SiteServer::address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

void SiteServer::setPage(const QString& target, const QByteArray& body, const QByteArray& contentType, int status,
                         const QByteArray& contentEncoding) {
  pages_[target] = Page{body, contentType, status, contentEncoding};
}

void SiteServer::removePage(const QString& target) { pages_.erase(target); }

void SiteServer::hold(const QString& target) { held_ << target; }

// waiting_ is moved out first so the loop can refill it with the requests that stay parked.
// Sockets for this target are answered; one already deleted makes its QPointer null and is dropped
// without an answer.
void SiteServer::release(const QString& target) {
  held_.removeAll(target);
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& [t, socket] : waiting) {
    if (t == target && socket)
      answer(socket, t);
    else
      waiting_.emplace_back(t, socket);
  }
}

void SiteServer::accept() {
  // Drains every pending connection, since one signal may stand for several.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // Each socket gets its own buffer, kept alive by the lambda for as long as the connection.
    auto request = std::make_shared<QByteArray>();
    // The socket is deleted once the peer disconnects or answer closes it, and its readyRead
    // handler goes with it.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
      request->append(socket->readAll());
      // Only the header end is waited for; a request body is never read. The "read" flag makes
      // later data on the same socket be ignored, so each connection is answered once.
      if (!request->contains("\r\n\r\n") || socket->property("read").toBool()) return;
      socket->setProperty("read", true);
      // "GET /horse/1234/ HTTP/1.1" gives the target "/horse/1234/"; the method is not checked,
      // and a request line without a space gives an empty target.
      const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
      const QString target = line.size() >= 2 ? QString::fromUtf8(line[1]) : QString();
      requests << target;
      if (onRequest) onRequest(target);
      // Checked after onRequest, so a callback that holds this target makes the request wait.
      if (held_.contains(target))
        waiting_.emplace_back(target, socket);
      else
        answer(socket, target);
    });
  }
}

void SiteServer::answer(QTcpSocket* socket, const QString& target) {
  const auto it = pages_.find(target);
  // An unknown target gets this fixed 404 page.
  const Page page = it != pages_.end() ? it->second : Page{"<html><body>Not Found</body></html>", "text/html", 404, {}};
  QByteArray response = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + reason(page.status) + "\r\n";
  if (!page.contentType.isEmpty()) response += "Content-Type: " + page.contentType + "\r\n";
  if (!page.contentEncoding.isEmpty()) response += "Content-Encoding: " + page.contentEncoding + "\r\n";
  // With Content-Length and Connection: close, the client knows where the body ends;
  // disconnectFromHost closes only after the queued data is written.
  response += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\nConnection: close\r\n\r\n";
  response += page.body;
  socket->write(response);
  socket->disconnectFromHost();
}

}  // namespace websim

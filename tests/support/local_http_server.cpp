/*
 * Accepts local connections and buffers each socket's bytes in a dynamic property until the
 * headers end. It then records the request target and writes a single response built from
 * Handler's answer before closing the connection.
 */
#include "tests/support/local_http_server.h"

#include <QTcpSocket>

TLocalHttpServer::TLocalHttpServer() {
    // Port 0 lets the system choose a free port; BaseUrl reads the chosen port back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &TLocalHttpServer::Accept);
}

QUrl TLocalHttpServer::BaseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void TLocalHttpServer::Accept() {
    // Loops because one signal can stand for several pending connections.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Parenting to the server deletes sockets still open when the server goes away; closed
        // sockets are freed earlier through deleteLater.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TLocalHttpServer::Read(QTcpSocket* socket) {
    // The request is complete once the blank line after the headers is in;
    // a GET carries no body.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    // Keeps a partial request on the socket between readyRead calls.
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) {
        return;
    }
    socket->setProperty("request", QByteArray());
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // The target is the request line's second word, so "GET /a?b=1 HTTP/1.1" gives "/a?b=1". If
    // the line has fewer words, the target is empty.
    const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    requests_.append(target);

    const TLocalHttpAnswer answer =
        Handler ? Handler(target) : TLocalHttpAnswer{404, "not found", "text/plain"};
    // A silent answer leaves the socket open with nothing written.
    if (answer.Silent) {
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.Status) +
                          (answer.Status == 200 ? " OK" : " Error") + "\r\n";
    response += "Content-Type: " + answer.ContentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += answer.Body;
    socket->write(response);
    socket->disconnectFromHost();
}

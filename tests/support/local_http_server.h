// A small HTTP/1.1 server on 127.0.0.1 for tests of code that fetches
// documents. It runs in the test's own thread: it answers while the code
// under test waits in its event loop. Every request's path and query is
// written down; the answer comes from the handler.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

struct TLocalHttpAnswer {
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "text/xml";
    // Keep the connection open without answering, as a stalled server does.
    bool Silent = false;
};

class TLocalHttpServer : public QObject {
    Q_OBJECT
public:
    TLocalHttpServer();

    // The server's address, "http://127.0.0.1:<port>".
    QUrl BaseUrl() const;
    // Requested paths with their queries, in arrival order.
    const QList<QString>& Requests() const { return requests_; }

    // Answers a path with its query; the default answers 404.
    std::function<TLocalHttpAnswer(const QString& pathAndQuery)> Handler;

private:
    void Accept();
    void Read(QTcpSocket* socket);

    QTcpServer server_;
    QList<QString> requests_;
};

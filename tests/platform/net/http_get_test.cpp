/*
 * Checks HttpGet against a local test server, which returns the body bytes of the requested URL.
 * Each failure throws an EHttpError whose kind tells a status error, a refused connection and a
 * time-out apart. The messages are in Russian and name the server by host and port. The time-out
 * case also shows that the caller's event loop keeps running during the wait.
 */
#include "platform/net/http_get.h"

#include "tests/support/local_http_server.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QUrl At(const TLocalHttpServer& server, const QString& pathAndQuery) {
    // The path and query are appended to the base URL text, so the query reaches the server as
    // written.
    return QUrl(server.BaseUrl().toString() + pathAndQuery);
}

TEST(HttpGetTest, ReturnsTheBodyOfTheRequestedPathAndQuery) {
    TLocalHttpServer server;
    // The body is not UTF-8, and the check expects its bytes back unchanged.
    const QByteArray body("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xc4\xee\xeb</a>");
    server.Handler = [&](const QString&) { return TLocalHttpAnswer{200, body}; };

    EXPECT_EQ(HttpGet(At(server, "/scripts/list.asp?date_req=01.02.2024")), body);
    // The server recorded one request target, path and query exactly as sent.
    EXPECT_EQ(server.Requests(), QList<QString>{"/scripts/list.asp?date_req=01.02.2024"});
}

TEST(HttpGetTest, AnErrorStatusIsAnErrorNamingTheServer) {
    TLocalHttpServer server;
    server.Handler = [](const QString&) { return TLocalHttpAnswer{503, "busy", "text/plain"}; };
    try {
        HttpGet(At(server, "/x"));
        FAIL() << "no error";
    } catch (const EHttpError& error) {
        EXPECT_EQ(error.Kind(), EHttpError::hekStatus);
        EXPECT_EQ(error.Status(), 503);
        // Only the start is fixed: host, port and status.
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("Сервер 127.0.0.1:%1 ответил ошибкой 503").arg(server.BaseUrl().port())))
            << error.Message().toStdString();
    }
}

TEST(HttpGetTest, ARefusedConnectionIsAConnectionError) {
    // A port that was just free: nothing listens there any more.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    try {
        HttpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)));
        FAIL() << "no error";
    } catch (const EHttpError& error) {
        EXPECT_EQ(error.Kind(), EHttpError::hekConnection);
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Не удалось получить данные с сервера 127.0.0.1:%1: "
                                 "сервер отказал в соединении")
                      .arg(port));
    }
}

TEST(HttpGetTest, AStalledServerEndsInATimeOutWhileTheEventLoopRuns) {
    TLocalHttpServer server;
    server.Handler = [](const QString&) {
        TLocalHttpAnswer stall;
        stall.Silent = true;
        return stall;
    };
    // A timer fired during the wait proves the caller's events are served.
    bool timerFired = false;
    // Fires only if HttpGet keeps the event loop running while it waits.
    QTimer::singleShot(50, [&] { timerFired = true; });
    QElapsedTimer clock;
    clock.start();
    try {
        // A 400 ms limit, which the message still gives as 1 s.
        HttpGet(At(server, "/x"), 400);
        FAIL() << "no error";
    } catch (const EHttpError& error) {
        EXPECT_EQ(error.Kind(), EHttpError::hekTimeout);
        EXPECT_EQ(
            error.Message(),
            QStringLiteral("Сервер 127.0.0.1:%1 не ответил за 1 с").arg(server.BaseUrl().port()));
    }
    // A little below 400, to allow for timer slack.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_TRUE(timerFired);
}

} // namespace

/*
 * Performs a blocking HTTP GET by running a local QEventLoop until the reply finishes or a
 * single-shot timer aborts it, then turns the outcome into the body or an EHttpError. The checks
 * run in a fixed order: the time-out first, then a non-2xx HTTP status, then any remaining network
 * error. Because of that order, an error page from the server is reported with its status rather
 * than as a connection failure. ConnectionFailure and HostOf only build the Russian message text.
 */
#include "platform/net/http_get.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

// The user reads these, so they are ours and Russian rather than Qt's.
QString ConnectionFailure(const QNetworkReply& reply) {
    // Only the listed errors get wording of their own; every other error falls back to Qt's
    // errorString.
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("сервер отказал в соединении");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("сервер не найден");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("сервер закрыл соединение");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("не удалось установить защищённое соединение");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("нет связи с сетью");
    default:
        return reply.errorString();
    }
}

QString HostOf(const QUrl& url) {
    // port() is -1 when the URL names no port, so only the host is shown; otherwise the message
    // shows host and port, as in example.org:8080.
    return url.port() == -1 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

} // namespace

EHttpError::EHttpError(TKind kind, const QString& message, int status)
    : std::runtime_error(message.toStdString()), kind_(kind), status_(status) {}

QByteArray HttpGet(const QUrl& url, int timeoutMs) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply is declared after the manager, so the unique_ptr destroys it before the manager
    // goes.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // The time-out aborts the reply instead of quitting the loop itself. The abort makes the reply
    // emit finished, which quits the loop through the connection below, and timedOut records the
    // reason.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // If the reply has already finished, the loop is skipped, since no finished signal would come
    // to quit it.
    if (!reply->isFinished()) {
        loop.exec();
    }
    timer.stop();

    const QString host = HostOf(url);
    // The seconds are rounded up, so 30000 ms shows as 30 and 1500 ms as 2.
    if (timedOut) {
        throw EHttpError(
            EHttpError::hekTimeout,
            QStringLiteral("Сервер %1 не ответил за %2 с").arg(host).arg((timeoutMs + 999) / 1000));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means no HTTP status arrived, and the error check below then covers the
    // failure.
    if (status != 0 && (status < 200 || status > 299)) {
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        throw EHttpError(
            EHttpError::hekStatus,
            QStringLiteral("Сервер %1 ответил ошибкой %2%3")
                .arg(host)
                .arg(status)
                .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)),
            status);
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw EHttpError(EHttpError::hekConnection,
                         QStringLiteral("Не удалось получить данные с сервера %1: %2")
                             .arg(host, ConnectionFailure(*reply)));
    }
    // By now finished has been emitted, so readAll yields the whole body.
    return reply->readAll();
}

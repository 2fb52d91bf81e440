// A GET that waits for its answer the way a modal step of a window does: a
// local event loop runs while the request is in flight, so the windows
// repaint and take clicks, and the call returns the body or throws.
//
//   const QByteArray body = HttpGet(QUrl("https://example.org/list.xml"));
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <stdexcept>

// Why a GET gave no body. The message is Russian and names the host.
class EHttpError : public std::runtime_error {
public:
    enum TKind {
        hekConnection, // refused, host not found, TLS or transfer failure
        hekTimeout,    // no complete answer within the time-out
        hekStatus      // the server answered with a status other than 2xx
    };

    EHttpError(TKind kind, const QString& message, int status = 0);
    TKind Kind() const { return kind_; }
    // The HTTP status of an hekStatus error, 0 otherwise.
    int Status() const { return status_; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    TKind kind_;
    int status_;
};

inline constexpr int DefaultHttpTimeoutMs = 30000;

// The body of the answer to a GET of the URL. Redirects are followed unless
// they lead from HTTPS to plain HTTP. Throws EHttpError.
QByteArray HttpGet(const QUrl& url, int timeoutMs = DefaultHttpTimeoutMs);

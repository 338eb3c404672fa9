// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

/// A small HTTP/1.1 server on 127.0.0.1 for tests: one canned answer per path, one request per connection.
/// It lives on the thread that made it, which must run an event loop (QTRY_* and QSignalSpy::wait do). Links the
/// test needs QtNetwork.
class LocalHttpServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray reason = "OK";
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// Keeps the connection open and says nothing, like a stalled server.
        bool isSilent = false;
    };

    /// How an answer's body goes out, for tests of a client's caps.
    struct Sending
    {
        /// The Content-Length sent in place of the body's own; when longer, the connection stays open after the body.
        std::optional<qint64> declaredLength;
        /// Filler sent after the body as fast as the client takes it, with no Content-Length unless declared.
        qint64 fillerBytes = 0;
    };

    struct Received
    {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LocalHttpServer() : m_server(std::make_unique<QTcpServer>())
    {
        m_server->listen(QHostAddress::LocalHost);
        QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
    }

    void setAnswer(const QByteArray& path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    void setSending(const QByteArray& path, Sending sending) { m_sendings.insert(path, sending); }
    void setPage(const QByteArray& path, const QByteArray& contentType, const QByteArray& body)
    {
        Answer answer;
        answer.headers = {{"Content-Type", contentType}};
        answer.body = body;
        setAnswer(path, answer);
    }

    const QList<Received>& received() const { return m_received; }
    /// What the server got written to its connections, headers included.
    qint64 sentBytes() const { return m_sentBytes; }
    int hits(const QByteArray& path) const
    {
        int count = 0;
        for (const Received& request : m_received)
            count += request.target == path ? 1 : 0;
        return count;
    }

private:
    void serve(QTcpSocket* socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Received request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            m_received.append(request);

            const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                                        : request.target.indexOf('?'));
            const Answer answer = m_answers.value(path, Answer{404, "Not Found", {}, "missing", false});
            if (answer.isSilent)
                return;
            const Sending sending = m_sendings.value(path);
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
            for (const auto& [name, value] : answer.headers)
                reply += name + ": " + value + "\r\n";
            if (sending.declaredLength || sending.fillerBytes == 0)
                reply += "Content-Length: " + QByteArray::number(sending.declaredLength.value_or(answer.body.size())) +
                         "\r\n";
            reply += "Connection: close\r\n\r\n";
            if (request.method != "HEAD")
                reply += answer.body;
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                             [this](qint64 written) { m_sentBytes += written; });
            socket->write(reply);
            // A declared length longer than the body leaves the rest owed, as a server still sending would.
            if (sending.declaredLength > answer.body.size())
                return;
            if (sending.fillerBytes == 0 || request.method == "HEAD") {
                socket->disconnectFromHost();
                return;
            }
            auto left = std::make_shared<qint64>(sending.fillerBytes);
            const auto refill = [socket, left] {
                // Several MiB kept queued, so the client, not this thread, sets the pace.
                static constexpr qint64 chunk = 1024 * 1024;
                while (*left > 0 && socket->bytesToWrite() < 8 * chunk) {
                    const qint64 size = std::min(chunk, *left);
                    socket->write(QByteArray(size, 'x'));
                    *left -= size;
                }
                if (*left == 0) {
                    *left = -1;
                    socket->disconnectFromHost();
                }
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, refill);
            refill();
        });
    }

    std::unique_ptr<QTcpServer> m_server;
    QMap<QByteArray, Answer> m_answers;
    QMap<QByteArray, Sending> m_sendings;
    qint64 m_sentBytes = 0;
    QList<Received> m_received;
};

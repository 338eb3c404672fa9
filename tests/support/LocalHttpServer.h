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
    void setPage(const QByteArray& path, const QByteArray& contentType, const QByteArray& body)
    {
        Answer answer;
        answer.headers = {{"Content-Type", contentType}};
        answer.body = body;
        setAnswer(path, answer);
    }

    const QList<Received>& received() const { return m_received; }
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
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
            for (const auto& [name, value] : answer.headers)
                reply += name + ": " + value + "\r\n";
            reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
            if (request.method != "HEAD")
                reply += answer.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }

    std::unique_ptr<QTcpServer> m_server;
    QMap<QByteArray, Answer> m_answers;
    QList<Received> m_received;
};

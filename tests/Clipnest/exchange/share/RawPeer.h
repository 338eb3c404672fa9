// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/share/NearbyProtocol.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>
#include <QUdpSocket>

#include <optional>

namespace NearbyTest
{

inline const QString loopback = QStringLiteral("127.0.0.1");

/// What a peer keeps in its identity folder.
struct Identity
{
    QString peerId;
    QByteArray key;
    QByteArray certificate;

    static Identity read(const QString& folder)
    {
        const auto bytes = [&folder](const QString& name) {
            QFile file(QDir(folder).filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        return {QString::fromUtf8(bytes(QStringLiteral("id"))).trimmed(), bytes(QStringLiteral("key.pem")),
                bytes(QStringLiteral("certificate.pem"))};
    }
};

/// A peer that speaks the link's frames by hand, to say what the program's own engine never would.
class RawPeer
{
public:
    /// Starts the encrypted link and returns at once.
    void startConnecting(quint16 port, const Identity& identity)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(identity.certificate));
        configuration.setPrivateKey(QSslKey(identity.key, QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
        configuration.setProtocol(QSsl::TlsV1_3OrLater);
        socket.setSslConfiguration(configuration);
        QObject::connect(&socket, &QSslSocket::sslErrors, &socket, [this] { socket.ignoreSslErrors(); });
        socket.connectToHostEncrypted(loopback, port);
    }

    bool connectTo(quint16 port, const Identity& identity)
    {
        startConnecting(port, identity);
        // The other end answers on this very thread, so wait with its event loop running.
        return QTest::qWaitFor([this] { return socket.isEncrypted(); }, 5000);
    }

    void write(const QByteArray& bytes) { socket.write(bytes); }

    void sayHello(const QString& peerId, const QString& name)
    {
        write(Clipnest::Nearby::encode(Clipnest::Nearby::Frame{
            Clipnest::Nearby::FrameType::hello, Clipnest::Nearby::encode(Clipnest::Nearby::Hello{peerId, name})}));
    }

    /// Waits for the next frame the other end sends; none when the link ends first.
    std::optional<Clipnest::Nearby::Frame> nextFrame()
    {
        for (int tries = 0; tries < 50; ++tries) {
            Clipnest::Nearby::Frame frame;
            if (reader.next(frame) == Clipnest::Nearby::FrameReader::Status::frame)
                return frame;
            if (socket.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
            QTest::qWait(100);
            reader.append(socket.readAll());
        }
        return std::nullopt;
    }

    bool isClosedByTheOtherEnd(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }

    QSslSocket socket;
    Clipnest::Nearby::FrameReader reader;
};

/// The port the link of `peerId` accepts on, read from its announcements on `groupPort`; 0 when none came.
inline quint16 announcedPort(quint16 groupPort, const QString& peerId)
{
    QUdpSocket listener;
    if (!listener.bind(QHostAddress::AnyIPv4, groupPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return 0;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (interface.flags() & QNetworkInterface::IsLoopBack)
            listener.joinMulticastGroup(QHostAddress(QStringLiteral("239.255.77.77")), interface);
    }
    quint16 port = 0;
    (void)QTest::qWaitFor(
        [&] {
            while (listener.hasPendingDatagrams()) {
                const auto announcement = Clipnest::Nearby::decodeAnnouncement(listener.receiveDatagram().data());
                if (announcement && announcement->peerId == peerId)
                    port = announcement->port;
            }
            return port != 0;
        },
        5000);
    return port;
}

} // namespace NearbyTest

// SPDX-License-Identifier: GPL-3.0-or-later
// The nearby-sharing engine, built as the module "clipnest-nearby" so QtNetwork and OpenSSL load only when
// the sharing window opens.
#include "Clipnest/exchange/share/NearbyEngine.h"
#include "Clipnest/exchange/share/NearbyProtocol.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Finds peers by multicast datagrams and exchanges text with them over TLS links, letting a pinned
// certificate fingerprint decide who may go on. start() loads the identity, opens the server on a
// free port and announces that port; peers heard go into m_found, where invite() looks up the
// address. Inbound and outbound links both pass through adopt(), read() and handle(), whose phase
// decides which frame may come next, and both end in close(). The inviter sends hello, the invited
// side's user answers, and accept opens the link on both sides. Results reach the owner through
// the callbacks, which may call back into the engine.
Q_LOGGING_CATEGORY(nearby, "clipnest.exchange.nearby", QtInfoMsg)

using namespace Clipnest::Nearby;

// Counted from the moment takeConnections() adopts an inbound link, so a caller that connects and
// stays silent gives its place back after ten seconds.
constexpr int helloTimeoutMs = 10'000;
// Frames are taken off the socket as they arrive, so a small buffer is enough and bounds what one link holds
// beyond its frame.
constexpr qint64 socketBufferBytes = qint64(64) * 1024;
// loadPins() and pin() must use the same group; under another name the stored pins would not be
// found and every peer would count as new.
constexpr auto pinGroup = "pinned"_L1;

// A null certificate gives an empty array, which pinProblem() takes as "no certificate".
QByteArray fingerprintOf(const QSslCertificate& certificate)
{
    return certificate.isNull() ? QByteArray() : certificate.digest(QCryptographicHash::Sha256);
}

/// Writes `bytes` to `path` for the user alone.
bool writePrivate(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure part way
    // leaves the former file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the first byte is written, so the key does not lie in a temporary file with
    // wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    // The result of write() needs no check of its own: QSaveFile remembers a write error and
    // commit() then fails.
    if (!file.commit())
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Runs one of OpenSSL's PEM writers against a memory buffer. `write` must return 1 on success;
// anything else gives an empty array, which loadIdentity() treats as failure.
QByteArray pemOf(const std::function<int(BIO*)>& write)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || write(bio.get()) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The memory belongs to the BIO, so it is copied here before the BIO is freed on return.
    return QByteArray(data, int(size));
}

/// A new P-256 key and a self-signed certificate for it, both as PEM; empty on failure.
std::pair<QByteArray, QByteArray> makeKeyAndCertificate(const QString& commonName)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate)
        return {};
    // The field counts from zero: 2 means X.509 version 3.
    X509_set_version(certificate.get(), 2);
    // The mask keeps the low 31 bits, so the serial number is not negative and fits a 32-bit long.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), long(QDateTime::currentSecsSinceEpoch() & 0x7fffffff));
    // Starting a day back lets a peer whose clock runs somewhat behind still see the certificate
    // as begun.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24 * 3600);
    // 20 * 365 * 24 * 3600 is 630,720,000 seconds, which still fits a 32-bit long.
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 20L * 365 * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    // A common name may hold at most 64 characters. The id passed by loadIdentity() is a UUID
    // without braces, 36 bytes, so it goes in uncut.
    const QByteArray cn = commonName.toUtf8().left(64);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    // Self-signed means issuer and subject are equal. The name is copied, so the CN must have been
    // added before this call.
    X509_set_issuer_name(certificate.get(), name);
    // The signature covers the fields above, so it has to come after all of them are set.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0)
        return {};
    const QByteArray keyPem = pemOf(
        [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    const QByteArray certificatePem = pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    return {keyPem, certificatePem};
}

class QtNearbyEngine final : public QObject, public Engine
{
public:
    QtNearbyEngine(QObject* context, const EngineOptions& options, EngineCallbacks callbacks)
        : QObject(context), m_options(options), m_callbacks(std::move(callbacks))
    {
        m_announceTimer.setInterval(m_options.announceIntervalMs);
        connect(&m_announceTimer, &QTimer::timeout, this, [this] {
            announce(false);
            dropLostPeers();
        });
    }

    // stop() closes the links and deletes the sockets while the members they use still exist. The
    // callbacks can therefore still be called during destruction.
    ~QtNearbyEngine() override { stop(); }

    // Calling it while running changes nothing. It fails without an identity or a listening
    // server; trouble with the datagram socket is only logged.
    bool start() override
    {
        if (m_isRunning)
            return true;
        // Comes first because the server's configuration needs the key and certificate, and the
        // announcement needs the peer id.
        if (!loadIdentity())
            return false;
        m_server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificate);
        configuration.setPrivateKey(m_key);
        configuration.setProtocol(QSsl::TlsV1_3OrLater);
        // The peer's certificate is asked for but not judged by a CA: it is self-signed, and the pin below is
        // what decides.
        configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
        m_configuration = configuration;
        m_server->setSslConfiguration(configuration);
        // Connections still in their handshake count too, so a flood waits in the kernel's backlog.
        m_server->setMaxPendingConnections(maxLinks);
        // A self-signed certificate raises errors that would end the handshake. They are passed
        // over here, and handle() compares the fingerprint once the hello names the peer.
        connect(m_server, &QSslServer::sslErrors, this,
                [](QSslSocket* socket, const QList<QSslError>&) { socket->ignoreSslErrors(); });
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &QtNearbyEngine::takeConnections);
        // Port 0 lets the system pick a free port; announce() reads the real one from
        // serverPort().
        if (!m_server->listen(listenAddress(), 0)) {
            qCWarning(nearby) << "cannot accept links:" << m_server->errorString();
            delete m_server;
            m_server = nullptr;
            return false;
        }

        m_udp = new QUdpSocket(this);
        // The announcement port is the same for everyone, so it is shared: two engines on one
        // machine can both listen on it.
        if (!m_udp->bind(QHostAddress::AnyIPv4, m_options.port,
                         QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
            qCWarning(nearby) << "cannot listen for peers:" << m_udp->errorString();
        } else {
            const QHostAddress group(m_options.group);
            const auto interface = announceInterface();
            const bool joined =
                interface.isValid() ? m_udp->joinMulticastGroup(group, interface) : m_udp->joinMulticastGroup(group);
            if (!joined)
                qCWarning(nearby) << "cannot join the peers' group:" << m_udp->errorString();
            if (interface.isValid())
                m_udp->setMulticastInterface(interface);
            // Loopback lets another engine on this machine hear the announcements. Our own come
            // back as well, and readAnnouncements() drops them by id.
            m_udp->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
            // With a time to live of 1 the datagrams are not passed on by routers and stay on the
            // local network.
            m_udp->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
            connect(m_udp, &QUdpSocket::readyRead, this, &QtNearbyEngine::readAnnouncements);
        }
        m_isRunning = true;
        announce(false);
        m_announceTimer.start();
        return true;
    }

    // Says goodbye, ends every link and frees the sockets. The identity, the pins and m_found
    // stay, so a later start() goes on with the same id.
    void stop() override
    {
        if (!m_isRunning)
            return;
        // The goodbye must go out first: announce() does nothing once the sockets are gone.
        announce(true);
        m_isRunning = false;
        m_announceTimer.stop();
        // close() removes each link from m_links, so the loop walks a copy.
        const auto links = m_links;
        for (Link* link : links)
            close(link, nullptr);
        delete m_udp;
        m_udp = nullptr;
        delete m_server;
        m_server = nullptr;
    }

    // Works only for a peer in m_found; otherwise it returns without a callback. The outcome comes
    // later through stateChanged or refused.
    void invite(const QString& peerId, int timeoutMs) override
    {
        const auto found = m_found.constFind(peerId);
        if (!m_isRunning || found == m_found.cend())
            return;
        // A peer has one link at a time, so a new invitation replaces whatever link to it exists,
        // even an open one.
        if (Link* old = linkOf(peerId))
            close(old, nullptr);
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(m_configuration);
        Link* link = adopt(socket, Link::Phase::inviting);
        link->peerId = peerId;
        // This single timer covers connecting, the handshake and the wait for the other user's
        // answer; only open() stops it.
        link->timeout.start(timeoutMs);
        m_callbacks.stateChanged(peerId, PeerState::connecting, {});
        connect(socket, &QSslSocket::sslErrors, socket,
                [socket](const QList<QSslError>&) { socket->ignoreSslErrors(); });
        connect(socket, &QSslSocket::encrypted, this, [this, link] { inviterEncrypted(link); });
        socket->connectToHostEncrypted(found->address.toString(), found->port);
    }

    // Ignored unless the peer's link is awaiting an answer, so a reply that comes after the
    // question timed out does no harm.
    void answer(const QString& peerId, bool accept) override
    {
        Link* link = linkOf(peerId);
        if (!link || link->phase != Link::Phase::awaitingAnswer)
            return;
        if (!accept) {
            decline(link);
            return;
        }
        // Saying yes is what pairs the two. For a peer already pinned this writes the same
        // fingerprint again, since pinProblem() let it pass.
        pin(peerId, link->fingerprint);
        link->socket->write(encode(Frame{FrameType::accept, {}}));
        open(link);
    }

    // True means the frame was taken by the socket for sending, not that the peer has received it.
    // A text of exactly maxTextBytes is still allowed.
    bool send(const QString& peerId, const QByteArray& utf8) override
    {
        Link* link = linkOf(peerId);
        if (!link || link->phase != Link::Phase::open || utf8.size() > maxTextBytes)
            return false;
        return link->socket->write(encode(Frame{FrameType::text, utf8})) > 0;
    }

    QString peerId() const override { return m_peerId; }

private:
    struct Found
    {
        QString displayName;
        QHostAddress address;
        // Stays 0 for a peer known only from its invitation; its next announcement fills in the
        // real port.
        quint16 port = 0;
        // Milliseconds since the epoch, compared with lostAfterMs in dropLostPeers().
        qint64 lastHeard = 0;
    };

    struct Link
    {
        enum class Phase
        {
            /// Outbound: waiting for the encryption, then for the other side's answer.
            inviting,
            /// Inbound: waiting for the inviter's hello.
            greeting,
            /// Inbound: the user is being asked.
            awaitingAnswer,
            open,
        };
        QSslSocket* socket = nullptr;
        Phase phase = Phase::inviting;
        // Empty on an inbound link until its hello has been checked, so linkOf() does not find the
        // link before then.
        QString peerId;
        // Taken from the peer's certificate once the link is encrypted; this is the value pin()
        // stores.
        QByteArray fingerprint;
        // Keeps the bytes of a frame that has not fully arrived. It refuses text until open()
        // allows it.
        FrameReader reader;
        QTimer timeout;
    };

    QHostAddress listenAddress() const
    {
        return m_options.interfaceAddress.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4)
                                                    : QHostAddress(m_options.interfaceAddress);
    }

    // An invalid interface comes back when no address is configured or none matches; start() then
    // leaves the choice to the system.
    QNetworkInterface announceInterface() const
    {
        if (m_options.interfaceAddress.isEmpty())
            return {};
        const QHostAddress wanted(m_options.interfaceAddress);
        for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
                if (entry.ip() == wanted)
                    return interface;
            }
        }
        return {};
    }

    bool loadIdentity()
    {
        // A key in memory marks the identity as loaded, so a restart neither reads the files again
        // nor changes the id.
        if (!m_key.isNull())
            return true;
        const QDir folder(m_options.identityFolder);
        if (!folder.mkpath(u"."_s)) {
            qCWarning(nearby) << "cannot make" << m_options.identityFolder;
            return false;
        }
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString keyPath = folder.filePath(u"key.pem"_s);
        const QString certificatePath = folder.filePath(u"certificate.pem"_s);
        const QString idPath = folder.filePath(u"id"_s);
        QFile keyFile(keyPath), certificateFile(certificatePath), idFile(idPath);
        // The three files count as one set: if one cannot be opened, none is used and the check
        // below makes all three anew.
        if (keyFile.open(QIODevice::ReadOnly) && certificateFile.open(QIODevice::ReadOnly) &&
            idFile.open(QIODevice::ReadOnly)) {
            m_key = QSslKey(keyFile.readAll(), QSsl::Ec);
            m_certificate = QSslCertificate(certificateFile.readAll());
            m_peerId = QString::fromUtf8(idFile.readAll()).trimmed();
        }
        if (m_key.isNull() || m_certificate.isNull() || m_peerId.isEmpty()) {
            // A damaged or missing identity is made anew; peers that paired with the old one refuse it, and
            // pair again by code.
            m_peerId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const auto [keyPem, certificatePem] = makeKeyAndCertificate(m_peerId);
            if (keyPem.isEmpty() || certificatePem.isEmpty() || !writePrivate(keyPath, keyPem) ||
                !writePrivate(certificatePath, certificatePem) || !writePrivate(idPath, m_peerId.toUtf8())) {
                qCWarning(nearby) << "cannot make this install's key in" << m_options.identityFolder;
                // Clearing the key makes the next start() try again instead of taking a
                // half-written identity for a loaded one.
                m_key = {};
                return false;
            }
            m_key = QSslKey(keyPem, QSsl::Ec);
            m_certificate = QSslCertificate(certificatePem);
        }
        m_fingerprint = fingerprintOf(m_certificate);
        loadPins();
        return !m_key.isNull() && !m_certificate.isNull();
    }

    QString pinsPath() const { return QDir(m_options.identityFolder).filePath(u"pinned.ini"_s); }

    /// The pins are read once with the identity; every link asks for them, so they are kept in memory.
    void loadPins()
    {
        QSettings pins(pinsPath(), QSettings::IniFormat);
        pins.beginGroup(pinGroup);
        for (const QString& peerId : pins.childKeys())
            m_pins.insert(peerId, QByteArray::fromHex(pins.value(peerId).toByteArray()));
    }

    // An empty result means the peer was never paired, which is also how callers decide whether a
    // pairing code is needed.
    QByteArray pinned(const QString& peerId) const { return m_pins.value(peerId); }

    // Updates memory first and then the file, so the pin holds for this run even if the file
    // cannot be written.
    void pin(const QString& peerId, const QByteArray& fingerprint)
    {
        m_pins.insert(peerId, fingerprint);
        {
            QSettings pins(pinsPath(), QSettings::IniFormat);
            pins.beginGroup(pinGroup);
            pins.setValue(peerId, fingerprint.toHex());
            pins.sync();
        }
        // The first pin creates the file, so its permissions can only be set after sync() has
        // written it.
        QFile::setPermissions(pinsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    /// Why a link from or to `peerId` with `fingerprint` may not go on; none when it may.
    const char* pinProblem(const QString& peerId, const QByteArray& fingerprint) const
    {
        if (fingerprint.isEmpty())
            return "peerShare.refused.noCertificate";
        const QByteArray known = pinned(peerId);
        if (!known.isEmpty() && known != fingerprint)
            return "peerShare.refused.certificateChanged";
        return nullptr;
    }

    void announce(bool isGoodbye)
    {
        if (!m_udp || !m_server)
            return;
        const QByteArray datagram = encode(Announcement{.peerId = m_peerId,
                                                        .displayName = m_options.displayName,
                                                        .port = m_server->serverPort(),
                                                        .isGoodbye = isGoodbye});
        m_udp->writeDatagram(datagram, QHostAddress(m_options.group), m_options.port);
    }

    void readAnnouncements()
    {
        while (m_udp && m_udp->hasPendingDatagrams()) {
            // Reading one byte beyond the limit leaves an oversized datagram longer than allowed,
            // instead of cutting it to a length that looks valid.
            const QNetworkDatagram datagram = m_udp->receiveDatagram(maxAnnouncementBytes + 1);
            const auto announcement = decodeAnnouncement(datagram.data());
            if (!announcement || announcement->peerId == m_peerId)
                continue;
            const QString& id = announcement->peerId;
            if (announcement->isGoodbye) {
                // The entry goes at once, but `lost` is held back while a link to the peer is
                // still up.
                if (m_found.remove(id) && !linkOf(id))
                    m_callbacks.lost(id);
                forgetLostPeers();
                continue;
            }
            const bool isNew = !m_found.contains(id);
            // The limit stops new ids only; peers already listed go on being refreshed below.
            if (isNew && m_found.size() >= maxFoundPeers) {
                if (!m_hasLoggedFullList)
                    qCInfo(nearby) << "ignoring new peers: already" << maxFoundPeers << "are listed";
                m_hasLoggedFullList = true;
                continue;
            }
            // Each announcement replaces the whole entry, so a changed address, port or name is
            // picked up and lastHeard starts afresh.
            m_found.insert(id, Found{.displayName = announcement->displayName,
                                     .address = datagram.senderAddress(),
                                     .port = announcement->port,
                                     .lastHeard = QDateTime::currentMSecsSinceEpoch()});
            if (isNew)
                m_callbacks.found(id, announcement->displayName);
        }
    }

    void dropLostPeers()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (auto it = m_found.begin(); it != m_found.end();) {
            // The limit itself still counts as present: with lostAfterMs at 9000, a peer silent
            // for 9000 ms stays and one silent for 9001 ms goes. A linked peer stays however long
            // it is silent.
            if (now - it->lastHeard > m_options.lostAfterMs && !linkOf(it.key())) {
                // Copied because erase() destroys the key that the callback still needs.
                const QString id = it.key();
                it = m_found.erase(it);
                m_callbacks.lost(id);
            } else {
                ++it;
            }
        }
        forgetLostPeers();
    }

    /// Gives back what a crowd of peers took once it has gone.
    void forgetLostPeers()
    {
        // Once there is room again, the next time the list fills up is worth a new log line.
        if (m_found.size() < maxFoundPeers)
            m_hasLoggedFullList = false;
        if (m_found.isEmpty())
            m_found.squeeze();
    }

    Link* linkOf(const QString& peerId) const
    {
        for (Link* link : m_links) {
            if (link->peerId == peerId)
                return link;
        }
        return nullptr;
    }

    // Sets up what inbound and outbound links share and puts the link in m_links, which owns it
    // from here until close(). The caller starts the timeout, as its length depends on the
    // direction.
    Link* adopt(QSslSocket* socket, Link::Phase phase)
    {
        auto* link = new Link;
        link->socket = socket;
        link->phase = phase;
        link->timeout.setSingleShot(true);
        link->reader.setTakesText(false);
        socket->setReadBufferSize(socketBufferBytes);
        m_links.append(link);
        connect(&link->timeout, &QTimer::timeout, this, [this, link] { close(link, "peerShare.failed.timeout"); });
        connect(socket, &QSslSocket::readyRead, this, [this, link] { read(link); });
        connect(socket, &QSslSocket::disconnected, this, [this, link] { close(link, nullptr); });
        connect(socket, &QSslSocket::errorOccurred, this, [this, link](QAbstractSocket::SocketError error) {
            // When the remote side closes, `disconnected` follows and ends the link without a
            // reason; other errors are reported as a failure.
            if (error != QAbstractSocket::RemoteHostClosedError)
                close(link, "peerShare.failed.link");
        });
        return link;
    }

    // The one place where a link is ended and freed. The caller must not touch `link` afterwards.
    void close(Link* link, const char* reason)
    {
        // Several signals can ask to close the same link. The pointer is looked up before it is
        // used, so a second call for a freed link returns here.
        if (!m_links.removeOne(link))
            return;
        // Copied because the callbacks below run after the link is gone; by then linkOf() no
        // longer finds it, and a callback may invite the peer anew.
        const QString peerId = link->peerId;
        const bool wasKnown = !peerId.isEmpty() && link->phase != Link::Phase::greeting;
        // abort() emits `disconnected`, which would lead back into close(), so the signals are cut
        // first.
        link->socket->disconnect(this);
        link->socket->abort();
        // close() can run inside one of the socket's own signals, so the socket is deleted only
        // once control is back in the event loop.
        link->socket->deleteLater();
        delete link;
        if (reason)
            m_callbacks.refused(peerId, reason);
        if (wasKnown)
            m_callbacks.stateChanged(peerId, PeerState::notConnected, {});
    }

    bool isAsking() const
    {
        return std::any_of(m_links.cbegin(), m_links.cend(),
                           [](const Link* link) { return link->phase == Link::Phase::awaitingAnswer; });
    }

    void decline(Link* link)
    {
        link->socket->write(encode(Frame{FrameType::decline, {}}));
        // close() aborts the socket and discards what is still buffered, so the frame is pushed
        // out before that.
        link->socket->flush();
        close(link, nullptr);
    }

    // Both sides end here: the invited one from answer(), the inviter from handle() on accept.
    // From now on the reader takes text and no timeout runs.
    void open(Link* link)
    {
        link->phase = Link::Phase::open;
        link->reader.setTakesText(true);
        link->timeout.stop();
        m_callbacks.stateChanged(link->peerId, PeerState::connected, {});
    }

    void takeConnections()
    {
        // read() can reach a callback that calls stop(), which deletes the server, so the pointer
        // is tested on every round.
        while (m_server && m_server->hasPendingConnections()) {
            auto* socket = qobject_cast<QSslSocket*>(m_server->nextPendingConnection());
            if (!socket)
                continue;
            // The socket starts as the server's child; taking it over leaves its deletion to
            // close().
            socket->setParent(this);
            if (m_links.size() >= maxLinks) {
                if (!m_hasLoggedFullLinks)
                    qCInfo(nearby) << "closing new links: already" << maxLinks << "are open";
                m_hasLoggedFullLinks = true;
                socket->abort();
                socket->deleteLater();
                continue;
            }
            m_hasLoggedFullLinks = false;
            Link* link = adopt(socket, Link::Phase::greeting);
            link->timeout.start(helloTimeoutMs);
            // The hello may have arrived before readyRead was connected, in which case no signal
            // would announce it, so it is read at once.
            if (socket->isEncrypted())
                read(link);
            else
                connect(socket, &QSslSocket::encrypted, this, [this, link] { read(link); });
        }
    }

    // The fingerprint is checked before hello is sent, so a peer whose certificate changed learns
    // neither our id nor our display name.
    void inviterEncrypted(Link* link)
    {
        link->fingerprint = fingerprintOf(link->socket->peerCertificate());
        if (const char* problem = pinProblem(link->peerId, link->fingerprint)) {
            close(link, problem);
            return;
        }
        const bool isPaired = !pinned(link->peerId).isEmpty();
        link->socket->write(encode(Frame{FrameType::hello, encode(Hello{m_peerId, m_options.displayName})}));
        // Reports `connecting` a second time, now with the code for the user to compare. A paired
        // peer needs none.
        if (!isPaired)
            m_callbacks.stateChanged(link->peerId, PeerState::connecting,
                                     pairingCode(m_fingerprint, link->fingerprint));
    }

    // One read may bring several frames or a part of one. With one and a half, the first is
    // handled, then `incomplete` ends the loop and the half waits in the reader.
    void read(Link* link)
    {
        if (!link->socket->isEncrypted())
            return;
        link->reader.append(link->socket->readAll());
        Frame frame;
        for (;;) {
            switch (link->reader.next(frame)) {
            case FrameReader::Status::incomplete:
                return;
            case FrameReader::Status::malformed:
                close(link, "peerShare.refused.malformed");
                return;
            case FrameReader::Status::frame:
                // The link has been freed by now, so the loop must end without asking its reader
                // again.
                if (!handle(link, frame))
                    return;
            }
        }
    }

    /// False when the link was closed.
    bool handle(Link* link, const Frame& frame)
    {
        switch (link->phase) {
        case Link::Phase::greeting: {
            const auto hello = frame.type == FrameType::hello ? decodeHello(frame.payload) : std::nullopt;
            // Our own id is refused too: an engine that reached itself would otherwise ask its
            // user to pair with it.
            if (!hello || hello->peerId == m_peerId) {
                // Anything before a hello is a peer that skipped the invitation.
                close(link, "peerShare.refused.unpaired");
                return false;
            }
            link->fingerprint = fingerprintOf(link->socket->peerCertificate());
            if (const char* problem = pinProblem(hello->peerId, link->fingerprint)) {
                // Set only so that `refused` can name the peer; the phase keeps close() from also
                // reporting a state change.
                link->peerId = hello->peerId;
                link->phase = Link::Phase::greeting; // never reported as a peer
                close(link, problem);
                return false;
            }
            // One question at a time: a later one would take the screen from the one the user is reading.
            if (isAsking()) {
                if (!m_hasLoggedBusy)
                    qCInfo(nearby) << "declining invitations while the user answers another";
                m_hasLoggedBusy = true;
                decline(link);
                return false;
            }
            m_hasLoggedBusy = false;
            // Comes after the checks, so a refused hello cannot push out an existing link. It also
            // precedes setting the id on this link, so linkOf() can only find the older one.
            if (Link* old = linkOf(hello->peerId))
                close(old, nullptr);
            link->peerId = hello->peerId;
            link->phase = Link::Phase::awaitingAnswer;
            // Replaces the handler from adopt(): an unanswered question should send the inviter a
            // decline, not just drop the link.
            link->timeout.disconnect(this);
            connect(&link->timeout, &QTimer::timeout, this, [this, link] {
                qCInfo(nearby) << "declined an invitation the user left unanswered";
                decline(link);
            });
            link->timeout.start(m_options.answerTimeoutMs);
            // A peer can invite before its announcement is heard. The entry lets dropLostPeers()
            // report it as lost later, like the others.
            if (!m_found.contains(hello->peerId))
                m_found.insert(hello->peerId, Found{.displayName = hello->displayName,
                                                    .address = link->socket->peerAddress(),
                                                    .port = 0,
                                                    .lastHeard = QDateTime::currentMSecsSinceEpoch()});
            const bool isPaired = !pinned(hello->peerId).isEmpty();
            // A paired peer is still put to the user, only without a code.
            m_callbacks.invited(hello->peerId, hello->displayName,
                                isPaired ? QString() : pairingCode(m_fingerprint, link->fingerprint));
            // The callback may already have answered no or stopped the engine, which frees the
            // link. Looking for the pointer in the list tells so without reading through it.
            return m_links.contains(link);
        }
        case Link::Phase::inviting:
            if (frame.type == FrameType::accept) {
                // The inviter pins only once the other user has accepted, and never replaces a pin
                // that exists.
                if (pinned(link->peerId).isEmpty())
                    pin(link->peerId, link->fingerprint);
                open(link);
                return true;
            }
            close(link, frame.type == FrameType::decline ? "peerShare.failed.declined" : "peerShare.refused.unpaired");
            return false;
        case Link::Phase::awaitingAnswer:
            // Nothing may arrive before the user has said yes.
            close(link, "peerShare.refused.unpaired");
            return false;
        case Link::Phase::open:
            if (frame.type != FrameType::text) {
                close(link, "peerShare.refused.malformed");
                return false;
            }
            m_callbacks.received(link->peerId, frame.payload);
            return m_links.contains(link);
        }
        return false;
    }

    EngineOptions m_options;
    EngineCallbacks m_callbacks;
    QSslKey m_key;
    QSslCertificate m_certificate;
    QByteArray m_fingerprint;
    QString m_peerId;
    // Kept for invite(), so outbound links show the same certificate as the server does.
    QSslConfiguration m_configuration;
    QSslServer* m_server = nullptr;
    QUdpSocket* m_udp = nullptr;
    QTimer m_announceTimer;
    QHash<QString, Found> m_found;
    QHash<QString, QByteArray> m_pins;
    // Owns the links; a pointer found here is still valid, which close() and handle() rely on.
    QList<Link*> m_links;
    bool m_isRunning = false;
    // This flag and the two below allow one log line per episode: each is set with the message and
    // cleared when its condition ends, so a flood of peers does not fill the log.
    bool m_hasLoggedFullList = false;
    bool m_hasLoggedFullLinks = false;
    bool m_hasLoggedBusy = false;
};

} // namespace

// C linkage keeps the symbol's name plain, so it can be looked up by name when the module is
// loaded. The engine does nothing on the network until start().
extern "C" Clipnest::Nearby::Engine* clipnest_nearby_create_engine(QObject* context,
                                                                   const Clipnest::Nearby::EngineOptions& options,
                                                                   Clipnest::Nearby::EngineCallbacks callbacks)
{
    return new QtNearbyEngine(context, options, std::move(callbacks)); // owned by the caller's unique_ptr
}

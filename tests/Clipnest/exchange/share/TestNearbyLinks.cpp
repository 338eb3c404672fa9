// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawPeer.h"

#include "Clipnest/exchange/share/NearbyEngine.h"
#include "Clipnest/exchange/share/NearbyProtocol.h"
#include "Clipnest/exchange/share/PeerShareManager.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using NearbyTest::Identity;
using NearbyTest::RawPeer;

/// The engine's bounds against a peer that writes the link's frames by hand, all on the loopback.
class TestNearbyLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void capsTheLinksThatWait();
    void readsNoTextBeforeThePeerIsLetIn();
    void declinesAnInvitationLeftUnanswered();
    void asksOneQuestionAtATime();
    void capsTheKnownPeersAndForgetsThemWhenLost();
    void carriesATextAtTheCapOnceLetIn();

private:
    // Runs the event loop for up to five seconds while it listens, so engine callbacks may fire
    // during the call. Check the result for 0 before connecting.
    quint16 enginePort() { return NearbyTest::announcedPort(m_groupPort, m_engine->peerId()); }

    // Holds the "guest" and "host" identity folders for the whole run, so the engines of later
    // tests start from the same folders.
    QTemporaryDir m_folders;
    Identity m_guest;
    quint16 m_groupPort = 0;
    std::unique_ptr<Nearby::Engine> m_engine;
    // The lists from here on record the engine's callbacks in order of arrival; cleanup() empties
    // them so that each test counts from zero.
    QStringList m_invited;
    QStringList m_found;
    QStringList m_lost;
    QList<std::pair<QString, Nearby::PeerState>> m_states;
    QList<QByteArray> m_received;
};

void TestNearbyLinks::initTestCase()
{
    // The guest's key is made by an engine of its own that starts once.
    Nearby::EngineOptions options{.identityFolder = m_folders.filePath(u"guest"_s), .displayName = u"guest"_s};
    options.interfaceAddress = NearbyTest::loopback;
    // Picks from 40000 to 59999, as the upper bound is exclusive.
    options.port = quint16(QRandomGenerator::global()->bounded(40000, 60000));
    // moduleEngine() returns a factory; the empty braces give this engine no callbacks, since it
    // only has to start.
    auto guest = PeerShareManager::moduleEngine(options)({});
    QVERIFY(guest);
    QVERIFY(guest->start());
    guest->stop();
    // Starting the engine leaves the key and certificate in its folder, and they remain after
    // stop(). Every RawPeer here connects with this identity.
    m_guest = Identity::read(options.identityFolder);
    QVERIFY(!m_guest.key.isEmpty());
}

void TestNearbyLinks::init()
{
    // A new port for each test keeps late datagrams of the previous one away from this engine.
    m_groupPort = quint16(QRandomGenerator::global()->bounded(40000, 60000));
    Nearby::EngineOptions options{.identityFolder = m_folders.filePath(u"host"_s), .displayName = u"host"_s};
    options.interfaceAddress = NearbyTest::loopback;
    options.port = m_groupPort;
    // Times are cut short for the tests: at one announcement every 200 ms, a peer is lost after
    // about five missed ones (1000 ms). An open invitation lapses after 800 ms, well within the
    // five seconds or so that nextFrame() waits.
    options.announceIntervalMs = 200;
    options.lostAfterMs = 1000;
    options.answerTimeoutMs = 800;
    m_engine = PeerShareManager::moduleEngine(options)({
        .found = [this](const QString& peerId, const QString&) { m_found.append(peerId); },
        .lost = [this](const QString& peerId) { m_lost.append(peerId); },
        .stateChanged =
            [this](const QString& peerId, Nearby::PeerState state, const QString&) {
                m_states.append({peerId, state});
            },
        .received = [this](const QString&, const QByteArray& bytes) { m_received.append(bytes); },
        .invited = [this](const QString& peerId, const QString&, const QString&) { m_invited.append(peerId); },
        .refused = [](const QString&, const char*) {},
    });
    QVERIFY(m_engine);
    QVERIFY(m_engine->start());
}

void TestNearbyLinks::cleanup()
{
    // The engine goes first, so that no callback can add to the lists once they are cleared.
    m_engine.reset();
    m_invited.clear();
    m_found.clear();
    m_lost.clear();
    m_states.clear();
    m_received.clear();
}

void TestNearbyLinks::capsTheLinksThatWait()
{
    const quint16 port = enginePort();
    QVERIFY(port != 0);
    std::vector<std::unique_ptr<RawPeer>> crowd;
    // Three times the cap, and none of them says hello, so no link gets past waiting.
    for (int n = 0; n < 3 * Nearby::maxLinks; ++n) {
        crowd.push_back(std::make_unique<RawPeer>());
        crowd.back()->startConnecting(port, m_guest);
    }
    // A fixed pause, because there is no single event to wait for: handshakes and refusals must
    // both have had time to happen.
    QTest::qWait(2000);
    // Counts a peer only if its handshake finished and its socket is still connected, so refused
    // and half-open links are left out.
    const auto stillOpen = [&crowd] {
        return std::count_if(crowd.cbegin(), crowd.cend(), [](const auto& peer) {
            return peer->socket.isEncrypted() && peer->socket.state() == QAbstractSocket::ConnectedState;
        });
    };
    QVERIFY2(stillOpen() <= Nearby::maxLinks, qPrintable(u"%1 links wait"_s.arg(stillOpen())));

    // Once the crowd has gone, a peer gets in again.
    crowd.clear();
    // The engine runs on this thread and notices the closed sockets only while the event loop
    // turns.
    QTest::qWait(300);
    RawPeer peer;
    QVERIFY(peer.connectTo(port, m_guest));
    // An invitation proves more than the handshake does: the engine has read the hello and given
    // the link a place.
    peer.sayHello(u"late-guest"_s, u"late"_s);
    QTRY_COMPARE(m_invited, QStringList{u"late-guest"_s});
}

void TestNearbyLinks::readsNoTextBeforeThePeerIsLetIn()
{
    RawPeer peer;
    QVERIFY(peer.connectTo(enginePort(), m_guest));
    // The header of a 1 MiB text, then its first bytes: the engine must not wait for the rest.
    Nearby::Frame text{Nearby::FrameType::text, QByteArray(1024 * 1024, 'x')};
    // Sends 16,384 of the frame's 1,048,581 bytes (a five-byte header and the text), so the frame
    // can never be completed and the link must end on the header alone.
    peer.write(Nearby::encode(text).left(16 * 1024));
    QVERIFY2(peer.isClosedByTheOtherEnd(3000), "a text was read before any hello");
    QVERIFY(m_invited.isEmpty());
}

void TestNearbyLinks::declinesAnInvitationLeftUnanswered()
{
    RawPeer peer;
    QVERIFY(peer.connectTo(enginePort(), m_guest));
    peer.sayHello(u"patient-guest"_s, u"patient"_s);
    QTRY_COMPARE(m_invited, QStringList{u"patient-guest"_s});
    // Nobody calls answer(), so this decline comes from the engine itself when the 800 ms run out.
    const auto answer = peer.nextFrame();
    QVERIFY(answer);
    QCOMPARE(answer->type, Nearby::FrameType::decline);
    QVERIFY(peer.isClosedByTheOtherEnd());
    // Retried, because the state callback need not have run by the time the guest sees its link
    // close.
    QTRY_VERIFY(m_states.contains(std::pair{u"patient-guest"_s, Nearby::PeerState::notConnected}));
}

void TestNearbyLinks::asksOneQuestionAtATime()
{
    const quint16 port = enginePort();
    RawPeer first;
    QVERIFY(first.connectTo(port, m_guest));
    first.sayHello(u"first-guest"_s, u"first"_s);
    QTRY_COMPARE(m_invited, QStringList{u"first-guest"_s});

    RawPeer second;
    QVERIFY(second.connectTo(port, m_guest));
    second.sayHello(u"second-guest"_s, u"second"_s);
    // Must come before the first question lapses at 800 ms; after that the second guest would be
    // asked about instead of declined.
    const auto refusal = second.nextFrame();
    QVERIFY(refusal);
    QCOMPARE(refusal->type, Nearby::FrameType::decline);
    QCOMPARE(m_invited, QStringList{u"first-guest"_s});

    // Once the first is answered, the next may ask.
    m_engine->answer(u"first-guest"_s, false);
    // The second guest stays out of the list for good: a declined hello is not kept and asked
    // about later.
    RawPeer third;
    QVERIFY(third.connectTo(port, m_guest));
    third.sayHello(u"third-guest"_s, u"third"_s);
    QTRY_COMPARE(m_invited, (QStringList{u"first-guest"_s, u"third-guest"_s}));
}

void TestNearbyLinks::capsTheKnownPeersAndForgetsThemWhenLost()
{
    QUdpSocket sender;
    // A bare datagram is enough to be found, so nothing has to listen on port 4000.
    const auto announce = [&](const QString& peerId) {
        sender.writeDatagram(Nearby::encode(Nearby::Announcement{peerId, u"made up"_s, 4000, false}),
                             QHostAddress(NearbyTest::loopback), m_groupPort);
    };
    for (int n = 0; n < 2000; ++n) {
        announce(u"made-up-%1"_s.arg(n));
        // Lets the engine empty its socket after every hundred datagrams, so that fewer are
        // dropped by a full receive buffer.
        if (n % 100 == 0)
            QTest::qWait(1);
    }
    QTRY_COMPARE(m_found.size(), Nearby::maxFoundPeers);
    // The retry above passes the moment the count touches the cap; this pause shows that it does
    // not climb further.
    QTest::qWait(200);
    QCOMPARE(m_found.size(), Nearby::maxFoundPeers);

    // Unheard of, they are lost, and a new peer is found again.
    QTRY_COMPARE_WITH_TIMEOUT(m_lost.size(), Nearby::maxFoundPeers, 5000);
    // Sent once only: it is found because the losses have made room.
    announce(u"real-peer"_s);
    QTRY_VERIFY(m_found.contains(u"real-peer"_s));
}

void TestNearbyLinks::carriesATextAtTheCapOnceLetIn()
{
    // The small buffers before the hello must not hold back a full text after it.
    Nearby::EngineOptions options{.identityFolder = m_folders.filePath(u"guest"_s), .displayName = u"guest"_s};
    options.interfaceAddress = NearbyTest::loopback;
    options.port = m_groupPort;
    options.announceIntervalMs = 200;
    // Declared before the guest, whose callbacks refer to both flags, so the guest is destroyed
    // first. This one stays true once set, while "connected" follows the latest state reported.
    bool found = false;
    bool connected = false;
    auto guest = PeerShareManager::moduleEngine(options)({
        .found = [&](const QString& peerId, const QString&) { found = found || peerId == m_engine->peerId(); },
        .lost = {},
        .stateChanged = [&](const QString&, Nearby::PeerState state,
                            const QString&) { connected = state == Nearby::PeerState::connected; },
        .received = {},
        .invited = {},
        .refused = {},
    });
    QVERIFY(guest && guest->start());
    QTRY_VERIFY(found);
    guest->invite(m_engine->peerId(), 10'000);
    QTRY_VERIFY(!m_invited.isEmpty());
    // Has to follow quickly, as the host's own 800 ms limit is running.
    m_engine->answer(m_invited.first(), true);
    QTRY_VERIFY(connected);
    // Exactly the cap, the largest length the frame reader still accepts.
    const QByteArray text(int(Nearby::maxTextBytes), 'x');
    QVERIFY(guest->send(m_engine->peerId(), text));
    // One entry, so the text arrives whole and not in pieces.
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, 10'000);
    QCOMPARE(m_received.first(), text);
}

QTEST_GUILESS_MAIN(TestNearbyLinks)
#include "TestNearbyLinks.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

/// What the module "clipnest-nearby" offers: announcing and finding peers on the local network, and one
/// encrypted link to each, whose certificate is pinned at the first pairing. It carries QtNetwork and OpenSSL,
/// so the program loads it only when the sharing window opens.
namespace Clipnest::Nearby
{

inline constexpr auto moduleName = QStringView(u"clipnest-nearby");

enum class PeerState
{
    notConnected,
    connecting,
    connected,
};

struct EngineOptions
{
    /// Holds this install's key, certificate and identifier, and the pinned certificates of its peers.
    QString identityFolder = {};
    QString displayName = {};
    /// The multicast group and port of the announcements.
    QString group = QStringLiteral("239.255.77.77");
    quint16 port = 45877;
    /// The address of the interface to announce and listen on; empty for every interface. Tests name
    /// 127.0.0.1, so nothing leaves the machine.
    QString interfaceAddress = {};
    int announceIntervalMs = 1000;
    /// A peer unheard of for this long is lost.
    int lostAfterMs = 5000;
    /// An invitation the user leaves unanswered for this long is declined; a little longer than an inviter
    /// waits, so the inviter normally gives up first.
    int answerTimeoutMs = 15'000;
};

/// A peer can make only this many links wait on this machine at once; more are closed as they come.
inline constexpr int maxLinks = 16;
/// Announcements of further new peers are ignored until some are lost.
inline constexpr int maxFoundPeers = 64;

/// Every call is answered on the thread the engine was made on, which must run an event loop.
struct EngineCallbacks
{
    std::function<void(const QString& peerId, const QString& displayName)> found;
    std::function<void(const QString& peerId)> lost;
    /// `pairingCode` is set while an unpaired peer is connecting; empty otherwise.
    std::function<void(const QString& peerId, PeerState state, const QString& pairingCode)> stateChanged;
    /// The bytes of a text frame from a connected peer, unchecked.
    std::function<void(const QString& peerId, const QByteArray& bytes)> received;
    /// A peer asks to connect; answer with `Engine::answer`. `pairingCode` is empty for a paired peer.
    std::function<void(const QString& peerId, const QString& displayName, const QString& pairingCode)> invited;
    /// A peer was refused or a link failed; `reason` is a localisation key, `peerId` may be empty.
    std::function<void(const QString& peerId, const char* reason)> refused;
};

class Engine
{
public:
    virtual ~Engine() = default;
    /// Starts announcing, listening for announcements and accepting links; false when none of it could start.
    virtual bool start() = 0;
    /// Says goodbye, stops all three and closes every link.
    virtual void stop() = 0;
    /// Connects to a found peer; it ends connected once the other side accepts, else not connected.
    virtual void invite(const QString& peerId, int timeoutMs) = 0;
    virtual void answer(const QString& peerId, bool accept) = 0;
    /// Queues `utf8` on the link of a connected peer; false when there is none or the text is too large.
    virtual bool send(const QString& peerId, const QByteArray& utf8) = 0;
    /// This install's identifier, once `start` has read or made it.
    virtual QString peerId() const = 0;
};

/// A new engine whose objects are children of `context`, never null, owned by the caller.
using CreateEngine = Engine*(QObject* context, const EngineOptions& options, EngineCallbacks callbacks);
inline constexpr const char* createEngineSymbol = "clipnest_nearby_create_engine";

} // namespace Clipnest::Nearby

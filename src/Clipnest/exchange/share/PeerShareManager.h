// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/share/NearbyEngine.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Clipnest
{

struct ClipboardItem;

/// Sends a text to the other machines near by that run the program, and takes texts from them. It looks for
/// peers and can be found only while its window is open. The window itself is the interface module's; this
/// asks for it through `windowRequested` and hears of its closing through `windowWillClose`. Main thread.
class PeerShareManager : public QObject
{
    Q_OBJECT

public:
    struct Peer
    {
        QString peerId = {};
        QString displayName = {};
        Nearby::PeerState state = Nearby::PeerState::notConnected;
        /// The code to compare with the other screen while an unpaired peer connects.
        QString pairingCode = {};
    };

    struct Collaborators
    {
        /// The engine, made when the window first opens; none when its module cannot be loaded.
        std::function<std::unique_ptr<Nearby::Engine>(Nearby::EngineCallbacks)> makeEngine;
        /// Stores a text as a new clip, with no collection and no name.
        std::function<void(const QString&)> addItem;
    };

    explicit PeerShareManager(Collaborators collaborators, QObject* parent = nullptr);
    ~PeerShareManager() override;

    /// The module's engine over the program's own folder and the host name.
    static std::function<std::unique_ptr<Nearby::Engine>(Nearby::EngineCallbacks)>
    moduleEngine(Nearby::EngineOptions options);

    /// Opens the window, with the clip's text when a clip is given, else with the text of the last use.
    void show(const ClipboardItem* item);
    void show(std::optional<QString> text = std::nullopt);
    /// Sends the text to every connected peer; each failure is told through `failed`.
    void send();
    /// Stores the text as a new clip and closes the window.
    void save();
    /// Asks a listed peer to connect, whatever its state.
    void invite(const QString& peerId);
    /// The user's answer to `invitationReceived`.
    void answerInvitation(const QString& peerId, bool accept);
    /// The window is going: stop being found and looking, and close the links. The peers and the text stay.
    void windowWillClose();

    const QList<Peer>& peers() const { return m_peers; }
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    bool hasReceived() const { return m_hasReceived; }
    bool isRunning() const { return m_isRunning; }
    /// This install's identifier once the window has opened; empty before.
    QString peerId() const;

    static constexpr int inviteTimeoutMs = 10'000;

signals:
    /// The window should close (if open) and open again, then call nothing: the manager starts by itself.
    void windowRequested();
    void closeRequested();
    void peersChanged();
    void textChanged();
    void hasReceivedChanged();
    /// A peer asks to connect; `pairingCode` is empty when it paired before. The engine asks one at a time.
    void invitationReceived(const QString& peerId, const QString& displayName, const QString& pairingCode);
    /// The unanswered invitation's link has gone (the peer gave up, or it waited too long): the question is moot.
    void invitationEnded(const QString& peerId);
    /// Something the user should read: a refused peer, a failed send, a missing engine.
    void failed(const QString& message);

private:
    void start();
    void stop();
    Nearby::EngineCallbacks callbacks();
    Peer* peer(const QString& peerId);
    QString displayNameOf(const QString& peerId) const;

    Collaborators m_collaborators;
    std::unique_ptr<Nearby::Engine> m_engine;
    bool m_triedEngine = false;
    bool m_isRunning = false;
    QList<Peer> m_peers;
    /// The peer whose invitation waits for the user's answer; empty when none does.
    QString m_askingPeerId;
    QString m_text;
    bool m_hasReceived = false;
};

} // namespace Clipnest

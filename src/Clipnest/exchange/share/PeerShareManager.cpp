// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeerShareManager.h"

#include "Clipnest/exchange/share/NearbyProtocol.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/EngineModule.h"
#include "Platform/base/Log.h"

#include <QPointer>

namespace Clipnest
{

// Keeps the peer list, the shared text and the running state, and stands between the window and
// the engine. Showing the window starts the engine, which is made once and reused; closing the
// window or saving stops it. The user's actions go to the engine as invitations, answers and
// sends, while its callbacks update the state here and are passed on as signals. An invitation is
// remembered from its arrival until it is answered or its link ends.
PeerShareManager::PeerShareManager(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_collaborators(std::move(collaborators))
{}

PeerShareManager::~PeerShareManager()
{
    // The engine's goodbyes would reach back into this object.
    if (m_engine)
        m_engine->stop();
    // The members declared after the engine, the peer list among them, would otherwise be
    // destroyed before it. The QPointer in the callbacks is no help here, since it is cleared only
    // in QObject's own destructor.
    m_engine.reset();
}

std::function<std::unique_ptr<Nearby::Engine>(Nearby::EngineCallbacks)>
PeerShareManager::moduleEngine(Nearby::EngineOptions options)
{
    return [options = std::move(options)](Nearby::EngineCallbacks callbacks) -> std::unique_ptr<Nearby::Engine> {
        // The module is looked up when the returned function is called, not when it is made, so
        // nothing is loaded before an engine is wanted.
        auto* create = Platform::EngineModule::function<Nearby::CreateEngine>(Nearby::moduleName.toString(),
                                                                              Nearby::createEngineSymbol);
        if (!create)
            return nullptr;
        // With no context as parent, the unique_ptr is the engine's only owner.
        return std::unique_ptr<Nearby::Engine>(create(nullptr, options, std::move(callbacks)));
    };
}

void PeerShareManager::show(const ClipboardItem* item)
{
    // No clip keeps the present text, whereas a clip with an empty string replaces it.
    show(item ? std::optional<QString>(item->string) : std::nullopt);
}

void PeerShareManager::show(std::optional<QString> text)
{
    if (text)
        setText(*text);
    // A second show closes the window it opened before; closing stops the engine, so start it again after.
    emit windowRequested();
    start();
}

void PeerShareManager::setText(const QString& text)
{
    // Staying silent on equal text ends the loop when a listener of textChanged writes the same
    // text back.
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

QString PeerShareManager::peerId() const
{
    return m_engine ? m_engine->peerId() : QString();
}

void PeerShareManager::start()
{
    if (m_isRunning)
        return;
    if (!m_triedEngine) {
        // Set before the attempt, so a module that cannot be loaded is tried once; later shows
        // only report the failure. An engine that was made but failed to start is started again at
        // the next show.
        m_triedEngine = true;
        if (m_collaborators.makeEngine)
            m_engine = m_collaborators.makeEngine(callbacks());
    }
    if (!m_engine) {
        emit failed(qtTrId("peerShare.unavailable"));
        return;
    }
    // A failure to start leaves the window open with its empty list and the waiting footer.
    m_isRunning = m_engine->start();
    if (!m_isRunning)
        emit failed(qtTrId("peerShare.unavailable"));
}

void PeerShareManager::stop()
{
    if (!m_isRunning)
        return;
    // Cleared first, so callbacks made while the engine stops already see it as not running, and a
    // nested stop returns at once.
    m_isRunning = false;
    m_engine->stop();
}

void PeerShareManager::windowWillClose()
{
    stop();
}

void PeerShareManager::send()
{
    const QByteArray bytes = m_text.toUtf8();
    if (bytes.isEmpty())
        return;
    // Only connected peers can take a text; telling the user beats a silent drop.
    bool sentToAny = false;
    for (const Peer& entry : std::as_const(m_peers)) {
        if (entry.state != Nearby::PeerState::connected)
            continue;
        // Counts the attempt, not its success: a failed send has its own message and should not
        // also be reported as having no peers.
        sentToAny = true;
        if (!m_engine || !m_engine->send(entry.peerId, bytes))
            emit failed(qtTrId("peerShare.failed.send").arg(entry.displayName));
    }
    if (!sentToAny)
        emit failed(qtTrId("peerShare.failed.noPeers"));
}

void PeerShareManager::save()
{
    if (m_collaborators.addItem)
        m_collaborators.addItem(m_text);
    // Stopping before the close request means the stop in windowWillClose finds nothing left to
    // do.
    stop();
    emit closeRequested();
}

void PeerShareManager::invite(const QString& peerId)
{
    // The peer may have been lost since the list was drawn, so it is looked up again.
    if (m_engine && m_isRunning && peer(peerId))
        m_engine->invite(peerId, inviteTimeoutMs);
}

void PeerShareManager::answerInvitation(const QString& peerId, bool accept)
{
    // Forget the question before answering. If the engine reports the declined link as not
    // connected, invitationEnded is then not emitted for a question the user has already settled.
    if (peerId == m_askingPeerId)
        m_askingPeerId.clear();
    if (m_engine)
        m_engine->answer(peerId, accept);
}

PeerShareManager::Peer* PeerShareManager::peer(const QString& peerId)
{
    // The returned pointer goes into the list and must not be kept across a change to it.
    for (Peer& entry : m_peers) {
        if (entry.peerId == peerId)
            return &entry;
    }
    return nullptr;
}

QString PeerShareManager::displayNameOf(const QString& peerId) const
{
    for (const Peer& entry : m_peers) {
        if (entry.peerId == peerId)
            return entry.displayName;
    }
    // An unlisted peer is named by its identifier, so messages about it still say whom they mean.
    return peerId;
}

Nearby::EngineCallbacks PeerShareManager::callbacks()
{
    // The engine holds these callbacks, so they carry a guarded pointer and each one does nothing
    // once the manager is gone.
    QPointer<PeerShareManager> self(this);
    return {
        .found =
            [self](const QString& peerId, const QString& displayName) {
                // A peer already listed keeps its entry, including its state, pairing code and
                // first name.
                if (!self || self->peer(peerId))
                    return;
                self->m_peers.append(Peer{.peerId = peerId, .displayName = displayName});
                emit self->peersChanged();
            },
        .lost =
            [self](const QString& peerId) {
                if (!self)
                    return;
                for (qsizetype i = 0; i < self->m_peers.size(); ++i) {
                    if (self->m_peers.at(i).peerId == peerId) {
                        self->m_peers.removeAt(i);
                        if (self->m_peers.isEmpty())
                            self->m_peers.squeeze();
                        emit self->peersChanged();
                        return;
                    }
                }
            },
        // A peer that is not connected stays listed until it is lost: a found peer must stay invitable.
        .stateChanged =
            [self](const QString& peerId, Nearby::PeerState state, const QString& pairingCode) {
                if (!self)
                    return;
                // Handled before the lookup below, so the question is withdrawn even when the peer
                // has already left the list.
                if (state == Nearby::PeerState::notConnected && peerId == self->m_askingPeerId) {
                    self->m_askingPeerId.clear();
                    emit self->invitationEnded(peerId);
                }
                Peer* entry = self->peer(peerId);
                if (!entry)
                    return;
                entry->state = state;
                entry->pairingCode = pairingCode;
                emit self->peersChanged();
            },
        // A message that is not UTF-8 is dropped and leaves the editor as it was.
        .received =
            [self](const QString& peerId, const QByteArray& bytes) {
                if (!self)
                    return;
                const auto text = Nearby::decodeText(bytes);
                if (!text) {
                    qCInfo(Platform::Log::exchange)
                        << "dropped a shared message that is not UTF-8," << bytes.size() << "bytes";
                    emit self->failed(qtTrId("peerShare.refused.malformed").arg(self->displayNameOf(peerId)));
                    return;
                }
                self->setText(*text);
                // Set by the first text and not reset here, so the signal is emitted once.
                if (!self->m_hasReceived) {
                    self->m_hasReceived = true;
                    emit self->hasReceivedChanged();
                }
            },
        .invited =
            [self](const QString& peerId, const QString& displayName, const QString& pairingCode) {
                if (!self)
                    return;
                // An inviter may not have been found yet; it needs an entry for its later state
                // changes to be recorded.
                if (!self->peer(peerId)) {
                    self->m_peers.append(Peer{.peerId = peerId, .displayName = displayName});
                    emit self->peersChanged();
                }
                // Set before the signal, as a slot may answer straight away and clear it; set
                // afterwards, it would name a question already answered.
                self->m_askingPeerId = peerId;
                emit self->invitationReceived(peerId, displayName, pairingCode);
            },
        .refused =
            [self](const QString& peerId, const char* reason) {
                if (!self)
                    return;
                qCInfo(Platform::Log::exchange) << "nearby link ended:" << reason;
                emit self->failed(qtTrId(reason).arg(self->displayNameOf(peerId)));
            },
    };
}

} // namespace Clipnest

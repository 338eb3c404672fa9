// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace Clipnest
{

class PeerShareManager;

/// The small floating window of nearby sharing: the text, the peers found near by, "save" and "send". It
/// also puts each invitation to the user. Main thread.
class PeerShareView : public QWidget
{
    Q_OBJECT

public:
    explicit PeerShareView(PeerShareManager& manager, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    QListWidget* peerList() const { return m_peers; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* sendButton() const { return m_send; }
    QLabel* messageLabel() const { return m_message; }
    /// The open invitation question, if any.
    QMessageBox* invitationBox() const { return m_invitation; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshPeers();
    void refreshButtons();
    void ask(const QString& peerId, const QString& displayName, const QString& pairingCode);

    PeerShareManager& m_manager;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_waiting = nullptr;
    QListWidget* m_peers = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_send = nullptr;
    QPointer<QMessageBox> m_invitation;
    QString m_invitationPeerId;
};

/// Opens and closes the view as the manager asks; one window at a time. Main thread.
class PeerShareWindow : public QObject
{
    Q_OBJECT

public:
    explicit PeerShareWindow(PeerShareManager& manager, QObject* parent = nullptr);
    ~PeerShareWindow() override;

    PeerShareView* view() const { return m_view; }

private:
    void open();
    void close();

    PeerShareManager& m_manager;
    QPointer<PeerShareView> m_view;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeerShareWindow.h"

#include "Clipnest/exchange/share/PeerShareManager.h"
#include "Toolcrate/interface/Symbol.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Builds the nearby-sharing window and opens or closes it when the manager asks. The
// PeerShareManager holds the text and the peers: the view writes each edit to it and redraws from
// its signals, so no second copy has to be kept in step. An invitation becomes a message box, and
// the box's finished signal carries the answer back to the manager. PeerShareWindow tracks its
// current view through a QPointer, because a view deletes itself once closed.
constexpr QSize windowSize(400, 600);
constexpr int editorHeight = 240;
constexpr int markSize = 10;

// The pixmap is 20 by 20 device pixels at a ratio of 2, so the painter works in 10 by 10 logical
// units and the circle of markSize fills it, staying sharp on a high-density screen.
QIcon connectedMark()
{
    QPixmap pixmap(markSize * 2, markSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x34, 0xc7, 0x59));
    painter.drawEllipse(QRectF(0, 0, markSize, markSize));
    return QIcon(pixmap);
}

QLabel* secondary(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

} // namespace

PeerShareView::PeerShareView(PeerShareManager& manager, QWidget* parent) : QWidget(parent), m_manager(manager)
{
    setObjectName(u"peerShareView"_s);
    setWindowTitle(qtTrId("peerShare"));
    // Floating, with the close button only.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Closing destroys the view, which clears the QPointer in PeerShareWindow; each opening
    // therefore starts from a new view.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(windowSize);

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(u"peerShareText"_s);
    m_editor->setAccessibleName(qtTrId("peerShare"));
    m_editor->setFixedHeight(editorHeight);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Filled before textChanged is connected, so loading the manager's text does not count as an
    // edit and is not written back.
    m_editor->setPlainText(m_manager.text());
    m_waiting = secondary(qtTrId("peerShare.peers.waiting"), this);

    auto* header = new QLabel(qtTrId("peerShare.peers"), this);
    QFont headerFont = header->font();
    headerFont.setBold(true);
    header->setFont(headerFont);
    header->setForegroundRole(QPalette::PlaceholderText);

    m_peers = new QListWidget(this);
    m_peers->setObjectName(u"peerShareList"_s);
    m_peers->setAccessibleName(qtTrId("peerShare.peers"));
    m_peers->setIconSize(QSize(markSize, markSize));
    m_message = secondary(QString(), this);
    m_message->setObjectName(u"peerShareMessage"_s);
    m_message->setForegroundRole(QPalette::WindowText);
    m_message->hide();

    m_save = new QPushButton(qtTrId("save"), this);
    m_save->setObjectName(u"peerShareSave"_s);
    m_send = new QPushButton(Toolcrate::Symbol::icon(u"paperplane"), qtTrId("send"), this);
    m_send->setObjectName(u"peerShareSend"_s);
    m_send->setDefault(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_save);
    bar->addStretch();
    bar->addWidget(m_send);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(m_waiting);
    layout->addSpacing(8);
    layout->addWidget(header);
    layout->addWidget(m_peers, 1);
    layout->addWidget(m_message);
    layout->addLayout(bar);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_manager.setText(m_editor->toPlainText()); });
    // An edit made here can come back through this signal. The comparison then finds equal texts
    // and leaves the editor alone; setting the text again would reset the cursor and the undo
    // history while the user types.
    connect(&m_manager, &PeerShareManager::textChanged, this, [this] {
        // A received text replaces what the editor holds, even mid-typing.
        if (m_editor->toPlainText() != m_manager.text())
            m_editor->setPlainText(m_manager.text());
        refreshButtons();
    });
    connect(&m_manager, &PeerShareManager::hasReceivedChanged, this, &PeerShareView::refreshButtons);
    connect(&m_manager, &PeerShareManager::peersChanged, this, &PeerShareView::refreshPeers);
    connect(&m_manager, &PeerShareManager::invitationReceived, this, &PeerShareView::ask);
    // Matched by peer id, so the end of an earlier invitation does not close the question now open
    // for another peer. The box is disconnected before it closes, since its finished handler would
    // otherwise send a refusal.
    connect(&m_manager, &PeerShareManager::invitationEnded, this, [this](const QString& peerId) {
        if (!m_invitation || peerId != m_invitationPeerId)
            return;
        // Nobody is left to answer.
        m_invitation->disconnect(this);
        m_invitation->close();
    });
    connect(&m_manager, &PeerShareManager::failed, this, [this](const QString& message) {
        m_message->setText(message);
        m_message->show();
    });
    connect(m_peers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_manager.invite(item->data(Qt::UserRole).toString()); });
    connect(m_peers, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { m_manager.invite(item->data(Qt::UserRole).toString()); });
    connect(m_save, &QPushButton::clicked, &m_manager, &PeerShareManager::save);
    connect(m_send, &QPushButton::clicked, this, [this] {
        // Hidden before sending, so that a failure reported during send() stays on screen.
        m_message->hide();
        m_manager.send();
    });
    // The signals only tell of later changes; what the manager already holds has to be read once
    // here.
    refreshPeers();
    refreshButtons();
}

// Rebuilds the whole list from the manager at each change, so the selected row is lost and no item
// pointer may be kept across a call.
void PeerShareView::refreshPeers()
{
    m_peers->clear();
    for (const auto& peer : m_manager.peers()) {
        QString title = peer.displayName;
        // A connecting peer "Desk" with the pairing code "4821" gets the pairing title with both
        // values; with an empty code it gets the plain connecting title. In other states the name
        // stands alone.
        if (peer.state == Nearby::PeerState::connecting)
            title = peer.pairingCode.isEmpty() ? qtTrId("peerShare.connecting").arg(peer.displayName)
                                               : qtTrId("peerShare.pairing").arg(peer.displayName, peer.pairingCode);
        // Giving the list as parent appends the item and hands it over; the next clear() deletes
        // it.
        auto* item = new QListWidgetItem(title, m_peers);
        // The click handlers invite by this id, as the title changes with the peer's state and
        // names need not be unique.
        item->setData(Qt::UserRole, peer.peerId);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (peer.state == Nearby::PeerState::connected)
            item->setIcon(connectedMark());
        else if (peer.state == Nearby::PeerState::connecting)
            item->setIcon(Toolcrate::Symbol::icon(u"clock"));
    }
    m_waiting->setVisible(m_manager.peers().isEmpty());
}

void PeerShareView::refreshButtons()
{
    m_save->setEnabled(m_manager.hasReceived());
    // Only a wholly empty text disables sending; blanks or line breaks count as text.
    m_send->setEnabled(!m_manager.text().isEmpty());
}

void PeerShareView::ask(const QString& peerId, const QString& displayName, const QString& pairingCode)
{
    // One question at a time: if A's box is open when B invites, rejecting it runs A's finished
    // handler, which still holds A's id and has no accepting click, so A is declined before B's
    // box is made.
    if (m_invitation)
        m_invitation->reject();
    QString question = qtTrId("peerShare.invitation").arg(displayName);
    if (!pairingCode.isEmpty())
        question += u"\n\n"_s + qtTrId("peerShare.invitation.code").arg(pairingCode);
    auto* box = new QMessageBox(QMessageBox::Question, qtTrId("peerShare"), question, QMessageBox::NoButton, this);
    box->setObjectName(u"peerShareInvitation"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* accept = box->addButton(qtTrId("peerShare.accept"), QMessageBox::AcceptRole);
    // As the only button with the reject role it also serves as Qt's escape button, which lets
    // Escape and the title bar's close button dismiss the box.
    box->addButton(qtTrId("peerShare.decline"), QMessageBox::RejectRole);
    // Dismissing the question declines.
    connect(box, &QMessageBox::finished, this,
            [this, box, accept, peerId](int) { m_manager.answerInvitation(peerId, box->clickedButton() == accept); });
    m_invitation = box;
    // Kept beside the box so that invitationEnded can tell whether it concerns this question.
    m_invitationPeerId = peerId;
    // Returns at once and blocks only this window; the answer arrives later through finished.
    box->open();
}

void PeerShareView::closeEvent(QCloseEvent* event)
{
    // Reached from the close button and from PeerShareWindow::close() alike, so the manager hears
    // of both.
    m_manager.windowWillClose();
    QWidget::closeEvent(event);
}

PeerShareWindow::PeerShareWindow(PeerShareManager& manager, QObject* parent) : QObject(parent), m_manager(manager)
{
    connect(&m_manager, &PeerShareManager::windowRequested, this, &PeerShareWindow::open);
    connect(&m_manager, &PeerShareManager::closeRequested, this, &PeerShareWindow::close);
}

PeerShareWindow::~PeerShareWindow()
{
    // The view has no parent to free it, and it uses the manager by reference. Deleting it
    // directly sends no close event, so windowWillClose() is not called on this path.
    delete m_view.data();
}

void PeerShareWindow::open()
{
    // The old view reports windowWillClose() before the new one is built and reads the manager's
    // text.
    close();
    m_view = new PeerShareView(m_manager);
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

void PeerShareWindow::close()
{
    // Null when nothing was opened or the user's own closing has already deleted the view.
    if (m_view)
        m_view->close();
}

} // namespace Clipnest

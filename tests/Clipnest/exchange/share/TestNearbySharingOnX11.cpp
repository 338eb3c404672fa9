// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawPeer.h"

#include "Clipnest/app/Program.h"
#include "Clipnest/exchange/share/NearbyProtocol.h"
#include "Clipnest/exchange/share/PeerShareManager.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/windows/PeerShareWindow.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/store/Context.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/AssembledProgram.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

using NearbyTest::Identity;
using NearbyTest::loopback;
using NearbyTest::RawPeer;

// Runs the assembled program next to a second PeerShareManager in one process, both on the
// loopback, and works the sharing window through its real widgets. Each test opens that window
// from the gear menu and leaves it closed. RawPeer plays the strangers and the misbehaving peers
// by writing frames itself. Slots run in the order declared, and that matters: the first test
// pairs the remote with the program, and the second relies on that pairing. Both ends share one
// thread, so every wait has to keep the event loop running.
class TestNearbySharingOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void gearMenuPairsByCodeAndSavesTheReceivedText();
    void refusesUnpairedChangedAndMalformedPeers();
    void asksOneQuestionAndDropsItWithItsLink();
    void screenshots_data();
    void screenshots();

private:
    // Null when the side window, its menu or an enabled sharing action is not there, so callers
    // check the result before using it.
    PeerShareView* openFromGearMenu();
    /// The port the program's link accepts on, read from its announcements.
    quint16 programPort();
    // Reads every stored clip afresh on each call, which makes it fit for use inside a retrying
    // check.
    QStringList storedTexts() const;
    std::unique_ptr<PeerShareManager> makePeer(const QString& folder, const QString& name);
    /// A stranger's key, made by a peer that starts once.
    Identity strangerIdentity();
    /// Waits for the program's question and answers it; returns its text.
    QString answerInvitation(PeerShareView* view, bool accept);

    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Program> m_program;
    // Keeps the "remote" and "stranger" identity folders for the whole run, so a peer's key is the
    // same in every test.
    QTemporaryDir m_peers;
    quint16 m_groupPort = 0;
    // Shared by the tests. Its identity is the one the program comes to know in the pairing test.
    std::unique_ptr<PeerShareManager> m_remote;
};

void TestNearbySharingOnX11::initTestCase()
{
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(Catalogue::installEnglish());
    // Every announcement stays on the loopback interface, on a port of this run's own.
    m_groupPort = quint16(QRandomGenerator::global()->bounded(40000, 60000));
    // Written before the program is assembled, so that its sharing starts on the same interface
    // and port as the peers made here.
    Toolcrate::UserDefaults::standard().set(u"nearbyInterface"_s, loopback);
    Toolcrate::UserDefaults::standard().set(u"nearbyPort"_s, int(m_groupPort));

    m_program = AssembledProgram::assemble({.last = AssembledProgram::Stage::systemTrayIcon});
    m_remote = makePeer(m_peers.filePath(u"remote"_s), u"remote-desk"_s);
}

void TestNearbySharingOnX11::cleanupTestCase()
{
    // The data folder is left to the destructor and so outlives the program that uses it.
    m_remote.reset();
    m_program.reset();
}

std::unique_ptr<PeerShareManager> TestNearbySharingOnX11::makePeer(const QString& folder, const QString& name)
{
    // Interface and group port must equal the program's settings, or neither side would hear the
    // other.
    Nearby::EngineOptions options{.identityFolder = folder, .displayName = name};
    options.interfaceAddress = loopback;
    options.port = m_groupPort;
    options.announceIntervalMs = 200;
    // No addItem is supplied, so these peers can exchange text but must not be asked to save it.
    return std::make_unique<PeerShareManager>(
        PeerShareManager::Collaborators{.makeEngine = PeerShareManager::moduleEngine(options), .addItem = {}});
}

Identity TestNearbySharingOnX11::strangerIdentity()
{
    const QString folder = m_peers.filePath(u"stranger"_s);
    // Showing the temporary manager starts its engine, which writes the identity. The manager is
    // gone at the end of the statement while its files stay, so later calls skip this step and
    // return the same key.
    if (!QFileInfo::exists(folder))
        makePeer(folder, u"stranger"_s)->show(QString());
    return Identity::read(folder);
}

PeerShareView* TestNearbySharingOnX11::openFromGearMenu()
{
    // The cast gives null if the side window holds another kind of view.
    auto* side = qobject_cast<SideWindowView*>(m_program->sideWindowController->window().contentView());
    if (!side || !side->gearButton()->menu())
        return nullptr;
    QMenu* menu = side->gearButton()->menu();
    // The menu is never popped up, so the signal is sent by hand for whatever prepares the actions
    // on opening.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        // Found by object name, not by label, so the wording of the menu can change freely.
        if (action->objectName() == "peerShare"_L1 && action->isEnabled()) {
            action->trigger();
            return m_program->peerShareWindow->view();
        }
    }
    return nullptr;
}

quint16 TestNearbySharingOnX11::programPort()
{
    return NearbyTest::announcedPort(m_groupPort, m_program->peerShare->peerId());
}

QStringList TestNearbySharingOnX11::storedTexts() const
{
    QStringList texts;
    const auto context = Database::shared().backgroundContext();
    // Waits for the block to finish, so the list it fills by reference is complete on return.
    context->performAndWait([&] {
        const auto objects = context->fetch(Platform::FetchRequest(StoredClip::entityName));
        // A failed fetch adds nothing, and a clip without a string counts as an empty text.
        for (const auto& object : objects.value_or(decltype(objects)::value_type()))
            texts.append(StoredClip::fromObject(object).string.value_or(QString()));
    });
    return texts;
}

QString TestNearbySharingOnX11::answerInvitation(PeerShareView* view, bool accept)
{
    // An empty result means that no question appeared within five seconds; callers have to check
    // for it.
    if (!QTest::qWaitFor([view] { return view->invitationBox() != nullptr; }, 5000))
        return {};
    QMessageBox* box = view->invitationBox();
    // Copied before the click, since answering can destroy the box.
    const QString question = box->text();
    for (QAbstractButton* button : box->buttons()) {
        // With accept true this finds the accepting button; with false, the first button of any
        // other role.
        if ((box->buttonRole(button) == QMessageBox::AcceptRole) == accept) {
            button->click();
            // The box may be gone after the click, so the loop must not go on over it.
            break;
        }
    }
    return question;
}

void TestNearbySharingOnX11::gearMenuPairsByCodeAndSavesTheReceivedText()
{
    PeerShareView* view = openFromGearMenu();
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // With an empty editor there is nothing to save or send, yet the engine already runs because
    // the window is open.
    QVERIFY(!view->saveButton()->isEnabled());
    QVERIFY(!view->sendButton()->isEnabled());
    QVERIFY(m_program->peerShare->isRunning());

    const QString text = u"héllo ✓ 日本 from afar"_s;
    m_remote->show(text);
    const QString programId = m_program->peerShare->peerId();
    const QString remoteId = m_remote->peerId();
    // Null until that peer has been found. Looked up again at each use, because the list changes
    // as peers come, go and change state.
    const auto listed = [](const PeerShareManager& manager, const QString& id) -> const PeerShareManager::Peer* {
        for (const auto& peer : manager.peers())
            if (peer.peerId == id)
                return &peer;
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed(*m_program->peerShare, remoteId), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(listed(*m_remote, programId), 5000);
    QCOMPARE(listed(*m_program->peerShare, remoteId)->displayName, u"remote-desk"_s);

    // Both ends show one code before the program's user says yes.
    QString remoteCode;
    connect(m_remote.get(), &PeerShareManager::peersChanged, this, [&] {
        if (const auto* peer = listed(*m_remote, programId); peer && !peer->pairingCode.isEmpty())
            remoteCode = peer->pairingCode;
    });
    m_remote->invite(programId);
    // Runs the event loop, on which the remote's invitation travels as well, then clicks the
    // accepting button.
    const QString question = answerInvitation(view, true);
    QVERIFY(question.contains(u"remote-desk"_s));
    // Checked first, because every string contains the empty one and the next check would then
    // prove nothing.
    QVERIFY(!remoteCode.isEmpty());
    QVERIFY2(question.contains(remoteCode), qPrintable(question));
    QTRY_COMPARE(listed(*m_remote, programId)->state, Nearby::PeerState::connected);
    QTRY_COMPARE(listed(*m_program->peerShare, remoteId)->state, Nearby::PeerState::connected);

    // Sends the text given to show() above, which must land in the program's editor.
    m_remote->send();
    QTRY_COMPARE(view->editor()->toPlainText(), text);
    QVERIFY(view->saveButton()->isEnabled());

    // The other way, too.
    view->editor()->setPlainText(u"back to you"_s);
    view->sendButton()->click();
    // Received text replaces the remote's own, which is why its next send returns the same words.
    QTRY_COMPARE(m_remote->text(), u"back to you"_s);

    m_remote->send(); // the remote's text is now "back to you"
    // The editor already holds these words, so the comparison alone would pass at once. The pause
    // lets the message arrive before the editor is refilled; otherwise it could overwrite the text
    // about to be saved.
    QTest::qWait(200);
    QTRY_COMPARE(view->editor()->toPlainText(), u"back to you"_s);
    view->editor()->setPlainText(text);
    // Turns null when the view is destroyed, which is how the test sees that saving closes the
    // window.
    QPointer<PeerShareView> open(view);
    view->saveButton()->click();
    QTRY_VERIFY(!open);
    QTRY_VERIFY(storedTexts().contains(text));
    // Closing the window also stops the engine, so the program accepts links only while it is
    // open.
    QVERIFY(!m_program->peerShare->isRunning());
}

void TestNearbySharingOnX11::refusesUnpairedChangedAndMalformedPeers()
{
    PeerShareView* view = openFromGearMenu();
    QVERIFY(view);
    // A marker: whatever the peers below send, this text must survive.
    view->editor()->setPlainText(u"kept"_s);
    const quint16 port = programPort();
    QVERIFY(port != 0);

    const Identity stranger = strangerIdentity();
    // The key the program accepted in the pairing test, read back from the remote's folder so that
    // a RawPeer can appear as that very peer.
    const Identity remote = Identity::read(m_peers.filePath(u"remote"_s));
    QVERIFY(!stranger.key.isEmpty() && !remote.key.isEmpty());

    // A peer that sends before it was let in.
    {
        RawPeer peer;
        QVERIFY(peer.connectTo(port, stranger));
        // No hello comes first, so the link must be closed; the words are looked for in the store
        // at the end.
        peer.write(Nearby::encode(Nearby::Frame{Nearby::FrameType::text, "pushed in"}));
        QVERIFY(peer.isClosedByTheOtherEnd());
    }
    // The paired peer's name with another key: refused without asking the user.
    {
        RawPeer peer;
        QVERIFY(peer.connectTo(port, stranger));
        // The remote's id combined with the stranger's certificate, which differs from the one
        // known for that id.
        peer.write(Nearby::encode(
            Nearby::Frame{Nearby::FrameType::hello, Nearby::encode(Nearby::Hello{remote.peerId, u"remote-desk"_s})}));
        QVERIFY(peer.isClosedByTheOtherEnd());
        // No question is opened; the user only gets a message naming the peer.
        QVERIFY(!view->invitationBox());
        QTRY_COMPARE(view->messageLabel()->text(),
                     qtTrId("peerShare.refused.certificateChanged").arg(u"remote-desk"_s));
    }
    // The paired peer itself, once let in, with a text over the cap and then one that is not UTF-8.
    for (const QByteArray& bad :
         {QByteArray("\x04\x00\x40\x00\x01", 5), Nearby::encode(Nearby::Frame{Nearby::FrameType::text, "caf\xe9"})}) {
        // The first input is a bare header of type 4 with length 00 40 00 01, or 4,194,305 bytes.
        // The second is a complete frame whose text ends in the lone byte E9.
        RawPeer peer;
        QVERIFY(peer.connectTo(port, remote));
        peer.write(Nearby::encode(
            Nearby::Frame{Nearby::FrameType::hello, Nearby::encode(Nearby::Hello{remote.peerId, u"remote-desk"_s})}));
        // Paired before: no code to compare.
        const QString question = answerInvitation(view, true);
        // Must hold before the next check, since a question that never came would contain no code
        // either.
        QVERIFY(!question.isEmpty());
        QVERIFY(!question.contains(qtTrId("peerShare.invitation.code").arg(QString())));
        // The accept has to arrive before the bad bytes go out, or they would be refused merely
        // for coming too early.
        const auto accepted = peer.nextFrame();
        QVERIFY(accepted);
        QCOMPARE(accepted->type, Nearby::FrameType::accept);
        peer.write(bad);
        // The label may still show an earlier message, so the retry below can pass at once; the
        // pause gives the bad bytes time to arrive before the editor is examined.
        QTest::qWait(300);
        QTRY_VERIFY(!view->messageLabel()->text().isEmpty());
        QCOMPARE(view->editor()->toPlainText(), u"kept"_s);
        // The manager keeps its own copy of the text, so both it and the editor are checked.
        QCOMPARE(m_program->peerShare->text(), u"kept"_s);
    }
    QVERIFY(!storedTexts().contains(u"pushed in"_s));
    view->close();
}

void TestNearbySharingOnX11::asksOneQuestionAndDropsItWithItsLink()
{
    PeerShareView* view = openFromGearMenu();
    QVERIFY(view);
    const quint16 port = programPort();
    QVERIFY(port != 0);
    const Identity stranger = strangerIdentity();
    QVERIFY(!stranger.key.isEmpty());

    RawPeer first;
    QVERIFY(first.connectTo(port, stranger));
    first.sayHello(u"first-guest"_s, u"first guest"_s);
    QTRY_VERIFY(view->invitationBox());
    // Follows the box without owning it and turns null once it is destroyed, which a plain pointer
    // could not show.
    QPointer<QMessageBox> question = view->invitationBox();
    QVERIFY(question->text().contains(u"first guest"_s));

    // Later invitations are declined and leave the question the user is reading alone.
    for (int n = 0; n < 5; ++n) {
        // The same key as the first guest but a new id each time, so each counts as another peer.
        RawPeer later;
        QVERIFY(later.connectTo(port, stranger));
        later.sayHello(u"later-%1"_s.arg(n), u"later guest"_s);
        const auto answer = later.nextFrame();
        QVERIFY(answer);
        QCOMPARE(answer->type, Nearby::FrameType::decline);
    }
    // Compares the object itself: a new box with the same words would not do.
    QCOMPARE(view->invitationBox(), question.data());
    QVERIFY(question->text().contains(u"first guest"_s));

    // The inviter goes away: nobody is left to answer.
    first.socket.abort();
    // Retried, because the program learns of the lost link only through the event loop.
    QTRY_VERIFY(!question);
    QVERIFY(!view->invitationBox());
    view->close();
}

void TestNearbySharingOnX11::screenshots_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

void TestNearbySharingOnX11::screenshots()
{
    QFETCH(bool, dark);
    // The palette belongs to the whole application, so it is put back at the end for whatever runs
    // next. The change comes before the window opens, so the view is built with it.
    const QPalette original = QApplication::palette();
    if (dark)
        ScreenshotFixture::usePalette(true);
    PeerShareView* view = openFromGearMenu();
    QVERIFY(view);
    view->editor()->setPlainText(u"Meeting notes: bring the blue folder.\nRoom 4B at 10:30."_s);
    // Starts the remote again so that the picture shows a peer in the list; its text does not
    // matter.
    m_remote->show(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->peerShare->peers().isEmpty(), 5000);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // Time for the last repaints before the window is captured.
    QTest::qWait(300);
    QCOMPARE(Catalogue::rawKeys(view), QStringList());
    // Joined into one string, so that a failure prints the controls concerned and not just a
    // count.
    QCOMPARE(Catalogue::unnamedControls(view->window()).join(u"; "_s), QString());
    const QImage shot = view->grab().toImage();
    const QDir dir(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    QVERIFY(dir.mkpath(u"."_s));
    // The row's tag is part of the file name, so the light and dark pictures do not overwrite each
    // other.
    QVERIFY(shot.save(dir.filePath(u"peer-share-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())))));
    view->close();
    QApplication::setPalette(original);
}

QTEST_MAIN(TestNearbySharingOnX11)
#include "TestNearbySharingOnX11.moc"

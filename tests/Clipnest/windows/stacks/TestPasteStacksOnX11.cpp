// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/ClipPasting.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/windows/PasteStackWindow.h"
#include "Clipnest/windows/PasteStacksView.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "Platform/store/Context.h"
#include "support/AssembledProgram.h"
#include "support/ClipboardPeer.h"
#include "support/LineEditPeer.h"
#include "support/RecordingPasting.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"
#include "support/XtermPeer.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

// Runs the paste-stack window on a real X server, with separate peer processes as the other
// programs and xdotool for the keys and clicks. Copies travel from a peer's clipboard through the
// poll into the selected stack, and from there through ClipPasting into a line edit in another
// process. The assembled program, its data folder and the xterm are shared by the cases, while
// each case builds its own stack manager and window. Much of the work crosses processes, so
// results are awaited with timeouts and not read straight after an action.
class TestPasteStacksOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copiesWhileOpenArePastedInTheModesOrder_data();
    void copiesWhileOpenArePastedInTheModesOrder();
    void clickedWindowTakesTheKeysAndGivesThemBack();
    void tabWalksEveryControlOnScreen();

private:
    /// The clips in the store, counted on its background context.
    int storedClips() const;
    /// The user works in the xterm, which names itself fully, so the poll takes its copies.
    bool workInXterm();

    // Declared before the program, so it is destroyed after it and the data folder outlasts the
    // services using it.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Program> m_program;
    XtermPeer m_xterm;
};

void TestPasteStacksOnX11::initTestCase()
{
    // Made before the program is assembled, so the test folder is in place when the services
    // start.
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(m_xterm.start());
    // The program's services up to the poll; each case builds its own poll and paste stacks over them.
    m_program = AssembledProgram::assemble({.list = false});
    // workInXterm() reads the frontmost application from this service, so it has to be running
    // before the first case.
    FrontmostService::shared().start();
}

int TestPasteStacksOnX11::storedClips() const
{
    // Minus one marks a count that failed, which keeps it apart from an empty store's zero.
    int count = -1;
    const auto context = Database::shared().backgroundContext();
    // performAndWait() returns only after the block has run, so the block can write to the local
    // count by reference.
    context->performAndWait(
        [&] { count = context->count(Platform::FetchRequest(StoredClip::entityName)).value_or(-1); });
    return count;
}

bool TestPasteStacksOnX11::workInXterm()
{
    if (!m_xterm.activate())
        return false;
    // Activation reaches the service with some delay, so this waits until it reports a process
    // other than this one. It does not check that the process is the xterm itself.
    return QTest::qWaitFor([] {
        const auto app = FrontmostService::shared().currentApplication();
        return app && app->processIdentifier != QCoreApplication::applicationPid();
    });
}

void TestPasteStacksOnX11::copiesWhileOpenArePastedInTheModesOrder_data()
{
    // The entries column lists the stack from top to bottom. The typed column holds the line
    // edit's whole text after each paste, without the last trailing space.
    QTest::addColumn<Preference::QueueInsertMode>("mode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("first: newest on top, pasted from the top")
        << Preference::QueueInsertMode::first << QStringList{u"three"_s, u"two"_s, u"one"_s}
        << QStringList{u"three"_s, u"three two"_s, u"three two one"_s};
    // Copying one, two, three leaves three at the bottom. It is pasted first, and with nothing
    // below it the next paste starts at the top with one, then two.
    QTest::newRow("last: newest at the bottom, pasted from it, then from the top")
        << Preference::QueueInsertMode::last << QStringList{u"one"_s, u"two"_s, u"three"_s}
        << QStringList{u"three"_s, u"three one"_s, u"three one two"_s};
}

void TestPasteStacksOnX11::copiesWhileOpenArePastedInTheModesOrder()
{
    QFETCH(Preference::QueueInsertMode, mode);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, typed);
    LineEditPeer editor;
    QVERIFY(editor.start());
    const auto pasteboard = Platform::X11Pasteboard::open();
    const auto keyboard = Platform::X11SyntheticKeyboard::open();
    QVERIFY(pasteboard && keyboard);
    // A space after each entry keeps the pasted entries apart in the line edit.
    CopyService copyService(*pasteboard, [](const QString& text) -> QString { return text + u' '; }, {});
    // The target is fixed to the editor's window and process, so pastes go there whichever window
    // was in front before.
    PasteService pasteService(
        *keyboard,
        [&] {
            return std::optional(PreviousApplication{editor.window(), editor.pid(), {}});
        },
        [] {});
    ClipPasting pasting(copyService, pasteService);
    // The manager reads these settings through a reference, so the mode is set before the manager
    // exists.
    Preference settings = Preference::defaults();
    settings.setQueueInsertMode(mode);
    PasteStackManager manager(
        pasting, [&] { return settings; }, PasteStackWindow::factory());
    manager.showWindow();
    // An active stack is what makes isCollecting below answer true, which sends copies to the
    // stack.
    manager.setActive(true);
    // The cast holds because the manager was given PasteStackWindow's own factory.
    auto* window = static_cast<PasteStackWindow*>(manager.window());
    QVERIFY(QTest::qWaitForWindowExposed(window));

    ClipboardManager::Collaborators collaborators = capturedCollaborators();
    collaborators.pasteStacks = {
        .isCollecting = [&manager] { return manager.isActive(); },
        .add = [&manager](QList<PasteStack::Item> entries) { manager.addCopiedItems(std::move(entries)); }};
    collaborators.playSound = {};
    const auto created = ClipboardManager::create(std::move(collaborators));
    QVERIFY2(created, created ? "" : qPrintable(created.error()));
    ClipboardManager& poll = **created;
    // Another program has to be in front before polling starts, so that the copies below count as
    // that program's.
    QVERIFY(workInXterm());
    poll.start();
    poll.tick(); // the baseline, whatever the clipboard held before
    // The baseline may itself store a clip. Waiting for the queue puts it into clipsBefore and not
    // into the later difference.
    poll.waitForQueue();
    const int clipsBefore = storedClips();

    ClipboardPeer otherProgram;
    // Each copy is awaited before the next is offered. The poll sees only what the clipboard holds
    // at a tick, so two quick offers could show up as one.
    for (const QString& text : {u"one"_s, u"two"_s, u"three"_s}) {
        const qsizetype before = manager.selectedStack()->items().size();
        QVERIFY(otherProgram.offer("UTF8_STRING", text.toUtf8()));
        QTRY_COMPARE_WITH_TIMEOUT(manager.selectedStack()->items().size(), before + 1, 10000);
    }
    poll.waitForQueue();
    QTest::qWait(200); // past the store's save delay
    // Copies taken by an open stack bypass the history, so the store has not grown.
    QCOMPARE(storedClips(), clipsBefore);
    QStringList texts;
    for (const PasteStack::Item& item : manager.selectedStack()->items())
        texts.append(item.text);
    QCOMPARE(texts, entries);

    // Wide enough for the whole chip bar, which scrolls in the narrower default window.
    window->resize(560, window->height());
    const auto* content = window->content();
    // Each chip has to lie inside the window in window coordinates and also have some visible
    // part, because a chip scrolled out of its strip may still have a valid rectangle.
    QTRY_VERIFY(std::all_of(content->chips().cbegin(), content->chips().cend(), [&](const PasteStackChip* chip) {
        return window->rect().contains(QRect(chip->mapTo(window, QPoint()), chip->size())) &&
               !chip->visibleRegion().isEmpty();
    }));
    QTest::qWait(100); // the window manager's own drawing of the new size
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    QVERIFY(!shot.isNull());
    // The file name uses the row's tag up to its colon, so the row starting with "first:" gives
    // paste-stacks-window-first.png and the two rows do not overwrite each other.
    const QString shotPath = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(u"paste-stacks-window-%1.png"_s.arg(
                                     QString::fromLatin1(QTest::currentDataTag()).section(u':', 0, 0)));
    QVERIFY(shot.save(shotPath));

    // The line edit is never cleared, so its text grows: after the second paste in the first mode
    // it reads "three two " with the trailing space.
    for (const QString& expected : typed) {
        manager.pasteNext();
        QTRY_COMPARE(editor.text(), expected + u' ');
    }

    // With the window's stack no longer taking copies, the next one goes to the history again.
    manager.setActive(false);
    const qsizetype entriesBefore = manager.selectedStack()->items().size();
    QVERIFY(workInXterm());
    QVERIFY(otherProgram.offer("UTF8_STRING", "four"));
    QTRY_COMPARE_WITH_TIMEOUT(storedClips(), clipsBefore + 1, 10000);
    // The fourth copy went to the store alone, so the inactive stack keeps its size.
    QCOMPARE(manager.selectedStack()->items().size(), entriesBefore);
    otherProgram.end();
    // The poll calls into the local manager, so it is stopped and its queue drained before the
    // locals go away.
    poll.stop();
    poll.waitForQueue();
}

void TestPasteStacksOnX11::clickedWindowTakesTheKeysAndGivesThemBack()
{
    LineEditPeer editor;
    QVERIFY(editor.start());
    const auto pasteboard = Platform::X11Pasteboard::open();
    const auto keyboard = Platform::X11SyntheticKeyboard::open();
    QVERIFY(pasteboard && keyboard);
    // Text passes through unchanged here, so the editor's content can be compared directly with an
    // entry's text.
    CopyService copyService(*pasteboard, [](const QString& text) { return text; }, {});
    PasteService pasteService(
        *keyboard,
        [&] {
            return std::optional(PreviousApplication{editor.window(), editor.pid(), {}});
        },
        [] {});
    ClipPasting pasting(copyService, pasteService);
    PasteStackManager manager(
        pasting, [] { return Preference::defaults(); }, PasteStackWindow::factory());
    manager.showWindow();
    auto* window = static_cast<PasteStackWindow*>(manager.window());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    manager.addItems(
        {PasteStack::Item::make(u"one"_s), PasteStack::Item::make(u"two"_s), PasteStack::Item::make(u"three"_s)});
    QTRY_COMPARE(manager.selectedStack()->items().size(), 3);
    QVERIFY(!window->isActiveWindow()); // shown beside the editor, which keeps the keyboard

    // A real pointer click through the X server, since taking the keyboard on a click depends on
    // the window manager too.
    XUser::clickAt(window->geometry().center());
    QTRY_VERIFY(window->isActiveWindow());
    PasteStack* stack = manager.selectedStack();
    // The entry is chosen explicitly, so the case does not depend on which row the click happened
    // to hit.
    stack->select(stack->items().at(1));
    // Copied before Delete is pressed, because afterwards index 1 refers to a different entry.
    const QString removed = stack->items().at(1).text;
    XUser::xdotool({u"key"_s, u"Delete"_s});
    QTRY_COMPARE(manager.selectedStack()->items().size(), 2);
    for (const PasteStack::Item& item : manager.selectedStack()->items())
        QVERIFY(item.text != removed);

    // Return pastes the chosen entry into the editor, which has the keyboard back first.
    stack->select(stack->items().at(0));
    XUser::xdotool({u"key"_s, u"Return"_s});
    // Pasting leaves the entry on the stack, so index 0 still names what was pasted.
    QTRY_COMPARE(editor.text(), stack->items().at(0).text);
    QVERIFY(!editor.text().contains(u'\n')); // Return went to the stack window, not to the editor
    QVERIFY(!window->isActiveWindow());
    window->close();
}

void TestPasteStacksOnX11::tabWalksEveryControlOnScreen()
{
    // Only the focus matters here, so pasting is recorded and no clipboard or keyboard service is
    // opened.
    RecordingPasting pasting;
    PasteStackManager manager(
        pasting, [] { return Preference::defaults(); }, PasteStackWindow::factory());
    manager.showWindow();
    auto* window = static_cast<PasteStackWindow*>(manager.window());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    manager.addItems({PasteStack::Item::make(u"one"_s), PasteStack::Item::make(u"two"_s)});
    // As the tray menu opens it: the window takes the keyboard.
    window->takeKeyboard();
    QTRY_VERIFY(window->isActiveWindow());
    QTRY_VERIFY(QApplication::focusWidget());

    const QWidget* first = QApplication::focusWidget();
    QSet<const QWidget*> reached;
    // Thirty presses are only an upper bound. The loop ends as soon as the focus is back on the
    // first control.
    for (int press = 0; press < 30; ++press) {
        XUser::xdotool({u"key"_s, u"Tab"_s});
        // The key travels through the X server, so this process needs a moment to receive it
        // before the focus is read.
        QTest::qWait(30);
        const QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->window(), window);
        // On screen: inside the window and not scrolled out of its strip.
        QVERIFY2(!focused->visibleRegion().isEmpty(), focused->metaObject()->className());
        // The starting control is added only when Tab comes back to it, so the set holds what Tab
        // reached and not what had the focus already.
        reached.insert(focused);
        if (focused == first)
            break;
    }
    QCOMPARE(QApplication::focusWidget(), first); // round and back: nothing keeps the Tab
    const PasteStacksView* content = window->content();
    // The walk could close its circle without passing these buttons, so their presence in the set
    // is checked separately.
    const QList<const QWidget*> buttons{content->pasteButton(), content->removeAllButton(), content->flipButton()};
    for (const QWidget* button : buttons)
        QVERIFY2(reached.contains(button), qPrintable(button->accessibleName()));
    window->close();
}

QTEST_MAIN(TestPasteStacksOnX11)
#include "TestPasteStacksOnX11.moc"

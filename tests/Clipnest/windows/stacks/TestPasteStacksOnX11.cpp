// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/ClipPasting.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/windows/PasteStackWindow.h"
#include "Clipnest/windows/PasteStacksView.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "support/ClipboardPeer.h"
#include "support/LineEditPeer.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

namespace
{

/// What the clipboard poll does while the stack window is open, standing in for it until the program has its
/// poll: on the poll's own queue, it reads the copy another program made and hands its items to the manager.
void handCopyToTheStacks(Platform::DispatchQueue& poll, Platform::X11Pasteboard& pasteboard, PasteStackManager& manager,
                         const QString& copied)
{
    poll.async([&pasteboard, &manager, copied] {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QList<Platform::PasteboardItem> items = pasteboard.items();
            if (!items.isEmpty() && items.first().string() == copied) {
                if (manager.isActive())
                    manager.addCopiedItems(items);
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
    });
}

} // namespace

class TestPasteStacksOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void copiesWhileOpenArePastedInTheModesOrder_data();
    void copiesWhileOpenArePastedInTheModesOrder();
};

void TestPasteStacksOnX11::copiesWhileOpenArePastedInTheModesOrder_data()
{
    QTest::addColumn<Preference::QueueInsertMode>("mode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("first: newest on top, pasted from the top")
        << Preference::QueueInsertMode::first << QStringList{u"three"_s, u"two"_s, u"one"_s}
        << QStringList{u"three"_s, u"three two"_s, u"three two one"_s};
    QTest::newRow("last: newest at the bottom, pasted from it, then from the top")
        << Preference::QueueInsertMode::last << QStringList{u"one"_s, u"two"_s, u"three"_s}
        << QStringList{u"three"_s, u"three one"_s, u"three one two"_s};
}

void TestPasteStacksOnX11::copiesWhileOpenArePastedInTheModesOrder()
{
    QFETCH(Preference::QueueInsertMode, mode);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, typed);
    TestDataFolder folder;
    LineEditPeer editor;
    QVERIFY(editor.start());
    const auto pasteboard = Platform::X11Pasteboard::open();
    const auto keyboard = Platform::X11SyntheticKeyboard::open();
    QVERIFY(pasteboard && keyboard);
    // A space after each entry keeps the pasted entries apart in the line edit.
    CopyService copyService(*pasteboard, [](const QString& text) -> QString { return text + u' '; }, {});
    PasteService pasteService(
        *keyboard,
        [&] {
            return std::optional(PreviousApplication{editor.window(), editor.pid(), {}});
        },
        [] {});
    ClipPasting pasting(copyService, pasteService);
    Preference settings = Preference::defaults();
    settings.setQueueInsertMode(mode);
    PasteStackManager manager(
        pasting, [&] { return settings; }, PasteStackWindow::factory());
    manager.showWindow();
    manager.setActive(true);
    auto* window = static_cast<PasteStackWindow*>(manager.window());
    QVERIFY(QTest::qWaitForWindowExposed(window));

    Platform::DispatchQueue poll(u"ClipboardManager.Queue"_s);
    ClipboardPeer otherProgram;
    for (const QString& text : {u"one"_s, u"two"_s, u"three"_s}) {
        const qsizetype before = manager.selectedStack()->items().size();
        QVERIFY(otherProgram.offer("UTF8_STRING", text.toUtf8()));
        handCopyToTheStacks(poll, *pasteboard, manager, text);
        QTRY_COMPARE(manager.selectedStack()->items().size(), before + 1);
    }
    otherProgram.end();
    QStringList texts;
    for (const PasteStack::Item& item : manager.selectedStack()->items())
        texts.append(item.text);
    QCOMPARE(texts, entries);

    // Wide enough for the whole chip bar, which scrolls in the narrower default window.
    window->resize(560, window->height());
    const auto* content = window->content();
    QTRY_VERIFY(std::all_of(content->chips().cbegin(), content->chips().cend(), [&](const PasteStackChip* chip) {
        return window->rect().contains(QRect(chip->mapTo(window, QPoint()), chip->size())) &&
               !chip->visibleRegion().isEmpty();
    }));
    QTest::qWait(100); // the window manager's own drawing of the new size
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    QVERIFY(!shot.isNull());
    const QString shotPath = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(u"paste-stacks-window-%1.png"_s.arg(
                                     QString::fromLatin1(QTest::currentDataTag()).section(u':', 0, 0)));
    QVERIFY(shot.save(shotPath));

    for (const QString& expected : typed) {
        manager.pasteNext();
        QTRY_COMPARE(editor.text(), expected + u' ');
    }
}

QTEST_MAIN(TestPasteStacksOnX11)
#include "TestPasteStacksOnX11.moc"

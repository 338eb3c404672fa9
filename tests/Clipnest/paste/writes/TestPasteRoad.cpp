// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "support/LineEditPeer.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"
#include "support/XtermPeer.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Clipnest::ClipboardItem;
using Clipnest::CopyService;
using Clipnest::ItemContent;
using Clipnest::ItemType;
using Clipnest::PasteService;
using Clipnest::PreviousApplication;

namespace
{

// The umlaut and the sharp s are spelled as UTF-8 bytes. The charset tag, the entity and the
// closing line break are there to show that the HTML reaches the other program byte for byte.
const QByteArray storedHtml = "<meta charset=\"utf-8\"><b>Gr\xc3\xbc\xc3\x9f</b> &amp; <i>mehr</i>\r\n";

// The string is the plain form of storedHtml. The HTML itself is not part of the record; it comes
// from the sources set up in init().
ClipboardItem htmlClip()
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.itemType = ItemType::richText;
    item.itemContent = ItemContent::RichText{u"Grüß & mehr"_s};
    item.string = u"Grüß & mehr"_s;
    item.pbTypes = {u"public.html"_s, u"public.utf8-plain-text"_s};
    item.appBundleId = u"org.example.browser"_s;
    return item;
}

/// What xclip reads of CLIPBOARD under `target`. The event loop runs meanwhile, since this process owns the
/// selection and answers it.
QByteArray xclipRead(const QByteArray& target)
{
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s, u"-t"_s, QString::fromLatin1(target)});
    // Failures are returned as readable text, so the comparison in the calling test fails and
    // shows the reason.
    if (!xclip.waitForStarted(5000))
        return "<xclip did not start>";
    // Waiting through the spy keeps this process's event loop running. A blocking
    // waitForFinished() here would leave xclip waiting for an answer this process could not give.
    QSignalSpy finished(&xclip, &QProcess::finished);
    if (!finished.wait(10000)) {
        xclip.kill();
        // Reaps the killed process before the QProcess object goes out of scope.
        xclip.waitForFinished();
        return "<xclip did not finish>";
    }
    return xclip.readAllStandardOutput();
}

// xclip prints one target per line; the empty piece after the last line break is skipped. If xclip
// fails, its failure text becomes the sole entry and the checks for expected targets fail.
QSet<QByteArray> targets()
{
    QSet<QByteArray> result;
    for (const QByteArray& line : xclipRead("TARGETS").split('\n'))
        if (!line.isEmpty())
            result.insert(line);
    return result;
}

// Turns a write with a callback into a blocking call that still runs the event loop. When the wait
// times out the test is marked as failed, but only this helper returns; the calling test goes on.
void waitFor(const std::function<void(CopyService::Done)>& write)
{
    bool done = false;
    write([&] { done = true; });
    QTRY_VERIFY(done);
}

} // namespace

// Runs copy and paste against a real X display with other programs at the far end: xclip reads the
// selection, while a line edit and an xterm receive the keystroke. A typical test writes through
// CopyService, brings a window of its own to the front, and lets PasteService return to the
// earlier window and type there. It needs a window manager, xclip and xterm. Clipboard, keyboard
// and copy service are built anew for every test and every data row.
class TestPasteRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fullWriteOffersEveryTypeAndTheMarker();
    void plainWriteCarriesTextAndMarkersOnly();
    void aListRecordOfALongTextReachesTheOtherProgramWhole();
    void ctrlVPastesIntoTheOtherProgramWhenTrusted_data();
    void ctrlVPastesIntoTheOtherProgramWhenTrusted();
    void nothingIsTypedWhenThePreviousApplicationCannotComeBack();
    void terminalGetsItsOwnPasteKeyInTheVeryWindow();

private:
    void showOwnWindow();

    // The store behind the test of the long text; the other tests work on records made in memory.
    StoreFixture m_data;
    std::unique_ptr<Platform::X11Pasteboard> m_pasteboard;
    std::unique_ptr<Platform::X11SyntheticKeyboard> m_keyboard;
    std::unique_ptr<CopyService> m_copy;
    // Takes the focus before a paste. A keystroke sent without switching windows would put text
    // here, so tests check that it stays empty.
    std::unique_ptr<QLineEdit> m_ownWindow;
};

void TestPasteRoad::init()
{
    m_pasteboard = Platform::X11Pasteboard::open();
    QVERIFY(m_pasteboard);
    m_keyboard = Platform::X11SyntheticKeyboard::open();
    QVERIFY(m_keyboard);
    // A precondition for the tests that type: with an untrusted keyboard they would fail for a
    // reason that has nothing to do with pasting.
    QVERIFY(m_keyboard->isTrusted());
    Clipnest::CopySources sources;
    // Every clip gets the same kept HTML, whatever its id.
    sources.meta = [](const ClipboardItem&) { return QHash<QString, QByteArray>{{u"public.html"_s, storedHtml}}; };
    // The transform returns its input, so what other programs read can be compared with the clip's
    // own text.
    m_copy = std::make_unique<CopyService>(
        *m_pasteboard, [](const QString& text) { return text; }, sources);
}

// The copy service works on the clipboard object, so it has to go first.
void TestPasteRoad::cleanup()
{
    m_ownWindow.reset();
    m_copy.reset();
    m_keyboard.reset();
    m_pasteboard.reset();
}

/// A window of ours in front, as when the user picked a clip in one of the program's windows.
void TestPasteRoad::showOwnWindow()
{
    // Replaces any window of an earlier call. The member keeps it alive until cleanup().
    m_ownWindow = std::make_unique<QLineEdit>();
    m_ownWindow->setWindowTitle(u"Own window"_s);
    m_ownWindow->show();
    m_ownWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_ownWindow.get()));
    // The window manager names the active window a moment after it hands over the focus; a paste that read the
    // name before would still see the window it came from in front.
    QTRY_COMPARE(m_keyboard->activeWindow().value_or(Platform::DisplayWindow{}).id, quint32(m_ownWindow->winId()));
}

void TestPasteRoad::fullWriteOffersEveryTypeAndTheMarker()
{
    waitFor([&](CopyService::Done done) { m_copy->copy({htmlClip()}, done); });
    const QSet<QByteArray> offered = targets();
    // Other programs see X11 and MIME names: the clip's public.html has to appear as text/html,
    // and its plain text under both the old and the MIME spelling.
    for (const QByteArray target :
         {"text/html", "UTF8_STRING", "text/plain;charset=utf-8", "com.quietmill42.fromClipnest"})
        QVERIFY2(offered.contains(target), target.constData());
    QCOMPARE(xclipRead("text/html"), storedHtml);
    QCOMPARE(xclipRead("UTF8_STRING"), u"Grüß & mehr"_s.toUtf8());
    QCOMPARE(xclipRead("com.quietmill42.fromClipnest"), "1");

    // What the poll sees: the marker among the types it reads, from its own thread.
    auto read = std::async(std::launch::async, [&] {
        QStringList types;
        for (const Platform::PasteboardItem& item : m_pasteboard->items())
            for (const Platform::PasteboardType& type : item.types())
                types.append(type.identifier());
        return types;
    });
    // Polling with a zero wait keeps the event loop running while the other thread reads. Calling
    // get() straight away would block the thread that answers for the selection.
    QTRY_VERIFY(read.wait_for(0s) == std::future_status::ready);
    const QStringList types = read.get();
    // Read back through the program's own clipboard class, the types carry the pasteboard
    // identifiers again, public.html and not text/html.
    QVERIFY2(types.contains(Platform::PasteboardType::fromClipnest().identifier()), qPrintable(types.join(u' ')));
    QVERIFY(types.contains(u"public.html"_s));
}

void TestPasteRoad::plainWriteCarriesTextAndMarkersOnly()
{
    waitFor([&](CopyService::Done done) { m_copy->copyRaw({htmlClip()}, done); });
    // An upper limit: anything offered beyond this list fails the test, text/html above all, since
    // the clip has HTML to give.
    const QSet<QByteArray> allowed = {// the selection protocol's own and the text spellings Qt derives from plain text
                                      "TARGETS",
                                      "TIMESTAMP",
                                      "MULTIPLE",
                                      "SAVE_TARGETS",
                                      "UTF8_STRING",
                                      "STRING",
                                      "TEXT",
                                      "COMPOUND_TEXT",
                                      "text/plain",
                                      "text/plain;charset=utf-8",
                                      "org.nspasteboard.source",
                                      "com.quietmill42.fromClipnest"};
    const QSet<QByteArray> offered = targets();
    QVERIFY(offered.contains("com.quietmill42.fromClipnest"));
    QVERIFY(offered.contains("UTF8_STRING"));
    // The set difference leaves just the unexpected targets, and the failure message names them.
    QVERIFY2((offered - allowed).isEmpty(), (offered - allowed).values().join(' ').constData());
    QCOMPARE(xclipRead("UTF8_STRING"), u"Grüß & mehr"_s.toUtf8());
    QCOMPARE(xclipRead("org.nspasteboard.source"), "org.example.browser");
}

void TestPasteRoad::aListRecordOfALongTextReachesTheOtherProgramWhole()
{
    // A list's record carries the start of a long text; the copy reads the rest from the store.
    Clipnest::Database& database = m_data.database;
    // The line has 51 characters, so the text comes to 1,020,000 characters, about a megabyte in
    // UTF-8. It tests a large transfer as well as the reading from the store.
    const QString text = QString(u"a line of a long text, copied whole from an editor\n"_s).repeated(20'000);
    Clipnest::StoredClip stored = StoredClips::text(text);
    const Platform::ObjectId id = StoredClips::insert(database, stored);
    ClipboardItem record = *ClipboardItem::fromStored(stored);
    // Ties the record to the row just inserted; the record was made from `stored` without that id.
    record.objectId = id;
    record.pbTypes = {u"public.utf8-plain-text"_s};
    record.keepPreviewOnly();
    // Guards the test itself: if the record still held the whole text, the copies below would
    // succeed without reading the store.
    QVERIFY(!record.hasWholeString);
    Clipnest::CopySources sources;
    sources.wholeText = [&database](const ClipboardItem& item) {
        return Clipnest::ClipTextService::whole(database, item);
    };
    // A service of its own, because the one from init() has no source for whole texts. It writes
    // to the same clipboard.
    CopyService copy(
        *m_pasteboard, [](const QString& text) { return text; }, sources);
    waitFor([&](CopyService::Done done) { copy.copy({record}, done); });
    QCOMPARE(xclipRead("UTF8_STRING"), text.toUtf8());
    waitFor([&](CopyService::Done done) { copy.copyRaw({record}, done); });
    QCOMPARE(xclipRead("UTF8_STRING"), text.toUtf8());
}

// The keyboard should be trusted only when both columns are true. Either one being false must lead
// to the same end: nothing typed and the how-to shown once.
void TestPasteRoad::ctrlVPastesIntoTheOtherProgramWhenTrusted_data()
{
    QTest::addColumn<bool>("hasXTest");
    QTest::addColumn<bool>("isReachable");
    QTest::newRow("XTest present: typed into the other program") << true << true;
    QTest::newRow("XTest missing: nothing typed, the how-to instead") << false << true;
    // The keyboard connects with its first use, so a display gone by then is found out there.
    QTest::newRow("display unreachable: nothing typed, the how-to instead") << true << false;
}

void TestPasteRoad::ctrlVPastesIntoTheOtherProgramWhenTrusted()
{
    QFETCH(bool, hasXTest);
    QFETCH(bool, isReachable);
    LineEditPeer peer;
    QVERIFY(peer.start());
    // Done while DISPLAY is still correct, since it asks the shared keyboard which window is
    // active.
    showOwnWindow();
    using XTest = Platform::X11SyntheticKeyboard::XTest;
    // Saved so that the variable can be put back; it is changed just for opening the keyboard and
    // its first use.
    const QByteArray display = qgetenv("DISPLAY");
    if (!isReachable)
        qputenv("DISPLAY", ":65000");
    const auto keyboard = Platform::X11SyntheticKeyboard::open(hasXTest ? XTest::useIfPresent : XTest::ignore);
    // This first use makes the keyboard connect while DISPLAY still points to the wrong place. The
    // result is stored and checked after the variable is restored, because a failing check returns
    // at once and would leave the wrong display to later tests.
    const bool isTrusted = keyboard && keyboard->isTrusted();
    qputenv("DISPLAY", display);
    QVERIFY(keyboard);
    QCOMPARE(isTrusted, hasXTest && isReachable);
    if (!isReachable)
        QVERIFY(!keyboard->activeWindow());
    Clipnest::WindowPresenter presenter;
    QSignalSpy howTo(&presenter, &Clipnest::WindowPresenter::accessibilityRequested);
    // The first function tells where to paste, here the line edit of the other process; the second
    // is called when typing is not possible and leads to the how-to window.
    PasteService paste(
        *keyboard,
        [&] {
            return std::optional(PreviousApplication{peer.window(), peer.pid(), {}});
        },
        [&] { presenter.requestAccessibility(); });
    QSignalSpy finished(&paste, &PasteService::finished);

    waitFor([&](CopyService::Done done) { m_copy->copyText(u"pasted by Ctrl+V"_s, done); });
    paste.paste();
    // The signal may already have come during paste(). The spy's wait() looks for a new signal
    // only, so the count is checked first.
    QVERIFY(finished.size() == 1 || finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), isTrusted);
    QCOMPARE(howTo.size(), isTrusted ? 0 : 1);
    if (isTrusted) {
        QTRY_COMPARE(peer.text(), u"pasted by Ctrl+V"_s);
    } else {
        QTest::qWait(300); // room for a keystroke that must not come
        QCOMPARE(peer.text(), QString());
        // The user sees the how-to window, with its texts from the catalogue.
        QVERIFY(presenter.window() && presenter.window()->isVisible());
        const auto* title = presenter.window()->findChild<QLabel*>(u"title"_s);
        QVERIFY(title);
        QCOMPARE(title->text(), qtTrId("requestAccessibility.allow"));
    }
    // Holds in every row: the text must not land in the window that was in front when the paste
    // began.
    QCOMPARE(m_ownWindow->text(), QString());
}

// The keyboard is trusted and the text is on the clipboard, so the only obstacle is the target.
// The paste has to report failure instead of typing into whichever window has the focus.
void TestPasteRoad::nothingIsTypedWhenThePreviousApplicationCannotComeBack()
{
    showOwnWindow();
    PasteService paste(
        *m_keyboard,
        [] {
            // A window and a process that stand for an application that is gone.
            return std::optional(PreviousApplication{0x7ffff0, 999999, u"gone"_s});
        },
        [] {});
    QSignalSpy finished(&paste, &PasteService::finished);
    waitFor([&](CopyService::Done done) { m_copy->copyText(u"nowhere"_s, done); });
    paste.paste();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), false);
    // Leaves time for a late keystroke, which would show up in the own window checked next.
    QTest::qWait(300);
    QCOMPARE(m_ownWindow->text(), QString());
}

void TestPasteRoad::terminalGetsItsOwnPasteKeyInTheVeryWindow()
{
    // An xterm in raw mode hands every byte it receives to the program: Ctrl+V would arrive as a literal ^V.
    QTemporaryDir dir;
    const QString received = dir.filePath(u"received"_s);
    XtermPeer xterm;
    // Raw mode without echo passes each byte on unchanged, and cat writes it to the file, so the
    // file holds exactly what the terminal's program received.
    QVERIFY(xterm.start({u"sh"_s, u"-c"_s, u"stty raw -echo; exec cat > '%1'"_s.arg(received)}));
    const quint32 window = xterm.window();
    QVERIFY(window != 0);
    // Runs one paste towards the given window and is true only when the service reports success
    // within five seconds. The clipboard is left as it is, so both calls below paste the same
    // text.
    const auto pasteInto = [&](PreviousApplication previous) {
        PasteService paste(
            *m_keyboard, [previous] { return std::optional(previous); }, [] {});
        QSignalSpy finished(&paste, &PasteService::finished);
        paste.paste();
        return finished.wait(5000) && finished.first().first().toBool();
    };

    waitFor([&](CopyService::Done done) { m_copy->copyText(u"pasted into a terminal"_s, done); });
    // Puts the xterm in the background, so the first paste has to bring it back before typing.
    showOwnWindow();
    QVERIFY(pasteInto({window, xterm.pid(), {}}));
    // Gives an empty array while the file does not exist yet, which lets the check below simply
    // try again.
    const auto contents = [&] {
        QFile file(received);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The exact comparison also rules out a stray control byte before or after the text.
    QTRY_COMPARE(contents(), "pasted into a terminal"_ba);

    // The window the user was in has gone: another window of the same process gets nothing.
    QVERIFY(xterm.activate());
    // The process id is right and its real window is in front, yet the named window does not
    // exist. A match on the process alone must not be enough to type.
    QVERIFY(!pasteInto({0x7ffff0, xterm.pid(), {}}));
    QTest::qWait(300); // room for a keystroke that must not come
    QCOMPARE(contents(), "pasted into a terminal"_ba);
}

// Widgets and the clipboard need a full QApplication, and with it a display.
QTEST_MAIN(TestPasteRoad)
#include "TestPasteRoad.moc"

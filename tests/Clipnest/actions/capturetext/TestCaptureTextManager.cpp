// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/CaptureTextManager.h"
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/enrichment/BarcodeService.h"
#include "Clipnest/enrichment/TextRecognition.h"
#include "Clipnest/enrichment/VisionService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "Platform/screencapture/ScreenCaptureService.h"
#include "Platform/store/Context.h"
#include "support/CaptureParts.h"
#include "support/ClipboardPeer.h"
#include "support/StoreFixture.h"
#include "support/XUser.h"
#include "support/XtermPeer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::Literals::StringLiterals;
using namespace XUser;
using Clipnest::CaptureTextManager;
using Clipnest::StoredClip;
using Platform::ScreenCaptureService;

namespace
{

/// What another program reads from the clipboard; the event loop runs meanwhile, since we may be its owner.
QString clipboardAsSeenOutside(const QString& target = u"UTF8_STRING"_s)
{
    // xclip runs as a process of its own, so the answer comes through the X server and not from
    // this program's own cache. When this program owns the clipboard, it has to answer xclip's
    // request itself. QSignalSpy::wait spins the event loop and lets it do so, where
    // QProcess::waitForFinished would block until the timeout.
    QProcess xclip;
    QSignalSpy finished(&xclip, &QProcess::finished);
    xclip.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, target});
    // After five seconds the caller gets this readable text instead of clipboard content, so the
    // comparison in the test fails and shows why.
    if (!finished.wait(5000))
        return u"(xclip did not finish)"_s;
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

/// The clip store in a temporary data folder, and the program's clip writer over it.
struct ClipStore
{
    // The members are built in the order they stand here: the store before the reference into it,
    // the pasteboard before the detector that takes it, and the writer last because it needs them
    // all. Moving one up would hand an unbuilt member to the next.
    StoreFixture store;
    Clipnest::Database& database = store.database;
    std::unique_ptr<Platform::X11Pasteboard> pasteboard = Platform::X11Pasteboard::open();
    // Neither setting filters anything here: plain-text mode is off and the set of ignored item
    // types is empty.
    Clipnest::DetectService detect{
        *pasteboard,
        {.plainText = [] { return false; }, .ignoredItemTypes = [] { return QSet<Clipnest::ItemType>(); }}};
    std::unique_ptr<Clipnest::ClipboardManager> writer =
        Clipnest::ClipboardManager::create(writerCollaborators()).value();

    // Called from the initializer of writer, while the struct is still being built. It may
    // therefore use only members declared above writer.
    Clipnest::ClipboardManager::Collaborators writerCollaborators()
    {
        return requiredCaptureParts(*pasteboard, detect, database);
    }

    /// The texts of the stored clips, read back from the store once the writer is done.
    QStringList texts()
    {
        // addItem hands the clip to the writer's queue; without this wait the fetch could run
        // before the clip is stored.
        writer->waitForQueue();
        QStringList texts;
        const auto context = database.backgroundContext();
        context->performAndWait([&] {
            const auto objects = context->fetch(Platform::FetchRequest(StoredClip::entityName));
            // QVERIFY returns from the lambda only. After a failed fetch the test is marked failed
            // and the caller gets an empty list.
            QVERIFY(objects);
            for (const auto& object : *objects)
                texts.append(StoredClip::fromObject(object).string.value_or(QString()));
        });
        // A clip without a string still adds an empty entry, so a test that expects an empty list
        // also notices clips of other kinds.
        return texts;
    }
};

/// The collaborators a capture reaches, real where they run here; each records that it was called.
struct Recorder
{
    explicit Recorder(ClipStore& clips) : clips(clips) {}

    // The counters are atomic, so they may be raised on whatever thread a collaborator is called
    // on while the test polls them from the main thread.
    std::atomic_int screenAccessRequests = 0;
    std::atomic_int sideWindowHides = 0;
    std::atomic_int recognitions = 0;
    std::atomic_bool requestedOnMainThread = false;
    ClipStore& clips;
    std::atomic_int finished = 0;
    bool canRecordScreen = true;
    Clipnest::VisionService vision;
    Clipnest::BarcodeService barcodes;
    // Held as a function so that a test can replace the recognition. The default captures this, as
    // do the collaborators below, so a Recorder must stay where it was built.
    std::function<std::optional<QString>(const QImage&)> recognize = [this](const QImage& image) {
        return Clipnest::TextRecognition::recognizeText(vision, barcodes, image);
    };

    // The returned functions keep this and a reference to screen; both must outlive the manager
    // that receives them.
    CaptureTextManager::Collaborators collaborators(ScreenCaptureService& screen)
    {
        return {
            .canRecordScreen = [this] { return canRecordScreen; },
            .captureRegion = [&screen](CaptureTextManager::PictureDone done) { screen.capture(std::move(done)); },
            .recognizeText =
                [this](const QImage& image) {
                    // Counted before the recognition runs, so an image in which no text is found
                    // counts as well.
                    ++recognitions;
                    return recognize(image);
                },
        };
    }

    /// The program's connections, as its assembler makes them.
    void connect(CaptureTextManager& manager)
    {
        // With the manager as context object the slot runs in the manager's thread, and the
        // connection ends when the manager is destroyed.
        QObject::connect(&manager, &CaptureTextManager::screenCaptureAccessRequested, &manager, [this] {
            requestedOnMainThread = QThread::currentThread() == qApp->thread();
            ++screenAccessRequests;
        });
        QObject::connect(&manager, &CaptureTextManager::hideSideWindowRequested, &manager,
                         [this] { ++sideWindowHides; });
        // The manager's request to write is led back to its own slot. Without this connection the
        // recognized text would not reach the clipboard.
        QObject::connect(&manager, &CaptureTextManager::clipboardWriteRequested, &manager,
                         &CaptureTextManager::writeToClipboard);
        // The direct connection runs addItem in the emitting thread, before the emit returns. The
        // clip is then already in the writer's hands when the manager goes on, and waitForQueue
        // can account for it.
        QObject::connect(
            &manager, &CaptureTextManager::clipAddRequested, &manager,
            [this](const QString& text) { clips.writer->addItem(std::nullopt, text); }, Qt::DirectConnection);
    }
};

/// One capture and what it reaches.
struct Capture
{
    // The manager stands last because its collaborators point into screen and recorder, and
    // recorder points into clips. Destruction runs in reverse, so the manager goes first.
    ScreenCaptureService screen;
    ClipStore clips;
    Recorder recorder{clips};
    CaptureTextManager manager{recorder.collaborators(screen)};

    Capture() { recorder.connect(manager); }

    /// Starts the flow with the pointer at `at` and waits for the region picker.
    void start(QPoint at)
    {
        movePointer(at);
        manager.captureText([this] { ++recorder.finished; });
        // Two windows are the label page of initTestCase and the picker, so a test must not open
        // another top-level window of its own before this. A timeout returns from start only; the
        // test function itself runs on.
        QTRY_VERIFY(QGuiApplication::topLevelWindows().size() == 2);
    }
};

} // namespace

class TestCaptureTextManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutScreenAccessOpensTheHowToWindow_fakeScreenAccess();
    void cancelledCaptureChangesNothing();
    void capturesTheTextOfARegion();
    void regionWithoutTextChangesNothing();
    void readsSmallTerminalText();

private:
    // Shown once in initTestCase and kept for all the tests, which take their pointer positions
    // from it and count it among the top-level windows.
    std::unique_ptr<QLabel> m_page;
};

void TestCaptureTextManager::initTestCase()
{
    // Large black letters on white make the recognition easy, and the 24 pixel padding leaves an
    // empty margin that regionWithoutTextChangesNothing drags over.
    m_page = std::make_unique<QLabel>(u"Clipnest reads this\nand a second line"_s);
    QFont font = m_page->font();
    font.setPixelSize(32);
    m_page->setFont(font);
    m_page->setStyleSheet(u"background: white; color: black; padding: 24px;"_s);
    m_page->show();
    // mapToGlobal gives usable screen positions only once the window is up and placed.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTest::qWait(200); // let the window manager finish placing it
}

void TestCaptureTextManager::withoutScreenAccessOpensTheHowToWindow_fakeScreenAccess()
{
    Capture capture;
    Recorder& recorder = capture.recorder;
    recorder.canRecordScreen = false;
    capture.manager.captureText([&] { ++recorder.finished; });
    QTRY_COMPARE(recorder.screenAccessRequests.load(), 1);
    QVERIFY(recorder.requestedOnMainThread);
    // The completion is called on refusal too, so a caller that waits for it is not left hanging.
    QTRY_COMPARE(recorder.finished.load(), 1);
    // A hide or a picker that came after the side window's pause would still be caught: the wait
    // is that pause and 100 ms more.
    QTest::qWait(CaptureTextManager::sideWindowLeavePause.count() + 100);
    QCOMPARE(recorder.sideWindowHides.load(), 0);
    QCOMPARE(recorder.recognitions.load(), 0);
    QVERIFY(QGuiApplication::topLevelWindows().size() == 1); // no picker opened
}

void TestCaptureTextManager::cancelledCaptureChangesNothing()
{
    ClipboardPeer otherProgram;
    // The other program is made before Capture and so outlives it, and still owns the clipboard
    // when the last line reads it.
    QVERIFY(otherProgram.offer({}, "what was there"));
    Capture capture;
    capture.start(m_page->mapToGlobal(QPoint(4, 4)));
    // Escape is pressed while the button is held and the pointer has moved 200 by 60 pixels, so a
    // selection under way is cancelled and not just an untouched picker. The mouseup afterwards
    // keeps the button from staying down for the next test.
    xdotool({u"mousedown"_s, u"1"_s, u"mousemove_relative"_s, u"200"_s, u"60"_s, u"key"_s, u"Escape"_s, u"mouseup"_s,
             u"1"_s});
    QTRY_COMPARE(capture.recorder.finished.load(), 1);
    // The side window is asked to hide before the picker opens, so this happens once even when the
    // user cancels.
    QCOMPARE(capture.recorder.sideWindowHides.load(), 1);
    QCOMPARE(capture.recorder.recognitions.load(), 0);
    QVERIFY(capture.clips.texts().isEmpty());
    QCOMPARE(clipboardAsSeenOutside(), u"what was there"_s);
}

namespace
{

/// Drags from `from` to `to`, in the coordinates of `widget`.
void drag(QWidget* widget, QPoint from, QPoint to)
{
    movePointer(widget->mapToGlobal(from));
    xdotool({u"mousedown"_s, u"1"_s});
    // Stopping halfway gives the picker a motion between press and release, as a hand would. From
    // (2, 2) to (20, 20) the stop is at (11, 11).
    movePointer(widget->mapToGlobal((from + to) / 2));
    movePointer(widget->mapToGlobal(to));
    xdotool({u"mouseup"_s, u"1"_s});
}

} // namespace

void TestCaptureTextManager::capturesTheTextOfARegion()
{
    Capture capture;
    capture.start(m_page->mapToGlobal(QPoint(1, 1)));
    drag(m_page.get(), QPoint(2, 2), QPoint(m_page->width() - 2, m_page->height() - 2));
    // Recognition can take longer than the five seconds QTRY_COMPARE allows by default.
    QTRY_COMPARE_WITH_TIMEOUT(capture.recorder.finished.load(), 1, 15000);

    // The label has no newline at its end, but the recognized text closes each line with one, the
    // last included.
    const QString expected = u"Clipnest reads this\nand a second line\n"_s;
    QCOMPARE(capture.clips.texts(), QStringList{expected});
    QCOMPARE(clipboardAsSeenOutside(), expected);
    // The write offers a marker beside the text, under a target of its own, and other programs can
    // read it too.
    QCOMPARE(clipboardAsSeenOutside(u"com.quietmill42.fromClipnest"_s), u"1"_s);
}

void TestCaptureTextManager::regionWithoutTextChangesNothing()
{
    ClipboardPeer otherProgram;
    QVERIFY(otherProgram.offer({}, "what was there"));
    Capture capture;
    capture.start(m_page->mapToGlobal(QPoint(1, 1)));
    // The drag ends at 20 pixels and the padding is 24, so the region is plain white.
    drag(m_page.get(), QPoint(2, 2), QPoint(20, 20)); // inside the margin, above the text
    QTRY_COMPARE_WITH_TIMEOUT(capture.recorder.finished.load(), 1, 15000);
    // One recognition shows that the region was taken and read. Without this check a selection
    // that failed to start would pass as well.
    QCOMPARE(capture.recorder.recognitions.load(), 1);
    QVERIFY(capture.clips.texts().isEmpty());
    QCOMPARE(clipboardAsSeenOutside(), u"what was there"_s);
}

void TestCaptureTextManager::readsSmallTerminalText()
{
    // An xterm in its default bitmap font, 6 by 13 pixels, whose lowercase letters stand 6 pixels high.
    const QStringList lines{u"Meeting moved to Thursday at noon"_s, u"Bring the budget for the new office"_s,
                            u"Call Maria about the printer"_s};
    XtermPeer xterm;
    // The cursor hidden, so only the text stands in the window.
    QVERIFY(xterm.start(
        QStringList{u"sh"_s, u"-c"_s, u"printf '\\033[?25l'; printf '%s\\n' \"$@\"; exec sleep 600"_s, u"sh"_s} + lines,
        {u"-fn"_s, u"fixed"_s, u"-fg"_s, u"black"_s, u"-bg"_s, u"white"_s, u"-geometry"_s, u"48x5+120+160"_s}));
    const quint32 window = xterm.window();
    QVERIFY(window != 0);
    QProcess info;
    info.start(u"xwininfo"_s, {u"-id"_s, QString::number(window)});
    QVERIFY(info.waitForFinished(5000));
    const QString shown = QString::fromUtf8(info.readAllStandardOutput());
    // Reads the number after a label of xwininfo, a minus sign included. A label that is absent
    // gives an empty capture and thus 0, which the width check below catches.
    const auto value = [&shown](const QString& name) {
        const QRegularExpression line(QRegularExpression::escape(name) + u":\\s*(-?\\d+)"_s);
        return line.match(shown).captured(1).toInt();
    };
    const QRect area(value(u"Absolute upper-left X"_s), value(u"Absolute upper-left Y"_s), value(u"Width"_s),
                     value(u"Height"_s));
    QVERIFY(area.width() > 100);
    QTest::qWait(300); // the text drawn

    Capture capture;
    // The terminal belongs to another process, so start still counts two windows here.
    capture.start(area.topLeft() + QPoint(1, 1));
    movePointer(area.topLeft() + QPoint(1, 1));
    xdotool({u"mousedown"_s, u"1"_s});
    // The drag helper needs a widget of this program, so the same steps are written out in screen
    // coordinates.
    movePointer(area.center());
    movePointer(area.bottomRight() - QPoint(1, 1));
    xdotool({u"mouseup"_s, u"1"_s});
    QTRY_COMPARE_WITH_TIMEOUT(capture.recorder.finished.load(), 1, 15000);
    QCOMPARE(capture.clips.texts(), QStringList{lines.join(u'\n') + u'\n'});
}

QTEST_MAIN(TestCaptureTextManager)
#include "TestCaptureTextManager.moc"

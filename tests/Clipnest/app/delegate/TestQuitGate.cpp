// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppFixture.h"

#include "Clipnest/app/AskToQuitService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

namespace
{

/// Sees the quit events that get past the delegate's gate, and keeps them from ending the test.
class QuitCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Quit events sent to other objects pass through uncounted. Returning true stops the event
        // here, so the application object never acts on it.
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++count;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

/// Runs the event loop until something ends it, or ends it with `timeoutStatus` after `timeout`.
int runEventLoop(std::chrono::milliseconds timeout, int timeoutStatus)
{
    // The caller picks a timeoutStatus that differs from the status of the ending it expects, as
    // the returned number is all that tells the two apart.
    QTimer::singleShot(timeout, qApp, [timeoutStatus] { QCoreApplication::exit(timeoutStatus); });
    return QCoreApplication::exec();
}

} // namespace

// Checks when a request to quit is let through: by asking the delegate directly, by sending real
// quit events, and by running the event loop to see whether it ends. The last test clicks through
// the actual confirmation alert, which the gate tests replace with the fixture's prepared answer
// and its count of questions.
class TestQuitGate : public QObject
{
    Q_OBJECT

private slots:
    void gate_data();
    void gate();
    void cancelledConfirmationAsksAgainWhateverTheSource();
    void announcementsOpenTheWindowForTheirOwnSpan();
    void quitRequestsPassTheGate();
    void ownQuitEndsTheEventLoop();
    void confirmationAlert_data();
    void confirmationAlert();
};

void TestQuitGate::gate_data()
{
    QTest::addColumn<bool>("wantsQuit");
    QTest::addColumn<bool>("powerOff");
    // Optional because a preference never set is a case of its own; like false, it lets an own
    // quit through without a question.
    QTest::addColumn<std::optional<bool>>("confirm");
    // In rows that expect no question, the answer is the opposite of the expected result, so a
    // gate that used it anyway would fail on the result as well as on the count.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("terminates");
    QTest::addColumn<int>("asked");
    QTest::newRow("a request from outside is cancelled")
        << false << false << std::optional<bool>() << true << false << 0;
    QTest::newRow("own quit, confirmation never set") << true << false << std::optional<bool>() << false << true << 0;
    QTest::newRow("own quit, confirmation off") << true << false << std::optional(false) << false << true << 0;
    QTest::newRow("own quit, confirmed") << true << false << std::optional(true) << true << true << 1;
    QTest::newRow("own quit, cancelled") << true << false << std::optional(true) << false << false << 1;
    QTest::newRow("after a power-off announcement") << false << true << std::optional<bool>() << false << true << 0;
    QTest::newRow("power-off still asks when told to") << false << true << std::optional(true) << false << false << 1;
}

void TestQuitGate::gate()
{
    QFETCH(bool, wantsQuit);
    QFETCH(bool, powerOff);
    QFETCH(std::optional<bool>, confirm);
    QFETCH(bool, answer);
    QFETCH(bool, terminates);
    QFETCH(int, asked);
    AppFixture app;
    // Written to the field directly, so that a row can also leave the preference unset.
    app.store.update([&](Preference& p) { p._confirmBeforeQuit = confirm; });
    app.answer = answer;
    if (wantsQuit)
        app.fixQuit.setWantsQuit();
    if (powerOff)
        app.fixQuit.markPowerOff();
    QCOMPARE(app.delegate.applicationShouldTerminate(), terminates);
    QCOMPARE(app.asked, asked);
}

void TestQuitGate::cancelledConfirmationAsksAgainWhateverTheSource()
{
    AppFixture app;
    app.store.update([](Preference& p) { p.setConfirmBeforeQuit(true); });
    app.fixQuit.setWantsQuit();
    // The fixture's answer is still no at this point, so the question is asked and the quit is
    // cancelled.
    QVERIFY(!app.delegate.applicationShouldTerminate());
    // A later request from outside now reaches the confirmation too.
    app.answer = true;
    QVERIFY(app.delegate.applicationShouldTerminate());
    // One question for each request: the cancelled one did not use up the wish to quit, and the
    // confirmation was not skipped the second time.
    QCOMPARE(app.asked, 2);
}

void TestQuitGate::announcementsOpenTheWindowForTheirOwnSpan()
{
    constexpr auto window = 1500ms;
    AppFixture app(window);
    app.launch();
    QVERIFY(!app.fixQuit.willPowerOff());
    QElapsedTimer sinceFirst;
    app.workspace.post(u"willSleep"_s);
    sinceFirst.start();
    QTRY_VERIFY(app.fixQuit.willPowerOff());
    // Puts the second announcement about halfway into the first one's span: with 1500 ms, the
    // first reset is due at about 1500 and the second at about 2250.
    QTest::qWait(int(window.count()) / 2);
    QElapsedTimer sinceSecond;
    app.workspace.post(u"willPowerOff"_s);
    sinceSecond.start();
    // The first announcement's reset closes the window, though the second one's has not run yet.
    QTRY_VERIFY_WITH_TIMEOUT(!app.fixQuit.willPowerOff(), int(window.count()) * 4);
    QVERIFY(sinceFirst.elapsed() >= window.count());
    // Had the second announcement prolonged the window, it would close only after a full span
    // counted from there, and this would fail.
    QVERIFY(sinceSecond.elapsed() < window.count());
    QVERIFY(!app.delegate.applicationShouldTerminate());
}

void TestQuitGate::quitRequestsPassTheGate()
{
    QuitCounter passed;
    // Qt runs the filter installed last first. Installed before the fixture exists, this one sees
    // only what filters added later let through.
    qApp->installEventFilter(&passed);
    AppFixture app;
    app.hasShortcut = true;
    app.launch();
    QEvent request(QEvent::Quit);
    // sendEvent() delivers at once and does not take ownership, so one event on the stack can
    // serve both requests.
    QCoreApplication::sendEvent(qApp, &request);
    QCOMPARE(passed.count, 0);
    app.fixQuit.setWantsQuit();
    QCoreApplication::sendEvent(qApp, &request);
    QCOMPARE(passed.count, 1);
}

void TestQuitGate::ownQuitEndsTheEventLoop()
{
    AppFixture app;
    app.hasShortcut = true;
    app.launch();
    // A plain quit request from outside is refused and the loop runs on until the test ends it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    // Status 7 comes from the timeout, which shows that the refused quit() left the loop running
    // for the whole second.
    QCOMPARE(runEventLoop(1000ms, 7), 7);
    // Queued rather than called directly, so that it runs once the loop is up and has something to
    // end.
    QTimer::singleShot(0, &app.delegate, [&app] { app.delegate.terminate(); });
    // Status 0 shows that terminate() ended the loop itself, before the ten-second limit could
    // return 7.
    QCOMPARE(runEventLoop(10000ms, 7), 0);
}

void TestQuitGate::confirmationAlert_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("quits");
    // Looked up by translation id, so the label matches the button's text in whatever language is
    // loaded.
    QTest::newRow("quit") << qtTrId("quit") << true;
    QTest::newRow("cancel") << qtTrId("cancel") << false;
}

void TestQuitGate::confirmationAlert()
{
    QFETCH(QString, button);
    QFETCH(bool, quits);
    QString shownText;
    // Queued before ask() is called, because ask() returns only once the alert is answered; the
    // alert's own event loop runs this meanwhile.
    QTimer::singleShot(0, qApp, [&] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(alert);
        // Copied out while the alert is open, for the comparison after ask() has returned.
        shownText = alert->text();
        QCOMPARE(alert->icon(), QMessageBox::Critical);
        const QList<QAbstractButton*> buttons = alert->buttons();
        for (QAbstractButton* candidate : buttons) {
            if (candidate->text() == button)
                candidate->click();
        }
    });
    QCOMPARE(AskToQuitService::ask(), quits);
    QCOMPARE(shownText, qtTrId("alert.quit.title"));
}

QTEST_MAIN(TestQuitGate)
#include "TestQuitGate.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/RequestPermissionView.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "support/Catalogue.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using Clipnest::RequestPermissionView;
using Clipnest::WindowPresenter;

// Exercises the presenter that shows one window at a time: its permission how-tos, how a new
// window replaces the old one, the question before unsaved changes are dropped, and where the
// keyboard focus goes after closing. The question is modal, so the tests start a polling timer
// first and let it press the button. Windows and contents are watched through QPointer, which
// shows when the presenter has deleted them.
class TestWindowPresenter : public QObject
{
    Q_OBJECT

private slots:
    void screenCaptureHowTo();
    void everyHowToNamesItsControls();
    void oneWindowAtATime();
    void asksBeforeDroppingUnsavedChanges();
    void escapeClosesAfterAskingAndTheKeysGoBack();
};

namespace
{

/// Answers the next question that comes up, while the timer given back lives, with its button of `role`, and
/// keeps what it asked in `asked`.
std::unique_ptr<QTimer> answerWhenAsked(QMessageBox::ButtonRole role, QString* asked)
{
    // A timer can answer because timers keep firing in the event loop that a modal question runs.
    // The caller must keep the returned pointer: destroying the timer ends the polling.
    auto timer = std::make_unique<QTimer>();
    QTimer* poll = timer.get();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, role, asked] {
        // Null when no modal widget is up or when it is not a message box; the next tick then
        // looks again.
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!question)
            return;
        for (QAbstractButton* button : question->buttons()) {
            if (question->buttonRole(button) == role) {
                *asked = question->text();
                // Stops before the click, so one timer answers one question at most. The text is
                // copied first, while the question is still open.
                poll->stop();
                button->click();
                return;
            }
        }
    });
    poll->start(20);
    return timer;
}

} // namespace

void TestWindowPresenter::screenCaptureHowTo()
{
    // Fixes the desktop's name, so the outcome does not depend on where the test runs.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    WindowPresenter presenter;
    presenter.requestScreenCapture();

    QWidget* window = presenter.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"Clipnest"_s);
    QCOMPARE(window->size(), QSize(500, 700));
    const auto* view = window->findChild<RequestPermissionView*>();
    QVERIFY(view);
    // Both sides go through qtTrId(), so this holds even though the English texts are installed
    // only by the next test function.
    QCOMPARE(view->findChild<QLabel*>(u"title"_s)->text(), qtTrId("requestScreenCapture.title"));
    QStringList steps;
    for (const QLabel* step : view->findChildren<QLabel*>(u"step"_s))
        steps.append(step->text());
    QCOMPARE(
        steps,
        (QStringList{u"• "_s + qtTrId("requestScreenCapture.step1"), u"• "_s + qtTrId("requestScreenCapture.step2"),
                     u"• "_s + qtTrId("requestScreenCapture.step3"), u"• "_s + qtTrId("requestScreenCapture.step4")}));
    // No desktop has a settings page for reading the screen: no button that would open nothing.
    QVERIFY(!view->findChild<QPushButton*>(u"open"_s));

    // A grant the desktop has a page for gets the button.
    RequestPermissionView accessibility({.title = u"a"_s,
                                         .subtitle = u"b"_s,
                                         .subtitle2 = u"c"_s,
                                         .steps = {u"d"_s},
                                         .image = {},
                                         .pane = Toolcrate::PreferencePanes::Pane::accessibility});
    QVERIFY(accessibility.findChild<QPushButton*>(u"open"_s));
}

void TestWindowPresenter::everyHowToNamesItsControls()
{
    QVERIFY(Catalogue::installEnglish());
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    WindowPresenter presenter;
    // Goes through the three how-tos by member pointer, so the same checks run on each. A new
    // how-to has to be added to this list.
    for (void (WindowPresenter::*open)() :
         {&WindowPresenter::requestAccessibility, &WindowPresenter::requestScreenCapture,
          &WindowPresenter::requestPasteFromOtherApps}) {
        (presenter.*open)();
        QWidget* window = presenter.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The names are joined into one string, so a failure prints which controls are unnamed and
        // not just that there are some.
        QCOMPARE(Catalogue::unnamedControls(window).join(u"; "_s), QString());
        // Takes the window away before the next request, so each how-to starts without one.
        presenter.dismiss();
    }
}

void TestWindowPresenter::oneWindowAtATime()
{
    WindowPresenter presenter;
    presenter.requestScreenCapture();
    QPointer<QWidget> first = presenter.window();
    // Closed by the user: still the presented window, until the next one replaces it.
    first->close();
    QCOMPARE(presenter.window(), first.data());

    presenter.present(u"edit"_s, new QLabel(u"editor"_s), QSize(480, 600));
    // The replaced window must be destroyed, not just hidden. That may take a turn of the event
    // loop, hence the polling.
    QTRY_VERIFY(!first);
    QVERIFY(presenter.window()->isVisible());
    QCOMPARE(presenter.window()->windowTitle(), u"edit"_s);

    presenter.requestScreenCapture();
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Counts visible top-level windows of the whole program, so a hidden one that still awaits
    // deletion does not matter.
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(), [](const QWidget* window) { return window->isVisible(); }),
             1);
}

void TestWindowPresenter::asksBeforeDroppingUnsavedChanges()
{
    WindowPresenter presenter;
    // "[*]" is Qt's place for the modified mark in a title; setWindowModified() expects it there.
    presenter.present(u"edit[*]"_s, new QLabel(u"editor"_s), QSize(480, 600));
    QPointer<QWidget> editor = presenter.window();
    editor->setWindowModified(true);

    // Kept: the editor stays as it was, the other window is never shown.
    QString asked;
    // Kept in a named variable so that the timer is still alive when present() brings up the
    // question.
    const auto keeps = answerWhenAsked(QMessageBox::RejectRole, &asked);
    // The label is handed over even when present() refuses. The QPointer shows later that the
    // presenter deleted it instead of leaving it to the caller.
    QPointer<QLabel> refused = new QLabel(u"other"_s);
    QVERIFY(!presenter.present(u"other"_s, refused, QSize(300, 300)));
    QCOMPARE(asked, qtTrId("discardChanges.title"));
    QCOMPARE(presenter.window(), editor.data());
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isWindowModified());
    QTRY_VERIFY(!refused);

    // Discarded: the other window takes its place.
    asked.clear();
    // The earlier timer stopped itself after its answer, so only this one can press a button now.
    const auto discards = answerWhenAsked(QMessageBox::DestructiveRole, &asked);
    QVERIFY(presenter.present(u"other"_s, new QLabel(u"other"_s), QSize(300, 300)));
    QVERIFY(!asked.isEmpty());
    QTRY_VERIFY(!editor);
    QCOMPARE(presenter.window()->windowTitle(), u"other"_s);

    // Nothing unsaved, or an editor the user already closed: no question.
    for (const bool closes : {false, true}) {
        // First pass: the editor is open but unmodified. Second pass: it is modified but already
        // closed. Neither may bring up the question.
        presenter.present(u"edit[*]"_s, new QLabel(u"editor"_s), QSize(480, 600));
        if (closes) {
            presenter.window()->setWindowModified(true);
            presenter.window()->close();
        }
        asked.clear();
        // Should a question come up after all, this answers and records it, so the test fails with
        // its text instead of hanging.
        const auto wouldDiscard = answerWhenAsked(QMessageBox::DestructiveRole, &asked);
        QVERIFY(presenter.present(u"other"_s, new QLabel(u"other"_s), QSize(300, 300)));
        // Leaves room for about five of the timer's 20 ms ticks, in case a question comes late.
        QTest::qWait(100);
        QVERIFY2(asked.isEmpty(), qPrintable(asked));
    }
}

void TestWindowPresenter::escapeClosesAfterAskingAndTheKeysGoBack()
{
    // The list the user opened the window from, with its keys on a control of its own.
    QWidget list;
    auto* focused = new QPushButton(u"list"_s, &list);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // Focus is put on a particular button so that the end of the test can check for that very
    // control, not just for its window.
    focused->setFocus();

    WindowPresenter presenter;
    presenter.present(u"edit[*]"_s, new QLabel(u"editor"_s), QSize(480, 600));
    QPointer<QWidget> editor = presenter.window();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    editor->setWindowModified(true);
    QString asked;
    {
        // The block limits this timer's life to the first question, which it answers by keeping
        // the changes.
        const auto keeps = answerWhenAsked(QMessageBox::RejectRole, &asked);
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!asked.isEmpty());
    }
    QVERIFY(editor->isVisible());

    asked.clear();
    // The question had taken over as the active window, so the editor is made active again before
    // the second Escape.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    const auto discards = answerWhenAsked(QMessageBox::DestructiveRole, &asked);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!editor->isVisible());
    QVERIFY(!asked.isEmpty());
    // Closing the editor has to make the list active again; only then can its button hold the
    // application's focus.
    QTRY_VERIFY(list.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), focused);
}

QTEST_MAIN(TestWindowPresenter)
#include "TestWindowPresenter.moc"

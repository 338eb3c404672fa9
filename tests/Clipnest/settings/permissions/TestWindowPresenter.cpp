// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/RequestPermissionView.h"
#include "Clipnest/settings/WindowPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using Clipnest::RequestPermissionView;
using Clipnest::WindowPresenter;

class TestWindowPresenter : public QObject
{
    Q_OBJECT

private slots:
    void screenCaptureHowTo();
    void oneWindowAtATime();
};

void TestWindowPresenter::screenCaptureHowTo()
{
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

void TestWindowPresenter::oneWindowAtATime()
{
    WindowPresenter presenter;
    presenter.requestScreenCapture();
    QPointer<QWidget> first = presenter.window();
    // Closed by the user: still the presented window, until the next one replaces it.
    first->close();
    QCOMPARE(presenter.window(), first.data());

    presenter.present(u"edit"_s, new QLabel(u"editor"_s), QSize(480, 600));
    QTRY_VERIFY(!first);
    QVERIFY(presenter.window()->isVisible());
    QCOMPARE(presenter.window()->windowTitle(), u"edit"_s);

    presenter.requestScreenCapture();
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(), [](const QWidget* window) { return window->isVisible(); }),
             1);
}

QTEST_MAIN(TestWindowPresenter)
#include "TestWindowPresenter.moc"

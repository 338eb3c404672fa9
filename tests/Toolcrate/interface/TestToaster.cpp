// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Toaster.h"
#include "Toolcrate/interface/ToasterView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::Toaster;

// Checks what a toaster holds over time, how toasts compare, and how the view from useToast()
// displays them. A call to show() takes effect on a later turn of the event loop, so the tests
// wait for the toast or its widget before they look at it. The view puts the current toast into
// toastWidget(), and the tests find its parts by the labels' object names. The timing test runs
// for about four seconds of real time.
class TestToaster : public QObject
{
    Q_OBJECT

private slots:
    void laterToastReplacesAndHidesThreeSecondsAfterTheLastShow();
    void showsOnTheNextTurnOfTheLoop();
    void comparesToasts();
    void bannerShowsOnlyWhatItHas();
    void bannerIsAtMost400Wide();
};

void TestToaster::laterToastReplacesAndHidesThreeSecondsAfterTheLastShow()
{
    Toaster toaster;
    const Toaster::Toast first = Toaster::Banner(u"first"_s);
    const Toaster::Toast second = Toaster::Progress{u"second"_s};
    toaster.show(first);
    QTRY_COMPARE(toaster.toast(), std::optional(first));
    // One second of the first toast's three is used up here, so its deadline would fall two
    // seconds after the second show.
    QTest::qWait(1000);
    QElapsedTimer sinceSecond;
    // Started just before the second show, so the elapsed time covers the whole stay of the second
    // toast.
    sinceSecond.start();
    toaster.show(second);
    QTRY_COMPARE(toaster.toast(), std::optional(second));
    // Nothing dismisses the toast by hand: an empty optional means that its own timer ran out.
    QTRY_COMPARE_WITH_TIMEOUT(toaster.toast(), std::optional<Toaster::Toast>(), 5000);
    // Hidden by the second show's deadline, not the first's, which fell 2 s after the second show.
    QVERIFY2(sinceSecond.elapsed() >= 2800, qPrintable(QString::number(sinceSecond.elapsed())));
}

void TestToaster::showsOnTheNextTurnOfTheLoop()
{
    Toaster toaster;
    toaster.show(Toaster::Banner(u"soon"_s));
    QVERIFY(!toaster.toast());
    // Attaching the spy after show() is early enough, since the toast is not set until the event
    // loop turns.
    QSignalSpy changed(&toaster, &Toaster::toastChanged);
    QVERIFY(changed.wait(1000));
    QVERIFY(toaster.toast());
}

void TestToaster::comparesToasts()
{
    const Toaster::Banner banner{u"Copied"_s, u"3 clips"_s, {}, Qt::red, Qt::AlignTop};
    QCOMPARE(Toaster::Toast(banner), Toaster::Toast(banner));
    // The title is the same, but a banner and a progress toast are different kinds and so never
    // equal.
    QVERIFY(Toaster::Toast(banner) != Toaster::Toast(Toaster::Progress{u"Copied"_s}));
    Toaster::Banner other = banner;
    other.subtitle.reset();
    QVERIFY(Toaster::Toast(banner) != Toaster::Toast(other));
    // Two lookups of one theme icon are the same image; two different pictures are not.
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(u"breeze"_s);
    // Each call looks the icon up again, so equality here cannot come from comparing one shared
    // QIcon object.
    const auto themed = [](const QString& name) {
        return Toaster::Toast(Toaster::Banner(u"Copied"_s, std::nullopt, QIcon::fromTheme(name), Qt::blue));
    };
    QCOMPARE(themed(u"edit-copy"_s), themed(u"edit-copy"_s));
    QVERIFY(themed(u"edit-copy"_s) != themed(u"edit-paste"_s));
    QPixmap red(8, 8);
    red.fill(Qt::red);
    const QIcon drawn(red);
    QCOMPARE(Toaster::Toast(Toaster::Banner(u"a"_s, std::nullopt, drawn)),
             Toaster::Toast(Toaster::Banner(u"a"_s, std::nullopt, drawn)));
    // Equal pixels are not enough for an icon made from a pixmap: a copy of drawn matches, while a
    // second QIcon built from the same red pixmap does not.
    QVERIFY(Toaster::Toast(Toaster::Banner(u"a"_s, std::nullopt, drawn)) !=
            Toaster::Toast(Toaster::Banner(u"a"_s, std::nullopt, QIcon(red))));
}

void TestToaster::bannerShowsOnlyWhatItHas()
{
    QWidget window;
    window.resize(600, 400);
    Toaster toaster;
    Toolcrate::ToasterView* view = Toolcrate::useToast(&window, toaster);
    window.show();

    toaster.show(Toaster::Banner(u"Title only"_s));
    QTRY_VERIFY(view->toastWidget());
    // A part the banner lacks has no label at all, rather than a hidden or empty one.
    QCOMPARE(view->toastWidget()->findChildren<QLabel*>(u"icon"_s).size(), 0);
    QCOMPARE(view->toastWidget()->findChildren<QLabel*>(u"subtitle"_s).size(), 0);
    QCOMPARE(view->toastWidget()->findChild<QLabel*>(u"title"_s)->text(), u"Title only"_s);

    // The temporary widget just lends its style, which belongs to the application and outlives it.
    const QIcon icon = QWidget().style()->standardIcon(QStyle::SP_DialogOkButton);
    toaster.show(Toaster::Banner(u"With all"_s, u"below"_s, icon, Qt::green));
    // The widget of the first banner may still be up. It had no subtitle, so finding one shows
    // that the second banner has arrived.
    QTRY_VERIFY(view->toastWidget() && view->toastWidget()->findChild<QLabel*>(u"subtitle"_s));
    QCOMPARE(view->toastWidget()->findChildren<QLabel*>(u"icon"_s).size(), 1);
    // Placed at the top, inside the window.
    QVERIFY(view->toastWidget()->geometry().top() <= 1);
    QTRY_VERIFY(window.rect().contains(view->toastWidget()->geometry()));
}

void TestToaster::bannerIsAtMost400Wide()
{
    QWidget window;
    // The window is far wider than 400, so the banner's own limit has to hold the text back, not
    // the window's edge.
    window.resize(900, 500);
    Toaster toaster;
    Toolcrate::ToasterView* view = Toolcrate::useToast(&window, toaster);
    window.show();
    toaster.show(Toaster::Banner(QString(400, u'w')));
    QTRY_VERIFY(view->toastWidget());
    QVERIFY(view->toastWidget()->width() <= Toolcrate::ToasterView::maximumBannerWidth);
    toaster.show(Toaster::Banner(u"ok"_s));
    // Waiting for the new title avoids measuring the long banner, which may still be shown.
    QTRY_VERIFY(view->toastWidget() && view->toastWidget()->findChild<QLabel*>(u"title"_s)->text() == u"ok"_s);
    // A short text gives a narrow banner: the maximum is a limit, not a fixed width.
    QVERIFY(view->toastWidget()->width() < 200);
}

QTEST_MAIN(TestToaster)
#include "TestToaster.moc"

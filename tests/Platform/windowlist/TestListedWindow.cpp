// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/windowlist/ListedWindow.h"
#include "support/XtermPeer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Platform::ListedWindow;

/// Reads the client list of the private Xvfb session's window manager, with an xterm as the other program.
class TestListedWindow : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheDictionaryHolds_data();
    void readsWhatTheDictionaryHolds();
    void identifiesWithoutThePicture();
    void listsAnotherProgramsWindow();
};

void TestListedWindow::readsWhatTheDictionaryHolds_data()
{
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<qint64>("layer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("frame");
    QTest::newRow("empty dictionary") << QVariantMap{} << qint64(0) << QString() << QRectF();
    // QVariant could convert the text "3" to a number, so this row holds only if the value's type
    // is checked before it is read.
    QTest::newRow("a layer given as text stays 0, the rest is read")
        << QVariantMap{{u"layer"_s, u"3"_s}, {u"name"_s, u"Inbox"_s}} << qint64(0) << u"Inbox"_s << QRectF();
    QTest::newRow("bounds")
        << QVariantMap{{u"layer"_s, 8},
                       {u"bounds"_s,
                        QVariantMap{{u"X"_s, 10.0}, {u"Y"_s, 20.0}, {u"Width"_s, 300.0}, {u"Height"_s, 200.0}}}}
        << qint64(8) << QString() << QRectF(10, 20, 300, 200);
    // With only X given, the frame must stay a null rectangle and not become one at x = 10 without
    // a size.
    QTest::newRow("bounds that are no rectangle")
        << QVariantMap{{u"bounds"_s, QVariantMap{{u"X"_s, 10.0}}}} << qint64(0) << QString() << QRectF();
}

void TestListedWindow::readsWhatTheDictionaryHolds()
{
    QFETCH(QVariantMap, info);
    QFETCH(qint64, layer);
    QFETCH(QString, name);
    QFETCH(QRectF, frame);
    const ListedWindow window(info);
    QCOMPARE(window.layer, layer);
    QCOMPARE(window.name, name);
    QCOMPARE(window.frame, frame);
    // No row supplies these three values, so they must keep their defaults whatever else was read.
    QCOMPARE(window.alpha, 0.0);
    QVERIFY(!window.isOnScreen);
    QVERIFY(!window.image);
}

void TestListedWindow::identifiesWithoutThePicture()
{
    const ListedWindow mail(
        QVariantMap{{u"ownerName"_s, u"Mail"_s}, {u"ownerPID"_s, 412}, {u"number"_s, 77}, {u"layer"_s, 0}});
    // The id joins owner name, process id, window number and layer with blanks, in that order.
    QCOMPARE(mail.id(), u"Mail 412 77 0"_s);
    QCOMPARE(mail.windowID(), 77u);
    ListedWindow pictured = mail;
    pictured.image = QImage(2, 2, QImage::Format_ARGB32);
    // Equality takes the picture into account while id and hash leave it out. That keeps the hash
    // contract: equal windows hash alike, and unequal ones may share a hash.
    QVERIFY(!(pictured == mail));
    QCOMPARE(pictured.id(), mail.id());
    QCOMPARE(qHash(pictured), qHash(mail));
}

void TestListedWindow::listsAnotherProgramsWindow()
{
    XtermPeer xterm;
    QVERIFY(xterm.start());
    // Activating the window matters for the last check, which expects it at the front of the list.
    QVERIFY(xterm.activate());
    std::optional<ListedWindow> found;
    // The lambda runs again on each poll for up to 10 seconds, so every try reads a fresh list and
    // a window that appears late is still found.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const ListedWindow& window : ListedWindow::list(ListedWindow::optionOnScreenOnly)) {
                // The process id tells this xterm from any other; if it owned several windows, the
                // last one listed would be kept.
                if (window.ownerPID == xterm.pid())
                    found = window;
            }
            return found.has_value();
        }(),
        10000);
    QCOMPARE(found->ownerName, u"xterm"_s);
    QVERIFY(found->isOnScreen);
    QVERIFY(found->frame.width() > 0 && found->frame.height() > 0);
    QVERIFY(found->frame.contains(found->center()));
    // A listed window is opaque here, whereas one built from an empty dictionary has alpha 0.
    QCOMPARE(found->alpha, 1.0);
    QVERIFY(found->number != 0);
    // The active window is in front.
    QCOMPARE(ListedWindow::list(ListedWindow::excludeDesktopElements).value(0).number, found->number);
}

// Only a core application exists here, so listing windows must work without Qt's GUI application.
QTEST_GUILESS_MAIN(TestListedWindow)
#include "TestListedWindow.moc"

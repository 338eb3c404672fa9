// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ItemsHolder.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/CompactWindow.h"
#include "Clipnest/windows/SideWindowView.h"
#include "support/Catalogue.h"
#include "support/Palettes.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

using namespace Clipnest;
using namespace Qt::Literals::StringLiterals;
using Position = Preference::Position;

Q_DECLARE_METATYPE(Clipnest::Preference::Position)

namespace
{} // namespace

class TestSideWindowOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void slidesInAtEachEdge_data();
    void slidesInAtEachEdge();
};

void TestSideWindowOnX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY(Catalogue::installEnglish());
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
}

void TestSideWindowOnX11::slidesInAtEachEdge_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true}) {
        const char* palette = dark ? "dark" : "light";
        QTest::addRow("left-%s", palette) << Position::left << dark;
        QTest::addRow("right-%s", palette) << Position::right << dark;
        QTest::addRow("top-%s", palette) << Position::top << dark;
        QTest::addRow("bottom-%s", palette) << Position::bottom << dark;
    }
}

void TestSideWindowOnX11::slidesInAtEachEdge()
{
    QFETCH(Position, position);
    QFETCH(bool, dark);
    QApplication::setPalette(Palettes::screenshot(dark));
    Store settings;
    settings.update([position](Preference& preference) { preference.position = position; });
    Database database{Database::Options{}};
    ItemsHolder list(ItemsHolder::Place::compact, database, [&settings] { return settings.preference(); });
    CompactWindow window(
        {.position = [&settings] { return settings.preference().position; }, .isMovable = [] { return false; }});
    window.setContentView(
        new SideWindowView(list, settings, {.hide = [] {}, .isMovable = [] { return false; }, .toggleMovable = [] {}}));
    QSignalSpy finished(&window, &CompactWindow::slideFinished);

    window.placeSideWindow(true);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(300); // the window manager's drawing
    // The work area leaves the tray's panel along the top uncovered.
    const QRect area = window.screen()->availableGeometry();
    QVERIFY(area.contains(window.frameGeometry()));
    QCOMPARE(Catalogue::rawKeys(&window), QStringList());

    const QRect frame = window.frameGeometry();
    const QImage shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    QVERIFY(!shot.isNull());
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(u"side-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));

    window.placeSideWindow(false);
    QTRY_COMPARE(finished.count(), 2);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestSideWindowOnX11)
#include "TestSideWindowOnX11.moc"

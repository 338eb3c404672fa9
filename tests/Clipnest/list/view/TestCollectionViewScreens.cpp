// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/ContextMenuBuilder.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ItemType.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Clipnest;

namespace
{

/// The collection the named clip is filed in, so its header shows the collection's icon.
const Folder& workFolder()
{
    // Built on the first call and kept, so each caller sees the same id and creation date.
    // storeEveryKind files a clip under this id and the tests hand the views a copy of the same
    // folder, which is how the two match.
    static const Folder folder{QUuid(u"6f1c1f0e-4a4e-4a8e-9a2b-3c7d2b1e5a10"_s),
                               QDateTime::currentDateTimeUtc(),
                               u"Work"_s,
                               u"Purple"_s,
                               u"star.fill"_s,
                               {}};
    return folder;
}

/// One stored clip of each kind, newest first in this order; the file clips name files in `files`.
void storeEveryKind(Database& database, const QDir& files)
{
    // Four real files of 1000 bytes each, so the paths in the file clips lead somewhere. Their
    // contents are neither a PDF nor a JPEG, so the names alone decide what they look like.
    for (const QString& name : {u"Budget 2027.pdf"_s, u"beach.jpg"_s, u"dunes.jpg"_s, u"sunset.jpg"_s}) {
        QFile file(files.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
    }
    std::vector<StoredClip> clips;
    // Adds a text clip, then overwrites its kind. The second argument grows with the count, 0,
    // 400, 800 and so on, and a larger one makes an older clip, so the order of the calls is the
    // order of the list. The returned reference points into the vector and the next call may move
    // it, so the fields of one clip must be set before the next is added.
    const auto clip = [&clips](ItemType type, const QString& string) -> StoredClip& {
        StoredClip item = StoredClips::text(string, static_cast<qint64>(clips.size()) * 400);
        item.itemType = rawValue(type);
        clips.push_back(item);
        return clips.back();
    };
    clip(ItemType::text, u"Meeting notes: ship the list view on Monday, then the side window. Ask about the "
                         u"release date and the café booking for Friday. 日本語のテキストも折り返します。"_s);
    StoredClip& report = clip(ItemType::richText, u"Quarterly report — revenue grew by 12 %, costs fell by 3 %."_s);
    report.name = u"Report"_s;
    report.collectionId = workFolder().id;
    clip(ItemType::color, u"#3FA7D6"_s).contentColor = u"#3FA7D6"_s;
    StoredClip& link = clip(ItemType::link, u"https://example.org/articles/clipboard"_s);
    link.contentLinkUrl = QUrl(u"https://example.org/articles/clipboard"_s);
    link.contentLinkTitle = u"How a clipboard keeps what you copy"_s;
    // A link whose page gave neither a title nor a picture.
    clip(ItemType::link, u"https://example.org/notes/2027/plans-for-the-new-office"_s).contentLinkUrl =
        QUrl(u"https://example.org/notes/2027/plans-for-the-new-office"_s);
    clip(ItemType::text, u"First line of the list\nSecond line\nThird line"_s);
    clip(ItemType::emoji, u"🦊"_s).contentEmoji = u"🦊"_s;
    // An image clip has no string; its size in pixels is all that describes it here. It is also
    // the one locked clip of the set.
    StoredClip& image = clip(ItemType::image, QString());
    image.contentImageWidth = 1600;
    image.contentImageHeight = 900;
    image.locked = true;
    StoredClip& file = clip(ItemType::file, files.filePath(u"Budget 2027.pdf"_s));
    file.contentFileUrl = QUrl::fromLocalFile(files.filePath(u"Budget 2027.pdf"_s));
    // The recorded size is a value of the clip and need not match the 1000 bytes on disk.
    file.contentFileSize = 482113;
    // The paths are joined by line breaks, and the same text serves as the clip's string and as
    // its list of files.
    const QString pictures = files.filePath(u"beach.jpg"_s) + u'\n' + files.filePath(u"dunes.jpg"_s) + u'\n' +
                             files.filePath(u"sunset.jpg"_s);
    clip(ItemType::multipleFiles, pictures).contentMFilesArrayUrl = pictures;
    clip(ItemType::other, QString()).contentFileSize = 2048;
    // Stored only once the vector is complete, since the fields are still being filled in through
    // references until here.
    for (const StoredClip& item : clips)
        StoredClips::insert(database, item);
}

/// Pictures drawn by the test in place of decoded files (the fixture's files do not exist): a gradient with
/// the kind's name, delivered on a later turn of the event loop as a worker's would be.
ClipPictures testDrawnPictures(IconService& icons)
{
    ClipPictures pictures;
    // Answers each request through `done`, once, from the event loop and not from within the call.
    // A null image is the answer for no picture.
    pictures.picture = [](const ClipboardItem& item, QSize size, ClipPictures::Done done) {
        // `link` is null for clips of other kinds, so only a link without a title gets the empty
        // answer. In storeEveryKind that is the second link.
        if (const auto* link = item.itemContent.as<ItemContent::Link>(); link && link->title.isEmpty()) {
            QTimer::singleShot(0, qApp, [done = std::move(done)] { done(QImage()); });
            return;
        }
        // As wide as asked for but three quarters as high: a request for 200 by 200 gives 200 by
        // 150.
        QImage image(size.width(), size.height() * 3 / 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor(0xF2, 0x99, 0x4A));
        gradient.setColorAt(1, QColor(0x6A, 0x4C, 0x93));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, rawValue(item.itemType));
        // Painting ends before the image is captured below, so the copy is taken from a finished
        // image that no painter holds.
        painter.end();
        QTimer::singleShot(0, qApp, [done = std::move(done), image] { done(image); });
    };
    // Holds `icons` by reference and answers at once. The service must outlive the view that uses
    // these pictures, so the tests declare it before the view.
    pictures.appIcon = [&icons](const ClipboardItem& item, int side) {
        return icons.icon(item.appUrl).pixmap(side, side).toImage();
    };
    return pictures;
}

} // namespace

/// The three displays over a store holding one clip of each kind, in a light and a dark palette, saved as
/// pictures beside the test program for a person to look at.
class TestCollectionViewScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this slot first and then the slot of the same name without the suffix, once for
    // each row added.
    void everyKindInEveryDisplay_data();
    void everyKindInEveryDisplay();
    void linkClipMenu_data();
    void linkClipMenu();
};

void TestCollectionViewScreens::initTestCase()
{
    // When this fails, Qt Test runs none of the test slots.
    QVERIFY(ScreenshotFixture::setUp());
}

void TestCollectionViewScreens::everyKindInEveryDisplay_data()
{
    QTest::addColumn<ListDisplay>("display");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dark");
    // Three displays in two palettes make six rows. The tag of a row also ends up in the name of
    // its picture, so tags must differ and suit a file name.
    for (const bool dark : {false, true}) {
        const char* look = ScreenshotFixture::lookName(dark);
        QTest::addRow("vertical-%s", look) << ListDisplay::vertical << QSize(292, 1800) << dark;
        QTest::addRow("horizontal-%s", look) << ListDisplay::horizontal << QSize(3020, 292) << dark;
        QTest::addRow("grid-%s", look) << ListDisplay::grid << QSize(1280, 800) << dark;
    }
}

void TestCollectionViewScreens::everyKindInEveryDisplay()
{
    QFETCH(ListDisplay, display);
    QFETCH(QSize, size);
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);

    // Locals go in reverse order: the view first, then the icons, the list state, the files and
    // the store, so nothing is destroyed while a later one still uses it.
    StoreFixture data;
    Database& database = data.database;
    QTemporaryDir files;
    storeEveryKind(database, QDir(files.path()));
    ClipListState holder(ClipListState::Place::side, database, ClipListServices::none(), [] { return Preference(); });
    IconService icons;
    CollectionView view(display, holder, testDrawnPictures(icons));
    // Without this folder the id in the "Report" clip would lead to no collection.
    view.setFolders([] { return std::vector<Folder>{workFolder()}; });
    // The grid shows the number badges, as while Ctrl is held.
    if (display == ListDisplay::grid)
        view.controller().showCmdNumbers(true);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The spy is in place before the reload. Its wait counts signals that arrive while it waits,
    // so the test relies on the list being published from the event loop and not inside reload().
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    holder.reload();
    QVERIFY(published.wait(5000));
    QStringList kinds;
    for (const ClipboardItem& item : holder.items())
        kinds.append(rawValue(item.itemType));
    // Checks the order as well as the kinds: eleven clips, newest first, just as storeEveryKind
    // added them.
    QCOMPARE(kinds.join(u", "_s),
             u"Text, Rich Text, Color, Link, Link, Text, Emoji, Image, File, Multiple Files, Other"_s);

    // The pictures of the link, image and file cells arrive after the first paint.
    QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
    // Paints at once instead of queueing, which makes the visible cells ask for their pictures now
    // that the spy is listening.
    view.viewport()->repaint();
    // Four is a lower bound, so further changes do no harm. The event loop runs while this polls,
    // which lets the timers behind the pictures fire.
    QTRY_VERIFY(changed.count() >= 4);
    QApplication::processEvents();

    const QImage shot = view.grab().toImage();
    QVERIFY(!shot.isNull());
    const QString name = u"list-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()));
    const QDir dir(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    // Makes the folder itself along with its parents, and succeeds too when it is already there.
    QVERIFY(dir.mkpath(u"."_s));
    QVERIFY(shot.save(dir.filePath(name)));
}

void TestCollectionViewScreens::linkClipMenu_data()
{
    // Supplies the `dark` column that the test fetches.
    ScreenshotFixture::lightAndDarkRows();
}

void TestCollectionViewScreens::linkClipMenu()
{
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);

    StoreFixture data;
    Database& database = data.database;
    QTemporaryDir files;
    storeEveryKind(database, QDir(files.path()));
    ClipListState holder(ClipListState::Place::side, database, ClipListServices::none(), [] { return Preference(); });
    // The menu is made from the list state and the cells by the view, so both are given the
    // folders.
    holder.setFolders([] { return std::vector<Folder>{workFolder()}; });
    // One browser installed, so that "Open In" offers it.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QVERIFY(QDir().mkpath(applications));
    QFile browser(applications + u"/test-web-browser.desktop"_s);
    QVERIFY(browser.open(QIODevice::WriteOnly));
    // `Exec=true` names a program that does nothing, and the WebBrowser category is what marks the
    // entry as a browser.
    browser.write("[Desktop Entry]\nType=Application\nName=Web Browser\nExec=true %u\nCategories=WebBrowser;\n");
    // Closed now so that the contents are on disk before the menu looks for browsers.
    browser.close();
    // Removes the entry on each way out, also when a QVERIFY returns early, so that it does not
    // show up in other tests.
    const auto removeBrowser = qScopeGuard([&browser] { browser.remove(); });
    IconService icons;
    QWidget screen;
    screen.setWindowFlag(Qt::FramelessWindowHint);
    // At the origin and without a frame, so the window fills exactly the area grabbed from the
    // screen below.
    screen.setGeometry(0, 0, 1280, 800);
    // The view has a parent on the stack as well. Being declared after `screen` it is destroyed
    // first and leaves its parent, so it is not deleted twice.
    CollectionView view(ListDisplay::vertical, holder, testDrawnPictures(icons), &screen);
    view.setFolders([] { return std::vector<Folder>{workFolder()}; });
    view.setCellMenu(ContextMenuBuilder::forList(holder));
    view.setGeometry(0, 0, 292, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    holder.reload();
    QVERIFY(published.wait(5000));
    // Finds the first of the two links, the one with a title. It is the fourth clip, so its row is
    // 3.
    const auto link = std::ranges::find(holder.items(), ItemType::link, &ClipboardItem::itemType);
    QVERIFY(link != holder.items().end());
    const QModelIndex row = view.model()->index(int(link - holder.items().begin()), 0);

    // The right click on the link's cell, as the platform delivers it; the screen is taken while the menu is up.
    QImage shot;
    QStringList entries;
    // Set before the click, because the menu may run an event loop of its own and keep the click
    // from returning. Closing the menu at the end lets such a loop finish.
    QTimer::singleShot(300, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu `shot` stays null, and the check after the click fails once its time is
        // up.
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            entries.append(action->objectName());
        // A menu is a window of its own, so grabbing the view would miss it. Window 0 stands for
        // the whole screen.
        shot = screen.screen()->grabWindow(0, 0, 0, 1280, 800).toImage();
        menu->close();
    });
    const QPoint at = view.viewport()->mapTo(&screen, view.visualRect(row).center());
    QTest::mouseClick(screen.windowHandle(), Qt::RightButton, {}, at);
    QTRY_VERIFY(!shot.isNull());
    QVERIFY(entries.contains(u"openIn"_s));
    const QDir dir(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    QVERIFY(dir.mkpath(u"."_s));
    QVERIFY(shot.save(dir.filePath(u"list-link-menu-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())))));
}

// The class is declared in a source file, so its moc output has to be included at the end of the
// same file.
QTEST_MAIN(TestCollectionViewScreens)
#include "TestCollectionViewScreens.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/KeyEvent.h"
#include "Clipnest/list/PreviewPopover.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PasteboardTypeNames.h"
#include "Clipnest/preview/ImageView.h"
#include "Clipnest/preview/ItemDetailView.h"
#include "Clipnest/preview/ItemPlainView.h"
#include "Clipnest/preview/ItemVisualView.h"
#include "Clipnest/preview/LinkView.h"
#include "Clipnest/preview/PdfView.h"
#include "Clipnest/preview/RichTextView.h"
#include "Snugstore/Storage.h"
#include "support/Catalogue.h"
#include "support/LocalHttpServer.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// Space on a selected clip of the side list opens its preview beside the cell, each kind in its own view,
/// over the services the list is given; Shift+Space its plain text. Real keys with their scan codes.
class TestPreviewFromTheList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void spaceShowsEachKindsPreview_data();
    void spaceShowsEachKindsPreview();
    void shiftSpaceShowsThePlainText();
    // Qt Test runs the slots in the order they are declared. This one renames a clip in the store
    // that the tests share, so a test added after it would find that name.
    void ctrlIOpensTheDetailSheetThatNamesTheClip();

private:
    void store(StoredClip item, const QString& type, qint64 age);
    bool press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text);
    int rowOf(const QString& string) const;

    // The members are declared in the order in which they depend on each other: images are built
    // on the cloud service, the list state on the database, and the view on the list state.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<CloudDriveService> m_cloud;
    std::unique_ptr<ImageService> m_images;
    std::unique_ptr<BookmarkService> m_bookmarks;
    std::unique_ptr<IconService> m_icons;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<ClipListState> m_holder;
    std::unique_ptr<CollectionView> m_view;
};

// Takes the clip by value, so the caller's copy keeps its own type and time. The age is in seconds
// before now; different ages give the clips distinct creation times.
void TestPreviewFromTheList::store(StoredClip item, const QString& type, qint64 age)
{
    item.itemType = type;
    item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-age);
    StoredClips::insert(m_data->database, item);
}

// Builds one store, one server and one list that all tests share: first the services, then a clip
// of each kind, and last the visible list. A test must therefore leave the popover closed for the
// next one.
void TestPreviewFromTheList::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
    m_data = std::make_unique<StoreFixture>();
    m_cloud = std::make_unique<CloudDriveService>([] { return std::optional<QString>(); });
    m_images = std::make_unique<ImageService>(LinkService::makeImagesStorage(), *m_cloud, [] { return false; });
    m_bookmarks = std::make_unique<BookmarkService>();
    m_icons = std::make_unique<IconService>();
    // What is installed are pointers to objects owned by this test, so cleanupTestCase() has to
    // uninstall each before destroying it.
    Database::install(&m_data->database);
    ImageService::install(m_images.get());
    BookmarkService::install(m_bookmarks.get());
    IconService::install(m_icons.get());
    m_server = std::make_unique<LocalHttpServer>();
    m_server->setPage("/", "text/html", "<html><body>a local page</body></html>");

    const QString root = m_data->folder.root();
    qint64 age = 0;
    // The counter is raised before each use, so the clips are 1 to 9 seconds old and no two ages
    // are equal.
    store(StoredClips::text(u"plain words"_s), u"Text"_s, ++age);
    StoredClip rich = StoredClips::text(u"rich words"_s);
    rich.contentRichTextData = "{\\rtf1 {\\b rich} words}"_ba;
    rich.pbType = PasteboardTypeNames::rtf;
    store(rich, u"Rich Text"_s, ++age);
    StoredClip color = StoredClips::text(u"#FF8800"_s);
    color.contentColor = u"#FF8800"_s;
    store(color, u"Color"_s, ++age);
    StoredClip link = StoredClips::text(m_server->url(u"/"_s).toString());
    link.contentLinkUrl = m_server->url(u"/"_s);
    link.contentLinkTitle = u"Local"_s;
    store(link, u"Link"_s, ++age);
    StoredClip image = StoredClips::text(u"picture"_s);
    QImage picture(1200, 900, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The picture is saved under the clip's own id, which must already be set because it is
    // dereferenced here.
    image.contentImageFileUrl = m_images->save(picture, *image.id);
    image.contentImageWidth = 1200;
    image.contentImageHeight = 900;
    store(image, u"Image"_s, ++age);
    const QString pdfPath = root + u"/letter.pdf"_s;
    {
        // The inner block ends the painter and then the writer, so the PDF is complete on disk
        // before its bookmark is saved.
        QPdfWriter writer(pdfPath);
        QPainter painter(&writer);
        painter.drawText(100, 100, u"letter"_s);
    }
    m_bookmarks->save(QUrl::fromLocalFile(pdfPath));
    StoredClip pdf = StoredClips::text(pdfPath);
    pdf.contentFileUrl = QUrl::fromLocalFile(pdfPath);
    store(pdf, u"File"_s, ++age);
    const QString textPath = root + u"/notes.txt"_s;
    QFile notes(textPath);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("notes\n");
    // Closing flushes the text, so the bookmark is saved for a finished file.
    notes.close();
    m_bookmarks->save(QUrl::fromLocalFile(textPath));
    StoredClip file = StoredClips::text(textPath);
    file.contentFileUrl = QUrl::fromLocalFile(textPath);
    store(file, u"File"_s, ++age);
    StoredClip files = StoredClips::text(u"two files"_s);
    // Several files are stored as one string, with one path on each line.
    files.contentMFilesArrayUrl = textPath + u'\n' + pdfPath;
    store(files, u"Multiple Files"_s, ++age);
    StoredClip other = StoredClips::text(u"data"_s);
    other.contentFileSize = 4096;
    store(other, u"Other"_s, ++age);

    m_holder = std::make_unique<ClipListState>(ClipListState::Place::side, m_data->database, ClipListServices::none(),
                                               [] { return Preference(); });
    ClipPictures pictures;
    // The list state is given no services of its own; the previews get theirs here, in the order
    // database, images, bookmarks, icons.
    pictures.previews = {&m_data->database, m_images.get(), m_bookmarks.get(), m_icons.get()};
    m_view = std::make_unique<CollectionView>(ListDisplay::vertical, *m_holder, pictures);
    m_view->resize(280, 700);
    m_view->show();
    m_view->activateWindow();
    // Created before reload(), so the publication cannot be missed.
    QSignalSpy published(m_holder.get(), &ClipListState::itemsChanged);
    m_holder->reload();
    QVERIFY(published.wait(5000));
    // One item for each of the nine store() calls above; a clip that is lost or merged with
    // another stops the run here.
    QCOMPARE(m_holder->items().size(), std::size_t(9));
    // Keyboard focus needs an active window, and the detail sheet test checks focus.
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
}

// Takes things down from the user to the used: the view, then the list state, then the installed
// pointers, and only then the services. The store goes last, because the others were built over
// its folder and database.
void TestPreviewFromTheList::cleanupTestCase()
{
    m_view.reset();
    m_holder.reset();
    IconService::uninstall(m_icons.get());
    BookmarkService::uninstall(m_bookmarks.get());
    ImageService::uninstall(m_images.get());
    Database::uninstall(&m_data->database);
    m_server.reset();
    m_icons.reset();
    m_bookmarks.reset();
    m_images.reset();
    m_cloud.reset();
    m_data.reset();
}

// Builds the key event by hand because QTest's key functions set no native scan code. sendEvent()
// delivers at once, so the effect can be checked on return. The event goes straight to the list
// view, wherever the focus is, and the result is true only if it was handled and stayed accepted.
bool TestPreviewFromTheList::press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
    return QCoreApplication::sendEvent(m_view.get(), &event) && event.isAccepted();
}

// Returns the first row whose string matches, or -1. Rows come from the published list, so a test
// looks its clip up instead of relying on the order.
int TestPreviewFromTheList::rowOf(const QString& string) const
{
    const auto& items = m_holder->items();
    for (std::size_t row = 0; row < items.size(); ++row)
        if (items[row].string == string)
            return int(row);
    return -1;
}

void TestPreviewFromTheList::spaceShowsEachKindsPreview_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QSize>("size");
    QTest::newRow("text") << u"plain words"_s << u"Clipnest::ItemVisualTextView"_s << QSize(500, 600);
    QTest::newRow("rich text") << u"rich words"_s << u"Clipnest::RichTextView"_s << QSize(500, 600);
    // A colour is expected in the same view and size as plain text.
    QTest::newRow("colour") << u"#FF8800"_s << u"Clipnest::ItemVisualTextView"_s << QSize(500, 600);
    QTest::newRow("link") << u"link"_s << u"Clipnest::LinkView"_s << QSize(500, 736);
    QTest::newRow("image") << u"picture"_s << u"Clipnest::ImageView"_s << QSize(800, 600);
    QTest::newRow("pdf") << u"pdf"_s << u"Clipnest::PdfView"_s << QSize(700, 800);
    QTest::newRow("file") << u"file"_s << u"Clipnest::FileView"_s << QSize(500, 600);
    QTest::newRow("several files") << u"two files"_s << u"Clipnest::FileListView"_s << QSize(500, 600);
    QTest::newRow("other") << u"data"_s << u"Clipnest::ItemVisualOtherView"_s << QSize(500, 600);
}

void TestPreviewFromTheList::spaceShowsEachKindsPreview()
{
    QFETCH(QString, string);
    QFETCH(QString, view);
    QFETCH(QSize, size);
    const QString root = m_data->folder.root();
    // The link's address and the file paths depend on this run's server and folder, so their rows
    // hold a short label that is replaced here.
    if (string == u"link"_s)
        string = m_server->url(u"/"_s).toString();
    else if (string == u"pdf"_s)
        string = root + u"/letter.pdf"_s;
    else if (string == u"file"_s)
        string = root + u"/notes.txt"_s;
    const int row = rowOf(string);
    QVERIFY(row >= 0);
    m_view->controller().selectItem(row);

    press(Qt::Key_Space, Qt::NoModifier, KeyEvent::ScanCode::space, u" "_s);
    CollectionViewController& controller = m_view->controller();
    QVERIFY(controller.isPopoverShown());
    auto* preview = qobject_cast<ItemVisualView*>(controller.popover()->content());
    QVERIFY(preview);
    // The meta-object gives the class name with its namespace, which lets the table name views
    // whose headers are not included.
    QCOMPARE(QString::fromLatin1(preview->contentView()->metaObject()->className()), view);
    QCOMPARE(controller.popover()->size(), size);
    // What each view loads arrives over the installed services.
    if (auto* rich = qobject_cast<RichTextView*>(preview->contentView()))
        QTRY_COMPARE(rich->toPlainText(), u"rich words"_s);
    // qobject_cast gives null for a view of another class, so at most one of these checks applies
    // to a row.
    if (auto* image = qobject_cast<ImageView*>(preview->contentView()))
        QTRY_VERIFY(!image->image().isNull());
    // Compared without waiting, unlike the text and the image: the pages must be known once the
    // popover is shown.
    if (auto* pdf = qobject_cast<PdfView*>(preview->contentView()))
        QCOMPARE(pdf->pageCount(), 1);
    if (auto* link = qobject_cast<LinkView*>(preview->contentView()))
        QTRY_VERIFY_WITH_TIMEOUT(!link->isLoading() && !link->showsFallback(), 60000);

    // A second Space closes the preview. This also leaves the shared list ready for the next row,
    // whose Space would otherwise meet an open popover.
    press(Qt::Key_Space, Qt::NoModifier, KeyEvent::ScanCode::space, u" "_s);
    QVERIFY(!controller.isPopoverShown());
}

void TestPreviewFromTheList::shiftSpaceShowsThePlainText()
{
    m_view->controller().selectItem(rowOf(u"rich words"_s));
    press(Qt::Key_Space, Qt::ShiftModifier, KeyEvent::ScanCode::space, u" "_s);
    CollectionViewController& controller = m_view->controller();
    QVERIFY(controller.isPopoverShown());
    auto* plain = qobject_cast<ItemPlainView*>(controller.popover()->content());
    QVERIFY(plain);
    QCOMPARE(plain->toPlainText(), u"rich words"_s);
    // Escape is sent to the list view, not to the popover, and must still close it.
    press(Qt::Key_Escape, Qt::NoModifier, 9, u"\x1b"_s);
    QVERIFY(!controller.isPopoverShown());
}

void TestPreviewFromTheList::ctrlIOpensTheDetailSheetThatNamesTheClip()
{
    const int row = rowOf(u"plain words"_s);
    m_view->controller().selectItem(row);
    press(Qt::Key_I, Qt::ControlModifier, KeyEvent::ScanCode::i, u"\t"_s);
    CollectionViewController& controller = m_view->controller();
    QVERIFY(controller.isPopoverShown());
    auto* sheet = qobject_cast<ItemDetailView*>(controller.popover()->content());
    QVERIFY(sheet);
    QCOMPARE(controller.popover()->size(), QSize(400, 540));
    // "plain words" counts as two words.
    QCOMPARE(sheet->count().word, 2);
    // The sheet takes the keyboard for its name; Return saves and closes it.
    QTRY_VERIFY(sheet->nameField()->hasFocus());
    // Typed into whichever widget has the focus, as real typing would be, so this also needs the
    // sheet to have taken the keyboard.
    QTest::keyClicks(QApplication::focusWidget(), u"Greeting"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!controller.isPopoverShown());
    // The macro evaluates the expression again at each try, so the row is looked up afresh if the
    // list is republished. Only the name changes; the clip is still found by its string.
    QTRY_COMPARE(m_holder->items()[std::size_t(rowOf(u"plain words"_s))].name, u"Greeting"_s);
}

QTEST_MAIN(TestPreviewFromTheList)
#include "TestPreviewFromTheList.moc"

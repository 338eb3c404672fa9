// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/preview/AppIconView.h"
#include "Clipnest/preview/FileListView.h"
#include "Clipnest/preview/FileView.h"
#include "Clipnest/preview/ImageView.h"
#include "Clipnest/preview/ItemPlainView.h"
#include "Clipnest/preview/ItemVisualOtherView.h"
#include "Clipnest/preview/ItemVisualTextView.h"
#include "Clipnest/preview/ItemVisualView.h"
#include "Clipnest/preview/LinkView.h"
#include "Clipnest/preview/PdfView.h"
#include "Clipnest/preview/RichTextView.h"
#include "Snugstore/Storage.h"
#include "support/Catalogue.h"
#include "support/TestDataFolder.h"

#include <QAbstractButton>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// The item type stays at its default for each clip, so a difference in the chosen view can come
// from the content but not from the type.
ClipboardItem clip(ItemContent content, const QString& string = QString())
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.string = string;
    item.itemContent = std::move(content);
    item.createdAt = QDateTime::currentDateTime();
    item.appName = u"Editor"_s;
    return item;
}

ItemContent file(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return ItemContent::File{url, ItemContent::fileType(url), std::nullopt};
}

} // namespace

// Builds the preview widgets directly from made-up clips and asks them what they show. Most clips
// exist just in memory, and a test passes only the services its view needs; the rest stay null,
// which the views have to accept.
class TestItemVisualView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachKindHasItsView_data();
    void eachKindHasItsView();
    void textKindsShowTheWholeStoredText_data();
    void textKindsShowTheWholeStoredText();
    void rawDataShowsItsSize();
    void plainViewShowsTheStoredTextOfAnyKind();
    void imagesDecodeWithinThePopoversSize();
    void severalFilesListInStoredOrder();
    void appIconShowsTheIconOrAPhonesBadge();
    void anUnknownProgramReadsNoFile();
};

void TestItemVisualView::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
}

// The expected view is given as the class name that Qt's meta-object reports, namespace included,
// so renaming or moving a view class means changing its rows here.
void TestItemVisualView::eachKindHasItsView_data()
{
    QTest::addColumn<ClipboardItem>("item");
    QTest::addColumn<QString>("view");
    QTest::newRow("text") << clip(ItemContent::Text{u"t"_s}, u"t"_s) << u"Clipnest::ItemVisualTextView"_s;
    QTest::newRow("colour") << clip(ItemContent::Color{u"#FF0000"_s}, u"#FF0000"_s)
                            << u"Clipnest::ItemVisualTextView"_s;
    QTest::newRow("emoji") << clip(ItemContent::Emoji{u"🙂"_s}, u"🙂"_s) << u"Clipnest::ItemVisualTextView"_s;
    QTest::newRow("rich text") << clip(ItemContent::RichText{u"r"_s}) << u"Clipnest::RichTextView"_s;
    QTest::newRow("image") << clip(ItemContent::Image{QUuid::createUuid(), QSizeF(4, 4), std::nullopt})
                           << u"Clipnest::ImageView"_s;
    QTest::newRow("link") << clip(ItemContent::Link{QUrl(u"http://127.0.0.1:9/"_s), u"Title"_s, std::nullopt})
                          << u"Clipnest::LinkView"_s;
    // The extension decides for files: "pdf" counts in either case and only as a whole, so "pdfx"
    // gets the general file view. Copied picture files such as png get that view too, not the
    // image view.
    QTest::newRow("pdf") << clip(file(u"/tmp/a.pdf"_s)) << u"Clipnest::PdfView"_s;
    QTest::newRow("PDF in capitals") << clip(file(u"/tmp/A.PDF"_s)) << u"Clipnest::PdfView"_s;
    QTest::newRow("pdfx") << clip(file(u"/tmp/a.pdfx"_s)) << u"Clipnest::FileView"_s;
    QTest::newRow("png") << clip(file(u"/tmp/a.png"_s)) << u"Clipnest::FileView"_s;
    QTest::newRow("gif") << clip(file(u"/tmp/a.gif"_s)) << u"Clipnest::FileView"_s;
    // A list of a single file is still shown as a list.
    QTest::newRow("several files") << clip(ItemContent::MultipleFiles{{QUrl(u"file:///a"_s)}})
                                   << u"Clipnest::FileListView"_s;
    QTest::newRow("other") << clip(ItemContent::Other{12}) << u"Clipnest::ItemVisualOtherView"_s;
}

void TestItemVisualView::eachKindHasItsView()
{
    QFETCH(ClipboardItem, item);
    QFETCH(QString, view);
    // All services are null, so each view has to be constructible without them.
    ItemVisualView preview(item, PreviewServices{});
    QCOMPARE(QString::fromLatin1(preview.contentView()->metaObject()->className()), view);
    // No close control: closing is the host's.
    QVERIFY(preview.findChildren<QAbstractButton*>().isEmpty());
}

void TestItemVisualView::textKindsShowTheWholeStoredText_data()
{
    QTest::addColumn<ClipboardItem>("item");
    // 280 + 32 + 40 makes 352 characters, and the 300th falls inside the phrase in the middle. A
    // view that showed the shortened preview would lose the end of the phrase and all the b's.
    const QString longText = QString(280, u'a') + u" and the end after three hundred"_s + QString(40, u'b');
    QTest::newRow("longer than its 300-character preview")
        << clip(ItemContent::Text{ItemContent::preview(longText)}, longText);
    // The content has capitals and the stored string has small letters, so the comparison tells
    // which of the two the view shows.
    QTest::newRow("colour as copied, no swatch") << clip(ItemContent::Color{u"#1E90FF"_s}, u"#1e90ff"_s);
    // Three emoji tied together by zero-width joiners; the text has to keep the whole sequence in
    // order.
    QTest::newRow("emoji as body text") << clip(ItemContent::Emoji{u"👩‍👩‍👧"_s}, u"👩‍👩‍👧"_s);
}

void TestItemVisualView::textKindsShowTheWholeStoredText()
{
    QFETCH(ClipboardItem, item);
    ItemVisualView preview(item, PreviewServices{});
    auto* view = qobject_cast<ItemVisualTextView*>(preview.contentView());
    // The cast gives null for another view class, so this stops the test before the pointer is
    // used.
    QVERIFY(view);
    QCOMPARE(view->toPlainText(), item.string);
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view->document()->documentMargin(), qreal(PreviewTextView::inset));
}

void TestItemVisualView::rawDataShowsItsSize()
{
    // The units are decimal: 2,500,000 / 1,000,000 is 2.5, while binary units would give about
    // 2.4. Zero has its own row because it is written out in bytes.
    for (const auto& [bytes, text] : {std::pair{qint64(0), u"0 bytes"_s}, std::pair{qint64(2'500'000), u"2.5 MB"_s}}) {
        ItemVisualView preview(clip(ItemContent::Other{bytes}), PreviewServices{});
        auto* view = qobject_cast<ItemVisualOtherView*>(preview.contentView());
        QVERIFY(view);
        QCOMPARE(view->sizeText(), text);
    }
}

void TestItemVisualView::plainViewShowsTheStoredTextOfAnyKind()
{
    const QString many = QStringList(200, u"line"_s).join(u'\n');
    // The raw data clip has no string, so its plain view has to be empty rather than describe the
    // data.
    for (const ClipboardItem& item : {clip(ItemContent::RichText{u"bold"_s}, u"bold"_s), clip(ItemContent::Other{3}),
                                      clip(ItemContent::Text{many}, many)}) {
        ItemPlainView view(item);
        QCOMPARE(view.size(), QSize(500, 600));
        QCOMPARE(view.toPlainText(), item.string);
        QCOMPARE(view.focusPolicy(), Qt::NoFocus);
    }
    // Two hundred lines do not fit into the 600 pixels of height, so the scroll bar must have
    // somewhere to go once the view is laid out.
    ItemPlainView tall(clip(ItemContent::Text{many}, many));
    tall.show();
    QVERIFY(tall.verticalScrollBar()->maximum() > 0);
}

void TestItemVisualView::imagesDecodeWithinThePopoversSize()
{
    TestDataFolder folder;
    CloudDriveService cloud([] { return std::optional<QString>(); });
    ImageService images(LinkService::makeImagesStorage(), cloud, [] { return false; });
    // Saves a plain picture of the given size and returns content that refers to it by the same
    // id, the way a stored image clip does.
    const auto stored = [&](QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QUuid id = QUuid::createUuid();
        const std::optional<QUrl> url = images.save(picture, id);
        return ItemContent::Image{id, QSizeF(size), url};
    };
    const PreviewServices services{nullptr, &images, nullptr, nullptr};
    // The longer side is limited to 800 points in device pixels. With a ratio of 1 the 4000 x 3000
    // picture decodes to 800 x 600, with a ratio of 2 to 1600 x 1200; a ratio below 1 counts as 1.
    const int limit = qRound(800 * std::max(qApp->devicePixelRatio(), 1.0));

    ItemVisualView large(clip(stored(QSize(4000, 3000))), services);
    auto* view = qobject_cast<ImageView*>(large.contentView());
    QVERIFY(view);
    // The spy is attached before the view is shown, so the signal cannot pass unseen.
    QSignalSpy loaded(view, &ImageView::loaded);
    large.resize(800, 600);
    large.show();
    QVERIFY(loaded.wait());
    QCOMPARE(view->image().size(), QSize(limit, limit * 3 / 4));
    // A margin of 8 on each side leaves 600 - 16 = 584 for the height. The width follows as 584 *
    // 4 / 3, about 778.7, and centring it in 800 puts the left edge near 10.7.
    QCOMPARE(view->pictureRect(), QRectF((800 - 584 * 4.0 / 3) / 2, 8, 584 * 4.0 / 3, 584));
    // Hiding gives the decoded picture up at once, and showing the view again decodes it anew. The
    // second wait needs a fresh signal; the one already recorded does not satisfy it.
    large.hide();
    QVERIFY(view->image().isNull());
    large.show();
    QVERIFY(loaded.wait());
    QVERIFY(!view->image().isNull());

    // A small picture is scaled up to fit, keeping its proportions.
    ItemVisualView small(clip(stored(QSize(16, 16))), services);
    auto* smallView = qobject_cast<ImageView*>(small.contentView());
    QSignalSpy smallLoaded(smallView, &ImageView::loaded);
    small.resize(800, 600);
    small.show();
    QVERIFY(smallLoaded.wait());
    // Decoding does not enlarge: the picture stays 16 x 16 in memory and is scaled while drawing,
    // up to the 584 that the height allows.
    QCOMPARE(smallView->image().size(), QSize(16, 16));
    QCOMPARE(smallView->pictureRect().size(), QSizeF(584, 584));

    // Its stored file gone: an empty preview and no error.
    ItemVisualView missing(clip(ItemContent::Image{QUuid::createUuid(), QSizeF(5, 5), std::nullopt}), services);
    auto* missingView = qobject_cast<ImageView*>(missing.contentView());
    QSignalSpy missingLoaded(missingView, &ImageView::loaded);
    missing.show();
    // The signal also comes when there was nothing to decode, so whoever waits for it is not left
    // hanging.
    QVERIFY(missingLoaded.wait());
    QVERIFY(missingView->image().isNull());
}

void TestItemVisualView::severalFilesListInStoredOrder()
{
    IconService icons;
    // Two entries share a file name on purpose, so that only the path column tells them apart.
    QList<QUrl> urls{QUrl::fromLocalFile(u"/home/a/report.txt"_s), QUrl::fromLocalFile(u"/home/b/report.txt"_s),
                     QUrl::fromLocalFile(u"/gone/picture.png"_s)};
    ItemVisualView preview(clip(ItemContent::MultipleFiles{urls}), PreviewServices{nullptr, nullptr, nullptr, &icons});
    auto* view = qobject_cast<FileListView*>(preview.contentView());
    QVERIFY(view);
    QCOMPARE(view->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(view->nameText(row), urls[row].fileName());
        QCOMPARE(view->pathText(row), urls[row].toLocalFile());
    }

    // Hundreds of files: icons only for the rows in sight.
    QList<QUrl> many;
    for (int i = 0; i < 500; ++i)
        many.append(QUrl::fromLocalFile(u"/data/file-%1.txt"_s.arg(i)));
    ItemVisualView long_(clip(ItemContent::MultipleFiles{many}), PreviewServices{nullptr, nullptr, nullptr, &icons});
    auto* longView = qobject_cast<FileListView*>(long_.contentView());
    long_.resize(500, 600);
    long_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&long_));
    // Grabbing paints the list, which makes it look up the icons of the rows it draws.
    long_.grab();
    // Some lookups must have happened, but far fewer than the 500 rows. The limit of 60 leaves
    // room for different row heights in a view 600 pixels high.
    QVERIFY(longView->iconLookups() > 0);
    QVERIFY2(longView->iconLookups() < 60, qPrintable(QString::number(longView->iconLookups())));
}

void TestItemVisualView::appIconShowsTheIconOrAPhonesBadge()
{
    IconService icons;
    ClipboardItem phone = clip(ItemContent::Text{u"x"_s});
    phone.device = Device::mobile;
    phone.appName = u"Éditeur"_s;
    AppIconView badge(phone, &icons);
    // A clip from a phone gets the first letter of its program's name as a badge. The accented
    // letter checks that a character outside ASCII comes through whole.
    QCOMPARE(badge.initial(), std::optional(u"É"_s));
    QCOMPARE(badge.toolTip(), u"Éditeur"_s);
    phone.appName.clear();
    // An empty name still gives a badge, just one with no letter. That differs from the empty
    // optional further down, which means that there is no badge at all.
    QCOMPARE(AppIconView(phone, &icons).initial(), std::optional(QString()));

    QTemporaryDir folder;
    QFile entry(folder.filePath(u"org.example.Notes.desktop"_s));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Notes\nExec=true\nIcon=document-new\n");
    // Closing writes the buffered entry out, so the icon lookup finds the complete file.
    entry.close();
    ClipboardItem desktop = clip(ItemContent::Text{u"x"_s});
    desktop.appUrl = QUrl::fromLocalFile(entry.fileName());
    AppIconView icon(desktop, &icons);
    QCOMPARE(icon.initial(), std::nullopt);
    // The icon is fetched when the view is shown and dropped when it is hidden, so the same
    // question is asked before, during and after.
    QVERIFY(!icon.hasIcon());
    icon.show();
    QVERIFY(icon.hasIcon());
    QCOMPARE(icon.size(), QSize(22, 22));
    icon.hide();
    QVERIFY(!icon.hasIcon());

    // A program without an icon of its own shows the neutral application symbol, not the theme's
    // executable icon.
    ClipboardItem bare = clip(ItemContent::Text{u"x"_s});
    bare.appUrl = QUrl::fromLocalFile(u"/usr/bin/true"_s);
    AppIconView symbol(bare, &icons);
    symbol.show();
    QVERIFY(!symbol.hasIcon());
    const QImage drawn = symbol.grab().toImage();
    bool inked = false;
    // Looks for one pixel that differs from the top left corner, which proves that something was
    // drawn although hasIcon says no. Both loops check the flag and so end at the first hit.
    for (int y = 0; y < drawn.height() && !inked; ++y)
        for (int x = 0; x < drawn.width() && !inked; ++x)
            inked = drawn.pixelColor(x, y) != drawn.pixelColor(0, 0);
    QVERIFY(inked);
}

void TestItemVisualView::anUnknownProgramReadsNoFile()
{
    // A clip whose program is unknown has no application path; its icon is the default type's, without
    // opening a file of no name.
    QTest::failOnWarning(QRegularExpression(u"No file name"_s));
    IconService icons;
    // The program's URL stays at its default, an empty one. The view and the direct call below
    // both pass it on, and the warning rule above turns an attempt to open a nameless file into a
    // failure.
    ClipboardItem unknown = clip(ItemContent::Text{u"x"_s});
    AppIconView icon(unknown, &icons);
    icon.show();
    (void)icons.icon(QUrl());
}

QTEST_MAIN(TestItemVisualView)
#include "TestItemVisualView.moc"

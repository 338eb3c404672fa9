// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PasteboardTypeNames.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/preview/EditItemView.h"
#include "Clipnest/preview/FilePreviewView.h"
#include "Clipnest/preview/ImageView.h"
#include "Clipnest/preview/ItemDetailView.h"
#include "Clipnest/preview/ItemPlainView.h"
#include "Clipnest/preview/ItemVisualView.h"
#include "Clipnest/preview/LinkView.h"
#include "Clipnest/preview/PdfView.h"
#include "Clipnest/preview/RichTextView.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "support/Catalogue.h"
#include "support/LocalHttpServer.h"
#include "support/Palettes.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// The type and the content are stored separately, so the caller has to pass a matching pair. A
// kind with no text of its own leaves the string null.
ClipboardItem clip(ItemType type, ItemContent content, const QString& string = QString())
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.itemType = type;
    item.string = string;
    item.itemContent = std::move(content);
    item.createdAt = QDateTime::currentDateTime();
    return item;
}

ItemContent fileContent(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return ItemContent::File{url, ItemContent::fileType(url), std::nullopt};
}

} // namespace

/// Every preview under Xvfb in the light and the dark palette, saved beside the test as screenshots/preview-*.png
/// to be looked at.
class TestPreviewScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachPreview_data();
    void eachPreview();

private:
    // Builds the clip for one content kind and writes whatever backing file or row it needs into
    // the shared fixture. A name that matches no branch ends as raw data of 123456 bytes, which is
    // how "other" is made.
    ClipboardItem item(const QString& kind);

    // The fixtures live for the whole run and are shared by all rows. The image service is given
    // *m_cloud, so the cloud service has to exist first and go later.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<CloudDriveService> m_cloud;
    std::unique_ptr<ImageService> m_images;
    std::unique_ptr<IconService> m_icons;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestPreviewScreens::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
    m_data = std::make_unique<StoreFixture>();
    m_cloud = std::make_unique<CloudDriveService>([] { return std::optional<QString>(); });
    m_images = std::make_unique<ImageService>(LinkService::makeImagesStorage(), *m_cloud, [] { return false; });
    m_icons = std::make_unique<IconService>();
    m_server = std::make_unique<LocalHttpServer>();
    // The title matches the one in the "link" clip, and the page is served from this machine, so
    // the screenshot depends on no outside site.
    m_server->setPage("/", "text/html",
                      "<html><head><title>Local page</title></head><body style='font-family:sans-serif'>"
                      "<h1>A page on this machine</h1><p>Served from 127.0.0.1 for the link preview.</p>"
                      "<ul><li>one</li><li>two</li></ul></body></html>");
}

void TestPreviewScreens::cleanupTestCase()
{
    // Released in the reverse order of their creation: the image service goes before the cloud
    // service it was given, and the data folder goes last.
    m_server.reset();
    m_images.reset();
    m_cloud.reset();
    m_data.reset();
}

ClipboardItem TestPreviewScreens::item(const QString& kind)
{
    const QString root = m_data->folder.root();
    if (kind == u"text"_s) {
        // The thirty sentences are joined with spaces into one line, so the picture shows wrapping
        // as well as the short lines above it. The content holds just the shortened preview; the
        // whole text travels in the item's string.
        const QString text =
            u"Meeting notes\n\n- Ship the previews\n- Review the editor\n\n"_s +
            QStringList(30, u"A longer paragraph that wraps across the width of the preview."_s).join(u' ');
        return clip(ItemType::text, ItemContent::Text{ItemContent::preview(text)}, text);
    }
    if (kind == u"color"_s)
        return clip(ItemType::color, ItemContent::Color{u"#1E90FF"_s}, u"#1E90FF"_s);
    if (kind == u"richtext"_s) {
        // Rich text is the one kind here that also becomes a row in the database. The item is made
        // from the local struct, which does not know the row's id, so the id returned by the
        // insert is set on it afterwards.
        StoredClip stored = StoredClips::text(u"Rich"_s);
        stored.itemType = u"Rich Text"_s;
        stored.contentRichTextData =
            "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fmodern Courier;}"
            "{\\colortbl;\\red200\\green30\\blue30;\\red255\\green255\\blue0;}"
            "\\pard\\f0\\fs36 {\\b Release notes}\\par\\fs24 The previews keep {\\b bold}, {\\i italic}, {\\ul "
            "underlined}"
            " and {\\cf1 red} text; the {\\highlight2 highlight} is gone.\\par{\\f1 monospace code();}\\par"
            "\\qc Centred caf\\'e9 \\u8364?\\par}"_ba;
        stored.pbType = PasteboardTypeNames::rtf;
        const Platform::ObjectId id = StoredClips::insert(m_data->database, stored);
        ClipboardItem item = *ClipboardItem::fromStored(stored);
        item.objectId = id;
        return item;
    }
    if (kind == u"image"_s) {
        QImage picture(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&picture);
        // A new QImage holds undefined pixels, so the fill has to cover the whole picture before
        // the circle is drawn. The circle has a radius of 1000 around the centre and spans 1000 to
        // 3000 across and 500 to 2500 down.
        painter.fillRect(picture.rect(), QColor(0x30, 0x80, 0xC0));
        painter.setBrush(QColor(0xF0, 0xC0, 0x30));
        painter.drawEllipse(QPoint(2000, 1500), 1000, 1000);
        painter.end();
        const QUuid id = QUuid::createUuid();
        // The picture is saved under the same id that the content carries, and the place returned
        // by save becomes part of the content.
        return clip(ItemType::image, ItemContent::Image{id, QSizeF(4000, 3000), m_images->save(picture, id)});
    }
    if (kind == u"file"_s) {
        const QString path = root + u"/notes.md"_s;
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly);
        // These few bytes may stay in QFile's buffer until the file object is destroyed on return.
        // That is early enough, because the preview is built after this method has returned.
        file.write("# Notes\n\nThe file preview shows the beginning of a text file.\n");
        return clip(ItemType::file, fileContent(path), path);
    }
    if (kind == u"binary"_s) {
        const QString path = root + u"/Archive 2026.bin"_s;
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly);
        QByteArray bytes;
        // Seven shares no factor with 256, so the values run through every byte once in 256 steps,
        // eight times in 2048 bytes. They start 0, 7, 14, and at i = 37 the sum 259 wraps to 3.
        // The zero bytes among them keep this from being plain text.
        for (int i = 0; i < 2048; ++i)
            bytes.append(char((i * 7) % 256));
        file.write(bytes);
        return clip(ItemType::file, fileContent(path), path);
    }
    if (kind == u"pdf"_s) {
        const QString path = root + u"/Letter.pdf"_s;
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont(u"DejaVu Sans"_s, 24));
        painter.drawText(QRect(0, 0, writer.width(), writer.height() / 3), Qt::AlignCenter, u"A PDF page"_s);
        // Ending the painter is what completes the PDF on disk, so it comes before the path is
        // handed out.
        painter.end();
        return clip(ItemType::file, fileContent(path), path);
    }
    if (kind == u"files"_s) {
        // Just paths: none of these four files is created here.
        QList<QUrl> urls;
        for (const QString& name : {u"report.pdf"_s, u"photo.png"_s, u"notes.txt"_s, u"script.sh"_s})
            urls.append(QUrl::fromLocalFile(u"/home/user/Documents/project/"_s + name));
        return clip(ItemType::multipleFiles, ItemContent::MultipleFiles{urls});
    }
    if (kind == u"link"_s)
        return clip(ItemType::link, ItemContent::Link{m_server->url(u"/"_s), u"Local page"_s, std::nullopt},
                    m_server->url(u"/"_s).toString());
    // Nothing normally listens on port 1 of the loopback address, so the connection is refused at
    // once and the picture shows the failed state.
    if (kind == u"linkfailed"_s)
        return clip(ItemType::link,
                    ItemContent::Link{QUrl(u"http://127.0.0.1:1/"_s), u"A page that does not answer"_s, std::nullopt});
    return clip(ItemType::other, ItemContent::Other{123456});
}

void TestPreviewScreens::eachPreview_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("isDark");
    // Fifteen kinds in two looks give thirty rows. The last four names, "plain" to "editor", are
    // no content kinds: eachPreview turns them into another view around a text, rich text or image
    // clip.
    for (const QString& kind :
         {u"text"_s, u"color"_s, u"richtext"_s, u"image"_s, u"file"_s, u"binary"_s, u"pdf"_s, u"files"_s, u"link"_s,
          u"linkfailed"_s, u"other"_s, u"plain"_s, u"detail"_s, u"detailimage"_s, u"editor"_s})
        for (const bool isDark : {false, true})
            QTest::newRow(qPrintable(kind + u'-' + QLatin1StringView(ScreenshotFixture::lookName(isDark))))
                << kind << isDark;
}

void TestPreviewScreens::eachPreview()
{
    QFETCH(QString, kind);
    QFETCH(bool, isDark);
    // The fields are filled by position: database, images, one service left null, icons.
    const PreviewServices services{&m_data->database, m_images.get(), nullptr, m_icons.get()};
    QWidget window;
    window.setPalette(Palettes::screenshot(isDark));
    window.setAutoFillBackground(true);
    // The default size; the editor, the detail views and some of the content kinds replace it
    // below.
    QSize size(500, 600);
    QWidget* preview = nullptr;
    TransformService transformService(nullptr);
    TransformManager transforms(transformService);
    transforms.setTransforms(TransformManager::defaultTransforms());
    if (kind == u"editor"_s) {
        size = EditItemView::contentSize;
        preview =
            new EditItemView(item(u"text"_s), transforms, {&m_data->database, &transformService, nullptr}, &window);
    } else if (kind == u"plain"_s) {
        preview = new ItemPlainView(item(u"richtext"_s), &window);
    } else if (kind.startsWith(u"detail"_s)) {
        // The prefix test above lets in "detail" and "detailimage", so the exact name decides
        // here: "detail" wraps the text clip, the other the image clip. The image clip also gets
        // no name, which shows the view without one.
        ClipboardItem shown = item(kind == u"detail"_s ? u"text"_s : u"image"_s);
        shown.appName = u"Text Editor"_s;
        shown.name = kind == u"detail"_s ? u"Meeting notes"_s : QString();
        size = {400, 540};
        preview = new ItemDetailView(shown, services, &window);
    } else {
        const ClipboardItem shown = item(kind);
        if (kind == u"image"_s)
            size = {800, 600};
        else if (kind.startsWith(u"link"_s))
            size = {500, 736};
        else if (kind == u"pdf"_s)
            size = {700, 800};
        preview = new ItemVisualView(shown, services, &window);
    }
    window.resize(size);
    // The window has no layout, so the preview would keep its own size unless it is resized along
    // with the window.
    preview->resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Contents arrive after the window is shown, so each kind of view is waited for before the
    // picture is taken. The search goes through all descendants and finds views nested in the
    // detail view as well; a view that is absent is simply not waited for.
    if (auto* rich = window.findChild<RichTextView*>())
        QTRY_VERIFY(rich->attributedString());
    if (auto* image = window.findChild<ImageView*>())
        QTRY_VERIFY(!image->image().isNull());
    if (auto* filePreview = window.findChild<FilePreviewView*>())
        QTRY_VERIFY(!filePreview->preview().name.isEmpty());
    if (auto* pdf = window.findChild<PdfView*>())
        QTRY_VERIFY(pdf->pageCount() > 0);
    if (auto* link = window.findChild<LinkView*>()) {
        // Loading a page may take far longer than the usual five seconds of QTRY_VERIFY. The flag
        // has to drop for the refused address as well, and the pause after it leaves time for the
        // page to be painted.
        QTRY_VERIFY_WITH_TIMEOUT(!link->isLoading(), 60000);
        QTest::qWait(500);
    }
    QTest::qWait(200);
    // A text key that was left untranslated in the window fails the row before a picture is saved.
    QVERIFY(Catalogue::rawKeys(&window).isEmpty());
    const QDir dir(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    // Creates the folder itself along with its parents, and also succeeds when it is already there
    // from an earlier row.
    QVERIFY(dir.mkpath(u"."_s));
    QVERIFY(
        window.grab().toImage().save(dir.filePath(u"preview-%1-%2.png"_s.arg(kind, isDark ? u"dark"_s : u"light"_s))));
}

QTEST_MAIN(TestPreviewScreens)
#include "TestPreviewScreens.moc"

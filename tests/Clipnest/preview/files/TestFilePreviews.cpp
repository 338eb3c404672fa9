// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/preview/FilePreviewView.h"
#include "Clipnest/preview/FileView.h"
#include "Clipnest/preview/ItemVisualView.h"
#include "Clipnest/preview/PdfView.h"
#include "support/Catalogue.h"
#include "support/TestDataFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Checks how a clip that holds a file path is previewed, using files, pipes and devices.
// FilePreviewView::make is called directly to see what is read from a path; elsewhere this helper
// wraps the path in a clip, ItemVisualView picks a view for it, and the test inspects that view. A
// bookmark saved beforehand lets the view find a file that has moved since, although the clip
// still holds the old path. Previews load in the background, so a test waits for the loaded signal
// before it reads one. init() gives each case its own folder and bookmark service.
ClipboardItem fileClip(const QString& path)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.itemType = ItemType::file;
    const QUrl url = QUrl::fromLocalFile(path);
    item.itemContent = ItemContent::File{url, ItemContent::fileType(url), std::nullopt};
    item.string = path;
    return item;
}

// Writes a PDF whose pages read "Page 1", "Page 2" and so on. The painter is declared after the
// writer, so it is destroyed first and ends the document; the file is complete once this returns.
void writePdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // A QPdfWriter starts with its first page already open, so a new page is asked for only
        // between pages. Two pages need one call; a call for page 0 would leave a blank page in
        // front.
        if (page > 0)
            writer.newPage();
        painter.setFont(QFont(u"DejaVu Sans"_s, 28));
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter, u"Page %1"_s.arg(page + 1));
    }
}

// The file is closed when the function returns, so a preview made afterwards sees all the bytes.
// QVERIFY leaves only this helper: after a failed open the test is marked as failed, but the
// caller goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestFilePreviews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsWhatTheFileIs_data();
    void showsWhatTheFileIs();
    void specialFilesNeverBlock();
    void aFileFoundAgainThroughItsBookmark();
    void aPdfShowsItsPages();
    void aFileNamedPdfThatIsNotOneIsShownAsAFile();

private:
    // Declared before the bookmark service, so that even without cleanup() the folder would be
    // destroyed after it.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<BookmarkService> m_bookmarks;
};

void TestFilePreviews::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
}

// Qt Test calls this before each test function and before each data row, so a file written by one
// row is not met by the next.
void TestFilePreviews::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_bookmarks = std::make_unique<BookmarkService>();
}

// Releases in the opposite order of init(): the service goes while the folder object still exists.
void TestFilePreviews::cleanup()
{
    m_bookmarks.reset();
    m_folder.reset();
}

void TestFilePreviews::showsWhatTheFileIs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The enum travels as int, so the test casts the kind it gets before comparing.
    QTest::addColumn<int>("kind");
    // Compared only for rows of the text kind; for the others the kind and the name are what is
    // checked.
    QTest::addColumn<QString>("shown");
    QTest::newRow("text file") << u"notes.txt"_s << "first line\nsecond line\n"_ba
                               << int(FilePreviewView::Preview::Kind::text) << u"first line\nsecond line\n"_s;
    QTest::newRow("source code") << u"main.cpp"_s << "int main() {}\n"_ba << int(FilePreviewView::Preview::Kind::text)
                                 << u"int main() {}\n"_s;
    QTest::newRow("binary") << u"blob.bin"_s << QByteArray(300, '\0') << int(FilePreviewView::Preview::Kind::summary)
                            << u"blob.bin"_s;
    QTest::newRow("picture named as text is still read by content")
        << u"image.png"_s << QByteArray() << int(FilePreviewView::Preview::Kind::picture) << QString();
}

void TestFilePreviews::showsWhatTheFileIs()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, shown);
    const QString path = m_folder->root() + u'/' + name;
    // The picture row carries no bytes, because its file is painted here.
    if (name.endsWith(u".png"_s)) {
        QImage picture(3000, 1500, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));
    } else {
        write(path, bytes);
    }
    // The second argument bounds the picture: 3000 x 1500 with a limit of 1000 comes back as 1000
    // x 500, a third of each side, with the proportions kept.
    const FilePreviewView::Preview preview = FilePreviewView::make(path, 1000);
    QCOMPARE(int(preview.kind), kind);
    QCOMPARE(preview.name, name);
    if (kind == int(FilePreviewView::Preview::Kind::text))
        QCOMPARE(preview.text, shown);
    if (kind == int(FilePreviewView::Preview::Kind::picture))
        QCOMPARE(preview.picture.size(), QSize(1000, 500));
    // The size is optional, and a regular file must have one. The special files further down must
    // have none.
    QVERIFY(preview.size);

    const QString big = m_folder->root() + u"/big.log"_s;
    // Three times the limit must be cut to exactly the limit. Each 'x' is one byte and one
    // character, so both ways of counting agree.
    write(big, QByteArray(FilePreviewView::textLimit * 3, 'x'));
    QCOMPARE(FilePreviewView::make(big, 100).text.size(), FilePreviewView::textLimit);
}

// Opening a pipe for reading normally waits until someone writes to it, /dev/zero never ends, and
// a terminal waits for typing. A preview that read them like ordinary files would hang, so they
// must come back quickly as a summary without a size.
void TestFilePreviews::specialFilesNeverBlock()
{
    const QString fifo = m_folder->root() + u"/pipe.txt"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, u"/dev/zero"_s, u"/dev/tty"_s}) {
        QElapsedTimer timer;
        timer.start();
        const FilePreviewView::Preview preview = FilePreviewView::make(path, 500);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(path));
        QCOMPARE(preview.kind, FilePreviewView::Preview::Kind::summary);
        QCOMPARE(preview.size, std::nullopt);
    }

    // The whole road from the clip, a pipe named like a PDF and one named like text.
    const QString pdfPipe = m_folder->root() + u"/pipe.pdf"_s;
    QCOMPARE(::mkfifo(QFile::encodeName(pdfPipe).constData(), 0600), 0);
    for (const QString& path : {fifo, pdfPipe}) {
        QElapsedTimer timer;
        timer.start();
        ItemVisualView preview(fileClip(path), PreviewServices{});
        preview.resize(500, 600);
        preview.show();
        // Searched at any depth, because a file named like a PDF may have its file preview nested
        // inside a PdfView.
        FilePreviewView* filePreview = preview.findChild<FilePreviewView*>();
        QVERIFY(filePreview);
        QSignalSpy loaded(filePreview, &FilePreviewView::loaded);
        // wait() notices only signals that arrive after it is called, so one that has already been
        // counted must be accepted first.
        QVERIFY(loaded.count() > 0 || loaded.wait(1000));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(path));
        QCOMPARE(filePreview->preview().name, QFileInfo(path).fileName());
    }
}

void TestFilePreviews::aFileFoundAgainThroughItsBookmark()
{
    const QString path = m_folder->root() + u"/draft.txt"_s;
    write(path, "kept\n");
    // Saved while the file still has its old name. The clip below keeps draft.txt, so final.txt
    // can be reached only through this bookmark.
    m_bookmarks->save(QUrl::fromLocalFile(path));
    const QString moved = m_folder->root() + u"/final.txt"_s;
    QVERIFY(QFile::rename(path, moved));

    ItemVisualView preview(fileClip(path), PreviewServices{nullptr, nullptr, m_bookmarks.get(), nullptr});
    auto* view = qobject_cast<FileView*>(preview.contentView());
    QVERIFY(view);
    preview.show();
    QCOMPARE(view->url(), std::optional(QUrl::fromLocalFile(moved)));
    QSignalSpy loaded(view->filePreviewView(), &FilePreviewView::loaded);
    QVERIFY(loaded.wait());
    QCOMPARE(view->filePreviewView()->preview().text, u"kept\n"_s);

    // Deleted since: an empty preview, resolved again at the next showing.
    QVERIFY(QFile::remove(moved));
    // Hiding and showing makes the view resolve the bookmark again. With the file gone there is no
    // URL, and the inner preview is hidden.
    preview.hide();
    preview.show();
    QCOMPARE(view->url(), std::nullopt);
    QVERIFY(view->filePreviewView()->isHidden());
}

void TestFilePreviews::aPdfShowsItsPages()
{
    // The upper-case extension must lead to the PDF view just as a lower-case one does.
    const QString path = m_folder->root() + u"/Letter.PDF"_s;
    writePdf(path, 2);
    m_bookmarks->save(QUrl::fromLocalFile(path));
    ItemVisualView preview(fileClip(path), PreviewServices{nullptr, nullptr, m_bookmarks.get(), nullptr});
    auto* view = qobject_cast<PdfView*>(preview.contentView());
    QVERIFY(view);
    preview.resize(700, 800);
    preview.show();
    QVERIFY(view->contentView());
    // Compared by class name through the meta-object, which needs no QPdfView header here.
    QCOMPARE(QString::fromLatin1(view->contentView()->metaObject()->className()), u"QPdfView"_s);
    QCOMPARE(view->pageCount(), 2);

    // Shown again: the document stays the one opened first.
    QWidget* first = view->contentView();
    preview.hide();
    preview.show();
    QCOMPARE(view->contentView(), first);

    // Deleted before it was shown: nothing.
    const QString gone = m_folder->root() + u"/gone.pdf"_s;
    writePdf(gone, 1);
    m_bookmarks->save(QUrl::fromLocalFile(gone));
    QVERIFY(QFile::remove(gone));
    ItemVisualView missing(fileClip(gone), PreviewServices{nullptr, nullptr, m_bookmarks.get(), nullptr});
    missing.show();
    QCOMPARE(qobject_cast<PdfView*>(missing.contentView())->contentView(), nullptr);
}

// The name alone selects PdfView; the content is looked at when it is shown. Since this is plain
// text, the view puts a FileView inside itself and reports no pages.
void TestFilePreviews::aFileNamedPdfThatIsNotOneIsShownAsAFile()
{
    const QString path = m_folder->root() + u"/notes.pdf"_s;
    write(path, "just some text, not a document\n");
    m_bookmarks->save(QUrl::fromLocalFile(path));
    ItemVisualView preview(fileClip(path), PreviewServices{nullptr, nullptr, m_bookmarks.get(), nullptr});
    auto* view = qobject_cast<PdfView*>(preview.contentView());
    QVERIFY(view);
    preview.show();
    auto* fallback = qobject_cast<FileView*>(view->contentView());
    QVERIFY(fallback);
    QCOMPARE(view->pageCount(), 0);
    QSignalSpy loaded(fallback->filePreviewView(), &FilePreviewView::loaded);
    QVERIFY(loaded.wait());
    QCOMPARE(fallback->filePreviewView()->preview().name, u"notes.pdf"_s);
}

QTEST_MAIN(TestFilePreviews)
#include "TestFilePreviews.moc"

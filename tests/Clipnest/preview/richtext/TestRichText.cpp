// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PasteboardTypeNames.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/preview/ItemVisualView.h"
#include "Clipnest/preview/RichTextDocument.h"
#include "Clipnest/preview/RichTextView.h"
#include "Clipnest/preview/RtfReader.h"
#include "support/LocalHttpServer.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Tests rich text from the parser up to the preview. RtfReader turns RTF bytes into paragraphs and
// runs; RichTextDocument chooses between RTF and HTML by the clip's type list and builds a
// formatted document; RichTextView loads that data from the store for a clip. These two lists
// describe a clip that offers RTF and one that offers only HTML. They are passed directly to the
// document tests and joined with commas for stored clips. The views load in the background, so
// their tests wait for the loaded signal.
const QStringList rtfTypes{PasteboardTypeNames::rtf, u"public.utf8-plain-text"_s};
const QStringList htmlTypes{PasteboardTypeNames::html};

// Runs are joined without a mark and paragraphs with '|', so the expected strings show where a
// paragraph ends but do not depend on how its text is split into runs.
QString plainText(const RtfReader::Document& document)
{
    QStringList paragraphs;
    for (const RtfReader::Paragraph& paragraph : document.paragraphs) {
        QString text;
        for (const RtfReader::Run& run : paragraph.runs)
            text += QString::fromStdU16String(run.text);
        paragraphs.append(text);
    }
    return paragraphs.join(u'|');
}

/// The character format at the first occurrence of `word`.
QTextCharFormat formatOf(QTextDocument& document, const QString& word)
{
    // The found cursor sits at the end of the word, and charFormat() describes the character
    // before it, the word's last letter. A word that is not found gives a default format.
    QTextCursor found = document.find(word);
    return found.charFormat();
}

} // namespace

class TestRichText : public QObject
{
    Q_OBJECT

private slots:
    void readsTheTextOfRtf_data();
    void readsTheTextOfRtf();
    void keepsFormattingAndDropsHighlights();
    void choosesTheReaderByTheClipsTypes_data();
    void choosesTheReaderByTheClipsTypes();
    void htmlNamingPicturesMakesNoRequest();
    void picturesThatCannotShowTakeNoRoom();
    void previewLoadsFromTheStoreEachTimeItIsShown();
};

void TestRichText::readsTheTextOfRtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // The last \par ends the second paragraph and must not add an empty third one, which would
    // show as a trailing '|'.
    QTest::newRow("paragraphs") << "{\\rtf1\\ansi one\\par two\\par}"_ba << u"one|two"_s;
    // In code page 1252, e9 is é, 80 is the euro sign, and 93 and 94 are curly quotes. A space
    // after a hex escape is text, unlike the one space that ends a control word.
    QTest::newRow("code page bytes") << "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}"_ba << u"café € “q”"_s;
    QTest::newRow("unicode with stand-ins skipped")
        << "{\\rtf1 \\uc1\\u8364?\\u-10179?\\u-8704? \\uc2\\u20013\\'3f\\'3fx}"_ba << u"€\U0001F600 中x"_s;
    QTest::newRow("escaped braces and backslash") << "{\\rtf1 a\\{b\\}c\\\\d}"_ba << u"a{b}c\\d"_s;
    // Groups marked with \* may be skipped by a reader that does not know them, so neither the
    // generator nor the unknown group adds text.
    QTest::newRow("tables and info are not text")
        << "{\\rtf1{\\fonttbl{\\f0\\fswiss Helvetica;}}{\\colortbl;\\red255\\green0\\blue0;}{\\info{\\title T}}"
           "{\\*\\generator Writer;}{\\*\\unknown x}body}"_ba
        << u"body"_s;
    // The field's instruction is dropped and only its result is kept.
    QTest::newRow("field shows its result")
        << "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}"_ba << u"link"_s;
    QTest::newRow("a picture is skipped") << "{\\rtf1 a{\\pict\\pngblip 89504e47}b}"_ba << u"ab"_s;
    // The input stops with two groups still open, yet the text read so far is kept.
    QTest::newRow("unbalanced end") << "{\\rtf1 a{\\b b"_ba << u"ab"_s;
    QTest::newRow("deep nesting stays text")
        << QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + "deep" + QByteArray(5000, '}') + "}" << u"deep"_s;
    QTest::newRow("huge parameter") << "{\\rtf1\\fs99999999999999999999 big\\u99999999999?}"_ba
                                    << (u"big"_s + QChar(char16_t(0xFFFF)));
    // \line becomes U+2028 within the same paragraph, so no '|' appears in the result.
    QTest::newRow("special characters") << "{\\rtf1 a\\tab b\\line c\\emdash\\~d}"_ba << u"a\tb\u2028c\u2014\u00a0d"_s;
}

void TestRichText::readsTheTextOfRtf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const auto document = RtfReader::read(std::string_view(rtf.constData(), rtf.size()));
    QVERIFY(document);
    QCOMPARE(plainText(*document), text);
}

void TestRichText::keepsFormattingAndDropsHighlights()
{
    // The colour table opens with an empty entry, index 0, so \cf1 is red and index 2 is yellow.
    // \qc centres the paragraph, \f0 is Helvetica and \f1 is Courier.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fmodern Courier;}"
                           "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
                           "\\pard\\qc\\f0\\fs48 plain {\\b bold} {\\i italic} {\\ul under} {\\cf1 red} "
                           "{\\highlight2\\cb2 marked} {\\f1 mono}\\par}"_ba;
    const auto document = RichTextDocument::fromData(rtf, rtfTypes);
    QVERIFY(document);
    QCOMPARE(document->toPlainText(), u"plain bold italic under red marked mono"_s);
    QCOMPARE(formatOf(*document, u"bold"_s).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(*document, u"italic"_s).fontItalic());
    QVERIFY(formatOf(*document, u"under"_s).fontUnderline());
    QCOMPARE(formatOf(*document, u"red"_s).foreground().color(), QColor(255, 0, 0));
    // \fs counts half points, so \fs48 is 24 points.
    QCOMPARE(formatOf(*document, u"plain"_s).fontPointSize(), 24.0);
    QCOMPARE(formatOf(*document, u"mono"_s).fontFamilies().toStringList(), QStringList{u"Courier"_s});
    QCOMPARE(document->begin().blockFormat().alignment(), Qt::AlignHCenter);

    // HTML highlights go too: runs, paragraphs and the page.
    const QByteArray html = "<body bgcolor=yellow><p style='background:red'>a <span style='background:lime'>b</span>"
                            " <mark>c</mark></p></body>"_ba;
    const auto highlighted = RichTextDocument::fromData(html, htmlTypes);
    QVERIFY(highlighted);
    // Walks each block and each fragment in it, then the root frame, which stands for the page.
    // The property must be absent altogether; a brush in another colour would not do.
    for (QTextBlock block = highlighted->begin(); block.isValid(); block = block.next()) {
        QVERIFY(!block.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY2(!it.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush),
                     qPrintable(it.fragment().text()));
    }
    QVERIFY(!highlighted->rootFrame()->frameFormat().hasProperty(QTextFormat::BackgroundBrush));
}

void TestRichText::choosesTheReaderByTheClipsTypes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("text");
    QTest::newRow("RTF") << "{\\rtf1 {\\b rich}}"_ba << rtfTypes << u"rich"_s;
    QTest::newRow("HTML without RTF") << "<p><b>hyper</b> text</p>"_ba << htmlTypes << u"hyper text"_s;
    // The RTF type is listed, but the bytes do not start like RTF, so the HTML type decides.
    // Without HTML in the list, as in the last row, there is no document.
    QTest::newRow("RTF listed but HTML inside")
        << "<p>fallback</p>"_ba << QStringList{PasteboardTypeNames::rtf, PasteboardTypeNames::html} << u"fallback"_s;
    // RTF bytes alone are not enough: the clip's types must name a format that can be read.
    QTest::newRow("neither type") << "{\\rtf1 x}"_ba << QStringList{u"public.utf8-plain-text"_s} << QString();
    QTest::newRow("RTF without text") << "{\\rtf1{\\fonttbl\\f0 A;}}"_ba << rtfTypes << QString();
    QTest::newRow("not RTF, no HTML listed") << "plain"_ba << rtfTypes << QString();
}

void TestRichText::choosesTheReaderByTheClipsTypes()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, types);
    QFETCH(QString, text);
    const auto document = RichTextDocument::fromData(data, types);
    // A missing document and one without text compare alike, since a null QString equals an empty
    // one.
    QCOMPARE(document ? document->toPlainText() : QString(), text);
}

void TestRichText::htmlNamingPicturesMakesNoRequest()
{
    LocalHttpServer server;
    server.setPage("/picture.png", "image/png", QByteArray(64, 'x'));
    // Names a style sheet and a picture on the counting server, and a local device that never
    // ends. Fetching either of the first two would show up in received(); reading the device would
    // not finish.
    const QByteArray html = "<html><head><link rel=stylesheet href='" + server.url(u"/style.css"_s).toEncoded() +
                            "'></head><body><p>see <img src='" + server.url(u"/picture.png"_s).toEncoded() +
                            "' width=20 height=20> and <img src='/dev/zero'></p></body></html>";
    StoreFixture data;
    Database& database = data.database;
    StoredClip stored = StoredClips::text(u"see and"_s);
    stored.itemType = u"Rich Text"_s;
    stored.contentRichTextData = html;
    stored.pbType = htmlTypes.join(u',');
    const Platform::ObjectId id = StoredClips::insert(database, stored);
    ClipboardItem item = *ClipboardItem::fromStored(stored);
    // The id returned by the insert is set by hand, so that the clip refers to its stored row.
    item.objectId = id;

    RichTextView view(item, &database);
    QSignalSpy loaded(&view, &RichTextView::loaded);
    view.resize(500, 600);
    view.show();
    QVERIFY(loaded.wait());
    QVERIFY(view.attributedString());
    // The pictures that cannot be shown take no room.
    QCOMPARE(view.toPlainText().simplified(), u"see and"_s);
    view.grab();
    // Painting could ask for pictures late, so the view is drawn first and then given time in
    // which a request would reach the server.
    QTest::qWait(300);
    QCOMPARE(server.received().size(), 0);
}

void TestRichText::picturesThatCannotShowTakeNoRoom()
{
    // Lays the HTML out at a fixed width, so that the heights of two documents can be compared.
    const auto height = [](const QByteArray& html) {
        const std::unique_ptr<RichTextDocument> document = RichTextDocument::fromHtml(html);
        document->setTextWidth(400);
        return document->size().height();
    };
    // At most the line of the paragraph that held it, never the picture's 200 pixels.
    QVERIFY(height("<p>before</p><p><img src='logo.png' width=300 height=200></p><p>after</p>") <=
            height("<p>before</p><p>x</p><p>after</p>"));
    // Taking out the picture leaves the spaces on both sides of it, which is why the second text
    // has two. Equal heights mean that the 90 pixels do not stretch the line.
    QCOMPARE(height("<p>before <img src='a/b.gif' width=40 height=90> after</p>"), height("<p>before  after</p>"));
}

void TestRichText::previewLoadsFromTheStoreEachTimeItIsShown()
{
    StoreFixture data;
    Database& database = data.database;
    StoredClip stored = StoredClips::text(u"formatted"_s);
    stored.itemType = u"Rich Text"_s;
    stored.contentRichTextData = "{\\rtf1 {\\b formatted}}"_ba;
    stored.pbType = rtfTypes.join(u',');
    const Platform::ObjectId id = StoredClips::insert(database, stored);
    ClipboardItem item = *ClipboardItem::fromStored(stored);
    item.objectId = id;

    // Reached the way the popover reaches it: through the preview of the clip.
    ItemVisualView preview(item, PreviewServices{&database, nullptr, nullptr, nullptr});
    auto* view = qobject_cast<RichTextView*>(preview.contentView());
    QVERIFY(view);
    // One spy serves both showings, as each wait() needs a new signal.
    QSignalSpy loaded(view, &RichTextView::loaded);
    preview.show();
    QVERIFY(loaded.wait());
    QCOMPARE(view->toPlainText(), u"formatted"_s);
    // Hiding drops the document and the text, so what appears after the next show() must have been
    // loaded again.
    preview.hide();
    QVERIFY(!view->attributedString());
    QVERIFY(view->toPlainText().isEmpty());
    preview.show();
    QVERIFY(loaded.wait());
    QCOMPARE(view->toPlainText(), u"formatted"_s);

    // Closed before the read comes back: nothing fails, and nothing is shown later.
    preview.hide();
    // No events are processed between show() and hide(), so any answer to this read reaches a view
    // that is already hidden. The wait gives it time to arrive.
    preview.show();
    preview.hide();
    QTest::qWait(200);
    QVERIFY(!view->attributedString());
}

QTEST_MAIN(TestRichText)
#include "TestRichText.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/pasteboard/PasteboardMimeData.h"

#include <QMimeData>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Platform::PasteboardItem;
using Platform::PasteboardMimeData;
using Platform::PasteboardType;

// Checks how a list of pasteboard items becomes one QMimeData, and how a QMimeData is read back
// into items. A selection has no notion of items, so PasteboardMimeData has to merge them:
// formats() announces each format once, and data() builds the bytes for a format on request. File
// URLs are offered in several forms that must agree with each other, and a secret hint read from
// other programs has to lead to the concealed type.
class TestPasteboardMimeData : public QObject
{
    Q_OBJECT

private slots:
    void laysItemsOverOneSelection();
    void filesAreAlwaysACopy();
    void producesDataOnlyWhenAsked();
    void readsTheSecretHintInAnySpelling_data();
    void readsTheSecretHintInAnySpelling();
};

void TestPasteboardMimeData::laysItemsOverOneSelection()
{
    const PasteboardType custom(u"com.example.custom"_s);
    PasteboardMimeData mime({
        PasteboardItem::withData({{PasteboardType::string(), "first"},
                                  {PasteboardType::html(), "<b>first</b>"},
                                  {custom, "one"},
                                  {PasteboardType(u"HOSTNAME"_s), "kept by an older version"},
                                  {PasteboardType::concealed(), ""}}),
        PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///a"}}),
        PasteboardItem::withData(
            {{PasteboardType::string(), "second"}, {PasteboardType::html(), "<b>second</b>"}, {custom, "two"}}),
        PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///b"}}),
        PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///a"}}),
    });
    // Each format is listed once, in the order in which the items first bring it up. One type can
    // bring several formats, as the file URL brings three, and the raw HOSTNAME entry is left out
    // because it is no content.
    QCOMPARE(mime.formats(),
             (QStringList{u"text/plain"_s, u"text/plain;charset=utf-8"_s, u"text/html"_s, u"com.example.custom"_s,
                          u"org.nspasteboard.ConcealedType"_s, u"application/x-nspasteboard-concealed-type"_s,
                          u"x-kde-passwordManagerHint"_s, u"text/uri-list"_s, u"x-special/gnome-copied-files"_s,
                          u"application/x-kde-cutselection"_s}));
    // The texts of all items are joined by a line feed, with none at the end.
    QCOMPARE(mime.data(u"text/plain"_s), "first\nsecond");
    QCOMPARE(mime.text(), u"first\nsecond"_s);
    // HTML documents can't simply be strung together, so the first item's stands alone; the custom
    // type follows the same rule.
    QCOMPARE(mime.data(u"text/html"_s), "<b>first</b>");
    QCOMPARE(mime.data(u"com.example.custom"_s), "one");
    // The item's own concealed data is empty. The hint needs a fixed word for its readers, so that
    // word is supplied instead of the stored bytes.
    QCOMPARE(mime.data(u"x-kde-passwordManagerHint"_s), "secret");
    QCOMPARE(mime.data(u"text/uri-list"_s), "file:///a\r\nfile:///b\r\n");
    // The first line is the verb, followed by the same URIs, separated by bare line feeds without
    // a final one.
    QCOMPARE(mime.data(u"x-special/gnome-copied-files"_s), "copy\nfile:///a\nfile:///b");
    QCOMPARE(mime.data(u"application/x-kde-cutselection"_s), "0");
    QVERIFY(!mime.hasFormat(u"image/png"_s));
    QCOMPARE(mime.data(u"image/png"_s), QByteArray());
}

void TestPasteboardMimeData::filesAreAlwaysACopy()
{
    // A file manager's cut, kept with the clip as raw data, must not make a later paste move the files.
    PasteboardMimeData mime({
        PasteboardItem::withData({{PasteboardType(u"x-special/gnome-copied-files"_s), "cut\nfile:///old"},
                                  {PasteboardType(u"application/x-kde-cutselection"_s), "1"}}),
        PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///a%20b"}}),
    });
    // The raw entries come from the first item, yet the list begins with text/uri-list and names
    // each format once: the generated forms take the place of the kept ones.
    QCOMPARE(mime.formats(),
             (QStringList{u"text/uri-list"_s, u"x-special/gnome-copied-files"_s, u"application/x-kde-cutselection"_s}));
    QCOMPARE(mime.data(u"x-special/gnome-copied-files"_s), "copy\nfile:///a%20b");
    QCOMPARE(mime.data(u"application/x-kde-cutselection"_s), "0");
    // Without files, raw data of these names passes as any other.
    PasteboardMimeData raw({PasteboardItem::withData({{PasteboardType(u"application/x-kde-cutselection"_s), "1"}})});
    QCOMPARE(raw.data(u"application/x-kde-cutselection"_s), "1");
}

void TestPasteboardMimeData::producesDataOnlyWhenAsked()
{
    QStringList asked;
    // The item gets its types and a function to fetch their data. The function refers to asked,
    // which is declared first and so outlives it.
    PasteboardMimeData mime({PasteboardItem({PasteboardType::string(), PasteboardType::png()},
                                            [&](const PasteboardType& type) -> std::optional<QByteArray> {
                                                asked.append(type.identifier());
                                                return QByteArray("data");
                                            })});
    QCOMPARE(mime.formats(), (QStringList{u"text/plain"_s, u"text/plain;charset=utf-8"_s, u"image/png"_s}));
    // Listing the formats must not fetch anything, since producing the data may be costly.
    QCOMPARE(asked, QStringList{});
    QCOMPARE(mime.data(u"image/png"_s), "data");
    // Only the type behind the requested format is fetched, once, and it is named by its
    // identifier and not by the MIME name.
    QCOMPARE(asked, QStringList{u"public.png"_s});
}

void TestPasteboardMimeData::readsTheSecretHintInAnySpelling_data()
{
    QTest::addColumn<QByteArray>("hint");
    QTest::addColumn<bool>("concealed");
    QTest::newRow("plain") << "secret"_ba << true;
    QTest::newRow("capitals") << "SeCrEt"_ba << true;
    QTest::newRow("a C string's terminator") << "secret\0"_ba << true;
    // Removing the NULs wherever they stand leaves the plain word, so this counts as secret.
    QTest::newRow("NULs before and inside") << "\0sec\0ret\0\0"_ba << true;
    QTest::newRow("a line break and tabs") << "\tsecret\r\n"_ba << true;
    QTest::newRow("blanks inside") << "se cret "_ba << true;
    QTest::newRow("the other value") << "public"_ba << false;
    QTest::newRow("a longer word") << "secrets"_ba << false;
    // Without the blank this reads "notsecret". The whole remaining word is compared, so
    // containing the secret word is not enough.
    QTest::newRow("two words") << "not secret"_ba << false;
    // Nothing is left once the NULs are gone, and an empty hint conceals nothing.
    QTest::newRow("only NULs") << "\0\0"_ba << false;
    QTest::newRow("empty") << ""_ba << false;
}

void TestPasteboardMimeData::readsTheSecretHintInAnySpelling()
{
    QFETCH(QByteArray, hint);
    QFETCH(bool, concealed);
    QMimeData mime;
    // The text makes sure that there is one item in every row, including those where the hint adds
    // no concealed type.
    mime.setData(u"text/plain;charset=utf-8"_s, "hunter2");
    mime.setData(u"x-kde-passwordManagerHint"_s, hint);
    const QList<PasteboardItem> items = PasteboardMimeData::itemsOf(mime);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].types().contains(PasteboardType::concealed()), concealed);
}

QTEST_GUILESS_MAIN(TestPasteboardMimeData)
#include "TestPasteboardMimeData.moc"

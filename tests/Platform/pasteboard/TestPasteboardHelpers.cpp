// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/pasteboard/MemoryPasteboard.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Platform::MemoryPasteboard;
using Platform::PasteboardItem;
using Platform::PasteboardType;

using Items = QList<PasteboardItem>;

// Checks the convenience readers of a pasteboard, which draw URLs, a file URL and plain text out
// of a list of items, and the adding of a single item. The rows run against a MemoryPasteboard, so
// no clipboard is touched.
class TestPasteboardHelpers : public QObject
{
    Q_OBJECT

private slots:
    void readsUrlsAndText_data();
    void readsUrlsAndText();
    void writeObjectAddsWithoutClearing();
};

void TestPasteboardHelpers::readsUrlsAndText_data()
{
    const PasteboardType webUrl(u"public.url"_s);
    QTest::addColumn<Items>("items");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QUrl>("fileUrl");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << Items{} << QList<QUrl>{} << QUrl() << QString();
    QTest::newRow("text, no URL") << Items{PasteboardItem::withData({{PasteboardType::string(), "words"}})}
                                  << QList<QUrl>{} << QUrl() << u"words"_s;
    // readUrls() collects from both items in order, while fileUrl() and plainText() each give a
    // single value, found here in the first item.
    QTest::newRow("a file and a link") << Items{PasteboardItem::withData(
                                                    {{PasteboardType::fileUrl(), "file:///tmp/a%20b"},
                                                     {PasteboardType::string(), "/tmp/a b"}}),
                                                PasteboardItem::withData({{webUrl, "https://example.org/"}})}
                                       << QList<QUrl>{QUrl(u"file:///tmp/a%20b"_s), QUrl(u"https://example.org/"_s)}
                                       << QUrl(u"file:///tmp/a%20b"_s) << u"/tmp/a b"_s;
    // readUrls() gives all or nothing: the unusable second item empties the whole list. fileUrl()
    // does not depend on that and still finds the file.
    QTest::newRow("one item that is no URL spoils them all")
        << Items{PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///tmp/a"}}),
                 PasteboardItem::withData({{webUrl, "not a url"}})}
        << QList<QUrl>{} << QUrl(u"file:///tmp/a"_s) << QString();
}

void TestPasteboardHelpers::readsUrlsAndText()
{
    QFETCH(Items, items);
    QFETCH(QList<QUrl>, urls);
    QFETCH(QUrl, fileUrl);
    QFETCH(QString, text);
    MemoryPasteboard pasteboard;
    pasteboard.write(items);
    QCOMPARE(pasteboard.readUrls(), urls);
    // An absent value and an empty one look the same after value_or(), so an empty cell in a row
    // stands for either.
    QCOMPARE(pasteboard.fileUrl().value_or(QUrl()), fileUrl);
    QCOMPARE(pasteboard.plainText().value_or(QString()), text);
}

void TestPasteboardHelpers::writeObjectAddsWithoutClearing()
{
    MemoryPasteboard pasteboard;
    pasteboard.write({PasteboardItem::withData({{PasteboardType::string(), "first"}})});
    pasteboard.writeObject(PasteboardItem::withData({{PasteboardType::string(), "second"}}));
    // write() put one item there and writeObject() appends a second, which keeps its own text at
    // index 1; had it replaced the contents, the size would be 1.
    QCOMPARE(pasteboard.items().size(), 2);
    QCOMPARE(pasteboard.items().at(1).string(), u"second"_s);
}

QTEST_GUILESS_MAIN(TestPasteboardHelpers)
#include "TestPasteboardHelpers.moc"

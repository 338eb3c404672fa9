// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/PasteboardTypeNames.h"
#include "Clipnest/model/StoredClip.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

StoredClip storedText(const QString& text)
{
    StoredClip item;
    item.objectId = {u"CDClipboardItem"_s, 7, {}};
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    item.itemType = u"Text"_s;
    item.string = text;
    item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
    item.appName = u"Editor"_s;
    item.appBundleId = u"org.example.Editor"_s;
    item.device = u"mac"_s;
    return item;
}

QString repeated(const QString& piece, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

} // namespace

class TestClipboardItem : public QObject
{
    Q_OBJECT

private slots:
    void requiredAttributes_data();
    void requiredAttributes();
    void previewsCountCharacters_data();
    void previewsCountCharacters();
    void namesAreTrimmed_data();
    void namesAreTrimmed();
    void parsesPasteboardTypes_data();
    void parsesPasteboardTypes();
    void readsDevice_data();
    void readsDevice();
    void contentOfEachKind();
    void fileTypes_data();
    void fileTypes();
    void equalityIgnoresTextBeyondPreview();
    void kindTable();
};

void TestClipboardItem::requiredAttributes_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("generic");
    QTest::newRow("id") << u"id"_s << false;
    QTest::newRow("createdAt") << u"createdAt"_s << false;
    QTest::newRow("appUrl") << u"appUrl"_s << false;
    QTest::newRow("appName") << u"appName"_s << false;
    QTest::newRow("appBundleId") << u"appBundleId"_s << false;
    QTest::newRow("kind in lower case") << u"kindLower"_s << true;
    QTest::newRow("unknown kind") << u"kindUnknown"_s << true;
    QTest::newRow("link without url") << u"linkUrl"_s << true;
    QTest::newRow("file without url") << u"fileUrl"_s << true;
    QTest::newRow("files without list") << u"filesList"_s << true;
    QTest::newRow("parsing wins over bad content") << u"appNameAndKind"_s << false;
}

void TestClipboardItem::requiredAttributes()
{
    QFETCH(QString, missing);
    QFETCH(bool, generic);
    StoredClip item = storedText(u"hello"_s);
    if (missing == u"id")
        item.id.reset();
    else if (missing == u"createdAt")
        item.createdAt.reset();
    else if (missing == u"appUrl")
        item.appUrl.reset();
    else if (missing == u"appName")
        item.appName.reset();
    else if (missing == u"appBundleId")
        item.appBundleId.reset();
    else if (missing == u"kindLower")
        item.itemType = u"text"_s;
    else if (missing == u"kindUnknown")
        item.itemType = u"Sound"_s;
    else if (missing == u"linkUrl")
        item.itemType = u"Link"_s;
    else if (missing == u"fileUrl")
        item.itemType = u"File"_s;
    else if (missing == u"filesList")
        item.itemType = u"Multiple Files"_s;
    else if (missing == u"appNameAndKind") {
        item.appName.reset();
        item.itemType = u"Link"_s;
    }
    const auto record = ClipboardItem::fromStored(item);
    QVERIFY(!record);
    QCOMPARE(record.error().isGeneric(), generic);
    if (!generic)
        QCOMPARE(*record.error().appError, AppError::parsing);
}

void TestClipboardItem::previewsCountCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("preview");
    const QString thousand = repeated(u"abcdefghij"_s, 100);
    const QString flags = repeated(u"\U0001F1E9\U0001F1EA"_s, 300); // each flag is four UTF-16 units
    const QString accents = repeated(u"e\u0301"_s, 301);
    QTest::newRow("1,000 characters") << thousand << thousand.left(300);
    QTest::newRow("300 flags stay whole") << flags << flags;
    QTest::newRow("12 characters") << u"twelve chars"_s << u"twelve chars"_s;
    QTest::newRow("combining marks stay with their letter") << accents << accents.left(600);
    const QString plainThenMark = repeated(u"ab"_s, 149) + u"ae\u0301 and more"_s;
    QTest::newRow("a mark after 299 plain characters joins the 300th") << plainThenMark << plainThenMark.left(301);
    const QString lines = repeated(u"line\r\n"_s, 100);
    QTest::newRow("a line break of two units is one character") << lines << lines.left(300 + 60);
    const QString greek = repeated(u"Σίσυφος "_s, 100);
    QTest::newRow("Greek letters") << greek << greek.left(300);
    // Longer texts: the first 300 characters, however many units they take.
    const QString manyFlags = repeated(u"\U0001F1E9\U0001F1EA"_s, 500);
    QTest::newRow("500 flags give 300") << manyFlags << manyFlags.left(1200);
    const QString heavy = repeated(u"e\u0301\u0302\u0303\u0304\u0305"_s, 400);
    QTest::newRow("long characters beyond the first 1,200 units") << heavy << heavy.left(1800);
    const QString waves = u"x"_s + repeated(u"\U0001F44B\U0001F3FD"_s, 400); // a wave with its skin tone
    QTest::newRow("a modifier stays with its emoji") << waves << waves.left(1 + 299 * 4);
}

void TestClipboardItem::previewsCountCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, preview);
    for (const QString& kind : {u"Text"_s, u"Rich Text"_s}) {
        StoredClip stored = storedText(text);
        stored.itemType = kind;
        const auto record = ClipboardItem::fromStored(stored);
        QVERIFY(record);
        QCOMPARE(record->string, text);
        const QString shortString = kind == u"Text" ? record->itemContent.as<ItemContent::Text>()->shortString
                                                    : record->itemContent.as<ItemContent::RichText>()->shortString;
        QCOMPARE(shortString, preview);
    }
    StoredClip empty = storedText({});
    empty.string.reset();
    const auto record = ClipboardItem::fromStored(empty);
    QVERIFY(record);
    QCOMPARE(record->string, QString());
    QCOMPARE(record->itemContent.as<ItemContent::Text>()->shortString, QString());
}

void TestClipboardItem::namesAreTrimmed_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces and a line break") << QVariant(u"  Recipe\n"_s) << u"Recipe"_s;
    QTest::newRow("only spaces") << QVariant(u"   "_s) << QString();
    QTest::newRow("none") << QVariant() << QString();
}

void TestClipboardItem::namesAreTrimmed()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, name);
    StoredClip item = storedText(u"x"_s);
    if (stored.isValid())
        item.name = stored.toString();
    QCOMPARE(ClipboardItem::fromStored(item)->name, name);
}

void TestClipboardItem::parsesPasteboardTypes_data()
{
    using namespace PasteboardTypeNames;
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("types");
    QTest::newRow("duplicates and empty pieces")
        << u"Rich Text"_s << QVariant(rtf + u",,"_s + string + u","_s + rtf) << QStringList{rtf, string};
    QTest::newRow("pieces are not trimmed") << u"Text"_s << QVariant(u" a,a"_s) << QStringList{u" a"_s, u"a"_s};
    QTest::newRow("none gives the defaults") << u"Rich Text"_s << QVariant() << QStringList{rtf, html, string};
    QTest::newRow("empty text") << u"Image"_s << QVariant(QString()) << QStringList{png};
    QTest::newRow("a lone comma") << u"File"_s << QVariant(u","_s) << QStringList{fileUrl};
    QTest::newRow("other kinds write plain text") << u"Color"_s << QVariant(u","_s) << QStringList{string};
}

void TestClipboardItem::parsesPasteboardTypes()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, types);
    StoredClip item = storedText(u"x"_s);
    item.itemType = kind;
    item.contentFileUrl = QUrl::fromLocalFile(u"/tmp/a.txt"_s);
    if (stored.isValid())
        item.pbType = stored.toString();
    const auto record = ClipboardItem::fromStored(item);
    QVERIFY(record);
    QCOMPARE(record->pbTypes, types);
}

void TestClipboardItem::readsDevice_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<Device>("device");
    QTest::newRow("mobile") << QVariant(u"mobile"_s) << Device::mobile;
    QTest::newRow("capitalised") << QVariant(u"Mobile"_s) << Device::mac;
    QTest::newRow("mac") << QVariant(u"mac"_s) << Device::mac;
    QTest::newRow("empty") << QVariant(QString()) << Device::mac;
    QTest::newRow("none") << QVariant() << Device::mac;
}

void TestClipboardItem::readsDevice()
{
    QFETCH(QVariant, stored);
    QFETCH(Device, device);
    StoredClip item = storedText(u"x"_s);
    item.device = stored.isValid() ? std::optional(stored.toString()) : std::nullopt;
    QCOMPARE(ClipboardItem::fromStored(item)->device, device);
}

void TestClipboardItem::contentOfEachKind()
{
    StoredClip link = storedText(u"https://example.org"_s);
    link.itemType = u"Link"_s;
    link.contentLinkUrl = QUrl(u"https://example.org"_s);
    const auto linkRecord = ClipboardItem::fromStored(link);
    QCOMPARE(*linkRecord->itemContent.as<ItemContent::Link>(),
             (ItemContent::Link{QUrl(u"https://example.org"_s), QString(), std::nullopt}));

    StoredClip files = storedText({});
    files.itemType = u"Multiple Files"_s;
    files.contentMFilesArrayUrl = u"/tmp/a b.txt\n\n/tmp/c\r\n/tmp/d\n"_s;
    const QList<QUrl> urls{QUrl::fromLocalFile(u"/tmp/a b.txt"_s), QUrl::fromLocalFile(u"/tmp/c\r"_s),
                           QUrl::fromLocalFile(u"/tmp/d"_s)};
    QCOMPARE(ClipboardItem::fromStored(files)->itemContent.as<ItemContent::MultipleFiles>()->urls, urls);
    files.contentMFilesArrayUrl = QString();
    QVERIFY(ClipboardItem::fromStored(files)->itemContent.as<ItemContent::MultipleFiles>()->urls.isEmpty());

    StoredClip other = storedText({});
    other.itemType = u"Other"_s;
    other.contentFileSize = 4096;
    QCOMPARE(ClipboardItem::fromStored(other)->itemContent.as<ItemContent::Other>()->size, 4096);

    StoredClip file = storedText({});
    file.itemType = u"File"_s;
    file.contentFileUrl = QUrl::fromLocalFile(u"/tmp/report.PDF"_s);
    const auto fileRecord = ClipboardItem::fromStored(file);
    const auto* fileContent = fileRecord->itemContent.as<ItemContent::File>();
    QCOMPARE(fileContent->size, std::optional<qint64>(0));
    QCOMPARE(fileContent->fileType, ItemContent::FileType::pdf);

    StoredClip image = storedText({});
    image.itemType = u"Image"_s;
    image.contentImageWidth = 640;
    image.contentImageHeight = 480;
    const auto imageRecord = ClipboardItem::fromStored(image);
    QCOMPARE(imageRecord->itemContent.as<ItemContent::Image>()->size, QSizeF(640, 480));
    QCOMPARE(imageRecord->itemContent.as<ItemContent::Image>()->id, *image.id);
}

void TestClipboardItem::fileTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ItemContent::FileType>("type");
    QTest::newRow("PDF in capitals") << u"/tmp/A.PDF"_s << ItemContent::FileType::pdf;
    QTest::newRow("JPEG in capitals") << u"/tmp/photo.JPEG"_s << ItemContent::FileType::image;
    QTest::newRow("gif") << u"/tmp/a.gif"_s << ItemContent::FileType::gif;
    QTest::newRow("webp") << u"/tmp/a.webp"_s << ItemContent::FileType::other;
    QTest::newRow("no extension") << u"/tmp/Makefile"_s << ItemContent::FileType::other;
    QTest::newRow("dot in a folder name only") << u"/tmp/x.png/readme"_s << ItemContent::FileType::other;
}

void TestClipboardItem::fileTypes()
{
    QFETCH(QString, path);
    QFETCH(ItemContent::FileType, type);
    QCOMPARE(ItemContent::fileType(QUrl::fromLocalFile(path)), type);
}

void TestClipboardItem::equalityIgnoresTextBeyondPreview()
{
    const QString base = repeated(u"0123456789"_s, 30);
    StoredClip stored = storedText(base + u"tail"_s);
    const auto before = ClipboardItem::fromStored(stored);
    stored.string = base + u"other tail"_s;
    const auto after = ClipboardItem::fromStored(stored);
    QCOMPARE(*before, *after);
    QCOMPARE(qHash(*before), qHash(*after));

    stored.string = u"X"_s + base.mid(1) + u"tail"_s;
    QVERIFY(*ClipboardItem::fromStored(stored) != *before);
    stored.string = base + u"tail"_s;
    stored.name = u"named"_s;
    QVERIFY(*ClipboardItem::fromStored(stored) != *before);

    StoredClip link = storedText(u"one"_s);
    link.itemType = u"Link"_s;
    link.contentLinkUrl = QUrl(u"https://example.org"_s);
    const auto first = ClipboardItem::fromStored(link);
    link.string = u"two"_s;
    QCOMPARE(*ClipboardItem::fromStored(link), *first);
}

void TestClipboardItem::kindTable()
{
    QStringList names;
    for (ItemType type : allItemTypes) {
        names.append(rawValue(type));
        QCOMPARE(itemTypeFromRawValue(rawValue(type)), std::optional(type));
    }
    QCOMPARE(names, (QStringList{u"Text"_s, u"Rich Text"_s, u"Color"_s, u"Link"_s, u"Emoji"_s, u"Image"_s, u"File"_s,
                                 u"Multiple Files"_s, u"Other"_s}));
    QCOMPARE(QString::fromLatin1(titleKey(ItemType::other)), u"clipType.data"_s);
    QCOMPARE(tint(ItemType::multipleFiles), Tint::systemTeal);
    QCOMPARE(symbol(ItemType::color), u"paintpalette.fill"_s);
    QVERIFY(!itemTypeFromRawValue(u"Rich text"_s));
}

QTEST_GUILESS_MAIN(TestClipboardItem)
#include "TestClipboardItem.moc"

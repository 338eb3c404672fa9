// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFixture.h"

#include "Clipnest/list/ClipInfo.h"
#include "support/Catalogue.h"

#include <QTest>

using namespace Clipnest;
using namespace Qt::Literals::StringLiterals;

// Checks the short info line that ClipInfo::text() gives for a clip, one table row for each kind
// of content and its edge cases. The data function supplies the clip's string, its content and the
// expected line; the test puts the first two into a ready-made clip and compares the result. The
// expected lines are English, so the catalogue has to be installed before any row runs.
class TestClipInfo : public QObject
{
    Q_OBJECT

private slots:
    // If the catalogue can't be installed, the failure here makes Qt Test skip the rows
    // altogether.
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void infoLineByKind_data();
    void infoLineByKind();
};

void TestClipInfo::infoLineByKind_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<ItemContent>("content");
    QTest::addColumn<QString>("info");

    const ItemContent text = ItemContent::Text{};
    QTest::newRow("empty text") << QString() << text << u"0 characters"_s;
    // A family emoji and a letter with its accent are one character each.
    QTest::newRow("characters") << u"👨‍👩‍👧 e\u0301"_s << text << u"3 characters"_s;
    QTest::newRow("one character") << u"x"_s << text << u"1 character"_s;
    // Five letters and five line breaks make 10 characters. The closing break doesn't start a
    // sixth line, so the text is still measured in characters.
    QTest::newRow("five lines") << u"a\nb\nc\nd\ne\n"_s << text << u"10 characters"_s;
    // With a sixth line the info changes from characters to lines; counted the old way this would
    // be 11 characters.
    QTest::newRow("six lines") << u"a\nb\nc\nd\ne\nf"_s << text << u"6 lines"_s;
    QTest::newRow("the full text counts, not the preview")
        << QString(1000, u'x') << ItemContent(ItemContent::Text{QString(300, u'x')}) << u"1000 characters"_s;
    // Sizes use decimal units: 1500 bytes are 1.5 kB.
    QTest::newRow("file") << QString() << ItemContent(ItemContent::File{QUrl(u"file:///tmp/a"_s), {}, 1500})
                          << u"1.5 kB"_s;
    QTest::newRow("file of unknown size")
        << QString() << ItemContent(ItemContent::File{QUrl(u"file:///tmp/a"_s), {}, {}}) << QString();
    QTest::newRow("files") << QString()
                           << ItemContent(
                                  ItemContent::MultipleFiles{{QUrl(u"file:///tmp/a"_s), QUrl(u"file:///tmp/b"_s)}})
                           << u"2 files"_s;
    QTest::newRow("one file") << QString() << ItemContent(ItemContent::MultipleFiles{{QUrl(u"file:///tmp/a"_s)}})
                              << u"1 file"_s;
    // The heart consists of two code points but counts as one character, so together with the fox
    // it makes two.
    QTest::newRow("emoji") << QString() << ItemContent(ItemContent::Emoji{u"🦊❤️"_s}) << u"2 characters"_s;
    // Both sides are rounded to the nearest whole number, 640.4 down to 640 and 479.6 up to 480.
    QTest::newRow("image") << QString() << ItemContent(ItemContent::Image{{}, QSizeF(640.4, 479.6), {}})
                           << u"640 x 480"_s;
    QTest::newRow("image without size") << QString() << ItemContent(ItemContent::Image{}) << QString();
}

void TestClipInfo::infoLineByKind()
{
    QFETCH(QString, string);
    QFETCH(ItemContent, content);
    QFETCH(QString, info);
    ClipboardItem item = ListFixture::text(u"row"_s);
    // The string and the content are set separately because they may differ, as in the row with
    // 1000 characters in the one and 300 in the other.
    item.string = string;
    item.itemContent = content;
    QCOMPARE(ClipInfo::text(item), info);
}

QTEST_MAIN(TestClipInfo)
#include "TestClipInfo.moc"

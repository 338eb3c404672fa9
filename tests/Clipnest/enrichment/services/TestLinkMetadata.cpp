// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/LinkMetadata.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Clipnest::LinkMetadata;

// Feeds small HTML snippets to LinkMetadata::parse and checks the title, picture and icon it
// reports. Most cases are table rows: the data slot names a snippet and the three expected texts,
// and Qt Test runs readsTheHead once per row against the same page address. The character set
// cases stand apart because they need raw bytes and, in one of them, a content type argument.
// Nothing here touches the network.
class TestLinkMetadata : public QObject
{
    Q_OBJECT

private slots:
    void readsTheHead_data();
    void readsTheHead();
    void honoursTheCharset();
};

void TestLinkMetadata::readsTheHead_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("title"); // empty: none
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("icon");

    QTest::newRow("og:title wins over <title>, relative og:image made absolute")
        << QByteArray(R"(<html><head><title>Plain</title><meta property="og:title" content="Social &amp; Co">)"
                      R"(<meta property="og:image" content="/pics/a.png"></head></html>)")
        << u"Social & Co"_s << u"https://example.org/pics/a.png"_s << QString();
    QTest::newRow("twitter tags, unquoted attributes, upper-case names")
        << QByteArray("<HEAD><META NAME=twitter:title CONTENT=Tweeted><meta name=twitter:image "
                      "content=https://cdn.example.org/t.jpg></HEAD>")
        << u"Tweeted"_s << u"https://cdn.example.org/t.jpg"_s << QString();
    // &#233; becomes é, and the line breaks and runs of spaces collapse to single spaces, with
    // none left at either end.
    QTest::newRow("<title> with entities and line breaks")
        << QByteArray("<head><title>\n  Caf&#233; &lt;menu&gt;\n  today </title></head>") << u"Café <menu> today"_s
        << QString() << QString();
    // The bare name fav.ico resolves against the base address, giving /s/fav.ico there instead of
    // /page/fav.ico on the page's own host.
    QTest::newRow("base href moves relative references")
        << QByteArray(R"(<head><base href="https://static.example.org/s/"><link rel="icon" href="fav.ico"></head>)")
        << QString() << QString() << u"https://static.example.org/s/fav.ico"_s;
    // The small icon comes first in the markup, so a parser that simply kept the first link would
    // fail this row.
    QTest::newRow("touch icon preferred over the small icon")
        << QByteArray(R"(<head><link rel="shortcut icon" href="/f.ico"><link rel="apple-touch-icon" href="/t.png">)")
        << QString() << QString() << u"https://example.org/t.png"_s;
    QTest::newRow("tags inside scripts and comments do not count")
        << QByteArray(R"(<head><script>var s = '<meta property="og:title" content="Fake">';</script>)"
                      R"(<!-- <meta property="og:image" content="/fake.png"> --><title>Real</title></head>)")
        << u"Real"_s << QString() << QString();
    QTest::newRow("nothing after the head is read")
        << QByteArray(R"(<head><title>Head</title></head><body><meta property="og:image" content="/late.png">)")
        << u"Head"_s << QString() << QString();
    // The first literal needs its x delimiter: the text holds a closing parenthesis followed by a
    // quote, which would end a plain raw string too early.
    QTest::newRow("only web pictures are taken")
        << QByteArray(R"x(<head><meta property="og:image" content="javascript:alert(1)">)x"
                      R"(<meta name="twitter:image" content="file:///etc/passwd"></head>)")
        << QString() << QString() << QString();
    QTest::newRow("empty title counts as none")
        << QByteArray("<head><title>   </title></head>") << QString() << QString() << QString();
    QTest::newRow("markup cut off in a tag")
        << QByteArray(R"(<head><title>Cut</title><meta property="og:im)") << u"Cut"_s << QString() << QString();
}

void TestLinkMetadata::readsTheHead()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, title);
    QFETCH(QString, image);
    QFETCH(QString, icon);
    const LinkMetadata metadata = LinkMetadata::parse(html, QUrl(u"https://example.org/page/one"_s));
    // A missing value is turned into an empty one, so an empty column in a row means that nothing
    // was found.
    QCOMPARE(metadata.title.value_or(QString()), title);
    QCOMPARE(metadata.imageUrl.value_or(QUrl()).toString(), image);
    QCOMPARE(metadata.iconUrl.value_or(QUrl()).toString(), icon);
}

void TestLinkMetadata::honoursTheCharset()
{
    // The literal is split after \xe7 because a hex escape swallows all hex digits that follow it,
    // and the "a" of "ais" is one.
    const QByteArray latin1 = "<head><title>Fran\xe7"
                              "ais</title></head>";
    const QUrl page(u"https://example.org/"_s);
    QCOMPARE(LinkMetadata::parse(latin1, page, "text/html; charset=ISO-8859-1").title, u"Français"_s);
    // No content type is passed here, so the meta tag alone tells the parser that byte 0xE7 is ç.
    const QByteArray declared = "<head><meta charset=\"iso-8859-1\"><title>Fran\xe7"
                                "ais</title></head>";
    QCOMPARE(LinkMetadata::parse(declared, page).title, u"Français"_s);
    // With neither a content type nor a meta tag, the bytes C3 A7 must be read as UTF-8, where
    // they make one ç.
    QCOMPARE(LinkMetadata::parse("<head><title>Fran\xc3\xa7"
                                 "ais</title></head>",
                                 page)
                 .title,
             u"Français"_s);
}

QTEST_GUILESS_MAIN(TestLinkMetadata)
#include "TestLinkMetadata.moc"

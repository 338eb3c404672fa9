// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

/// Every text id the sources name has its English text in the catalogue, so no window shows a raw id.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyIdInTheSourcesHasAnEnglishText();
    void countedTextsCarryTheirPluralForms();
};

namespace
{

/// The ids of `qtTrId("…")` calls and of ids marked `QT_TRID_NOOP("…")` where a table holds them.
QSet<QString> idsInSources(const QString& root)
{
    // Captures the literal as the source spells it, escapes left as they are. White space, line
    // breaks included, may stand before the quote, so wrapped calls are found. An empty literal
    // does not match.
    static const QRegularExpression call(u"(?:qtTrId|QT_TRID_NOOP)\\(\\s*\"((?:[^\"\\\\]|\\\\.)+)\""_s);
    QSet<QString> ids;
    QDirIterator files(root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that does not open is passed over here; the caller checks for a known id to
        // notice a scan that found nothing.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(text); match.hasNext();)
            ids.insert(match.next().captured(1));
    }
    return ids;
}

/// The ids whose message has a translation with some text in it.
QSet<QString> idsWithText(const QString& catalogue)
{
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The set is empty when the file does not open or the XML is broken, and the caller takes an
    // empty set as a failure to read.
    QSet<QString> ids;
    QXmlStreamReader xml(&file);
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        // The id is kept until the next message starts, since the translation comes as a later
        // element. Reading the translation with its children joins plural forms into one text, so
        // "%n line" and "%n lines" count once for their id.
        if (xml.isStartElement() && xml.name() == u"message"_s)
            current = xml.attributes().value(u"id"_s).toString();
        else if (xml.isStartElement() && (xml.name() == u"translation"_s || xml.name() == u"numerusform"_s) &&
                 !current.isEmpty() && !xml.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty())
            ids.insert(current);
    }
    return xml.hasError() ? QSet<QString>() : ids;
}

/// One message of the catalogue, as far as its plural forms go.
struct Message
{
    QString id;
    QString source;
    // Set from the numerus="yes" attribute, which marks a message whose translation depends on a
    // count.
    bool numerus = false;
    QStringList forms;
};

QList<Message> messages(const QString& catalogue)
{
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> read;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A message starts a new entry, and the source and plural forms that follow fill the last
        // one. The isEmpty checks keep a stray element before the first message from touching an
        // empty list.
        if (xml.name() == u"message"_s)
            read.append(
                {xml.attributes().value(u"id"_s).toString(), {}, xml.attributes().value(u"numerus"_s) == u"yes"_s, {}});
        else if (xml.name() == u"source"_s && !read.isEmpty())
            read.last().source = xml.readElementText();
        else if (xml.name() == u"numerusform"_s && !read.isEmpty())
            read.last().forms.append(xml.readElementText());
    }
    // An error anywhere discards what was read before it, so half a catalogue is not taken for a
    // whole one.
    return xml.hasError() ? QList<Message>() : read;
}

} // namespace

void TestCatalogue::everyIdInTheSourcesHasAnEnglishText()
{
    const QSet<QString> used = idsInSources(QStringLiteral(CLIPNEST_SOURCE_DIR) + u"/src"_s);
    // Guards the scan itself: with a wrong folder or pattern the set would be empty, nothing would
    // be missing, and the test would pass.
    QVERIFY(used.contains(u"nothingForNow"_s));
    const QSet<QString> known =
        idsWithText(QStringLiteral(CLIPNEST_SOURCE_DIR) + u"/resources/translations/clipnest_en.ts"_s);
    QVERIFY2(!known.isEmpty(), "the catalogue does not read");
    QStringList missing = (used - known).values();
    // The order of a QSet varies between runs; sorted, the failure message stays the same.
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(u"no English text for: "_s + missing.join(u", "_s)));
}

void TestCatalogue::countedTextsCarryTheirPluralForms()
{
    const QList<Message> catalogue =
        messages(QStringLiteral(CLIPNEST_SOURCE_DIR) + u"/resources/translations/clipnest_en.ts"_s);
    QVERIFY2(!catalogue.isEmpty(), "the catalogue does not read");
    QStringList faults;
    for (const Message& message : catalogue) {
        const bool counted = message.source.contains(u"%n"_s);
        // English has two forms, one and many, and each shows the count.
        const bool formsShowTheCount =
            message.forms.size() == 2 &&
            std::ranges::all_of(message.forms, [](const QString& form) { return form.contains(u"%n"_s); });
        // Faults are a source with %n but no numerus mark, a mark without %n, and a marked message
        // that lacks two forms with %n each. "%n lines" with a single form is reported; a plain
        // text without either passes.
        if (counted != message.numerus || (message.numerus && !formsShowTheCount))
            faults.append(message.id);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(u"without both plural forms: "_s + faults.join(u", "_s)));

    // A count joined to a translated word by hand reads "1 lines": counts go through the plural forms.
    static const QRegularExpression gluedCount(
        u"QString::number\\([^;]*\\)\\s*\\+\\s*u?'\\s'\\s*\\+\\s*qtTrId|qtTrId\\(\"%(lld|d) %"_s);
    QStringList glued;
    QDirIterator files(QStringLiteral(CLIPNEST_SOURCE_DIR) + u"/src"_s, {u"*.cpp"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One match is enough to list the file, by its name without the folder.
        if (gluedCount.match(QString::fromUtf8(file.readAll())).hasMatch())
            glued.append(QFileInfo(file.fileName()).fileName());
    }
    QVERIFY2(glued.isEmpty(), qPrintable(u"a count glued to a word in: "_s + glued.join(u", "_s)));
}

// Only files are read, so no display is needed.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "TestCatalogue.moc"

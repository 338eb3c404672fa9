// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

/// Every text id the sources name has its English text in the catalogue, so no window shows a raw id.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyIdInTheSourcesHasAnEnglishText();
};

namespace
{

/// The ids of `qtTrId("…")` calls and of ids marked `QT_TRID_NOOP("…")` where a table holds them.
QSet<QString> idsInSources(const QString& root)
{
    static const QRegularExpression call(u"(?:qtTrId|QT_TRID_NOOP)\\(\\s*\"((?:[^\"\\\\]|\\\\.)+)\""_s);
    QSet<QString> ids;
    QDirIterator files(root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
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
    QSet<QString> ids;
    QXmlStreamReader xml(&file);
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"message"_s)
            current = xml.attributes().value(u"id"_s).toString();
        else if (xml.isStartElement() && (xml.name() == u"translation"_s || xml.name() == u"numerusform"_s) &&
                 !current.isEmpty() && !xml.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty())
            ids.insert(current);
    }
    return xml.hasError() ? QSet<QString>() : ids;
}

} // namespace

void TestCatalogue::everyIdInTheSourcesHasAnEnglishText()
{
    const QSet<QString> used = idsInSources(QStringLiteral(CLIPNEST_SOURCE_DIR) + u"/src"_s);
    QVERIFY(used.contains(u"nothingForNow"_s));
    const QSet<QString> known =
        idsWithText(QStringLiteral(CLIPNEST_SOURCE_DIR) + u"/resources/translations/clipnest_en.ts"_s);
    QVERIFY2(!known.isEmpty(), "the catalogue does not read");
    QStringList missing = (used - known).values();
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(u"no English text for: "_s + missing.join(u", "_s)));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "TestCatalogue.moc"

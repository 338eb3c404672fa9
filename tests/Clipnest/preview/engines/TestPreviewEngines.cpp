// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/preview/ItemVisualView.h"
#include "Clipnest/preview/PdfView.h"
#include "support/RunningProgram.h"
#include "support/TestDataFolder.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// The shared objects mapped into process `pid` whose path holds one of `names`.
QStringList mapped(qint64 pid, const QStringList& names)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    // The entry makes the list non-empty, so a process that cannot be inspected fails a check for
    // "nothing mapped" instead of passing it.
    if (!maps.open(QIODevice::ReadOnly))
        return {u"unreadable"_s};
    QStringList found;
    // Read in one go because files under /proc report a size of 0. A library is mapped in several
    // pieces, hence the test against names already found.
    for (const QByteArray& line : maps.readAll().split('\n'))
        for (const QString& name : names)
            if (line.contains(name.toLatin1()) && !found.contains(name))
                found.append(name);
    return found;
}

// Resident memory in kB, or -1 if it cannot be read. From "VmRSS:   51200 kB" the six characters
// of the label are cut, the rest is trimmed and the first field gives 51200.
qint64 residentKb(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

const QStringList engineLibraries{u"libQt6WebEngine"_s, u"libQt6Pdf"_s, u"libclipnest-web"_s, u"libclipnest-pdf"_s};

} // namespace

/// The PDF and web engines are loaded with the first preview that needs them, never by an idle program.
class TestPreviewEngines : public QObject
{
    Q_OBJECT

private slots:
    void idleProgramCarriesNoPreviewEngine();
    void pdfEngineLoadsWithTheFirstPdfShown();
};

void TestPreviewEngines::idleProgramCarriesNoPreviewEngine()
{
    TestDataFolder folder;
    RunningProgram program(folder.root(), {.launchedBefore = false});
    QVERIFY(program.start());
    // Anything loaded shortly after the start should be in place before the map is read.
    QTest::qWait(2000);
    const qint64 pid = program.process().processId();
    QCOMPARE(mapped(pid, engineLibraries), QStringList());
    // Reported only; no limit is checked.
    qInfo("Idle resident memory of the program: %lld kB", residentKb(pid));
    program.stop();
}

void TestPreviewEngines::pdfEngineLoadsWithTheFirstPdfShown()
{
    TestDataFolder folder;
    const QString path = folder.root() + u"/page.pdf"_s;
    {
        // The inner block matters: leaving it ends the painter and then the writer, which
        // completes the file before the preview opens it.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, u"page"_s);
    }
    ClipboardItem item;
    item.id = QUuid::createUuid();
    const QUrl url = QUrl::fromLocalFile(path);
    item.itemContent = ItemContent::File{url, ItemContent::fileType(url), std::nullopt};
    ItemVisualView preview(item, PreviewServices{});
    // Building the preview must not load the engine. The `QPdfWriter` used above does not either,
    // as it belongs to Qt Gui.
    QCOMPARE(mapped(QCoreApplication::applicationPid(), {u"libQt6Pdf"_s}), QStringList());
    preview.show();
    QCOMPARE(qobject_cast<PdfView*>(preview.contentView())->pageCount(), 1);
    QCOMPARE(mapped(QCoreApplication::applicationPid(), {u"libQt6Pdf"_s}), QStringList{u"libQt6Pdf"_s});
}

QTEST_MAIN(TestPreviewEngines)
#include "TestPreviewEngines.moc"

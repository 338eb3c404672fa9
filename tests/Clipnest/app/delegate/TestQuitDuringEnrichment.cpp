// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ClipboardPeer.h"
#include "support/RunningProgram.h"
#include "support/XtermPeer.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

/// A large picture full of words, so saving it, reading its text and looking for a barcode in it take a while.
QByteArray pictureWithText()
{
    QImage image(3000, 2200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    for (int line = 0; line < 70; ++line)
        painter.drawText(20, 30 + line * 31, u"Line %1 of a scanned page with words to recognise"_s.arg(line));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

/// The program ended by the session while the services installed for the whole run (pictures, text
/// recognition, barcodes) work on a clip just copied: it ends cleanly, and the clip is kept.
class TestQuitDuringEnrichment : public QObject
{
    Q_OBJECT

private slots:
    void aQuitDuringBackgroundWorkEndsCleanly_data();
    void aQuitDuringBackgroundWorkEndsCleanly();
};

void TestQuitDuringEnrichment::aQuitDuringBackgroundWorkEndsCleanly_data()
{
    QTest::addColumn<int>("quitAfterMs");
    QTest::newRow("while the picture is saved") << 150;
    QTest::newRow("while its text is read") << 900;
}

void TestQuitDuringEnrichment::aQuitDuringBackgroundWorkEndsCleanly()
{
    QFETCH(int, quitAfterMs);
    const QByteArray png = pictureWithText();
    QTemporaryDir root;
    RunningProgram program(root.path(), {.channels = QProcess::MergedChannels});
    // A copy counts only with an application in front.
    XtermPeer xterm;
    QVERIFY(xterm.start() && xterm.activate());
    QVERIFY(program.start());
    QTRY_VERIFY_WITH_TIMEOUT(program.nameIsTaken(), 20000);
    QTest::qWait(2000);

    ClipboardPeer peer;
    QVERIFY(peer.offer("image/png", png));
    QTRY_COMPARE_WITH_TIMEOUT(program.stored(u"select count(*) from CDClipboardItem"_s), QStringList{u"1"_s}, 20000);
    QTest::qWait(quitAfterMs);
    QVERIFY(program.isRunning());
    QVERIFY2(program.stop(), qPrintable(program.log()));
    const QString log = program.log();
    QVERIFY2(!log.contains(u"AddressSanitizer"_s) && !log.contains(u"runtime error"_s), qPrintable(log));
    peer.end();
    QCOMPARE(program.stored(u"select count(*) from CDClipboardItem"_s), QStringList{u"1"_s});
}

QTEST_MAIN(TestQuitDuringEnrichment)
#include "TestQuitDuringEnrichment.moc"

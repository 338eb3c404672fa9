// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Preference.h"
#include "support/RunningProgram.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace
{

constexpr int recordCount = 20'000;

/// A folder as another machine left it: `count` text clips, one record file each.
void writeRecords(const QString& folder, int count)
{
    QVERIFY(QDir().mkpath(folder));
    const qint64 at = 1'750'000'000'000;
    for (int i = 0; i < count; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QFile file(folder + u'/' + id + u".json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(uR"({"recordName":"%1","recordType":"CD_CDClipboardItem","modifiedAt":%2,"fields":{)"
                   uR"("CD_id":{"string":"%1"},"CD_createdAt":{"date":%2},"CD_itemType":{"string":"Text"},)"
                   uR"("CD_string":{"string":"clip %3"},"CD_appName":{"string":"Elsewhere"}}})"_s.arg(id)
                       .arg(at + i)
                       .arg(i)
                       .toUtf8());
    }
}

} // namespace

/// The program ended by the session while it merges a large sync folder: it ends at once and cleanly, and the
/// store holds either the whole pass or none of it, which the next start completes.
class TestQuitDuringSync : public QObject
{
    Q_OBJECT

private slots:
    void aQuitDuringAPassEndsCleanly();
};

void TestQuitDuringSync::aQuitDuringAPassEndsCleanly()
{
    QTemporaryDir root;
    const QString synced = root.path() + u"/Sync"_s;
    writeRecords(synced + u"/iCloud.com.quietmill42.Clipnest/com.apple.coredata.cloudkit.zone/CD_CDClipboardItem"_s,
                 recordCount);
    const QString data = root.path() + u"/data/com.quietmill42.Clipnest/Default"_s;
    QVERIFY(QDir().mkpath(data));
    Clipnest::Preference preference = Clipnest::Preference::defaults();
    preference.enablesSync = true;
    QFile file(data + u"/preference"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(preference.toJson());
    file.close();
    QSettings(root.path() + u"/config/com.quietmill42.Clipnest/cloud.ini"_s, QSettings::IniFormat)
        .setValue(u"Cloud.folder"_s, synced);

    RunningProgram program(root.path(), {.channels = QProcess::MergedChannels});
    QVERIFY(program.start());
    // The first pass starts with the launch and takes several seconds for this many records.
    QTest::qWait(1500);
    QVERIFY(program.isRunning());
    QVERIFY2(program.stop(), qPrintable(program.log()));
    const QString log = program.log();
    QVERIFY2(!log.contains(u"AddressSanitizer"_s) && !log.contains(u"runtime error"_s), qPrintable(log));
    const QStringList count = program.stored(u"select count(*) from CDClipboardItem"_s);
    qInfo("stored after the quit: %s", qPrintable(count.join(u' ')));
    QVERIFY2(count == QStringList{u"0"_s} || count == QStringList{QString::number(recordCount)},
             qPrintable(count.join(u' ')));

    QVERIFY(program.start());
    QTRY_COMPARE_WITH_TIMEOUT(program.stored(u"select count(*) from CDClipboardItem"_s),
                              QStringList{QString::number(recordCount)}, 120000);
    QVERIFY2(program.stop(), qPrintable(program.log()));
}

QTEST_GUILESS_MAIN(TestQuitDuringSync)
#include "TestQuitDuringSync.moc"

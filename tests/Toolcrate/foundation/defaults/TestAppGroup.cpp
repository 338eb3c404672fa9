// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Paths.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/AppGroup.h"
#include "Toolcrate/foundation/AppVersion.h"
#include "support/TestDataFolder.h"

#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::AppGroup;
using Toolcrate::AppVersion;

// Checks that an app group id leads to one settings suite, one container folder and one store, and
// that version text parses and compares by number. The group test works inside a temporary data
// folder and follows one id through all three results, then repeats the steps with an id that must
// be refused. The parsing cases are table rows that carry an AppVersion, so the type has to be
// known to the meta-type system.
Q_DECLARE_METATYPE(AppVersion)

class TestAppGroup : public QObject
{
    Q_OBJECT

private slots:
    void groupHandsOutItsSuiteFolderAndStore();
    void versionsParse_data();
    void versionsParse();
    void versionsCompareNumerically();
};

void TestAppGroup::groupHandsOutItsSuiteFolderAndStore()
{
    // Declared first so that it is destroyed last, after the suite and the storage that work
    // inside it.
    TestDataFolder data;
    QCOMPARE(AppGroup::fromTeam(u"TEAM42"_s, u"com.example.app"_s).identifier(), u"TEAM42.group.com.example.app"_s);

    const AppGroup group(u"group.com.quietmill42.Clipnest"_s);
    const auto suite = group.userDefaults();
    QVERIFY(suite);
    suite->set(u"AppGroupStore.fetchLimit"_s, 50);
    // The write must stay in the suite: the same key in the standard store has to remain unset.
    QVERIFY(!Toolcrate::UserDefaults::standard().object(u"AppGroupStore.fetchLimit"_s).isValid());
    // Asks the group for its suite again, so the value must be reachable through a new handle too.
    QCOMPARE(group.userDefaults()->object(u"AppGroupStore.fetchLimit"_s), QVariant(50));

    const auto container = group.containerURL();
    QVERIFY(container);
    QCOMPARE(QFileInfo(*container).fileName(), group.identifier());
    // Both folders share one parent, so the container sits beside the data folder and not inside
    // it.
    QCOMPARE(QFileInfo(*container).absolutePath(), QFileInfo(Platform::Paths::dataDir()).absolutePath());
    auto storage = group.storage(u"Shared"_s);
    QVERIFY(storage);
    QCOMPARE(storage->folderUrl(), *container + u"/Shared"_s);

    const AppGroup refused(u"../outside"_s);
    QVERIFY(!refused.userDefaults());
    QVERIFY(!refused.containerURL());
    // Without a container the store falls back to the data folder.
    QCOMPARE(refused.storage(u"Shared"_s)->folderUrl(), Platform::Paths::dataDir() + u"/Shared"_s);
}

void TestAppGroup::versionsParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AppVersion>("version");
    QTest::newRow("one piece") << u"2"_s << AppVersion(2, 0, 0);
    QTest::newRow("pieces after the third ignored") << u"1.2.3.4"_s << AppVersion(1, 2, 3);
    // The bad piece keeps its place, so 3 stays the third number and does not move up.
    QTest::newRow("unparsable piece is 0") << u"1.x.3"_s << AppVersion(1, 0, 3);
    QTest::newRow("empty text") << QString() << AppVersion(0, 0, 0);
    // Unlike a bad piece, an empty one takes no place: 2 becomes the second number and the third
    // is filled with 0.
    QTest::newRow("empty pieces skipped") << u"1..2"_s << AppVersion(1, 2, 0);
    QTest::newRow("signs accepted") << u"+1.-2.3"_s << AppVersion(1, -2, 3);
    QTest::newRow("spaces are no digits") << u" 1.2"_s << AppVersion(0, 2, 0);
    // The first piece exceeds even 64 bits and becomes 0; it is not cut to the largest value.
    QTest::newRow("too large is 0") << u"99999999999999999999.1"_s << AppVersion(0, 1, 0);
}

void TestAppGroup::versionsParse()
{
    QFETCH(QString, text);
    QFETCH(AppVersion, version);
    QCOMPARE(AppVersion(QStringView(text)), version);
}

void TestAppGroup::versionsCompareNumerically()
{
    // As plain text "1.10.0" would sort before "1.9.9", because '1' comes before '9'.
    QVERIFY(AppVersion("1.10.0") > AppVersion("1.9.9"));
    QVERIFY(AppVersion("1.2") == AppVersion("1.2.0"));
    // Equal versions need equal hashes, or a hash container would hold both spellings.
    QCOMPARE(qHash(AppVersion("1.2")), qHash(AppVersion("1.2.0")));
    QVERIFY(AppVersion("1.2.3") < "1.2.4");
    QVERIFY(AppVersion("2") >= "1.99");
    QVERIFY(!(AppVersion("1.0.1") <= "1.0.0"));
    QVERIFY(AppVersion(u"3.0.0") != AppVersion(u"3.0.1"));
}

QTEST_GUILESS_MAIN(TestAppGroup)
#include "TestAppGroup.moc"

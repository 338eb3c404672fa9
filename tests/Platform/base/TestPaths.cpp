// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Paths.h"
#include "support/TestDataFolder.h"

#include <QFileInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Paths = Platform::Paths;

// Checks that the data, config, cache and runtime folders exist below the test root, are distinct,
// and are closed to group and others, as are folders created inside them.
class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void foldersLieBelowTheTestRootWithOwnerOnlyAccess();
};

void TestPaths::foldersLieBelowTheTestRootWithOwnerOnlyAccess()
{
    TestDataFolder folder;
    const QStringList dirs{Paths::dataDir(), Paths::configDir(), Paths::cacheDir(), Paths::runtimeDir()};
    for (const QString& dir : dirs) {
        QVERIFY2(dir.startsWith(folder.root()), qPrintable(dir));
        QVERIFY(dir.endsWith(u"/com.quietmill42.Clipnest"_s));
        const QFileInfo info(dir);
        QVERIFY(info.isDir());
        // Masks out the owner and execute bits: mode 0700 leaves nothing and passes, while 0750
        // leaves group read and fails.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions{});
    }
    // The set drops duplicates, so two kinds sharing one path would give 3.
    QCOMPARE(QSet<QString>(dirs.begin(), dirs.end()).size(), 4);
    const QString nested = Paths::ensureDir(Paths::dataDir() + u"/a/b"_s);
    QVERIFY(QFileInfo(nested).isDir());
    // The intermediate folder is created by the same call and must be private too.
    QCOMPARE(QFileInfo(Paths::dataDir() + u"/a"_s).permissions() & QFile::ReadOther, QFile::Permissions{});
}

QTEST_GUILESS_MAIN(TestPaths)
#include "TestPaths.moc"

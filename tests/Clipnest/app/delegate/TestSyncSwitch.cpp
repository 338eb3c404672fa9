// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Preference.h"
#include "Clipnest/model/Store.h"
#include "Platform/cloud/CloudAccount.h"
#include "Platform/cloud/CloudMirror.h"
#include "support/AssembledProgram.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// The sync pane's switch, as the assembled program wires it: what it asks for after its wait sets the store up
/// with the setting as it is now.
class TestSyncSwitch : public QObject
{
    Q_OBJECT

private slots:
    void theSwitchTurnsTheSyncOnAndOff();
};

void TestSyncSwitch::theSwitchTurnsTheSyncOnAndOff()
{
    TestDataFolder folder;
    const QString chosen = folder.root() + u"/Synced"_s;
    QVERIFY(QDir().mkpath(chosen));
    Platform::CloudAccount::setFolder(chosen);
    const auto program = AssembledProgram::assemble();
    QVERIFY(!Database::shared().mirror());

    program->store->update([](Preference& preference) { preference.enablesSync = true; });
    Database::shared().toggleSync();
    QVERIFY(Database::shared().mirror());
    QVERIFY(Database::shared().mirror()->sync());

    program->store->update([](Preference& preference) { preference.enablesSync = false; });
    Database::shared().toggleSync();
    QVERIFY(!Database::shared().mirror());
}

QTEST_MAIN(TestSyncSwitch)
#include "TestSyncSwitch.moc"

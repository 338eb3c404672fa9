// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/EngineModule.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Platform::EngineModule::resolve;

// Resolves functions by name from engine modules loaded at run time, checking that a known name is
// found, and that an unknown function or module gives null.
class TestEngineModule : public QObject
{
    Q_OBJECT

private slots:
    void resolvesASymbolOfABuiltModule();
    void aMissingModuleResolvesNothingAndWarnsOnce();
};

void TestEngineModule::resolvesASymbolOfABuiltModule()
{
    QVERIFY(resolve(u"clipnest-vision"_s, "clipnest_vision_read_barcode"));
    QVERIFY(!resolve(u"clipnest-vision"_s, "clipnest_vision_no_such_function"));
}

void TestEngineModule::aMissingModuleResolvesNothingAndWarnsOnce()
{
    // The test fails if this warning doesn't arrive, so the first failed load must be reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"clipnest-missing cannot be loaded"_s));
    QVERIFY(!resolve(u"clipnest-missing"_s, "anything"));
    // Set only after the first attempt, because from here a matching warning fails the test.
    QTest::failOnWarning(QRegularExpression(u"clipnest-missing"_s));
    QVERIFY(!resolve(u"clipnest-missing"_s, "anything"));
}

QTEST_GUILESS_MAIN(TestEngineModule)
#include "TestEngineModule.moc"

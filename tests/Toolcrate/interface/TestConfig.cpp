// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/EventHook.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Config = Toolcrate::Config;

// Checks the shared configuration objects, the review address built from them, the comparison of
// onboarding pages and the event hook's counter. The accessors hand out objects that live for the
// whole process, so a change made in one test is visible in the next. Tests that write to the app
// settings therefore put the defaults back at their end.
class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void startsFromTheLibraryDefaults();
    void fieldsChangeAlone();
    void reviewAddressFollowsTheIdentifier();
    void pagesCompareAndHashByAllTexts();
    void hookRunsTheLibraryHandlingUntilReplaced();
};

void TestConfig::startsFromTheLibraryDefaults()
{
    QCOMPARE(Config::app(), Config::App{});
    QVERIFY(Config::app().name.isEmpty());
    QVERIFY(!Config::app().documentationUrl);
    QCOMPARE(Config::app().appIcon, u"ProIcon"_s);
    QVERIFY(Config::onboard().intro.tagline.isEmpty());
    QVERIFY(Config::onboard().pages.empty());
    QCOMPARE(Config::review().actionCount, 5);
    QCOMPARE(Config::review().sinceDayCount, 3);
}

void TestConfig::fieldsChangeAlone()
{
    Config::app().id = u"42"_s;
    Config::app().name = u"Clipnest"_s;
    QCOMPARE(Config::app().id, u"42"_s);
    QCOMPARE(Config::app().appIcon, u"ProIcon"_s);
    // Puts the empty identifier back. The next test expects an address that ends right after
    // "/app/".
    Config::app() = Config::App{};
}

void TestConfig::reviewAddressFollowsTheIdentifier()
{
    const QUrl before = Config::review().writeReviewURL();
    QVERIFY(before.isValid());
    QVERIFY(before.path().endsWith(u"/app/"_s));
    Config::app().id = u"6450237781"_s;
    // The address is built on each call from the current identifier, so a change shows up without
    // touching the review settings.
    const QUrl after = Config::review().writeReviewURL();
    QCOMPARE(after.path(), u"/app/6450237781"_s);
    QCOMPARE(after.query(), u"action=write-review"_s);
    Config::app() = Config::App{};
}

void TestConfig::pagesCompareAndHashByAllTexts()
{
    const Config::Onboard::Page page{u"onboard.menu"_s, u"Menu"_s, u"Explained"_s};
    const Config::Onboard::Page same = page;
    Config::Onboard::Page other = page;
    // One differing text is enough to make pages unequal. Their hashes are not compared, since
    // unequal values may share a hash.
    other.subtitle = u"Other"_s;
    QVERIFY(page == same);
    QCOMPARE(qHash(page), qHash(same));
    QVERIFY(!(page == other));
}

void TestConfig::hookRunsTheLibraryHandlingUntilReplaced()
{
    // The count is compared with its value beforehand, so the test holds whatever was counted
    // earlier.
    const int before = Toolcrate::EventHook::count(Toolcrate::EventHook::Event::appLaunched);
    Toolcrate::EventHook::onEvent()(Toolcrate::EventHook::Event::appLaunched);
    QCOMPARE(Toolcrate::EventHook::count(Toolcrate::EventHook::Event::appLaunched), before + 1);
}

QTEST_GUILESS_MAIN(TestConfig)
#include "TestConfig.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/UpdateService.h"
#include "Clipnest/capture/UrlFiles.h"
#include "Clipnest/enrichment/Browser.h"
#include "Clipnest/enrichment/DateText.h"
#include "Clipnest/enrichment/HostService.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/LocalHttpServer.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using Clipnest::UpdateService;

// Checks several small services that share little beyond their size: the browser list, file sizes,
// relative dates, the host name lookup and the update check. The plain functions are called with
// prepared input and compared directly, partly through data tables. The host name and the update
// feed arrive later, so those tests start the work and then poll while events run. The locale is
// fixed once before all tests, because the date texts depend on it.
class TestSmallServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsBrowsersByName();
    void readsFileSizes();
    void writesRelativeDates_data();
    void writesRelativeDates();
    void readsTheHostNameLater();
    void judgesUpdateFeeds_data();
    void judgesUpdateFeeds();
    void checksTheFeedAndDownloadsNothing();
};

void TestSmallServices::initTestCase()
{
    // The expected date texts are English, and the short date format follows the default locale,
    // so the machine's own locale must not decide them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestSmallServices::listsBrowsersByName()
{
    // The installed applications that are browsers or open web links, by name; hidden ones are left out.
    TestDataFolder folder;
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QVERIFY(QDir().mkpath(applications));
    // Writes one desktop entry. The shared header comes first, so the contents passed in continue
    // the same section.
    const auto write = [&applications](const QString& name, const QByteArray& contents) {
        QFile file(applications + u'/' + name + u".desktop"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=true %u\n" + contents);
    };
    // Zeta qualifies by its category and Alpha by handling https links. They are written in
    // reverse order of name, so a list in order of creation would fail.
    write(u"test-zeta"_s, "Name=Zeta Web\nCategories=Network;WebBrowser;\n");
    write(u"test-alpha"_s, "Name=Alpha Web\nMimeType=text/html;x-scheme-handler/https;\n");
    write(u"test-hidden"_s, "Name=Hidden Web\nCategories=WebBrowser;\nNoDisplay=true\n");
    // Neither a browser category nor a web link handler, so this one must not be listed.
    write(u"test-editor"_s, "Name=Editor\nMimeType=text/plain;\n");
    // The guard also runs when a check below fails and returns early, so the entries do not stay
    // in the applications folder.
    const auto cleanUp = qScopeGuard([&applications] {
        for (const QString& name : {u"test-zeta"_s, u"test-alpha"_s, u"test-hidden"_s, u"test-editor"_s})
            QFile::remove(applications + u'/' + name + u".desktop"_s);
    });
    QStringList ours;
    for (const Clipnest::Browser& browser : Clipnest::Browser::all()) {
        // The machine may have browsers of its own, so only entries with the test prefix are
        // compared. The id is the name of the desktop file without its suffix.
        if (browser.bundleId.startsWith(u"test-"_s))
            ours.append(browser.name + u' ' + browser.bundleId);
    }
    QCOMPARE(ours, (QStringList{u"Alpha Web test-alpha"_s, u"Zeta Web test-zeta"_s}));
}

void TestSmallServices::readsFileSizes()
{
    TestDataFolder folder;
    QFile file(folder.root() + u"/five.bin"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("12345");
    // Closing flushes the buffered bytes; before that the size on disk could still be 0.
    file.close();
    QCOMPARE(Clipnest::UrlFiles::fileSize(QUrl::fromLocalFile(file.fileName())), 5);
    // A missing file counts as size 0 rather than as an error, whereas a web address has no file
    // attributes at all.
    QCOMPARE(Clipnest::UrlFiles::fileSize(QUrl::fromLocalFile(folder.root() + u"/missing"_s)), 0);
    QVERIFY(!Clipnest::UrlFiles::fileAttributes(QUrl(u"https://example.org/"_s)));
}

void TestSmallServices::writesRelativeDates_data()
{
    QTest::addColumn<qint64>("secondsFromNow");
    QTest::addColumn<QString>("expected");
    // A fixed moment, which must equal the one in the test function below. Noon leaves room on
    // both sides: a clock change of an hour within the 91 days shifts the time but not the date.
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    QTest::newRow("now") << qint64(0) << u"just now"_s;
    QTest::newRow("4 s ago") << qint64(-4) << u"just now"_s;
    QTest::newRow("an hour ago") << qint64(-3600) << u"1 hr. ago"_s;
    QTest::newRow("two days ahead") << qint64(2 * 86400) << u"in 2 days"_s;
    // Far enough away that the plain date is written. From 15 June 2026 the two rows lead to 16
    // March and 14 September.
    QTest::newRow("91 days ago: the date")
        << qint64(-91LL * 86400) << QLocale().toString(now.addDays(-91).date(), QLocale::ShortFormat);
    QTest::newRow("91 days ahead: the date")
        << qint64(91LL * 86400) << QLocale().toString(now.addDays(91).date(), QLocale::ShortFormat);
}

void TestSmallServices::writesRelativeDates()
{
    QFETCH(qint64, secondsFromNow);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    QCOMPARE(Clipnest::DateText::relativeText(now.addSecs(secondsFromNow), now), expected);
}

void TestSmallServices::readsTheHostNameLater()
{
    Clipnest::HostService service(std::chrono::milliseconds(50));
    // There is no name until a refresh has been asked for and has finished, so callers must cope
    // with an empty value.
    QVERIFY(!service.hostName());
    service.refresh();
    // refresh may return before the name is known, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(service.hostName().has_value());
    QVERIFY(!service.hostName()->isEmpty());
}

void TestSmallServices::judgesUpdateFeeds_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<int>("kind"); // variant index: up to date, available, failed
    QTest::addColumn<QString>("releaseUrl");
    QTest::newRow("newer") << QByteArray(R"({"version":"1.3.0","url":"https://example.org/r"})") << 1
                           << u"https://example.org/r"_s;
    QTest::newRow("same") << QByteArray(R"({"version":"1.2.0"})") << 0 << QString();
    QTest::newRow("older") << QByteArray(R"({"version":"1.1.9"})") << 0 << QString();
    // Version numbers compare part by part, so "2" is newer than 1.2.0. The update is still
    // reported, but its file address is dropped and the release address stays empty.
    QTest::newRow("newer, release page not on the web")
        << QByteArray(R"({"version":"2","url":"file:///bin/sh"})") << 1 << QString();
    QTest::newRow("not a feed") << QByteArray("<html>") << 2 << QString();
}

void TestSmallServices::judgesUpdateFeeds()
{
    QFETCH(QByteArray, feed);
    QFETCH(int, kind);
    QFETCH(QString, releaseUrl);
    const UpdateService::Check check = UpdateService::evaluate(feed, QVersionNumber(1, 2, 0));
    // Compares the position within the variant, so the numbers in the table depend on the order of
    // its alternatives.
    QCOMPARE(int(check.index()), kind);
    // Only an available update has a release address; for the other kinds that column is not
    // looked at.
    if (const auto* available = std::get_if<UpdateService::Available>(&check))
        QCOMPARE(available->releaseUrl.toString(), releaseUrl);
}

void TestSmallServices::checksTheFeedAndDownloadsNothing()
{
    TestDataFolder folder;
    LocalHttpServer server;
    server.setPage("/feed.json", "application/json", R"({"version":"9.0","url":"https://example.org/get"})");
    // The address comes from the setting; one that is no web address falls back to the built-in one.
    Toolcrate::UserDefaults::standard().set(UpdateService::feedUrlKey, u"file:///etc/passwd"_s);
    QCOMPARE(UpdateService::feedURL(), QUrl(UpdateService::defaultFeedUrl));
    Toolcrate::UserDefaults::standard().set(UpdateService::feedUrlKey, server.url(u"/feed.json"_s).toString());
    // The service gets the function itself, not an address, together with 1.0 as the current
    // version, which the feed's 9.0 exceeds.
    UpdateService service(&UpdateService::feedURL, QVersionNumber(1, 0));
    std::optional<UpdateService::Check> check;
    service.checkForUpdates([&check](UpdateService::Check result) { check = std::move(result); });
    QTRY_VERIFY_WITH_TIMEOUT(check.has_value(), 10000);
    QCOMPARE(std::get<UpdateService::Available>(*check).version, QVersionNumber(9, 0));
    // Exactly one request, the one for the feed, may have reached the server.
    QCOMPARE(server.received().size(), 1);
}

QTEST_GUILESS_MAIN(TestSmallServices)
#include "TestSmallServices.moc"

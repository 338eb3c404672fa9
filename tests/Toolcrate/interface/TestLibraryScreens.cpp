// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/HttpClient.h"
#include "Toolcrate/foundation/ImageCache.h"
#include "Toolcrate/foundation/String.h"
#include "Toolcrate/interface/CachedAsyncImage.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/MoreAppsView.h"
#include "Toolcrate/interface/PagedOnboardView.h"
#include "Toolcrate/interface/PagerView.h"
#include "Toolcrate/interface/ReviewManager.h"
#include "Toolcrate/interface/StoreReview.h"
#include "support/LocalHttpServer.h"
#include "support/TestDataFolder.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Toolcrate;

namespace
{

// Drives the onboarding sheet, the review prompt and its counting rules, the more-apps list and
// the app catalogue, mostly through clicks and keys. What the library shows comes from Config,
// whose accessors return references to settings shared by the whole process, so the slots assign
// to them before building the object under test. Onboarding and review settings are reset after
// each run; the slots that change the app or store address put these back in their last lines.
// Callbacks, a fixed clock, a URL handler and a local server stand in for the outside world, so
// the slots can record what was asked for or opened.
QByteArray png()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which QImage could derive it.
    image.save(&buffer, "PNG");
    return bytes;
}

Config::Onboard::Page page(const QString& title)
{
    return {u"onboard.menu"_s, title, u"Explained"_s};
}

} // namespace

/// Receives the links handed to the desktop, in place of a browser.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Has to be a slot, since QDesktopServices calls its handler by name through the meta-object.
    void open(const QUrl& url) { opened.append(url); }
};

/// The library's own screens and prompt: the paged onboarding sheet, the review manager with its prompt, and
/// the more-apps list over a local server.
class TestLibraryScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sheetPagesForwardAndBack_data();
    void sheetPagesForwardAndBack();
    void sheetTitlesAreCapitalized_data();
    void sheetTitlesAreCapitalized();
    void reviewIsAskedForAfterEnoughActionsAndDays_data();
    void reviewIsAskedForAfterEnoughActionsAndDays();
    void reviewPromptOpensTheStorePageOnlyOnRequest();
    void moreAppsRowsOpenTheirPages();
    void catalogueFollowsTheStoreAddress();

private:
    // Holds the data folder of the current run. It is replaced before each data row, so a date
    // stored by one row is not found by the next.
    std::unique_ptr<TestDataFolder> m_folder;
};

void TestLibraryScreens::init()
{
    m_folder = std::make_unique<TestDataFolder>();
}

// Qt Test calls this after each data row, also after a failed one. Without the reset, the pages
// pushed for one row would still be there for the next and spoil its page count.
void TestLibraryScreens::cleanup()
{
    Config::onboard() = {};
    Config::review() = {};
    m_folder.reset();
}

void TestLibraryScreens::sheetPagesForwardAndBack_data()
{
    QTest::addColumn<int>("featurePages");
    QTest::addColumn<bool>("hasOnClose");
    QTest::newRow("no feature pages") << 0 << true;
    QTest::newRow("three feature pages") << 3 << true;
    QTest::newRow("without a closing step") << 1 << false;
}

void TestLibraryScreens::sheetPagesForwardAndBack()
{
    QFETCH(int, featurePages);
    QFETCH(bool, hasOnClose);
    for (int index = 0; index < featurePages; ++index)
        Config::onboard().pages.push_back(page(u"Page %1"_s.arg(index)));
    QStringList steps;
    std::function<void()> onClose;
    if (hasOnClose)
        onClose = [&steps] { steps << u"onClose"_s; };
    // The closing step is left as an empty std::function in the row without one, so the sheet has
    // to cope with having nothing to call.
    PagedOnboardView sheet(onClose, [&steps] { steps << u"dismiss"_s; });
    sheet.resize(480, 600);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const int last = featurePages;
    // The sheet puts one page of its own before the feature pages. Three feature pages make four
    // pages with indices 0 to 3, so the last index equals the number of feature pages.
    QCOMPARE(sheet.pageCount(), featurePages + 1);
    QCOMPARE(sheet.pageControl()->numberOfPages(), featurePages + 1);

    // Walks to the last page and stops there without pressing next again. The steps are still
    // empty afterwards, which shows that turning pages neither dismisses the sheet nor runs the
    // closing step.
    for (int index = 0; index <= last; ++index) {
        QCOMPARE(sheet.pageIndex(), index);
        QCOMPARE(sheet.previousButton()->isVisible(), index >= 1);
        QCOMPARE(sheet.nextIsLast(), index == last);
        if (index < last)
            QTest::mouseClick(sheet.nextButton(), Qt::LeftButton);
    }
    QVERIFY(steps.isEmpty());
    // With no feature pages there is a single page, so there is no way back and no other dot to
    // click.
    if (last >= 1) {
        QTest::mouseClick(sheet.previousButton(), Qt::LeftButton);
        QCOMPARE(sheet.pageIndex(), last - 1);
        // A dot goes straight to its page.
        QTest::mouseClick(sheet.pageControl(), Qt::LeftButton, {}, sheet.pageControl()->dotCentre(0));
        QCOMPARE(sheet.pageIndex(), 0);
        QTest::mouseClick(sheet.pageControl(), Qt::LeftButton, {}, sheet.pageControl()->dotCentre(last));
        QCOMPARE(sheet.pageIndex(), last);
    }
    QTest::mouseClick(sheet.nextButton(), Qt::LeftButton);
    // Next on the last page dismisses first and runs the closing step second; the comparison fixes
    // that order.
    QCOMPARE(steps, hasOnClose ? (QStringList{u"dismiss"_s, u"onClose"_s}) : QStringList{u"dismiss"_s});
}

void TestLibraryScreens::sheetTitlesAreCapitalized_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lower case") << u"your language"_s << u"Your Language"_s;
    // Shows that the remaining letters are lowered, not just the first ones raised.
    QTest::newRow("capitals") << u"QUICK SETTINGS"_s << u"Quick Settings"_s;
    QTest::newRow("accented") << u"élan vital"_s << u"Élan Vital"_s;
}

void TestLibraryScreens::sheetTitlesAreCapitalized()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Config::onboard().pages = {page(stored)};
    PagedOnboardView sheet;
    // Index 0 is the sheet's own page, so the configured one is at 1. The labels are read from the
    // object tree, which works without showing the sheet.
    const QList<QLabel*> titles = sheet.pager()->pages().at(1)->findChildren<QLabel*>(u"title"_s);
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles.first()->text(), shown);
}

void TestLibraryScreens::reviewIsAskedForAfterEnoughActionsAndDays_data()
{
    // 3 × 86400 = 259200 seconds.
    constexpr qint64 threeDays = 3 * 86400;
    QTest::addColumn<int>("actionCount");
    QTest::addColumn<std::optional<qint64>>("storedSecondsAgo");
    QTest::addColumn<QList<int>>("askingCalls");
    // The count has to exceed the threshold, so with 5 it is the sixth call that asks. That call
    // stores the current date, and the seventh then finds no time elapsed.
    QTest::newRow("no stored date: the sixth call asks, the seventh does not")
        << 5 << std::optional<qint64>() << QList<int>{6};
    // The wait must be longer than three days: 259200 seconds is not enough, 259201 is.
    QTest::newRow("stored exactly three days ago") << 5 << std::optional<qint64>(threeDays) << QList<int>{};
    QTest::newRow("stored a second longer ago") << 5 << std::optional<qint64>(threeDays + 1) << QList<int>{6};
    // A negative age puts the date in the future, 259201 seconds ahead of now. Only the distance
    // counts, not its direction, so it asks like a date equally far in the past.
    QTest::newRow("stored in the future, as far off") << 5 << std::optional<qint64>(-threeDays - 1) << QList<int>{6};
    QTest::newRow("no threshold: the first call asks") << 0 << std::optional<qint64>() << QList<int>{1};
}

void TestLibraryScreens::reviewIsAskedForAfterEnoughActionsAndDays()
{
    QFETCH(int, actionCount);
    QFETCH(std::optional<qint64>, storedSecondsAgo);
    QFETCH(QList<int>, askingCalls);
    Config::review().actionCount = actionCount;
    const UserDefaults defaults(m_folder->root() + u"/review.conf"_s);
    // The clock is fixed, so the one-second difference between the rows does not depend on how
    // long the test runs.
    const QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    // The date has to be in the store before the first tracked action.
    if (storedSecondsAgo)
        defaults.set(ReviewManager::checkedAtKey, now.addSecs(-*storedSecondsAgo));
    int asked = 0;
    ReviewManager manager(
        defaults, [&asked] { ++asked; }, [now] { return now; });
    QList<int> asking;
    // Notes the number of each call that raised the counter, so the comparison covers when it
    // asked as well as how often.
    for (int call = 1; call <= 7; ++call) {
        const int before = asked;
        manager.trackAction();
        if (asked > before)
            asking << call;
    }
    QCOMPARE(asking, askingCalls);
    // A call that asks stamps the date with the clock's time; this keeps the next call silent even
    // though the count is still over the threshold.
    if (!askingCalls.isEmpty())
        QCOMPARE(manager.checkedAt(), now);
    // Asking directly leaves both the count and the date.
    const auto checked = manager.checkedAt();
    manager.requestReview();
    QCOMPARE(manager.actionCount(), 7);
    QCOMPARE(manager.checkedAt(), checked);
    // A new process counts from nothing again but keeps the date.
    ReviewManager restarted(defaults, {}, [now] { return now; });
    QCOMPARE(restarted.actionCount(), 0);
    QCOMPARE(restarted.checkedAt(), checked);
}

void TestLibraryScreens::reviewPromptOpensTheStorePageOnlyOnRequest()
{
    Config::app().name = u"Clipnest"_s;
    LinkCatcher catcher;
    const QList<QUrl>& opened = catcher.opened;
    // Only https links are diverted to the catcher, so the test relies on the review page having
    // that scheme. The handler is removed at the end, before the catcher goes out of scope.
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");

    QWidget* prompt = StoreReview::requestReview();
    QVERIFY(prompt && prompt->isVisible());
    // While a prompt is up, a further request returns that same prompt instead of opening a second
    // one.
    QCOMPARE(StoreReview::requestReview(), prompt);
    prompt->findChild<QPushButton*>(u"notNow"_s)->click();
    // The prompt may go away only once events are processed. Waiting until none is shown makes
    // sure the next request does not get the one being closed.
    QTRY_VERIFY(!StoreReview::shownPrompt());
    QVERIFY(opened.isEmpty());

    prompt = StoreReview::requestReview();
    prompt->findChild<QPushButton*>(u"writeReview"_s)->click();
    // Compared without waiting, so the link has to be handed over during the click itself.
    QCOMPARE(opened, QList<QUrl>{Config::review().writeReviewURL()});
    QTRY_VERIFY(!StoreReview::shownPrompt());
    QDesktopServices::unsetUrlHandler(u"https"_s);
    Config::app() = {};
}

void TestLibraryScreens::moreAppsRowsOpenTheirPages()
{
    LocalHttpServer server;
    // This is the only page set on the server; the icon of the last app points to a path that was
    // not set.
    server.setPage("/icons/one.png", "image/png", png());
    const auto app = [&server](const QString& name, const QString& link, const QString& icon) {
        return BrightmossApp{name, name.toUpper(), u"About "_s + name, link, icon};
    };
    const QString one = server.url(u"/app/one"_s).toString();
    std::vector<BrightmossApp> apps{
        app(u"one"_s, one, server.url(u"/icons/one.png"_s).toString()),
        app(u"broken"_s, u"http://exa mple/"_s, u"not a url"_s),
        app(u"twin"_s, one, server.url(u"/icons/one.png"_s).toString()),
        app(u"two"_s, server.url(u"/app/two"_s).toString(), server.url(u"/icons/missing.png"_s).toString()),
    };
    HttpClient client;
    // The cache uses the client and the view uses the cache. Declared in this order, they are
    // destroyed in reverse, so neither loses what it depends on.
    ImageCache cache(client);
    QList<QUrl> opened;
    MoreAppsView view(cache, apps, [&opened](const QUrl& url) { opened << url; });
    view.resize(420, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QList<MoreAppsView::AppCell*> cells = view.cells();
    QStringList titles;
    for (const MoreAppsView::AppCell* cell : cells)
        titles << cell->app().title;
    // The twin shares the first row's page, and with it its place in the list.
    QCOMPARE(titles, (QStringList{u"ONE"_s, u"BROKEN"_s, u"TWO"_s}));

    QTRY_VERIFY(cells[0]->icon()->image().has_value());
    QCOMPARE(cells[0]->icon()->shownView()->objectName(), u"iconImage"_s);
    QCOMPARE(cells[1]->icon()->shownView()->objectName(), u"placeholder"_s);
    // That an icon does not appear cannot be polled for, so the failed request gets a fixed time
    // to finish before the placeholder is checked.
    QTest::qWait(300);
    QCOMPARE(cells[2]->icon()->shownView()->objectName(), u"placeholder"_s);

    // Anywhere in the row opens it, the empty space at its end too; a page that does not parse opens nothing.
    QTest::mouseClick(cells[0], Qt::LeftButton, {}, QPoint(cells[0]->width() - 4, cells[0]->height() / 2));
    QTest::mouseClick(cells[1], Qt::LeftButton);
    cells[2]->setFocus();
    QTest::keyClick(cells[2], Qt::Key_Return);
    // The broken row adds no entry, so two links remain, in the order the rows were used: first by
    // mouse, then by keyboard.
    QCOMPARE(opened, (QList<QUrl>{QUrl(one), server.url(u"/app/two"_s)}));
}

void TestLibraryScreens::catalogueFollowsTheStoreAddress()
{
    // A copy, not a reference, because the address itself is overwritten on the next line.
    const QUrl before = Config::storeAddress();
    Config::storeAddress() = QUrl(u"http://127.0.0.1:9/store"_s);
    // The catalogue is fetched after the address has changed, and the links and icons of all its
    // entries must begin with the new one.
    const std::vector<BrightmossApp> apps = BrightmossApp::all();
    QCOMPARE(apps.size(), std::size_t{16});
    QCOMPARE(apps.front().name, u"clipnest"_s);
    for (const BrightmossApp& app : apps) {
        QVERIFY2(app.link.startsWith(u"http://127.0.0.1:9/store/app/"_s), qPrintable(app.link));
        QVERIFY2(app.iconUrl.startsWith(u"http://127.0.0.1:9/store/icons/"_s), qPrintable(app.iconUrl));
    }
    Config::app().id = u"42"_s;
    QCOMPARE(Config::review().writeReviewURL(), QUrl(u"http://127.0.0.1:9/store/app/42?action=write-review"_s));
    Config::storeAddress() = before;
    Config::app() = {};
}

QTEST_MAIN(TestLibraryScreens)
#include "TestLibraryScreens.moc"

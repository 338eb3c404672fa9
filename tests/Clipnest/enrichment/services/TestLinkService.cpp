// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/String.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/LocalHttpServer.h"
#include "support/StoreFixture.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <mutex>

using namespace Qt::StringLiterals;
using Clipnest::LinkService;

namespace
{

// Runs LinkService against a small local HTTP server and a temporary store, and checks what it
// returns, what it saves and which requests it makes. Before each test, init builds the store and
// a server holding one article with a picture; a test then adds pages, creates a service and waits
// in fetchAndWait for the answer that arrives on another queue. Results are judged from the
// returned value, the files in the images folder, the stored clip and the server's record of
// requests. The setting that permits private addresses must be on for the local server to be
// reachable, and one test removes it on purpose.
QByteArray pngBytes(QSize size, Qt::GlobalColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

/// The one answer of a fetch; it arrives on the service's queue.
class Answer
{
public:
    // Result and flag change under one lock, so a reader that sees the flag set also finds the
    // result in place.
    void set(std::optional<LinkService::Result> result)
    {
        std::lock_guard lock(m_mutex);
        m_result = std::move(result);
        m_isSet = true;
    }
    bool isSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_isSet;
    }
    std::optional<LinkService::Result> result() const
    {
        std::lock_guard lock(m_mutex);
        return m_result;
    }

private:
    // Mutable, because the const readers have to lock it too.
    mutable std::mutex m_mutex;
    // Kept apart from the result, since an empty result is itself a valid answer: it is how a
    // failed fetch reports back.
    bool m_isSet = false;
    std::optional<LinkService::Result> m_result;
};

} // namespace

class TestLinkService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storesThePagePictureUnderTheDigestOfTheLink();
    void reusesAStoredPicture();
    void dropsThePreviewWhenThePictureFails();
    void keepsTheTitleOfAPageWithoutPicture();
    void writesThePreviewIntoTheStoredClip();
    void givesUpOnASilentServerWithinTheLimit();
    void refusesPagesAndPicturesOverTheirCaps();
    void fetchesOnlyWebLinks();
    void followsRedirectsWithinTheirCap();
    void asksNothingOfThisMachineByDefault();
    void asksTheAddressItCheckedUnderTheLinksName();
    void makesListThumbnails();

private:
    std::optional<LinkService::Result> fetchAndWait(LinkService& service, const QUrl& link);
    std::unique_ptr<LinkService> makeService(LinkService::Limits limits = {},
                                             LinkService::ManagedItemWriter writer = {});
    QString imagesFolder() const { return Platform::Paths::dataDir() + u"/Images"_s; }

    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestLinkService::init()
{
    m_data = std::make_unique<StoreFixture>();
    // The pages are served on 127.0.0.1, which previews may reach only with the hidden setting.
    Toolcrate::UserDefaults::standard().set(LinkService::allowsPrivateAddressesKey, true);
    m_server = std::make_unique<LocalHttpServer>();
    // Both kinds of title are present, so a test that gets "A fine article" also shows that
    // og:title was preferred. The picture is given as a relative path.
    m_server->setPage("/article", "text/html; charset=utf-8",
                      R"(<html><head><title>Plain title</title><meta property="og:title" content="A fine article">)"
                      R"(<meta property="og:image" content="/cover.png"></head><body>text</body></html>)");
    // The two-to-one shape matters: later tests compare the stored size with 600 by 300 and expect
    // a thumbnail half as high as it is wide.
    m_server->setPage("/cover.png", "image/png", pngBytes(QSize(600, 300), Qt::darkGreen));
}

void TestLinkService::cleanup()
{
    m_server.reset();
    m_data.reset();
}

// Each call gives a separate service over the images storage. Without arguments it has the default
// limits and an empty writer, which is enough for tests that call only fetch.
std::unique_ptr<LinkService> TestLinkService::makeService(LinkService::Limits limits,
                                                          LinkService::ManagedItemWriter writer)
{
    return std::make_unique<LinkService>(LinkService::makeImagesStorage(), limits, std::move(writer));
}

std::optional<LinkService::Result> TestLinkService::fetchAndWait(LinkService& service, const QUrl& link)
{
    // Shared with the callback, which holds its own reference, so the answer object lives as long
    // as either side needs it.
    auto answer = std::make_shared<Answer>();
    service.fetch(link, [answer](std::optional<LinkService::Result> result) { answer->set(std::move(result)); });
    // Events keep being processed during the wait. A missing answer ends the whole run through
    // qFatal, because QVERIFY returns without a value and so cannot be used in a function that
    // returns one.
    if (!QTest::qWaitFor([&] { return answer->isSet(); }, 15000))
        qFatal("the link service never answered");
    return answer->result();
}

void TestLinkService::storesThePagePictureUnderTheDigestOfTheLink()
{
    auto service = makeService();
    const QUrl link = m_server->url(u"/article"_s);
    const auto result = fetchAndWait(*service, link);
    QVERIFY(result);
    QCOMPARE(result->title, u"A fine article"_s);
    QVERIFY(result->imageFileUrl);

    // The file is named by the digest of the fully encoded link of the page, not of the picture's
    // address, and has no extension.
    const QString expected = imagesFolder() + u'/' + Toolcrate::String::sha256(link.toString(QUrl::FullyEncoded));
    QCOMPARE(QFileInfo(result->imageFileUrl->toLocalFile()).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    // QImage has to recognise the format from the contents, as the name gives no hint.
    QCOMPARE(QImage(expected).size(), QSize(600, 300));

    const auto& request = m_server->received().first();
    // Header names are looked up in lower case here. Neither cookies nor credentials may go along
    // with a preview request.
    QVERIFY(!request.headers.contains("cookie"));
    QVERIFY(!request.headers.contains("authorization"));
}

void TestLinkService::reusesAStoredPicture()
{
    auto service = makeService();
    const QUrl link = m_server->url(u"/article"_s);
    const auto first = fetchAndWait(*service, link);
    // A new service is used for the second fetch, so the picture can only be reused from storage,
    // not from anything the first service remembers.
    const auto second = fetchAndWait(*makeService(), link);
    QVERIFY(first && second);
    QCOMPARE(second->imageFileUrl, first->imageFileUrl);
    // The page is asked for on both fetches, while the picture is loaded once.
    QCOMPARE(m_server->hits("/cover.png"), 1);
    QCOMPARE(m_server->hits("/article"), 2);
}

void TestLinkService::dropsThePreviewWhenThePictureFails()
{
    // No page is set for /missing.png, so the picture request fails and the whole preview is given
    // up, although a title was found. Compare the undecodable picture in the next test, where the
    // title survives.
    m_server->setPage("/broken-picture", "text/html",
                      R"(<head><title>Has a title</title><meta property="og:image" content="/missing.png"></head>)");
    auto service = makeService();
    QVERIFY(!fetchAndWait(*service, m_server->url(u"/broken-picture"_s)));
}

void TestLinkService::keepsTheTitleOfAPageWithoutPicture()
{
    m_server->setPage("/plain", "text/html", "<head><title>Only words</title></head>");
    m_server->setPage("/undecodable", "text/html",
                      R"(<head><title>Bad picture</title><meta property="og:image" content="/junk.png"></head>)");
    // The request succeeds and claims to be a PNG, but the bytes do not decode. That counts as a
    // page without a picture, not as a failed fetch.
    m_server->setPage("/junk.png", "image/png", "definitely not a picture");
    auto service = makeService();
    const auto plain = fetchAndWait(*service, m_server->url(u"/plain"_s));
    QVERIFY(plain);
    QCOMPARE(plain->title, u"Only words"_s);
    QVERIFY(!plain->imageFileUrl);
    const auto undecodable = fetchAndWait(*service, m_server->url(u"/undecodable"_s));
    QVERIFY(undecodable);
    QCOMPARE(undecodable->title, u"Bad picture"_s);
    QVERIFY(!undecodable->imageFileUrl);
}

void TestLinkService::writesThePreviewIntoTheStoredClip()
{
    m_data->reopen({.saveDelay = std::chrono::milliseconds(50)});
    Clipnest::Database& database = m_data->database;
    // Taken after the store was reopened, and used below both to insert the clip and to read it
    // back.
    const auto context = database.backgroundContext();
    QVERIFY(context);
    Clipnest::StoredClip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = QDateTime::currentDateTimeUtc();
    clip.itemType = u"Link"_s;
    clip.string = m_server->url(u"/article"_s).toString();
    clip.contentLinkUrl = m_server->url(u"/article"_s);
    clip.appUrl = QUrl(u"file:///usr/share/applications/org.example.Browser.desktop"_s);
    clip.appName = u"Browser"_s;
    clip.appBundleId = u"org.example.Browser"_s;
    // The title and picture start with old values, so the checks below can tell a replaced value
    // from one that was left alone.
    clip.contentLinkTitle = u"old title"_s;
    clip.contentLinkImageUrl = QUrl(u"file:///old.png"_s);
    std::optional<Clipnest::ClipboardItem> item;
    context->performAndWait([&] {
        // The id given by the insert is kept in the clip, because stored() looks the object up by
        // it.
        clip.objectId = *context->insert(Clipnest::StoredClip::entityName, clip.values());
        if (auto record = Clipnest::ClipboardItem::fromStored(clip))
            item = *record;
    });
    // Checked outside the block, since a failing QVERIFY inside the lambda would leave only the
    // lambda and let the test run on.
    QVERIFY(item);
    // Reads the clip from the context again on each call, so every comparison sees the values as
    // they are at that moment.
    const auto stored = [&] {
        Clipnest::StoredClip now;
        context->performAndWait(
            [&] { now = Clipnest::StoredClip::fromObject(*context->existingObject(clip.objectId)); });
        return now;
    };
    // The writer hands the service's change on to the database, which applies it to the clip. The
    // empty braces leave the limits at their defaults.
    auto service = makeService(
        {}, [&database](const Clipnest::ClipboardItem& item, std::function<void(Clipnest::StoredClip&)> change) {
            database.withManagedItem(item, std::move(change));
        });
    // True means that the service reported the end of its work within 15 seconds, not that a
    // preview was found. That is why the failing address further down is also expected to return
    // true.
    const auto update = [&](const QString& path) {
        auto done = std::make_shared<std::atomic_bool>(false);
        service->updateItem(*item, m_server->url(path), [done] { *done = true; });
        return QTest::qWaitFor([done] { return done->load(); }, 15000);
    };

    QVERIFY(update(u"/article"_s));
    Clipnest::StoredClip now = stored();
    QCOMPARE(now.contentLinkTitle, u"A fine article"_s);
    // The stored picture address is a local file URL under the digest of the link, not the address
    // on the server.
    QCOMPARE(now.contentLinkImageUrl,
             QUrl::fromLocalFile(imagesFolder() + u'/' +
                                 Toolcrate::String::sha256(m_server->url(u"/article"_s).toString(QUrl::FullyEncoded))));
    QCOMPARE(now.contentLinkUrl, m_server->url(u"/article"_s));

    // A page without title or picture clears what an earlier preview left.
    m_server->setPage("/bare", "text/html", "<head></head>");
    QVERIFY(update(u"/bare"_s));
    now = stored();
    QVERIFY(!now.contentLinkTitle);
    QVERIFY(!now.contentLinkImageUrl);
    // The link itself moves to the new page even though that page gave neither title nor picture:
    // a page that loads but is bare is still a success.
    QCOMPARE(now.contentLinkUrl, m_server->url(u"/bare"_s));

    // A failed fetch leaves the clip as it was.
    QVERIFY(update(u"/nowhere"_s));
    // Nothing is served at /nowhere, so the link must still be the one from the bare page.
    QCOMPARE(stored().contentLinkUrl, m_server->url(u"/bare"_s));
}

void TestLinkService::givesUpOnASilentServerWithinTheLimit()
{
    // This answer makes the server stay silent, so only the service's own time limit can end the
    // fetch.
    LocalHttpServer::Answer silent;
    silent.isSilent = true;
    m_server->setAnswer("/silent", silent);
    LinkService::Limits limits;
    limits.timeout = std::chrono::milliseconds(400);
    auto service = makeService(limits);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!fetchAndWait(*service, m_server->url(u"/silent"_s)));
    // The bound is generous compared with the limit of 400 ms, to allow for slow machines, yet
    // well below the 15 seconds that fetchAndWait would tolerate.
    QVERIFY2(elapsed.elapsed() < 5000, "the time limit was not kept");
}

void TestLinkService::refusesPagesAndPicturesOverTheirCaps()
{
    // The complete head takes 32 bytes and 64 KiB of spaces follow it. With a cap of 16 KiB the
    // page must be refused as a whole, although its title lies within the first bytes.
    m_server->setPage("/huge", "text/html", "<head><title>Huge</title></head>" + QByteArray(64 * 1024, ' '));
    LinkService::Limits limits;
    limits.maxPageBytes = 16 * 1024;
    limits.maxImageBytes = 1024;
    auto service = makeService(limits);
    QVERIFY(!fetchAndWait(*service, m_server->url(u"/huge"_s)));
    // The article page is far below the page cap, so here it is the picture that breaks a limit,
    // and with it the preview fails.
    QVERIFY2(!fetchAndWait(*service, m_server->url(u"/article"_s)), "a picture over its cap was loaded");
    // Neither attempt may leave a file behind. A folder that was not created at all gives an empty
    // list as well.
    QVERIFY(!QDir(imagesFolder()).entryList(QDir::Files).size());
}

void TestLinkService::fetchesOnlyWebLinks()
{
    auto service = makeService();
    // Both links must be answered with an empty result; fetchAndWait would abort the run if the
    // service just ignored them.
    QVERIFY(!fetchAndWait(*service, QUrl(u"file:///etc/hostname"_s)));
    QVERIFY(!fetchAndWait(*service, QUrl(u"mailto:someone@example.org"_s)));
    QVERIFY(m_server->received().isEmpty());
}

void TestLinkService::followsRedirectsWithinTheirCap()
{
    // Registers a 302 answer. The location is a bare path, so the service has to resolve it
    // against the address it asked.
    const auto redirect = [this](const QByteArray& from, const QByteArray& to) {
        LocalHttpServer::Answer moved;
        moved.status = 302;
        moved.reason = "Found";
        moved.headers = {{"Location", to}};
        m_server->setAnswer(from, moved);
    };
    redirect("/moved", "/article");
    redirect("/loop", "/loop");
    auto service = makeService();
    const auto result = fetchAndWait(*service, m_server->url(u"/moved"_s));
    QVERIFY(result);
    QCOMPARE(result->title, u"A fine article"_s);
    QVERIFY(!fetchAndWait(*service, m_server->url(u"/loop"_s)));
    // The first request is not a redirect, so a cap of n allows n more requests after it and the
    // server counts n + 1 before the service gives up.
    QCOMPARE(m_server->hits("/loop"), LinkService::Limits{}.maxRedirects + 1);
}

void TestLinkService::asksNothingOfThisMachineByDefault()
{
    // Undoes what init set, which brings back the default behaviour for this test alone, as init
    // sets the value again before the next one.
    Toolcrate::UserDefaults::standard().remove(LinkService::allowsPrivateAddressesKey);
    auto service = makeService();
    QVERIFY(!fetchAndWait(*service, m_server->url(u"/article"_s)));
    // The same server under a host name instead of a numeric address, which shows that the refusal
    // also covers names that lead to this machine. The inner url call serves only to obtain the
    // port.
    QVERIFY(!fetchAndWait(*service, QUrl(u"http://localhost:%1/article"_s.arg(m_server->url({}).port()))));
    QVERIFY(m_server->received().isEmpty());
}

void TestLinkService::asksTheAddressItCheckedUnderTheLinksName()
{
    // The name resolves only through the service's resolver, so a second lookup elsewhere would reach nothing.
    auto service = std::make_unique<LinkService>(
        LinkService::makeImagesStorage(), LinkService::Limits{}, LinkService::ManagedItemWriter{},
        [](const QString& host) { return host == u"pinned.invalid"_s ? QStringList{u"127.0.0.1"_s} : QStringList{}; });
    QUrl link = m_server->url(u"/article"_s);
    // Only the host is swapped; the port stays that of the local server, and the Host header check
    // below relies on it.
    link.setHost(u"pinned.invalid"_s);
    const auto result = fetchAndWait(*service, link);
    QVERIFY(result);
    QCOMPARE(result->title, u"A fine article"_s);
    QVERIFY2(result->imageFileUrl, "the picture, named relative to the page, was not fetched the same way");
    // One request for the page and one for the picture. Both must carry the link's host name and
    // port, not the numeric address that was connected to.
    QCOMPARE(m_server->received().size(), 2);
    for (const LocalHttpServer::Received& request : m_server->received())
        QCOMPARE(request.headers.value("host"), "pinned.invalid:" + QByteArray::number(link.port()));
}

void TestLinkService::makesListThumbnails()
{
    auto service = makeService();
    const QUrl link = m_server->url(u"/article"_s);
    // Before the first fetch there is no picture to make a thumbnail from, so the lookup comes
    // back empty.
    QVERIFY(!service->cachedThumbnail(link));
    QVERIFY(fetchAndWait(*service, link));
    // Nothing was cached for the miss, so the stored picture is found now.
    const auto thumbnail = service->cachedThumbnail(link);
    QVERIFY(thumbnail);
    // The picture is scaled to fit a square with its shape kept: 600 by 300 becomes the full width
    // and half of that in height.
    QCOMPARE(thumbnail->size(), QSize(LinkService::thumbnailPoints, LinkService::thumbnailPoints / 2));
}

QTEST_GUILESS_MAIN(TestLinkService)
#include "TestLinkService.moc"

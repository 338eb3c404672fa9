// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/foundation/ImageCache.h"
#include "Toolcrate/interface/CachedAsyncImage.h"
#include "support/LocalHttpServer.h"
#include "support/TestDataFolder.h"

#include <QBuffer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::CachedAsyncImage;
using Toolcrate::ImageCache;

namespace
{

// Tests an image view and the cache behind it against a local HTTP server that counts its
// requests. Showing a view starts a load; the tests wait for its signal and then check which child
// is shown, the colour of the picture and the number of requests. Each test gets a new folder,
// server, client, cache and window. Direct calls to the cache are answered on its own queue, so
// their results are passed to the main thread before the test reads them.
QByteArray png(QColor color)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    // One colour throughout and a lossless format: a single pixel is enough to recognise the
    // picture, and it compares exactly.
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// The cache answers on its own queue; the test reads what it said on the main thread.
template <typename T> std::function<void(T)> onMain(std::function<void(T)> receive)
{
    // The returned function only posts to the main queue. The task carries its own copy of
    // `receive` and the moved value, because it runs after this call has returned.
    return [receive = std::move(receive)](T value) {
        Platform::DispatchQueue::main().async([receive, value = std::move(value)] { receive(value); });
    };
}

QColor shownColor(const CachedAsyncImage& view)
{
    // Without a picture the result is an invalid QColor, which equals none of the colours used
    // here.
    return view.image() ? view.image()->pixelColor(0, 0) : QColor();
}

} // namespace

class TestCachedAsyncImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void downloadsOnceAndReadsFromDiskAfterwards();
    void storesNothingForBytesThatAreNoPicture();
    void neverLoadsWithoutAUrl();
    void keepsTheOldPictureUntilTheNewOneHasLoaded();
    void removesAnEntry();

private:
    // The view becomes a child of `m_window`, which deletes it; callers must not.
    CachedAsyncImage* makeView(std::optional<QUrl> url);

    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<Toolcrate::HttpClient> m_client;
    std::unique_ptr<ImageCache> m_cache;
    std::unique_ptr<QWidget> m_window;
};

// Runs before every test, so no stored entry or request count carries over from one test to the
// next.
void TestCachedAsyncImage::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_server = std::make_unique<LocalHttpServer>();
    m_client = std::make_unique<Toolcrate::HttpClient>();
    // The cache is built on a reference to the client, so the client has to exist first and be
    // destroyed later.
    m_cache = std::make_unique<ImageCache>(*m_client);
    m_window = std::make_unique<QWidget>();
    m_server->setPage("/red.png", "image/png", png(Qt::red));
    m_server->setPage("/blue.png", "image/png", png(Qt::blue));
    m_server->setPage("/page", "text/html", "<html>not a picture</html>");
}

void TestCachedAsyncImage::cleanup()
{
    // Taken down in the reverse order of init(): the window goes first because its views hold a
    // reference to the cache, which in turn uses the client.
    m_window.reset();
    m_cache.reset();
    m_client.reset();
    m_server.reset();
    m_folder.reset();
}

CachedAsyncImage* TestCachedAsyncImage::makeView(std::optional<QUrl> url)
{
    auto* view = new CachedAsyncImage(
        *m_cache, std::move(url),
        [](const QImage& image) {
            auto* label = new QLabel;
            label->setObjectName(u"content"_s);
            label->setPixmap(QPixmap::fromImage(image));
            return label;
        },
        [] {
            auto* label = new QLabel(u"…"_s);
            label->setObjectName(u"placeholder"_s);
            return label;
        },
        m_window.get());
    return view;
}

void TestCachedAsyncImage::downloadsOnceAndReadsFromDiskAfterwards()
{
    CachedAsyncImage* view = makeView(m_server->url(u"/red.png"_s));
    // The window isn't shown yet, so nothing has loaded.
    QCOMPARE(view->shownView()->objectName(), u"placeholder"_s);
    // The spy has to be in place before show() starts the load, or the signal could be missed.
    QSignalSpy loaded(view, &CachedAsyncImage::loaded);
    m_window->show();
    QVERIFY(loaded.wait());
    QCOMPARE(view->shownView()->objectName(), u"content"_s);
    QCOMPARE(shownColor(*view), QColor(Qt::red));

    // Shown again, and in a second view: the stored entry answers, however the server's picture changed.
    m_server->setPage("/red.png", "image/png", png(Qt::green));
    // Hiding and showing again starts another load, which must be answered from the stored entry.
    m_window->hide();
    m_window->show();
    QVERIFY(loaded.wait());
    CachedAsyncImage* second = makeView(m_server->url(u"/red.png"_s));
    QSignalSpy secondLoaded(second, &CachedAsyncImage::loaded);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    second->show();
    QVERIFY(secondLoaded.wait());
    QCOMPARE(shownColor(*second), QColor(Qt::red));
    // A single request for three loads: red is still shown although the server now has green under
    // the same address.
    QCOMPARE(m_server->hits("/red.png"), 1);
}

void TestCachedAsyncImage::storesNothingForBytesThatAreNoPicture()
{
    CachedAsyncImage* view = makeView(m_server->url(u"/page"_s));
    QSignalSpy loaded(view, &CachedAsyncImage::loaded);
    m_window->show();
    // The signal also comes when no picture results, so it means that the load has ended, not that
    // it succeeded.
    QVERIFY(loaded.wait());
    QCOMPARE(view->shownView()->objectName(), u"placeholder"_s);
    QVERIFY(!view->image());

    std::optional<bool> isStored;
    m_cache->load(m_server->url(u"/page"_s), onMain<tl::expected<void, ImageCache::Error>>(
                                                 [&isStored](auto result) { isStored = result.has_value(); }));
    QTRY_VERIFY(isStored.has_value());
    QVERIFY(*isStored);
    // The load counts as a success, yet the second request shows that the first one had left no
    // entry behind.
    QCOMPARE(m_server->hits("/page"), 2);

    // A missing picture is an error of the load, and the view stays on its placeholder.
    std::optional<bool> isLoaded;
    m_cache->load(m_server->url(u"/missing.png"_s), onMain<tl::expected<void, ImageCache::Error>>(
                                                        [&isLoaded](auto result) { isLoaded = result.has_value(); }));
    QTRY_VERIFY(isLoaded.has_value());
    QVERIFY(!*isLoaded);
}

void TestCachedAsyncImage::neverLoadsWithoutAUrl()
{
    CachedAsyncImage* view = makeView(std::nullopt);
    QSignalSpy loaded(view, &CachedAsyncImage::loaded);
    m_window->show();
    // Here a wait that times out is the expected result: no signal within 300 ms.
    QVERIFY(!loaded.wait(300));
    QCOMPARE(view->shownView()->objectName(), u"placeholder"_s);
    // Stronger than the missing signal: the server hasn't been asked for anything at all.
    QVERIFY(m_server->received().isEmpty());
}

void TestCachedAsyncImage::keepsTheOldPictureUntilTheNewOneHasLoaded()
{
    CachedAsyncImage* view = makeView(m_server->url(u"/red.png"_s));
    QSignalSpy loaded(view, &CachedAsyncImage::loaded);
    m_window->show();
    QVERIFY(loaded.wait());

    view->setUrl(m_server->url(u"/blue.png"_s));
    // A new URL on a visible view starts loading by itself, and until that ends the red picture
    // stays instead of the placeholder.
    QCOMPARE(shownColor(*view), QColor(Qt::red));
    QVERIFY(loaded.wait());
    QCOMPARE(shownColor(*view), QColor(Qt::blue));

    view->setUrl(std::nullopt);
    // Taking the URL away starts no load, and it doesn't clear the picture either.
    QVERIFY(!loaded.wait(200));
    QCOMPARE(shownColor(*view), QColor(Qt::blue));
}

void TestCachedAsyncImage::removesAnEntry()
{
    using Read = tl::expected<std::optional<QImage>, ImageCache::Error>;
    std::optional<Read> read;
    const auto receive = onMain<Read>([&read](Read result) { read = std::move(result); });
    const QUrl url = m_server->url(u"/red.png"_s);
    // The three calls follow each other without waiting for answers, so the test also relies on
    // the cache handling them in order: store, remove, read.
    m_cache->load(url, [](auto) {});
    m_cache->remove(url);
    m_cache->image(url, receive);
    QTRY_VERIFY(read.has_value());
    // `*read` is the expected, not the optional inside it: reading a removed entry is an error.
    QVERIFY(!*read);

    // Without a store nothing is found and nothing is an error.
    ImageCache bare(*m_client, std::unique_ptr<Snugstore::Storage>{});
    // Cleared so that the wait below can't be satisfied by the earlier answer.
    read.reset();
    bare.image(url, receive);
    QTRY_VERIFY(read.has_value());
    QVERIFY(*read);
    // The outer result is a success and the optional inside it is empty, unlike the removed entry
    // above, which gave an error.
    QVERIFY(!read->value());
}

QTEST_MAIN(TestCachedAsyncImage)
#include "TestCachedAsyncImage.moc"

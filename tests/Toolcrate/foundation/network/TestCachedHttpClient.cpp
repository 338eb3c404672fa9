// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/CachedHttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/Outcome.h"
#include "support/TestDataFolder.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::HttpClient;
using Expiry = HttpClient::Cached::Expiry;

namespace
{

// Runs the caching client against a local server and judges by the server's hit count whether an
// answer came from the store or the network. init builds a new data folder, server and client for
// each test, and each test makes its own cache around a store from madeStorage. The helpers data
// and value turn the callbacks into plain results by running the event loop until one arrives.
// Tests change the page between two calls, so that an old answer and a new one differ. Greeting is
// the JSON value used for decoding.
struct Greeting
{
    QString text;
};

void to_json(nlohmann::json& json, const Greeting& greeting)
{
    json = nlohmann::json{{"text", greeting.text.toStdString()}};
}

void from_json(const nlohmann::json& json, Greeting& greeting)
{
    // Throws when "text" is missing, which is how the answer {"words":1} later becomes a decoding
    // error.
    greeting.text = QString::fromStdString(json.at("text").get<std::string>());
}

} // namespace

class TestCachedHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answersAFreshEntryWithoutARequest();
    void refetchesAnExpiredEntry_data();
    void refetchesAnExpiredEntry();
    void storesNoErrorBody();
    void fetchesEveryTimeWithoutAStore();
    void givesEmptyBytesWhenTheFetchFails();
    void cachesDecodedValues();
    void leavesTheCacheAloneWhenAValueDoesNotDecode();

private:
    QByteArray data(HttpClient::Cached& cache, const QString& path, const QString& key, Expiry expiry);
    tl::expected<Greeting, HttpClient::Error> value(HttpClient::Cached& cache, const QString& path, Expiry expiry);
    /// A store the test can still reach after the cache took it.
    std::unique_ptr<Snugstore::Storage> madeStorage();

    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<HttpClient> m_client;
    // Does not own the store: the cache does, so the pointer is good only while that cache lives.
    // The next madeStorage call overwrites it, and it is null if making the store failed.
    Snugstore::Storage* m_storage = nullptr;
};

// Runs before each test, and before each row of a data-driven one, so hit counts start at zero and
// no stored entry carries over.
void TestCachedHttpClient::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_server = std::make_unique<LocalHttpServer>();
    m_client = std::make_unique<HttpClient>();
    m_server->setPage("/body", "text/plain", "first");
    m_server->setPage("/greeting", "application/json", R"({"text":"hello"})");
}

void TestCachedHttpClient::cleanup()
{
    // Taken down in the reverse order of init: the client goes before the server it talks to. The
    // caches are locals of the tests and are gone by now.
    m_client.reset();
    m_server.reset();
    m_folder.reset();
}

std::unique_ptr<Snugstore::Storage> TestCachedHttpClient::madeStorage()
{
    Snugstore::Options options;
    options.folder = u"Responses"_s;
    auto storage = Snugstore::Storage::make(options);
    // The address is noted before ownership moves out in the return. Moving the unique_ptr leaves
    // the store itself where it is, so the pointer stays right.
    m_storage = storage ? storage->get() : nullptr;
    return storage ? std::move(*storage) : nullptr;
}

QByteArray TestCachedHttpClient::data(HttpClient::Cached& cache, const QString& path, const QString& key, Expiry expiry)
{
    Outcome<QByteArray> outcome;
    cache.data(HttpClient::Request{m_server->url(path)}, key, expiry,
               [&outcome](QByteArray bytes) { outcome.set(std::move(bytes)); });
    // Waits up to ten seconds while events are processed. The text returned on a timeout matches
    // no expected body, so the caller's comparison fails with a readable reason.
    if (!QTest::qWaitFor([&] { return outcome.isSet(); }, 10000))
        return "no completion";
    return outcome.value();
}

// Works like data, but decodes into a Greeting. The key is fixed, so calls with different paths
// share the one entry "greeting". A timeout comes back as a transport error.
tl::expected<Greeting, HttpClient::Error> TestCachedHttpClient::value(HttpClient::Cached& cache, const QString& path,
                                                                      Expiry expiry)
{
    Outcome<tl::expected<Greeting, HttpClient::Error>> outcome;
    cache.value<Greeting>(HttpClient::Request{m_server->url(path)}, u"greeting"_s, expiry,
                          [&outcome](auto result) { outcome.set(std::move(result)); });
    if (!QTest::qWaitFor([&] { return outcome.isSet(); }, 10000))
        return tl::make_unexpected(HttpClient::Error{HttpClient::Error::Kind::transport, u"no completion"_s});
    return outcome.value();
}

void TestCachedHttpClient::answersAFreshEntryWithoutARequest()
{
    HttpClient::Cached cache(*m_client, madeStorage());
    QCOMPARE(data(cache, u"/body"_s, u"key"_s, Expiry::maxAge(3600)), QByteArray("first"));
    // From here on a request would bring "second", so "first" can come only from the store.
    m_server->setPage("/body", "text/plain", "second");
    QCOMPARE(data(cache, u"/body"_s, u"key"_s, Expiry::maxAge(3600)), QByteArray("first"));
    QCOMPARE(m_server->hits("/body"), 1);
    QVERIFY(QFile::exists(m_storage->fileUrl(u"key"_s)));
}

void TestCachedHttpClient::refetchesAnExpiredEntry_data()
{
    QTest::addColumn<bool>("isNever");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("hits");
    // The entry is two days old and the limit is one day, so the body is fetched again: the new
    // text and a second hit.
    QTest::newRow("older than the maximum age") << false << QByteArray("second") << 2;
    // With never the same old entry still answers, so the text stays and the count remains 1.
    QTest::newRow("expiry never keeps any age") << true << QByteArray("first") << 1;
}

void TestCachedHttpClient::refetchesAnExpiredEntry()
{
    QFETCH(bool, isNever);
    QFETCH(QByteArray, expected);
    QFETCH(int, hits);
    HttpClient::Cached cache(*m_client, madeStorage());
    QCOMPARE(data(cache, u"/body"_s, u"key"_s, Expiry::never()), QByteArray("first"));
    QFile file(m_storage->fileUrl(u"key"_s));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The store judges age by the file's modification time, so setting it back two days ages the
    // entry without waiting. Qt can set the time only on an open file, hence the open above.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    file.close();
    m_server->setPage("/body", "text/plain", "second");

    const Expiry expiry = isNever ? Expiry::never() : Expiry::maxAge(24 * 3600);
    QCOMPARE(data(cache, u"/body"_s, u"key"_s, expiry), expected);
    QCOMPARE(m_server->hits("/body"), hits);
    // The refetched body replaced the old one.
    QCOMPARE(data(cache, u"/body"_s, u"key"_s, expiry), expected);
    // A count that has not moved shows that the replacement counts as fresh. Had the refetch kept
    // the old file time, the first row would reach 3 here.
    QCOMPARE(m_server->hits("/body"), hits);
}

void TestCachedHttpClient::storesNoErrorBody()
{
    m_server->setAnswer("/broken", {500, "Internal Server Error", {}, R"({"text":"oops"})", false});
    HttpClient::Cached cache(*m_client, madeStorage());
    // The caller still gets the body of a 500 answer; only storing it is refused. The value call
    // after it likewise decodes the error body.
    QCOMPARE(data(cache, u"/broken"_s, u"key"_s, Expiry::never()), QByteArray(R"({"text":"oops"})"));
    QVERIFY(value(cache, u"/broken"_s, Expiry::never()));
    QVERIFY(!m_storage->exists(u"key"_s));
    QVERIFY(!m_storage->exists(u"greeting"_s));

    m_server->setPage("/broken", "text/plain", "mended");
    QCOMPARE(data(cache, u"/broken"_s, u"key"_s, Expiry::never()), QByteArray("mended"));
    // Two requests while the page was broken and one after it was mended. With never as expiry, a
    // stored error body would have answered for good and kept "mended" from arriving.
    QCOMPARE(m_server->hits("/broken"), 3);
}

void TestCachedHttpClient::fetchesEveryTimeWithoutAStore()
{
    // A null store is allowed and turns the cache into a plain pass-through.
    HttpClient::Cached cache(*m_client, std::unique_ptr<Snugstore::Storage>{});
    QVERIFY(!cache.hasStorage());
    QCOMPARE(data(cache, u"/body"_s, u"key"_s, Expiry::never()), QByteArray("first"));
    QCOMPARE(data(cache, u"/body"_s, u"key"_s, Expiry::never()), QByteArray("first"));
    QVERIFY(value(cache, u"/greeting"_s, Expiry::never()));
    QVERIFY(value(cache, u"/greeting"_s, Expiry::never()));
    // Even never, which accepts an entry of any age, leads to a request per call, as there is
    // nowhere to keep one.
    QCOMPARE(m_server->hits("/body"), 2);
    QCOMPARE(m_server->hits("/greeting"), 2);
}

void TestCachedHttpClient::givesEmptyBytesWhenTheFetchFails()
{
    HttpClient::Cached cache(*m_client, madeStorage());
    Outcome<QByteArray> outcome;
    // A URL without a scheme fails before any server is reached. This callback has no error to
    // look at: a failure shows as empty bytes, and nothing is stored under the key.
    cache.data(HttpClient::Request{QUrl(u"no scheme"_s)}, u"key"_s, Expiry::never(),
               [&outcome](QByteArray bytes) { outcome.set(std::move(bytes)); });
    QTRY_VERIFY(outcome.isSet());
    QCOMPARE(outcome.value(), QByteArray());
    QVERIFY(!m_storage->exists(u"key"_s));
}

void TestCachedHttpClient::cachesDecodedValues()
{
    HttpClient::Cached cache(*m_client, madeStorage());
    QCOMPARE(value(cache, u"/greeting"_s, Expiry::maxAge(60)).value().text, u"hello"_s);
    m_server->setPage("/greeting", "application/json", R"({"text":"changed"})");
    QCOMPARE(value(cache, u"/greeting"_s, Expiry::maxAge(60)).value().text, u"hello"_s);
    // One hit for two calls: the second greeting was decoded from the stored entry, although the
    // server already offers "changed".
    QCOMPARE(m_server->hits("/greeting"), 1);
}

void TestCachedHttpClient::leavesTheCacheAloneWhenAValueDoesNotDecode()
{
    HttpClient::Cached cache(*m_client, madeStorage());
    QVERIFY(value(cache, u"/greeting"_s, Expiry::never()));
    // Read inside a lambda so that the file is closed again before the next fetch could write to
    // it.
    const QByteArray before = [&] {
        QFile file(m_storage->fileUrl(u"greeting"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    m_server->setPage("/other", "application/json", R"({"words":1})");
    // No entry can be younger than -1 seconds, so this forces a request although the entry was
    // just written. It uses the same key, so a store made before decoding would overwrite the good
    // entry.
    const auto failed = value(cache, u"/other"_s, Expiry::maxAge(-1));
    QVERIFY(!failed);
    QCOMPARE(failed.error().kind, HttpClient::Error::Kind::decoding);
    QFile file(m_storage->fileUrl(u"greeting"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestCachedHttpClient)
#include "TestCachedHttpClient.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/Outcome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <thread>

using namespace Qt::StringLiterals;
using Toolcrate::HttpClient;

namespace
{

using SendOutcome = Outcome<tl::expected<HttpClient::Response, HttpClient::Error>>;

} // namespace

// Drives the HTTP client against a local server and checks both what comes back and what the
// server received. Most tests register a page or answer, send through sendAndWait, and then look
// at the result or the server's last request. The limits for time, body size and redirects are
// given as one brace list when a client is made, in that order. Two tests leave this pattern: the
// endless body needs a server on a thread of its own, and the last one counts the client's threads
// through /proc.
class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheUrlFromPathAndParameters_data();
    void buildsTheUrlFromPathAndParameters();
    void rejectsARequestWithoutScheme();
    void sendsMethodHeadersAndBodyAsGiven();
    void returnsErrorStatusesAsResponses();
    void decodesJsonWhateverTheStatus();
    void givesUpOnASilentServerWithinTheLimit();
    void stopsAtTheBodyCap();
    void refusesADeclaredLengthOverTheCapBeforeTheBody();
    void stopsReadingAnEndlessBodyAtTheCap();
    void connectsToTheGivenAddressUnderTheHostsName();
    void followsOnlyTheAllowedRedirects();
    void keepsNoCookies();
    void startsItsThreadWithTheFirstRequest();

private:
    tl::expected<HttpClient::Response, HttpClient::Error> sendAndWait(HttpClient& client,
                                                                      const HttpClient::Request& request);
    // One server serves the whole run, so pages and recorded requests pile up across tests. Checks
    // on a request therefore look at the last one received.
    LocalHttpServer m_server;
};

tl::expected<HttpClient::Response, HttpClient::Error> TestHttpClient::sendAndWait(HttpClient& client,
                                                                                  const HttpClient::Request& request)
{
    // Shared with the callback, so a completion that arrives after the wait has given up still
    // writes to a living object.
    auto outcome = std::make_shared<SendOutcome>();
    client.send(request, [outcome](auto result) { outcome->set(std::move(result)); });
    // Ten seconds is the helper's own limit. It reports invalidResponse, a kind that no test here
    // expects, so a lost callback cannot pass for a timeout of the client.
    if (!QTest::qWaitFor([&] { return outcome->isSet(); }, 10000))
        return tl::make_unexpected(HttpClient::Error{HttpClient::Error::Kind::invalidResponse, u"no completion"_s});
    return outcome->value();
}

void TestHttpClient::buildsTheUrlFromPathAndParameters_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("path appended, one parameter")
        << u"https://example.org/api"_s << u"items"_s << u"x"_s << u"https://example.org/api/items?q=x"_s;
    QTest::newRow("base with trailing slash")
        << u"https://example.org/api/"_s << u"items"_s << u""_s << u"https://example.org/api/items"_s;
    // The old=1 of the base does not survive: once parameters are given, they make up the whole
    // query.
    QTest::newRow("base query is replaced")
        << u"https://example.org/?old=1"_s << u""_s << u"x"_s << u"https://example.org/?q=x"_s;
    // Each of &, =, space and # is percent-encoded. Left bare, & would start a second parameter
    // and # a fragment.
    QTest::newRow("delimiters inside a value stay inside it")
        << u"https://example.org/"_s << u""_s << u"a&b=c #d"_s << u"https://example.org/?q=a%26b%3Dc%20%23d"_s;
}

void TestHttpClient::buildsTheUrlFromPathAndParameters()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QString, parameter);
    QFETCH(QString, expected);
    HttpClient::Request request{QUrl(base)};
    // An empty column means that the field is left untouched, which tests an unset path or
    // parameter list and not one set to an empty string.
    if (!path.isEmpty())
        request.path = path;
    if (!parameter.isEmpty())
        request.parameters.insert(u"q"_s, parameter);
    const auto built = request.makeURLRequest();
    QVERIFY(built);
    // Compared fully encoded, since the default text form of a QUrl decodes some escapes and could
    // hide a difference.
    QCOMPARE(built->url.toString(QUrl::FullyEncoded), expected);
    QCOMPARE(built->method, QByteArray("GET"));
}

void TestHttpClient::rejectsARequestWithoutScheme()
{
    const auto built = HttpClient::Request{QUrl(u"just words"_s)}.makeURLRequest();
    QVERIFY(!built);
    QCOMPARE(built.error().kind, HttpClient::Error::Kind::invalidRequest);

    HttpClient client;
    // The same fault is also reported through the callback of send, so a caller needs no check of
    // its own beforehand.
    const auto sent = sendAndWait(client, HttpClient::Request{QUrl(u"just words"_s)});
    QVERIFY(!sent);
    QCOMPARE(sent.error().kind, HttpClient::Error::Kind::invalidRequest);
}

void TestHttpClient::sendsMethodHeadersAndBodyAsGiven()
{
    m_server.setPage("/echo", "text/plain", "fine");
    HttpClient client;
    HttpClient::Request request{m_server.url(u"/echo"_s)};
    // An unusual lower-case method shows that the name goes out as written, neither checked
    // against a list nor changed to upper case.
    request.method = HttpClient::HttpMethod("report");
    request.headers.insert("X-Probe", "42");
    request.body = QByteArray("payload");
    const auto response = sendAndWait(client, request);
    QVERIFY(response);
    QCOMPARE(response->data, QByteArray("fine"));
    QCOMPARE(response->urlResponse.statusCode, 200);
    QCOMPARE(response->urlResponse.header("content-type"), QByteArray("text/plain"));
    const auto& received = m_server.received().last();
    QCOMPARE(received.method, QByteArray("report"));
    QCOMPARE(received.headers.value("x-probe"), QByteArray("42"));
    QCOMPARE(received.body, QByteArray("payload"));
}

void TestHttpClient::returnsErrorStatusesAsResponses()
{
    m_server.setAnswer("/broken", {500, "Internal Server Error", {}, R"({"code":7})", false});
    HttpClient client;
    const auto response = sendAndWait(client, HttpClient::Request{m_server.url(u"/broken"_s)});
    // An HTTP error status is still a response. The error side is kept for requests that brought
    // no usable answer, so callers must look at statusCode themselves.
    QVERIFY(response);
    QCOMPARE(response->urlResponse.statusCode, 500);
    QCOMPARE(response->data, QByteArray(R"({"code":7})"));

    // No page was set for this path, and the server answers such paths with 404.
    const auto missing = sendAndWait(client, HttpClient::Request{m_server.url(u"/nowhere"_s)});
    QVERIFY(missing);
    QCOMPARE(missing->urlResponse.statusCode, 404);
}

void TestHttpClient::decodesJsonWhateverTheStatus()
{
    m_server.setAnswer("/broken", {500, "Internal Server Error", {}, R"({"code":7})", false});
    m_server.setPage("/text", "text/plain", "not json");
    HttpClient client;
    // The decoder gets a parsed document and returns either the value or a message for the error.
    const auto decoder = [](const QJsonDocument& document) -> tl::expected<int, QString> {
        if (!document.object().contains(u"code"_s))
            return tl::make_unexpected(u"no code"_s);
        return document.object().value(u"code"_s).toInt();
    };

    Outcome<tl::expected<int, HttpClient::Error>> decoded;
    client.decode<int>(HttpClient::Request{m_server.url(u"/broken"_s)}, decoder,
                       [&decoded](auto result) { decoded.set(std::move(result)); });
    QTRY_VERIFY(decoded.isSet());
    // The 500 status does not stop decoding: the 7 is taken from the error body.
    QCOMPARE(decoded.value().value(), 7);

    Outcome<tl::expected<int, HttpClient::Error>> failed;
    client.decode<int>(HttpClient::Request{m_server.url(u"/text"_s)}, decoder,
                       [&failed](auto result) { failed.set(std::move(result)); });
    QTRY_VERIFY(failed.isSet());
    QVERIFY(!failed.value());
    // This body is not JSON at all, and the failure has the decoding kind, not a transport one.
    QCOMPARE(failed.value().error().kind, HttpClient::Error::Kind::decoding);
}

void TestHttpClient::givesUpOnASilentServerWithinTheLimit()
{
    LocalHttpServer::Answer silent;
    silent.isSilent = true;
    m_server.setAnswer("/silent", silent);
    // The limit is 300 ms, with no cap on the body because the second value is 0.
    HttpClient client({std::chrono::milliseconds(300), 0, 3});
    QElapsedTimer elapsed;
    elapsed.start();
    const auto response = sendAndWait(client, HttpClient::Request{m_server.url(u"/silent"_s)});
    QVERIFY(!response);
    QCOMPARE(response.error().kind, HttpClient::Error::Kind::timedOut);
    // A loose bound that tolerates a slow machine, yet stays below the helper's ten seconds.
    QVERIFY2(elapsed.elapsed() < 5000, "the time limit was not kept");
}

void TestHttpClient::stopsAtTheBodyCap()
{
    // 65'536 bytes against a cap of 1'024. The result is an error, not a body cut off at the cap.
    m_server.setPage("/big", "application/octet-stream", QByteArray(64 * 1024, 'x'));
    HttpClient client({std::chrono::seconds(10), 1024, 3});
    const auto response = sendAndWait(client, HttpClient::Request{m_server.url(u"/big"_s)});
    QVERIFY(!response);
    QCOMPARE(response.error().kind, HttpClient::Error::Kind::tooLarge);
}

void TestHttpClient::refusesADeclaredLengthOverTheCapBeforeTheBody()
{
    m_server.setPage("/owed", "text/html", {});
    // Announces 64 MiB but sends none of it. The cap is 1 MiB, so the headers are enough to
    // refuse.
    m_server.setSending("/owed", {64 * 1024 * 1024, 0});
    HttpClient client({std::chrono::seconds(10), 1024 * 1024, 3});
    QElapsedTimer elapsed;
    elapsed.start();
    const auto response = sendAndWait(client, HttpClient::Request{m_server.url(u"/owed"_s)});
    QVERIFY(!response);
    QCOMPARE(response.error().kind, HttpClient::Error::Kind::tooLarge);
    // A client that waited for the body would sit until its limit of ten seconds, so finishing in
    // under five shows that the declared length decided.
    QVERIFY2(elapsed.elapsed() < 5000, "the client waited for a body it should have refused");
}

void TestHttpClient::stopsReadingAnEndlessBodyAtTheCap()
{
    // A server on a thread of its own sends as fast as a real one, not at the pace of the test's event loop.
    QThread serving;
    serving.start();
    // Gives the queued calls a target in the serving thread. It has no parent because Qt does not
    // move an object that has one, and it is deleted over there at the end.
    auto* context = new QObject;
    context->moveToThread(&serving);
    std::unique_ptr<LocalHttpServer> server;
    // The server is built inside the serving thread so that its sockets belong to that thread's
    // event loop. The blocking call returns once it is ready, so the test may use the pointer
    // afterwards. Called from the serving thread itself, it would deadlock.
    QMetaObject::invokeMethod(
        context,
        [&server] {
            server = std::make_unique<LocalHttpServer>();
            server->setPage("/endless", "text/html", {});
            // No declared length, so the early refusal cannot apply and the client has to count
            // what it reads. The server has 1 GiB to offer, far beyond the cap.
            server->setSending("/endless", {std::nullopt, qint64(1) << 30});
        },
        Qt::BlockingQueuedConnection);
    constexpr qint64 cap = 4 * 1024 * 1024;
    HttpClient client({std::chrono::seconds(20), cap, 3});
    const auto response = sendAndWait(client, HttpClient::Request{server->url(u"/endless"_s)});
    QVERIFY(!response);
    QCOMPARE(response.error().kind, HttpClient::Error::Kind::tooLarge);
    // Lets the server go on for a moment, so that a client still reading after its error would
    // show in the count.
    QTest::qWait(300);
    qint64 sent = 0;
    // The count is read and the server destroyed in the thread that runs it, because sockets must
    // not be closed from another one. The context goes last, within the call it received.
    QMetaObject::invokeMethod(
        context,
        [&server, &sent, context] {
            sent = server->sentBytes();
            server.reset();
            delete context;
        },
        Qt::BlockingQueuedConnection);
    serving.quit();
    // A QThread must have finished before it is destroyed, so the test waits for the loop to end.
    serving.wait();
    // Past what the client reads ahead, only the sockets' buffers take more: a few MiB on loopback. Read to
    // the end of each piece it is told of, it took 70-100 MB.
    QVERIFY2(sent < 4 * cap, qPrintable(u"the server got %1 bytes out past a cap of %2"_s.arg(sent).arg(cap)));
}

void TestHttpClient::connectsToTheGivenAddressUnderTheHostsName()
{
    m_server.setPage("/named", "text/plain", "named");
    // The name does not resolve anywhere, so only the given address can reach the server.
    QUrl url = m_server.url(u"/named"_s);
    // Only the host changes; the port still leads to the local server.
    url.setHost(u"pinned.invalid"_s);
    HttpClient::Request request{url};
    request.connectAddress = u"127.0.0.1"_s;
    // The third value allows no redirects, and the 0 before it sets no cap, as the body still
    // arrives.
    HttpClient client({std::chrono::seconds(10), 0, 0});
    const auto response = sendAndWait(client, request);
    QVERIFY(response);
    QCOMPARE(response->data, QByteArray("named"));
    // The response keeps the URL as it was asked for, with the name. The address serves the
    // connection alone.
    QCOMPARE(response->urlResponse.url, url);
    // The Host header also carries the name, with the port, so a server that picks its site by
    // name sees the right one.
    QCOMPARE(m_server.received().last().headers.value("host"), "pinned.invalid:" + QByteArray::number(url.port()));
}

void TestHttpClient::followsOnlyTheAllowedRedirects()
{
    m_server.setPage("/end", "text/plain", "arrived");
    m_server.setAnswer("/hop2", {302, "Found", {{"Location", "/end"}}, {}, false});
    m_server.setAnswer("/hop1", {302, "Found", {{"Location", "/hop2"}}, {}, false});

    // The way from /hop1 over /hop2 to /end takes two redirects, which is exactly what this client
    // allows.
    HttpClient generous({std::chrono::seconds(10), 0, 2});
    const auto arrived = sendAndWait(generous, HttpClient::Request{m_server.url(u"/hop1"_s)});
    QVERIFY(arrived);
    QCOMPARE(arrived->data, QByteArray("arrived"));
    // The response reports the URL it ended at, not the one first asked for.
    QCOMPARE(arrived->urlResponse.url, m_server.url(u"/end"_s));

    HttpClient strict({std::chrono::seconds(10), 0, 1});
    const auto stopped = sendAndWait(strict, HttpClient::Request{m_server.url(u"/hop1"_s)});
    // One redirect reaches /hop2 and no further. Whether that shows as an error or as the 302
    // itself is left open; the final page must not arrive.
    QVERIFY(!stopped || stopped->data != "arrived");
}

void TestHttpClient::keepsNoCookies()
{
    // Path=/ covers /check as well, so a client that kept cookies would send this one along with
    // the next request.
    m_server.setAnswer("/set", {200, "OK", {{"Set-Cookie", "session=secret; Path=/"}}, "set", false});
    m_server.setPage("/check", "text/plain", "checked");
    HttpClient client;
    QVERIFY(sendAndWait(client, HttpClient::Request{m_server.url(u"/set"_s)}));
    // Sent by the same client, since a new one would have no cookie to send in any case.
    QVERIFY(sendAndWait(client, HttpClient::Request{m_server.url(u"/check"_s)}));
    QVERIFY(!m_server.received().last().headers.contains("cookie"));
}

void TestHttpClient::startsItsThreadWithTheFirstRequest()
{
    // Only the client's own threads: the network engine and Qt may start threads of their own meanwhile.
    const auto threads = [] {
        qsizetype count = 0;
        // Linux lists each thread of the process as a folder here, with its name in comm followed
        // by a line break, hence the trim. A thread that ends between the listing and the open is
        // simply not counted.
        for (const QString& task : QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(u"/proc/self/task/"_s + task + u"/comm"_s);
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "HttpClient")
                ++count;
        }
        return count;
    };
    m_server.setPage("/first", "text/plain", "first");
    // An earlier case's client has joined its thread, but the kernel lists a thread until it has fully exited.
    QTRY_COMPARE(threads(), 0);
    const qsizetype before = 0;
    {
        HttpClient unused; // never asked: nothing to start, nothing to wait for when it goes
    }
    HttpClient client;
    // Making a client, like the unused one before it, must not add a thread.
    QCOMPARE(threads(), before);
    // The first request may come from any thread, not only the one that made the client.
    auto outcome = std::make_shared<SendOutcome>();
    // Joined at once, so send has returned and the captured references are still valid. The answer
    // comes later, after the sending thread is gone, and the shared outcome receives it.
    std::thread([&] {
        client.send(HttpClient::Request{m_server.url(u"/first"_s)},
                    [outcome](auto result) { outcome->set(std::move(result)); });
    }).join();
    QTRY_VERIFY(outcome->isSet());
    QVERIFY(outcome->value());
    QCOMPARE(outcome->value()->data, QByteArray("first"));
    // Exactly one thread was added, and it is still there after the answer, ready for further
    // requests.
    QCOMPARE(threads(), before + 1);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "TestHttpClient.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/HttpLogger.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::HttpClient;

// Checks the exact text made from requests and responses: shell commands from curlString and the
// arrow-marked description from HttpLogger. The curl cases come from a data table whose bodies
// pass through makeRequest, so the rows share one URL and one header and differ only in body and
// form. Whole strings are compared, so a changed space or line break in the output fails a row.
class TestHttpLogger : public QObject
{
    Q_OBJECT

private slots:
    void writesCurlCommands_data();
    void writesCurlCommands();
    void describesRequestsAndResponses();
};

namespace
{

HttpClient::UrlRequest makeRequest(const QByteArray& body = {})
{
    HttpClient::Request request{QUrl(u"https://example.org/a"_s)};
    request.headers.insert("Accept", "text/html");
    // Tests for null, not for empty: QByteArray() leaves the body unset, while QByteArray("") sets
    // one of zero bytes. The table has a row for each.
    if (!body.isNull())
        request.body = body;
    return request.makeURLRequest().value();
}

} // namespace

void TestHttpLogger::writesCurlCommands_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isLong");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short form") << QByteArray() << false
                                << u"curl -X GET 'https://example.org/a' -H 'Accept: text/html' "_s;
    // The last option ends in a backslash and line feed too, just like those before it.
    QTest::newRow("long form, one option per line")
        << QByteArray() << true
        << u"curl --request GET \\\n--url 'https://example.org/a' \\\n--header 'Accept: text/html' \\\n"_s;
    QTest::newRow("empty body has no data part")
        << QByteArray("") << false << u"curl -X GET 'https://example.org/a' -H 'Accept: text/html' "_s;
    QTest::newRow("body that is not UTF-8 has no data part")
        << QByteArray("\xff\xfe") << false << u"curl -X GET 'https://example.org/a' -H 'Accept: text/html' "_s;
    // A shell knows no escape inside single quotes, so the text closes the quote, adds an escaped
    // one and opens it again: it's becomes 'it'\''s'.
    QTest::newRow("quote inside the body stays one argument")
        << QByteArray("it's") << false
        << u"curl -X GET 'https://example.org/a' -H 'Accept: text/html' --data 'it'\\''s'"_s;
}

void TestHttpLogger::writesCurlCommands()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, isLong);
    QFETCH(QString, expected);
    QCOMPARE(Toolcrate::curlString(makeRequest(body), isLong), expected);
}

void TestHttpLogger::describesRequestsAndResponses()
{
    const Toolcrate::HttpLogger logger;
    QCOMPARE(logger.describe(makeRequest("hello")), u"→ GET https://example.org/a\nAccept: text/html\nhello"_s);

    HttpClient::UrlResponse response;
    response.statusCode = 200;
    QCOMPARE(logger.describe(response, "body"), u"← 200 no error\nbody"_s);
    response.statusCode = 404;
    response.headers = {{"Server", "test"}};
    // The byte 0xff is not valid UTF-8, so no body text follows the header line.
    QCOMPARE(logger.describe(response, "\xff"), u"← 404 not found\nServer: test\n"_s);
}

QTEST_GUILESS_MAIN(TestHttpLogger)
#include "TestHttpLogger.moc"

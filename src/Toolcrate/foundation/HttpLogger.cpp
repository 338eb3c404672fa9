// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpLogger.h"

#include <QStringDecoder>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace Toolcrate
{

namespace
{

/// The text of `bytes` when they are valid UTF-8.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error, where a stateful
    // decoder would hold it back for the next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object, and the conversion to QString is what runs it. Naming the
    // type matters: with auto, hasError() below would be asked before anything was decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A shell knows no escapes inside single quotes, so each quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
QString quoted(const QString& value)
{
    QString escaped = value;
    escaped.replace(u"'"_s, u"'\\''"_s);
    return u'\'' + escaped + u'\'';
}

} // namespace

QString HttpLogger::describe(const HttpClient::UrlRequest& request) const
{
    // The upper case is for reading only; curlString writes the method with the case it was given.
    QString text = u"→ "_s + QString::fromLatin1(request.method.toUpper()) + u' ' +
                   request.url.toString(QUrl::FullyEncoded) + u'\n';
    for (const auto& [name, value] : request.headers)
        text += QString::fromUtf8(name) + u": "_s + QString::fromUtf8(value) + u'\n';
    if (request.body) {
        if (auto body = utf8Text(*request.body))
            text += *body;
    }
    return text;
}

QString HttpLogger::describe(const HttpClient::UrlResponse& response, const QByteArray& data) const
{
    // The phrase comes from the table below and not from the response's own reasonPhrase, so a
    // code outside the table, such as 299, shows its number alone.
    QString text = u"← "_s + QString::number(response.statusCode) + u' ' + reasonPhrase(response.statusCode) + u'\n';
    for (const auto& [name, value] : response.headers)
        text += QString::fromUtf8(name) + u": "_s + QString::fromUtf8(value) + u'\n';
    if (auto body = utf8Text(data))
        text += *body;
    return text;
}

QString HttpLogger::reasonPhrase(int statusCode)
{
    // The size must equal the number of entries: one more fails to compile, and one fewer leaves a
    // pair of code 0 and a null phrase at the end.
    static constexpr std::array<std::pair<int, const char*>, 40> phrases{{
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "use proxy"},
        {307, "temporarily redirected"},
        {308, "permanent redirect"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {429, "too many requests"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    }};
    for (const auto& [code, phrase] : phrases) {
        if (code == statusCode)
            return QString::fromLatin1(phrase);
    }
    return {};
}

QString curlString(const HttpClient::UrlRequest& request, bool isLong)
{
    // Each piece puts a space before this, so the backslash stands apart from the value and, as
    // the last character of its line, joins the next one to it: "--request GET \" and then "--url
    // ...".
    const QString lineEnd = isLong ? u"\\\n"_s : QString();
    // The request option needs a word after it, so an empty method is written as GET.
    const QString method = request.method.isEmpty() ? u"GET"_s : QString::fromLatin1(request.method);

    QString text = u"curl "_s;
    text += (isLong ? u"--request "_s : u"-X "_s) + method + u' ' + lineEnd;
    // The short form gives the URL with no option name, as curl's plain argument.
    text += (isLong ? u"--url "_s : QString()) + quoted(request.url.toString(QUrl::FullyEncoded)) + u' ' + lineEnd;
    for (const auto& [name, value] : request.headers) {
        text += (isLong ? u"--header "_s : u"-H "_s) +
                quoted(QString::fromUtf8(name) + u": "_s + QString::fromUtf8(value)) + u' ' + lineEnd;
    }
    // The body comes last, so no line end follows it, and both forms use the same option name.
    if (request.body) {
        if (auto body = utf8Text(*request.body); body && !body->isEmpty())
            text += u"--data "_s + quoted(*body);
    }
    return text;
}

} // namespace Toolcrate

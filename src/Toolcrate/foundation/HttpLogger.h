// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/HttpClient.h"

#include <QByteArray>
#include <QString>

namespace Toolcrate
{

/// Readable renderings of HTTP traffic for debugging. It only builds text; printing it is the caller's business.
class HttpLogger
{
public:
    /// "→ METHOD URL", the header fields, then the body when it is UTF-8.
    QString describe(const HttpClient::UrlRequest& request) const;
    /// "← STATUS PHRASE", the header fields, then the body when it is UTF-8.
    QString describe(const HttpClient::UrlResponse& response, const QByteArray& data) const;

    /// The standard phrase of an HTTP status code; the empty string for a code without one.
    static QString reasonPhrase(int statusCode);
};

/// A curl command line that repeats `request`; `isLong` writes one option per line. Every value is single-quoted
/// with its own quotes escaped, so pasting the text into a shell passes each value as one argument.
QString curlString(const HttpClient::UrlRequest& request, bool isLong);

} // namespace Toolcrate

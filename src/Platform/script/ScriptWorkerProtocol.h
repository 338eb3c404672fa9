// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/script/Script.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

/// What the program and its script worker say to each other over one stream: the worker's ready byte, then for
/// each run a request and its result, each a 32-bit length and a QDataStream body.
namespace Platform::ScriptWorkerProtocol
{

inline constexpr char ready = 'R';
/// A request or result larger than this is no request or result of ours.
inline constexpr quint32 maxFrame = 64 * 1024 * 1024;

struct Request
{
    QString source;
    QString functionName;
    QVariantMap argument;
};

QByteArray encodeRequest(const Request& request);
QByteArray encodeResult(const tl::expected<QString, ScriptError>& result);
/// The body after its length; none when it does not decode.
std::optional<tl::expected<QString, ScriptError>> decodeResult(const QByteArray& body);

/// Writes all of `bytes`, resuming after interruptions; false when the other end is gone.
bool writeAll(int fd, const QByteArray& bytes);
/// Reads one request, blocking; none at the end of the stream or on a malformed one.
std::optional<Request> readRequest(int fd);
/// The length in the first four bytes of a frame.
quint32 frameLength(const char* header);

} // namespace Platform::ScriptWorkerProtocol

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/script/ScriptWorkerProtocol.h"

#include <QDataStream>
#include <QIODevice>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform::ScriptWorkerProtocol
{

namespace
{

// Turns script requests and results into length-prefixed frames and back, for both ends of the
// worker's stream. The encoders serialise with QDataStream and pass the body to framed();
// readRequest() reads a whole frame before decoding it, while decodeResult() expects a body whose
// length has already been taken off. Fields must be read in the order they were written, and since
// no stream version is set, both ends rely on the same Qt default.
QByteArray framed(const QByteArray& body)
{
    QByteArray frame(4, '\0');
    const auto length = static_cast<quint32>(body.size());
    // Most significant byte first: a length of 300 becomes 00 00 01 2C, which frameLength() reads
    // back.
    for (int n = 0; n < 4; ++n)
        frame[n] = static_cast<char>((length >> (24 - 8 * n)) & 0xff);
    return frame + body;
}

bool readAll(int fd, char* data, size_t size)
{
    // A stream read may return fewer bytes than asked for, so it repeats until the count is met.
    // Zero means the other end has closed, which fails even in the middle of a frame.
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace

quint32 frameLength(const char* header)
{
    quint32 length = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend its
    // sign over the higher bits.
    for (int n = 0; n < 4; ++n)
        length = length << 8 | static_cast<quint8>(header[n]);
    return length;
}

QByteArray encodeRequest(const Request& request)
{
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    stream << request.source << request.functionName << request.argument;
    return framed(body);
}

QByteArray encodeResult(const tl::expected<QString, ScriptError>& result)
{
    QByteArray body;
    QDataStream stream(&body, QIODevice::WriteOnly);
    // Error codes start at 0, so -1 is free to mean success. Both fields are written either way:
    // noValue goes out as 3 with an empty text.
    stream << qint32(result ? -1 : static_cast<qint32>(result.error())) << (result ? *result : QString());
    return framed(body);
}

std::optional<tl::expected<QString, ScriptError>> decodeResult(const QByteArray& body)
{
    QDataStream stream(body);
    qint32 outcome = 0;
    QString text;
    stream >> outcome >> text;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    if (outcome == -1)
        return text;
    // Accepts 0 to 3. workerEnded lies above that range because a worker cannot report its own
    // end; Script::call concludes it from the process's exit.
    if (outcome < 0 || outcome > static_cast<qint32>(ScriptError::noValue))
        return std::nullopt;
    return tl::unexpected(static_cast<ScriptError>(outcome));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        // A socket, so that a worker gone away gives an error here instead of a SIGPIPE to the whole program.
        const ssize_t sent = ::send(fd, data, left, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        left -= static_cast<size_t>(sent);
    }
    return true;
}

std::optional<Request> readRequest(int fd)
{
    char header[4];
    if (!readAll(fd, header, sizeof header))
        return std::nullopt;
    const quint32 length = frameLength(header);
    // Checked before the buffer is allocated, so a garbled length cannot ask for up to 4 GiB.
    if (length > maxFrame)
        return std::nullopt;
    QByteArray body(static_cast<qsizetype>(length), '\0');
    if (!readAll(fd, body.data(), length))
        return std::nullopt;
    QDataStream stream(body);
    Request request;
    stream >> request.source >> request.functionName >> request.argument;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return request;
}

} // namespace Platform::ScriptWorkerProtocol

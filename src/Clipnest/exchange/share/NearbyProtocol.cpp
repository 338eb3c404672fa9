// SPDX-License-Identifier: GPL-3.0-or-later
#include "NearbyProtocol.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::Nearby
{

namespace
{

// Encodes and decodes what peers exchange: JSON for announcements and hellos, a five-byte header
// for link frames, and plain UTF-8 for shared texts. Both JSON decoders pass through the same
// identifier and name check, so a peer is held to one set of rules on either route. Link bytes
// gather in the frame reader, which hands out one whole frame at a time for its payload to be
// decoded separately. Sizes are checked before the content is used.
constexpr qsizetype headerSize = 5;
constexpr qsizetype maxIdLength = 64;
constexpr qsizetype maxNameLength = 128;

bool isKnownType(quint8 type)
{
    return type >= quint8(FrameType::hello) && type <= quint8(FrameType::text);
}

bool isIdCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
           c == u'.';
}

/// Control characters, and the formatting ones that reorder or break the text around them on screen.
bool isHiddenControl(QChar c)
{
    const char16_t u = c.unicode();
    // The control category covers tabs and newlines, but the other characters fall outside it and
    // have to be listed by code.
    return c.category() == QChar::Other_Control || u == 0x061c || u == 0x200e || u == 0x200f ||
           (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x2028 || u == 0x2029;
}

QString withoutControls(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (!isHiddenControl(c))
            clean.append(c);
    }
    return clean;
}

/// The identifier and the name to show, or none when the identifier is missing, empty, too long or of other
/// characters, or the name too long.
std::optional<std::pair<QString, QString>> idAndName(const QJsonObject& object)
{
    // A missing or non-string value reads as an empty string, which is refused for the identifier
    // but allowed for the name.
    const QString id = object.value("id"_L1).toString();
    const QString name = object.value("name"_L1).toString();
    // The emptiness test is needed because all_of is true for an empty range. The name is measured
    // before its controls are removed, so hidden characters count towards the limit.
    if (id.isEmpty() || id.size() > maxIdLength || name.size() > maxNameLength ||
        !std::all_of(id.cbegin(), id.cend(), isIdCharacter))
        return std::nullopt;
    return std::pair{id, withoutControls(name)};
}

std::optional<QJsonObject> objectOf(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QByteArray encode(const Announcement& announcement)
{
    QJsonObject object{{"service"_L1, serviceType.toString()},
                       {"id"_L1, announcement.peerId},
                       {"name"_L1, announcement.displayName},
                       {"port"_L1, int(announcement.port)}};
    // The key is written only for a goodbye; the decoder reads its absence as false.
    if (announcement.isGoodbye)
        object.insert("bye"_L1, true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Announcement> decodeAnnouncement(const QByteArray& datagram)
{
    if (datagram.size() > maxAnnouncementBytes)
        return std::nullopt;
    const auto object = objectOf(datagram);
    if (!object || object->value("service"_L1).toString() != serviceType)
        return std::nullopt;
    const auto identity = idAndName(*object);
    // A missing or non-integer port becomes -1 and is refused below, for goodbyes too. The range
    // check must come before the narrowing to 16 bits, where 65537 would turn into 1.
    const int port = object->value("port"_L1).toInt(-1);
    if (!identity || port <= 0 || port > 65535)
        return std::nullopt;
    return Announcement{.peerId = identity->first,
                        .displayName = identity->second,
                        .port = quint16(port),
                        .isGoodbye = object->value("bye"_L1).toBool(false)};
}

QByteArray encode(const Frame& frame)
{
    QByteArray bytes(headerSize, Qt::Uninitialized);
    bytes[0] = char(frame.type);
    // A text of 300 bytes gets the header 04 00 00 01 2C.
    qToBigEndian(quint32(frame.payload.size()), bytes.data() + 1);
    return bytes + frame.payload;
}

FrameReader::Status FrameReader::next(Frame& frame)
{
    if (m_buffer.isEmpty())
        return Status::incomplete;
    // The type is judged from the first byte alone, so an unknown one ends the link without
    // waiting for a full header.
    const auto type = quint8(m_buffer.at(0));
    if (!isKnownType(type))
        return Status::malformed;
    if (m_buffer.size() < headerSize)
        return Status::incomplete;
    // The length is judged before its bytes arrive, so an oversized frame is never buffered whole.
    const qint64 length = qFromBigEndian<quint32>(m_buffer.constData() + 1);
    // A length equal to the cap passes. While texts are not taken, a text frame of 5000 bytes is
    // malformed, as it exceeds the 4096 of the control cap.
    if (length > (type == quint8(FrameType::text) && m_takesText ? maxTextBytes : maxControlBytes))
        return Status::malformed;
    if (m_buffer.size() < headerSize + length)
        return Status::incomplete;
    frame.type = FrameType(type);
    frame.payload = m_buffer.mid(headerSize, length);
    // Bytes after this frame stay at the front of the buffer, so one append may yield several
    // frames: call again until the status is no longer frame.
    m_buffer.remove(0, headerSize + length);
    return Status::frame;
}

QByteArray encode(const Hello& hello)
{
    return QJsonDocument(QJsonObject{{"id"_L1, hello.peerId}, {"name"_L1, hello.displayName}})
        .toJson(QJsonDocument::Compact);
}

std::optional<Hello> decodeHello(const QByteArray& payload)
{
    const auto object = objectOf(payload);
    if (!object)
        return std::nullopt;
    const auto identity = idAndName(*object);
    if (!identity)
        return std::nullopt;
    return Hello{identity->first, identity->second};
}

std::optional<QString> decodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy result; storing it as a QString runs the decoding, which must
    // happen before hasError is asked.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString pairingCode(const QByteArray& fingerprint, const QByteArray& otherFingerprint)
{
    // Sorting the two by their bytes gives both ends the same input, whichever fingerprint each
    // calls its own.
    const auto& [low, high] = std::minmax(fingerprint, otherFingerprint);
    const QByteArray digest = QCryptographicHash::hash(QByteArray(low + high), QCryptographicHash::Sha256);
    // The digest's first four bytes are reduced to six digits: 0x12345678 is 305419896, which
    // gives 419896 and is shown as "419 896".
    const quint32 number = qFromBigEndian<quint32>(digest.constData()) % 1'000'000;
    // Padding with zeros keeps the split in the middle: 42 becomes "000 042".
    const QString digits = u"%1"_s.arg(number, 6, 10, QChar(u'0'));
    return digits.left(3) + u' ' + digits.mid(3);
}

} // namespace Clipnest::Nearby

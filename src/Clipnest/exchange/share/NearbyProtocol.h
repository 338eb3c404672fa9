// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// What two programs sharing text near by say to each other: the datagram that announces one on the local
/// network, and the frames on the encrypted link between two of them. Pure; any thread.
namespace Clipnest::Nearby
{

/// The service every announcement names; others on the same group are not ours.
inline constexpr auto serviceType = QStringView(u"clipnest");

/// A text larger than this is refused on both ends, so a peer cannot make us hold an unbounded buffer.
inline constexpr qint64 maxTextBytes = 4 * 1024 * 1024;
/// Every frame but a text is a few dozen bytes.
inline constexpr qint64 maxControlBytes = 4 * 1024;
/// An announcement larger than this is not one of ours.
inline constexpr qint64 maxAnnouncementBytes = 1024;

struct Announcement
{
    /// The announcing install's identifier, kept with its key; a peer is known by it. Letters, digits, '-', '_'
    /// and '.' only, as it names the peer's pin in the settings file. The name comes without control characters.
    QString peerId;
    QString displayName;
    /// Where its link accepts connections, on the address the datagram came from.
    quint16 port = 0;
    /// Sent when it stops, so the others drop it at once.
    bool isGoodbye = false;

    friend bool operator==(const Announcement&, const Announcement&) = default;
};

QByteArray encode(const Announcement& announcement);
/// None for anything but a well-formed announcement of our service.
std::optional<Announcement> decodeAnnouncement(const QByteArray& datagram);

enum class FrameType : quint8
{
    /// The inviter's identifier and name, first on every link.
    hello = 1,
    accept = 2,
    decline = 3,
    /// A shared text in UTF-8.
    text = 4,
};

struct Frame
{
    FrameType type = FrameType::text;
    QByteArray payload;

    friend bool operator==(const Frame&, const Frame&) = default;
};

/// One type byte, the payload's length in four big-endian bytes, the payload.
QByteArray encode(const Frame& frame);

/// Reads frames off the front of a link's incoming bytes.
class FrameReader
{
public:
    enum class Status
    {
        /// `frame` holds the next frame; it was taken off the buffer.
        frame,
        /// More bytes are needed.
        incomplete,
        /// An unknown type or a length over its cap; the link cannot be read further.
        malformed,
    };

    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    Status next(Frame& frame);
    qint64 buffered() const { return m_buffer.size(); }
    /// Whether a text may come next: until a peer is let in, every frame is held to the control frames' cap.
    void setTakesText(bool takesText) { m_takesText = takesText; }

private:
    QByteArray m_buffer;
    bool m_takesText = true;
};

struct Hello
{
    QString peerId;
    QString displayName;
};
QByteArray encode(const Hello& hello);
std::optional<Hello> decodeHello(const QByteArray& payload);

/// The text of `bytes` when they are valid UTF-8; none otherwise, so a damaged message is never shown as text.
std::optional<QString> decodeText(const QByteArray& bytes);

/// The six digits both ends show while pairing, made from both certificates' SHA-256 fingerprints in an order
/// that does not depend on who invited: "482 019". A party in the middle holds other certificates, so the two
/// ends would show different codes.
QString pairingCode(const QByteArray& fingerprint, const QByteArray& otherFingerprint);

} // namespace Clipnest::Nearby

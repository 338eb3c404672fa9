// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemType.h"
#include "Platform/pasteboard/EncodedImage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace Platform
{
class PasteboardItem;
class PasteboardType;
} // namespace Platform

namespace Clipnest
{

class DetectService;

namespace DetectedContentDetail
{
template <typename T, typename Variant> struct isAlternative;
template <typename T, typename... Ts>
struct isAlternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)>
{};
} // namespace DetectedContentDetail

/// The kind of one copied item with the payload of that kind. A plain value; any thread.
class DetectedContent
{
public:
    struct Text
    {
        QString string;
    };
    /// RTF or HTML, as found on the item.
    struct RichText
    {
        QByteArray data;
    };
    /// The copied text unchanged, with or without its "#".
    struct Color
    {
        QString hex;
    };
    struct File
    {
        QUrl url;
    };
    struct MultipleFiles
    {
        QList<QUrl> urls;
    };
    struct Link
    {
        QUrl url;
    };
    struct Emoji
    {
        QString string;
    };
    /// Compared by identity: two images read separately are never equal, so a second copy of a picture is
    /// never taken for a repeat. A copied picture stays encoded as the owner offered it, so detection costs
    /// only its header; a picture handed in comes decoded.
    struct Image
    {
        using Picture = std::variant<QImage, Platform::EncodedImage>;
        std::shared_ptr<const Picture> picture;
        explicit Image(QImage decoded) : picture(std::make_shared<const Picture>(std::move(decoded))) {}
        explicit Image(Platform::EncodedImage encoded) : picture(std::make_shared<const Picture>(std::move(encoded))) {}

        QSize size() const;
        /// The pixels, decoded now when the picture is still encoded; null when its data does not decode.
        QImage decoded() const;
    };
    struct Other
    {};

    /// The alternatives stand in the order of the cases, which the hash feeds as the case's position.
    using Payload = std::variant<Text, RichText, Color, File, MultipleFiles, Link, Emoji, Image, Other>;

    DetectedContent() : m_payload(Other{}) {}
    /// From one payload record, so that `return Color{text};` reads as the case it makes.
    template <typename T>
    requires DetectedContentDetail::isAlternative<std::decay_t<T>, Payload>::value DetectedContent(T payload)
        : m_payload(std::move(payload))
    {}

    const Payload& payload() const { return m_payload; }
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    template <typename T> bool is() const { return std::holds_alternative<T>(m_payload); }
    /// The case's position, 0 (text) to 8 (other).
    int casePosition() const { return static_cast<int>(m_payload.index()); }

    ItemType itemType() const;

    /// The first representation of `item` that can be read, in the order file, image, rich text, text;
    /// `Other` when none can. Rich text taken as plain text in plain-text mode is added to `unformatted`.
    /// `string` is the item's plain text when the caller decoded it already: a long text is decoded once.
    static DetectedContent detect(const Platform::PasteboardItem& item, DetectService& service,
                                  QStringList* unformatted = nullptr, const std::optional<QString>* string = nullptr);
    /// The item's rich text, or its plain text in plain-text mode (then also added to `unformatted`); none when
    /// it has neither RTF nor HTML with visible text.
    static std::optional<DetectedContent> richText(const Platform::PasteboardItem& item, DetectService& service,
                                                   QStringList* unformatted = nullptr,
                                                   const std::optional<QString>* string = nullptr);
    /// The kind of a copied text: a colour, up to five emoji, a web link, or else text.
    static DetectedContent fromText(const QString& text);

    friend bool operator==(const DetectedContent& a, const DetectedContent& b);

private:
    Payload m_payload;
};

size_t qHash(const DetectedContent& content, size_t seed = 0);

/// Equality of texts up to Unicode canonical equivalence, and a hash that agrees with it.
namespace CanonicalText
{
bool equal(const QString& a, const QString& b);
size_t hash(const QString& text, size_t seed);
/// A SHA-256 digest of the canonical form of `text`, equal for texts that are `equal`, made a piece at a time
/// so a long text is never normalized whole.
QByteArray digest(const QString& text);
/// The same digest of a text given as valid UTF-8, decoded a piece at a time.
QByteArray digest(QByteArrayView utf8);
} // namespace CanonicalText

} // namespace Clipnest

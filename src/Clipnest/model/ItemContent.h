// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>

namespace Clipnest
{

struct StoredClip;

/// The kind-specific part of a clip record. Texts keep a preview of 300 user-perceived characters; the bulk
/// data (rich text, image bytes, raw pasteboard data) stays in the store.
class ItemContent
{
public:
    static constexpr qsizetype previewLength = 300;

    enum class FileType
    {
        pdf,
        gif,
        image,
        other,
    };

    struct Text
    {
        QString shortString;
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct RichText
    {
        QString shortString;
        friend bool operator==(const RichText&, const RichText&) = default;
    };
    struct Color
    {
        QString hex;
        friend bool operator==(const Color&, const Color&) = default;
    };
    struct File
    {
        QUrl url;
        FileType fileType = FileType::other;
        std::optional<qint64> size;
        friend bool operator==(const File&, const File&) = default;
    };
    struct MultipleFiles
    {
        QList<QUrl> urls;
        friend bool operator==(const MultipleFiles&, const MultipleFiles&) = default;
    };
    struct Link
    {
        QUrl url;
        QString title;
        std::optional<QUrl> imageFileUrl;
        friend bool operator==(const Link&, const Link&) = default;
    };
    struct Emoji
    {
        QString string;
        friend bool operator==(const Emoji&, const Emoji&) = default;
    };
    struct Image
    {
        QUuid id;
        QSizeF size;
        std::optional<QUrl> imageFileUrl;
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct Other
    {
        qint64 size = 0;
        friend bool operator==(const Other&, const Other&) = default;
    };

    using Payload = std::variant<Text, RichText, Color, File, MultipleFiles, Link, Emoji, Image, Other>;

    ItemContent() = default;
    template <typename P> ItemContent(P payload) : m_payload(std::move(payload)) {}

    /// The content of a stored clip, or none when its kind is unknown or the kind's required attribute is
    /// missing.
    static std::optional<ItemContent> fromStored(const StoredClip& item);
    /// At most the first `previewLength` grapheme clusters of `text`.
    static QString preview(const QString& text);
    static FileType fileType(const QUrl& url);

    const Payload& payload() const { return m_payload; }
    Payload& payload() { return m_payload; }
    template <typename P> const P* as() const { return std::get_if<P>(&m_payload); }
    template <typename P> P* as() { return std::get_if<P>(&m_payload); }

    friend bool operator==(const ItemContent&, const ItemContent&) = default;

private:
    Payload m_payload;
};

size_t qHash(const ItemContent::Image& image, size_t seed = 0);

} // namespace Clipnest

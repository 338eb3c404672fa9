// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <utility>
#include <variant>

namespace Toolcrate
{

/// One dragged item and what it offers, by uniform type identifier ("public.utf8-plain-text", "public.png",
/// "public.file-url" ...). A drop's data lives only as long as its event, so the provider holds a copy taken
/// when the drop arrived and every load answers from it. The loaders never fail: a missing type, an item of
/// another kind, bytes that are not UTF-8 or not an image each give nothing. Any thread.
class ItemProvider
{
public:
    /// What a load delivers: raw bytes, a URL or a string object.
    using Item = std::variant<QByteArray, QUrl, QString>;

    static inline const QString plainTextType = QStringLiteral("public.plain-text");
    static inline const QString utf8PlainTextType = QStringLiteral("public.utf8-plain-text");
    static inline const QString textType = QStringLiteral("public.text");
    static inline const QString fileUrlType = QStringLiteral("public.file-url");
    static inline const QString urlType = QStringLiteral("public.url");
    static inline const QString imageType = QStringLiteral("public.image");
    static inline const QString tiffType = QStringLiteral("public.tiff");

    /// Whether `type` is `uniformType` or one of its kinds (utf8 plain text is plain text is text ...).
    static bool conforms(QStringView type, QStringView uniformType);

    void registerItem(const QString& typeIdentifier, Item item);
    QStringList registeredTypeIdentifiers() const;
    bool hasItemConforming(QStringView uniformType) const;

    /// The item of the first registered type that conforms to `typeIdentifier`; nothing is a failed load.
    std::optional<Item> loadItem(QStringView typeIdentifier) const;

    std::optional<QString> loadPlainText() const;
    std::optional<QUrl> loadURL() const;
    /// An image item given as a URL is read from that file, and nothing else is tried when that fails;
    /// otherwise image bytes of any image type are decoded.
    std::optional<QImage> loadImage() const;

    /// The item for `typeIdentifier` when it is of kind T.
    template <typename T> std::optional<T> loadObject(QStringView typeIdentifier) const
    {
        const std::optional<Item> item = loadItem(typeIdentifier);
        if (item && std::holds_alternative<T>(*item))
            return std::get<T>(*item);
        return std::nullopt;
    }

private:
    QList<std::pair<QString, Item>> m_items;
};

} // namespace Toolcrate

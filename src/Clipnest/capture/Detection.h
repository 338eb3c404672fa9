// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/DetectedContent.h"
#include "Platform/pasteboard/PasteboardType.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Platform
{
class PasteboardItem;
}

namespace Clipnest
{

class DetectService;

/// The rank of one pasteboard type when detection picks an item's representation; lower ranks are tried first.
enum class DominentType
{
    file,
    image,
    richText,
    string,
    other,
};

DominentType dominentType(const Platform::PasteboardType& type);

/// What one copied item is: its plain text, the kind of its content, the raw data of its remaining types and
/// its list of types. The poll compares each detection with the previous one and the writer stores it.
/// A plain value; built on any thread.
struct Detection
{
    /// The raw data of the item's types that name no content the program understands.
    struct Meta
    {
        QHash<Platform::PasteboardType, QByteArray> map;
        qint64 size = 0;

        friend bool operator==(const Meta&, const Meta&) = default;
    };

    /// The item's plain text, untrimmed; empty for handed-in content and for several files.
    QString string;
    /// A long plain text as the UTF-8 the pasteboard read, shared with the bytes the take-over keeps: `string`
    /// and the text payload are then empty, so the capture never holds the text a second time, twice as wide.
    QByteArray utf8;
    DetectedContent content;
    Meta meta;
    /// The item's types in its order, without "dyn." and "com.microsoft" ones.
    QList<Platform::PasteboardType> pbTypes;

    /// None when nothing is recognised and no raw data is found, or when the user switched the kind off. Rich
    /// text taken as plain text in plain-text mode is added to `unformatted`, whether or not it is kept.
    static std::optional<Detection> fromItem(const Platform::PasteboardItem& item, DetectService& service,
                                             QStringList* unformatted = nullptr);
    /// Content handed in by another feature: an image wins over a text; none without either. The kinds the user
    /// switched off are not consulted.
    static std::optional<Detection> fromContent(const std::optional<QString>& string,
                                                const std::optional<QImage>& image, DetectService& service);
    /// The file URLs of the items that have one, in item order, when there are more than one.
    static std::optional<QList<QUrl>> multipleFileUrls(const QList<Platform::PasteboardItem>& items);
    /// The one detection that stands for several files copied at once.
    static Detection multipleFiles(QList<QUrl> urls);

    /// The plain text, decoded from `utf8` when the detection holds it that way.
    QString text() const;
    /// True when the plain text is held as `utf8`, or is longer than `length` UTF-16 units.
    bool isLongerThan(qsizetype length) const;

    friend bool operator==(const Detection& a, const Detection& b);
};

size_t qHash(const Detection::Meta& meta, size_t seed = 0);
size_t qHash(const Detection& detection, size_t seed = 0);

} // namespace Clipnest

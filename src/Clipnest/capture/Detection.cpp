// SPDX-License-Identifier: GPL-3.0-or-later
#include "Detection.h"

#include "Clipnest/capture/DetectService.h"
#include "Platform/pasteboard/PasteboardItem.h"
#include "Platform/pasteboard/UniformType.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

DominentType dominentType(const Platform::PasteboardType& type)
{
    namespace UniformType = Platform::UniformType;
    const QString& identifier = type.identifier();
    if (UniformType::conformsTo(identifier, UniformType::fileUrl()))
        return DominentType::file;
    if (UniformType::conformsTo(identifier, UniformType::image()))
        return DominentType::image;
    if (UniformType::conformsTo(identifier, UniformType::rtf()) ||
        UniformType::conformsTo(identifier, UniformType::html()))
        return DominentType::richText;
    // Only the three names of plain text itself; its UTF-16 spellings are other data.
    if (identifier == UniformType::text() || identifier == UniformType::plainText() ||
        identifier == UniformType::utf8PlainText())
        return DominentType::string;
    return DominentType::other;
}

namespace
{

/// Plain texts longer than this are held as the UTF-8 the pasteboard read.
constexpr qsizetype longTextBytes = 64 * 1024;

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// The bytes of a long plain text that can only be detected as a text: the plain text is the item's best
/// representation, it is valid UTF-8 that decodes to itself, and a blank between two other characters rules
/// out a link (no color or emoji is this long).
std::optional<QByteArray> longPlainText(const Platform::PasteboardItem& item)
{
    for (const Platform::PasteboardType& type : item.types()) {
        const DominentType rank = dominentType(type);
        if (rank != DominentType::string && rank != DominentType::other)
            return std::nullopt;
    }
    std::optional<QByteArray> bytes = item.data(Platform::PasteboardType::string());
    // A decoder drops a leading byte order mark, so such a text is no longer its bytes.
    if (!bytes || bytes->size() <= longTextBytes || bytes->startsWith("\xEF\xBB\xBF") ||
        !QUtf8StringView(*bytes).isValidUtf8())
        return std::nullopt;
    const char* data = bytes->constData();
    for (qsizetype i = 1; i + 1 < bytes->size(); ++i) {
        if (isAsciiSpace(data[i]) && static_cast<unsigned char>(data[i - 1]) < 0x80 && !isAsciiSpace(data[i - 1]) &&
            static_cast<unsigned char>(data[i + 1]) < 0x80 && !isAsciiSpace(data[i + 1]))
            return bytes;
    }
    return std::nullopt;
}

} // namespace

std::optional<Detection> Detection::fromItem(const Platform::PasteboardItem& item, DetectService& service,
                                             QStringList* unformatted)
{
    Detection detection;
    std::optional<QByteArray> utf8 = longPlainText(item);
    const std::optional<QString> string = utf8 ? std::optional(QString()) : item.string();
    detection.string = string.value_or(QString());
    for (const Platform::PasteboardType& type : item.types()) {
        if (!type.identifier().startsWith(u"dyn."_s) && !type.identifier().startsWith(u"com.microsoft"_s))
            detection.pbTypes.append(type);
    }

    const QSet<ItemType> ignored = service.ignoredItemTypes();
    if (!ignored.contains(ItemType::other)) {
        for (const Platform::PasteboardType& type : std::as_const(detection.pbTypes)) {
            if (dominentType(type) != DominentType::other)
                continue;
            if (std::optional<QByteArray> bytes = item.data(type)) {
                detection.meta.size += bytes->size();
                detection.meta.map.insert(type, std::move(*bytes));
            }
        }
    }

    if (utf8) {
        detection.utf8 = std::move(*utf8);
        detection.content = DetectedContent::Text{};
    } else {
        detection.content = DetectedContent::detect(item, service, unformatted, &string);
    }
    // The clip keeps one rich text, the RTF where both are offered; the HTML stays beside it as raw data, so
    // that a paste into an HTML-first program gets HTML and not RTF source.
    if (const auto* rich = detection.content.as<DetectedContent::RichText>();
        rich && item.hasType(Platform::PasteboardType::html()) &&
        rich->data == item.data(Platform::PasteboardType::rtf()).value_or(QByteArray())) {
        if (std::optional<QByteArray> html = item.data(Platform::PasteboardType::html()); html && !html->isEmpty()) {
            detection.meta.size += html->size();
            detection.meta.map.insert(Platform::PasteboardType::html(), std::move(*html));
        }
    }
    if (detection.meta.size == 0 && detection.content.is<DetectedContent::Other>())
        return std::nullopt;
    if (ignored.contains(detection.content.itemType()))
        return std::nullopt;
    return detection;
}

std::optional<Detection> Detection::fromContent(const std::optional<QString>& string,
                                                const std::optional<QImage>& image, DetectService&)
{
    Detection detection;
    if (image) {
        detection.content = DetectedContent::Image(*image);
        return detection;
    }
    if (!string)
        return std::nullopt;
    detection.content = DetectedContent::fromText(*string);
    return detection;
}

std::optional<QList<QUrl>> Detection::multipleFileUrls(const QList<Platform::PasteboardItem>& items)
{
    QList<QUrl> urls;
    for (const Platform::PasteboardItem& item : items) {
        if (std::optional<QUrl> url = item.fileUrl())
            urls.append(*url);
    }
    if (urls.size() > 1)
        return urls;
    return std::nullopt;
}

Detection Detection::multipleFiles(QList<QUrl> urls)
{
    Detection detection;
    detection.content = DetectedContent::MultipleFiles{std::move(urls)};
    return detection;
}

QString Detection::text() const
{
    return utf8.isEmpty() ? string : QString::fromUtf8(utf8);
}

bool Detection::isLongerThan(qsizetype length) const
{
    return !utf8.isEmpty() || string.size() > length;
}

bool operator==(const Detection& a, const Detection& b)
{
    return CanonicalText::equal(a.string, b.string) && a.utf8 == b.utf8 && a.content == b.content && a.meta == b.meta &&
           a.pbTypes == b.pbTypes;
}

size_t qHash(const Detection::Meta& meta, size_t seed)
{
    // Independent of the map's order, as its equality is.
    size_t entries = 0;
    for (auto it = meta.map.cbegin(); it != meta.map.cend(); ++it)
        entries += qHashMulti(0, it.key(), it.value());
    return qHashMulti(seed, entries, meta.size);
}

size_t qHash(const Detection& detection, size_t seed)
{
    seed = CanonicalText::hash(detection.string, seed);
    seed = ::qHash(detection.utf8, seed);
    seed = qHash(detection.content, seed);
    seed = qHash(detection.meta, seed);
    seed = ::qHash(detection.pbTypes.size(), seed);
    for (const Platform::PasteboardType& type : detection.pbTypes)
        seed = qHash(type, seed);
    return seed;
}

} // namespace Clipnest

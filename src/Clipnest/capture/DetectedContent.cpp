// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetectedContent.h"

#include "Clipnest/capture/DetectService.h"
#include "Clipnest/capture/Detection.h"
#include "Clipnest/capture/HtmlText.h"
#include "Platform/pasteboard/Pasteboard.h"
#include "Platform/pasteboard/PasteboardItem.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Classifies a copied item, or a bare text, as one typed payload, and defines when two such
// results count as the same. Detection ranks the item's types and tries each rank until one yields
// content; rich text and strings go to their own helpers, and strings are sorted further with the
// tests in DetectService. Equality and hashing both switch on the payload's kind and must stay in
// step: texts meet in their canonically decomposed form, images by the picture they share. The
// digests feed that same decomposed form to SHA-256 piece by piece.
template <typename T> bool samePayload(const T& a, const T& b);

// The primary template has no body, so a new alternative of Payload needs its own specialization
// here before operator== builds.
template <> bool samePayload(const DetectedContent::Text& a, const DetectedContent::Text& b)
{
    return CanonicalText::equal(a.string, b.string);
}
template <> bool samePayload(const DetectedContent::RichText& a, const DetectedContent::RichText& b)
{
    return a.data == b.data;
}
template <> bool samePayload(const DetectedContent::Color& a, const DetectedContent::Color& b)
{
    return CanonicalText::equal(a.hex, b.hex);
}
template <> bool samePayload(const DetectedContent::File& a, const DetectedContent::File& b)
{
    return a.url == b.url;
}
template <> bool samePayload(const DetectedContent::MultipleFiles& a, const DetectedContent::MultipleFiles& b)
{
    return a.urls == b.urls;
}
template <> bool samePayload(const DetectedContent::Link& a, const DetectedContent::Link& b)
{
    return a.url == b.url;
}
template <> bool samePayload(const DetectedContent::Emoji& a, const DetectedContent::Emoji& b)
{
    return CanonicalText::equal(a.string, b.string);
}
template <> bool samePayload(const DetectedContent::Image& a, const DetectedContent::Image& b)
{
    // Compares the shared pointers, not the pixels: a copy of an Image shares its picture and so
    // stays equal to it.
    return a.picture == b.picture;
}
template <> bool samePayload(const DetectedContent::Other&, const DetectedContent::Other&)
{
    return true;
}

} // namespace

bool CanonicalText::equal(const QString& a, const QString& b)
{
    // Identical strings skip both normalizations. Otherwise U+00E9 and "e" followed by U+0301 both
    // decompose to U+0065 U+0301 and compare equal.
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

size_t CanonicalText::hash(const QString& text, size_t seed)
{
    return qHash(text.normalized(QString::NormalizationForm_D), seed);
}

namespace
{

// Decomposition works character by character and reorders only marks that follow one another, so the
// decomposed text is that of its pieces joined, when each piece begins at an ASCII character.
constexpr qsizetype digestPieceLength = 64 * 1024;

void addDecomposed(QCryptographicHash& digest, const QString& piece)
{
    const QString decomposed = piece.normalized(QString::NormalizationForm_D);
    // Hashes the UTF-16 units as they lie in memory, two bytes each, so the digest depends on the
    // machine's byte order.
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(decomposed.constData()), decomposed.size() * 2));
}

} // namespace

QByteArray CanonicalText::digest(const QString& text)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = std::min(text.size(), start + digestPieceLength);
        // Moves the cut forward to an ASCII character, or to the end. If unit 65536 is a combining
        // accent and unit 65537 is "b", the piece ends at 65537 and the accent stays with its
        // base.
        while (end < text.size() && text.at(end).unicode() >= 0x80)
            ++end;
        addDecomposed(digest, text.sliced(start, end - start));
        start = end;
    }
    return digest.result();
}

QByteArray CanonicalText::digest(QByteArrayView utf8)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (qsizetype start = 0; start < utf8.size();) {
        qsizetype end = std::min(utf8.size(), start + digestPieceLength);
        // Lead and continuation bytes are both 0x80 or above, so a cut never splits a character.
        // Pieces may end elsewhere than in the UTF-16 overload; the digest is the same, since it
        // depends only on the joined units.
        while (end < utf8.size() && static_cast<unsigned char>(utf8.at(end)) >= 0x80)
            ++end;
        addDecomposed(digest, QString::fromUtf8(utf8.sliced(start, end - start)));
        start = end;
    }
    return digest.result();
}

QSize DetectedContent::Image::size() const
{
    return std::visit([](const auto& image) { return image.size(); }, *picture);
}

QImage DetectedContent::Image::decoded() const
{
    if (const auto* encoded = std::get_if<Platform::EncodedImage>(picture.get()))
        return encoded->decode();
    return std::get<QImage>(*picture);
}

ItemType DetectedContent::itemType() const
{
    // Indexed by the variant's position, so the entries must follow the order of Payload: a Link
    // has index 5 and gives ItemType::link.
    constexpr std::array types{ItemType::text,  ItemType::richText,      ItemType::color,
                               ItemType::file,  ItemType::multipleFiles, ItemType::link,
                               ItemType::emoji, ItemType::image,         ItemType::other};
    return types[m_payload.index()];
}

DetectedContent DetectedContent::fromText(const QString& text)
{
    // Three or six hex digits with an optional "#": "#abc" and "FFAA00" match, "abcd" does not.
    // This test comes first, so a bare "123" or "decade" is a color and not a text.
    static const QRegularExpression color(u"^#?(?:[0-9a-fA-F]{3}){1,2}$"_s);
    if (color.isValid() && color.match(text).hasMatch())
        return Color{text};
    if (std::optional<QString> emoji = DetectService::emoji(text))
        return Emoji{*emoji};
    if (std::optional<Link> link = DetectService::link(text))
        return *link;
    return Text{text};
}

std::optional<DetectedContent> DetectedContent::richText(const Platform::PasteboardItem& item, DetectService& service,
                                                         QStringList* unformatted, const std::optional<QString>* string)
{
    // In plain-text mode this always returns a value, an empty Text if the item has no string, so
    // detect stops at this rank.
    if (service.plainText()) {
        const QString text = (string ? *string : item.string()).value_or(QString());
        if (unformatted)
            unformatted->append(text);
        return Text{text};
    }
    if (item.hasType(Platform::PasteboardType::rtf())) {
        if (std::optional<QByteArray> rtf = item.data(Platform::PasteboardType::rtf()))
            return RichText{*rtf};
    }
    if (item.hasType(Platform::PasteboardType::html())) {
        if (std::optional<QByteArray> html = item.data(Platform::PasteboardType::html())) {
            // HTML without visible text gives no result, which lets detect go on to the plain
            // string. RTF is taken without such a check.
            if (!HtmlText::plainText(*html).trimmed().isEmpty())
                return RichText{*html};
        }
    }
    return std::nullopt;
}

// A null `string` means the text was not decoded yet and is read from the item; a pointer to an
// empty optional means the caller looked and found none.
DetectedContent DetectedContent::detect(const Platform::PasteboardItem& item, DetectService& service,
                                        QStringList* unformatted, const std::optional<QString>* string)
{
    QList<DominentType> ranks;
    for (const Platform::PasteboardType& type : item.types())
        ranks.append(dominentType(type));
    // std::unique drops only neighbours, so the sort must come first: rich text, string, rich text
    // becomes rich text, string.
    std::stable_sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());

    for (DominentType rank : std::as_const(ranks)) {
        // Each break leaves only the switch, so a rank that cannot be read passes the turn to the
        // next one.
        switch (rank) {
        case DominentType::file:
            if (std::optional<QUrl> url = item.fileUrl())
                return File{*url};
            break;
        case DominentType::image:
            // The images come from the service's pasteboard, not from `item`, whose types only
            // show that there is one to look for; the first is kept.
            if (QList<Platform::EncodedImage> images = service.pasteboard().readEncodedImages(); !images.isEmpty())
                return Image(std::move(images.first()));
            break;
        case DominentType::richText:
            if (std::optional<DetectedContent> content = richText(item, service, unformatted, string))
                return *content;
            break;
        case DominentType::string:
            if (const std::optional<QString> text = string ? *string : item.string(); text && !text->isEmpty())
                return fromText(*text);
            break;
        case DominentType::other:
            break;
        }
    }
    return Other{};
}

bool operator==(const DetectedContent& a, const DetectedContent& b)
{
    // With equal indexes, the std::get below cannot throw.
    if (a.m_payload.index() != b.m_payload.index())
        return false;
    return std::visit(
        [&b](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            return samePayload(payload, std::get<Payload>(b.m_payload));
        },
        a.m_payload);
}

size_t qHash(const DetectedContent& content, size_t seed)
{
    // Mixing in the position gives a Text and a Color of the same characters different seeds.
    seed = ::qHash(content.casePosition(), seed);
    return std::visit(
        [seed](const auto& payload) -> size_t {
            using Payload = std::decay_t<decltype(payload)>;
            // Each branch must hash what samePayload compares, or equal contents could land in
            // different buckets of a QSet or QHash.
            if constexpr (std::is_same_v<Payload, DetectedContent::Text> ||
                          std::is_same_v<Payload, DetectedContent::Emoji>)
                return CanonicalText::hash(payload.string, seed);
            else if constexpr (std::is_same_v<Payload, DetectedContent::Color>)
                return CanonicalText::hash(payload.hex, seed);
            else if constexpr (std::is_same_v<Payload, DetectedContent::RichText>)
                return ::qHash(payload.data, seed);
            else if constexpr (std::is_same_v<Payload, DetectedContent::File> ||
                               std::is_same_v<Payload, DetectedContent::Link>)
                return ::qHash(payload.url, seed);
            else if constexpr (std::is_same_v<Payload, DetectedContent::MultipleFiles>)
                return qHashRange(payload.urls.cbegin(), payload.urls.cend(), seed);
            else if constexpr (std::is_same_v<Payload, DetectedContent::Image>)
                return ::qHash(payload.picture.get(), seed);
            else
                return seed;
        },
        content.payload());
}

} // namespace Clipnest

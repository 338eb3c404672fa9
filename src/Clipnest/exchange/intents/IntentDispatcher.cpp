// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntentDispatcher.h"

#include <QUuid>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Checks a named call and its parameter map, builds the matching intent and performs it. A call
// first has its method and keys checked; then its values are read by helpers that answer an error,
// an empty optional for an absent parameter, or the value. Collections and transforms are looked
// up through the two queries before the intent is filled in. Refusals travel back as an
// IntentError whose kind tells a wrong argument from a name that was not found or a call that
// failed.
tl::unexpected<IntentError> error(IntentError::Kind kind, QString message)
{
    return tl::unexpected(IntentError{kind, std::move(message)});
}

/// The keys a method accepts; any other key is a mistake the caller should hear about.
QStringList keysOf(const QString& method)
{
    // These keys must match the ones the branches of call() read: a key missing here is refused
    // before its branch is reached.
    if (method == u"GetContent")
        return {u"text"_s, u"collection"_s, u"name"_s, u"limit"_s};
    if (method == u"AddContent")
        return {u"text"_s, u"image"_s, u"collection"_s, u"name"_s};
    if (method == u"TransformContent")
        return {u"text"_s, u"transform"_s};
    // The remaining methods take nothing, so with an empty list even one parameter is refused.
    return {};
}

tl::expected<void, IntentError> checkKeys(const QString& method, const QVariantMap& parameters)
{
    const QStringList known = keysOf(method);
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!known.contains(it.key()))
            return error(IntentError::Kind::invalidArguments, u"%1 takes no parameter “%2”"_s.arg(method, it.key()));
    }
    return {};
}

/// A text parameter: none when absent, an error when it is no text.
tl::expected<std::optional<QString>, IntentError> text(const QVariantMap& parameters, const QString& key)
{
    const auto found = parameters.constFind(key);
    if (found == parameters.cend())
        return std::nullopt;
    // The type is compared exactly rather than converted, so a number given as a text is refused
    // instead of being turned into digits.
    if (found->metaType() != QMetaType::fromType<QString>())
        return error(IntentError::Kind::invalidArguments, u"“%1” must be a text"_s.arg(key));
    return found->toString();
}

tl::expected<qint64, IntentError> limit(const QVariantMap& parameters)
{
    // Applies only when the key is absent; zero and negative counts are passed on as given.
    constexpr qint64 defaultLimit = 4;
    const auto found = parameters.constFind(u"limit"_s);
    if (found == parameters.cend())
        return defaultLimit;
    switch (found->metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UChar:
        return found->toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    // Capped before the cast: 2^63 as an unsigned value would otherwise turn negative, while here
    // it becomes 2^63 - 1.
    case QMetaType::UShort:
        // Beyond every store's size anyway.
        return static_cast<qint64>(std::min<quint64>(found->toULongLong(), std::numeric_limits<qint64>::max()));
    // Booleans, fractions and numbers written as text end here; "4" is not read as 4.
    default:
        return error(IntentError::Kind::invalidArguments, u"“limit” must be a whole number"_s);
    }
}

/// The UTF-8 size of `text`, or any size past `limit` once it is sure to be past it.
qint64 utf8Size(const QString& text, qint64 limit)
{
    // A UTF-16 unit takes one to three bytes: the length alone often decides.
    if (text.size() > limit || text.size() * 3 <= limit)
        return text.size();
    // Only the undecided middle is encoded. With a limit of 10, 11 units are surely over and 3
    // units surely fit (at most 9 bytes), but 4 units could take up to 12 bytes, so they are
    // measured. The early results are UTF-16 lengths, good only for comparing with the limit.
    return QStringView(text).toUtf8().size();
}

QString byteText(qint64 bytes)
{
    // Whole mebibytes print as MB, so 67108864 gives "64 MB"; 1500 stays "1500 bytes", as the
    // shift would round it down to 0.
    return bytes % (1 << 20) == 0 ? u"%1 MB"_s.arg(bytes >> 20) : u"%1 bytes"_s.arg(bytes);
}

QList<QStringList> entityPairs(const auto& entities)
{
    QList<QStringList> pairs;
    // The id is written in a form that QUuid reads back, so a caller can hand it in again as the
    // "collection" or "transform" parameter.
    for (const auto& entity : entities)
        pairs.append({entity.id.toString(QUuid::WithoutBraces).toUpper(), entity.name});
    return pairs;
}

} // namespace

IntentDispatcher::IntentDispatcher(IntentServices services, FolderQuery folders, TransformQuery transforms)
    : m_services(std::move(services)), m_folders(std::move(folders)), m_transforms(std::move(transforms))
{}

tl::expected<QVariant, IntentError> IntentDispatcher::call(const QString& method, const QVariantMap& parameters) const
{
    // Everything below relies on this check: the last branch runs for whatever no earlier one
    // took, so a method added to the list needs its own branch here.
    if (!IntentInterface::methods().contains(method))
        return error(IntentError::Kind::unknownMethod, u"No method “%1”"_s.arg(method));
    if (auto checked = checkKeys(method, parameters); !checked)
        return tl::unexpected(checked.error());

    if (method == u"Open") {
        OpenAppIntent().perform(m_services);
        // An invalid QVariant stands for success without a result.
        return QVariant();
    }
    if (method == u"ClearClipboard") {
        if (!ClearClipboardIntent().perform(m_services))
            return error(IntentError::Kind::failed, u"The clipboard could not be cleared"_s);
        return QVariant();
    }
    if (method == u"Collections")
        return QVariant::fromValue(entityPairs(m_folders.suggestedEntities()));
    if (method == u"Transforms")
        return QVariant::fromValue(entityPairs(m_transforms.suggestedEntities()));

    const auto givenText = text(parameters, u"text"_s);
    if (!givenText)
        return tl::unexpected(givenText.error());

    if (method == u"GetContent") {
        const auto name = text(parameters, u"name"_s);
        const auto count = limit(parameters);
        const auto collection = folder(parameters);
        // All three are read before any is judged; when several are wrong, the name is reported
        // first, then the limit, then the collection.
        if (!name || !count || !collection)
            return tl::unexpected(!name ? name.error() : !count ? count.error() : collection.error());
        GetItemIntent intent;
        intent.searchText = *givenText;
        intent.folder = *collection;
        intent.name = *name;
        intent.limit = *count;
        return intent.perform(m_services);
    }

    if (method == u"AddContent") {
        const auto name = text(parameters, u"name"_s);
        const auto collection = folder(parameters);
        if (!name || !collection)
            return tl::unexpected(!name ? name.error() : collection.error());
        const qint64 byteLimit = m_services.contentByteLimit;
        // Text and name are each held to the store's limit on their own, not as a sum; an absent
        // one is skipped.
        for (const auto& [given, what] : {std::pair(&*givenText, u"text"_s), std::pair(&*name, u"name"_s)}) {
            if (*given && utf8Size(**given, byteLimit) > byteLimit)
                return error(IntentError::Kind::invalidArguments,
                             u"The %1 is larger than %2"_s.arg(what, byteText(byteLimit)));
        }
        AddItemIntent intent;
        intent.text = *givenText;
        intent.folder = *collection;
        intent.name = *name;
        if (const auto image = parameters.constFind(u"image"_s); image != parameters.cend()) {
            if (image->metaType() != QMetaType::fromType<QByteArray>())
                return error(IntentError::Kind::invalidArguments, u"“image” must be the bytes of a picture"_s);
            // The stricter limit wins: with a content limit of 10 MB, a 20 MB picture is refused
            // although the interface would take 64 MB.
            const qint64 pictureLimit = std::min<qint64>(imageByteLimit, byteLimit);
            if (image->toByteArray().size() > pictureLimit)
                return error(IntentError::Kind::invalidArguments,
                             u"The picture is larger than %1"_s.arg(byteText(pictureLimit)));
            intent.imageFile = image->toByteArray();
        }
        // Tested after the parameters, so a malformed call is told about its mistake even when
        // nothing can be added. The function is empty when no running program provides it.
        if (!m_services.addItem)
            return error(IntentError::Kind::failed, u"Content can only be added while Clipnest runs"_s);
        intent.perform(m_services);
        return QVariant();
    }

    // TransformContent
    if (!*givenText)
        return error(IntentError::Kind::invalidArguments, u"TransformContent needs the “text” to transform"_s);
    // Counts UTF-16 units, not bytes: a character outside the basic plane, such as most emoji,
    // counts as two.
    if ((*givenText)->size() > transformInputLimit)
        return error(IntentError::Kind::invalidArguments,
                     u"The text is longer than %1 characters"_s.arg(transformInputLimit));
    const auto chosen = transform(parameters);
    if (!chosen)
        return tl::unexpected(chosen.error());
    TransformIntent intent;
    intent.input = **givenText;
    // Stays empty when the call named no transform; the choice is then left to the intent.
    intent.transform = *chosen;
    return intent.perform(m_services);
}

tl::expected<std::optional<Folder>, IntentError> IntentDispatcher::folder(const QVariantMap& parameters) const
{
    const auto given = text(parameters, u"collection"_s);
    // An absent collection is no error: the empty optional means that none was asked for.
    if (!given || !*given)
        return given ? tl::expected<std::optional<Folder>, IntentError>(std::nullopt) : tl::unexpected(given.error());
    const QString& named = **given;
    const QUuid id(named);
    // Text that parses as a UUID is looked up only as an id, so a collection whose name looks like
    // one can't be reached by that name.
    std::vector<Folder> found = id.isNull() ? m_folders.entities(named) : m_folders.entities(QList<QUuid>{id});
    // A name must match as a whole: "Work" must not pick "Homework".
    if (id.isNull())
        std::erase_if(found, [&named](const Folder& folder) { return folder.name != named; });
    if (found.empty())
        return error(IntentError::Kind::notFound, u"No collection named “%1”"_s.arg(named));
    // Several collections may share a name; the first in the query's order is taken.
    return found.front();
}

tl::expected<std::optional<Transform>, IntentError> IntentDispatcher::transform(const QVariantMap& parameters) const
{
    const auto given = text(parameters, u"transform"_s);
    if (!given || !*given)
        return given ? tl::expected<std::optional<Transform>, IntentError>(std::nullopt)
                     : tl::unexpected(given.error());
    const QString& named = **given;
    const QUuid id(named);
    const std::vector<Transform> all =
        id.isNull() ? m_transforms.entities(named) : m_transforms.entities(QList<QUuid>{id});
    // An id that matches nothing leaves the list empty, so the loop below finds nothing and the
    // call ends as notFound.
    if (!id.isNull() && !all.empty())
        return all.front();
    // The exact name first, then the same name in another case ("uppercase" for "Uppercase").
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        // Each pass covers the whole list, so with "Trim" before "trim" a call for "trim" still
        // gets the second one.
        const auto match = std::find_if(all.cbegin(), all.cend(), [&](const Transform& transform) {
            return transform.name.compare(named, sensitivity) == 0;
        });
        if (match != all.cend())
            return *match;
    }
    return error(IntentError::Kind::notFound, u"No transform named “%1”"_s.arg(named));
}

} // namespace Clipnest

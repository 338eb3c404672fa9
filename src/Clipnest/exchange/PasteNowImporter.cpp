// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteNowImporter.h"

#include "Clipnest/exchange/ImportationJson.h"
#include "Clipnest/model/Folder.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using json = nlohmann::json;

namespace Clipnest
{

namespace
{

/// The first rule of the export's form that the document breaks.
struct FormError
{
    // Completes the sentence that decode() begins with "The PasteNow export is damaged: ", so it
    // starts in lower case and has no full stop.
    QString message;
};

// Looks up a key and checks its type, throwing FormError on a breach. With `optional`, an absent
// key and an explicit null both come back as the one static null, so callers test is_null(); a
// value of the wrong type still throws. The result refers into `object`, which must outlive it.
const json& member(const json& object, const char* key, json::value_t type, bool optional = false)
{
    static const json null;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        if (optional)
            return null;
        throw FormError{u"\"%1\" is missing"_s.arg(QLatin1StringView(key))};
    }
    // The parser stores 5 as an integer and 5.5 as a float. Asking for number_float therefore
    // accepts any number, or whole-second timestamps would be refused.
    const bool matches = type == json::value_t::number_float ? found->is_number() : found->type() == type;
    if (!matches)
        throw FormError{u"\"%1\" has a value of the wrong type"_s.arg(QLatin1StringView(key))};
    return *found;
}

// The value must be a string, as member() has checked, and an optional one must be tested for null
// first. On anything else get_ref throws the JSON library's own exception, which decode() does not
// catch.
QString text(const json& value)
{
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// The index must be below the array's size, because the const operator[] does not check it. `what`
// only names the array in the message.
const json& objectAt(const json& array, size_t index, const char* what)
{
    const json& value = array[index];
    if (!value.is_object())
        throw FormError{u"an entry of \"%1\" is not an object"_s.arg(QLatin1StringView(what))};
    return value;
}

QString randomIcon()
{
    const QStringList& symbols = Folder::iconSymbols();
    return symbols.isEmpty() ? QString()
                             : symbols[QRandomGenerator::system()->bounded(static_cast<int>(symbols.size()))];
}

} // namespace

PasteNowImporter::PasteNowImporter(std::function<QDateTime()> now) : m_now(std::move(now)) {}

tl::expected<Importation, ExchangeError> PasteNowImporter::load(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(ExchangeError{ExchangeError::Kind::unreadable,
                                            u"%1 could not be read: %2"_s.arg(path, file.errorString())});
    // Asks for one byte beyond the limit, so that an oversized file shows in the bytes themselves
    // even if size() reports less. Exactly 67108864 bytes pass; 67108865 are refused.
    const QByteArray bytes = file.read(maximumFileSize + 1);
    if (file.size() > maximumFileSize || bytes.size() > maximumFileSize)
        return tl::unexpected(ExchangeError{
            ExchangeError::Kind::tooLarge,
            u"%1 is larger than %2 MB, more than an import reads."_s.arg(path).arg(maximumFileSize / (1024 * 1024))});
    return decode(bytes);
}

tl::expected<Importation, ExchangeError> PasteNowImporter::decode(QByteArrayView bytes) const
{
    // The last argument turns parse exceptions off: malformed JSON yields a discarded value,
    // tested below together with a top level that is not an object.
    const json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return tl::unexpected(ExchangeError{ExchangeError::Kind::undecodable, u"The file is not a PasteNow export."_s});
    Importation result;
    try {
        // All three arrays must be present before anything is converted, though each may be empty.
        const json& lists = member(document, "lists", json::value_t::array);
        const json& entries = member(document, "items", json::value_t::array);
        const json& applications = member(document, "applications", json::value_t::array);

        QHash<QString, Importation::App> appsById; // a later application of one identifier wins
        for (size_t i = 0; i < applications.size(); ++i) {
            const json& app = objectAt(applications, i, "applications");
            Importation::App made{text(member(app, "name", json::value_t::string)),
                                  text(member(app, "bundleID", json::value_t::string)),
                                  QUrl::fromLocalFile(text(member(app, "path", json::value_t::string)))};
            // Inserts a copy before the original is moved into the result. Repeated identifiers
            // all stay in result.apps; only the lookup used for entries is narrowed to the last
            // one.
            appsById.insert(made.bundleId, made);
            result.apps.push_back(std::move(made));
        }

        // Taken once, so that the times of all folders count from the same moment.
        const QDateTime now = m_now();
        const auto& colors = sortedColorCases();
        QHash<QString, QUuid> folderIdsByName; // the first list of a name takes its entries
        for (size_t i = 0; i < lists.size(); ++i) {
            const json& list = objectAt(lists, i, "lists");
            // Each folder is dated one second after the one before, so sorting by time keeps the
            // export's order: the third list gets `now` plus 2 seconds.
            result.folders.push_back(
                {QUuid::createUuid(), text(member(list, "name", json::value_t::string)), randomIcon(),
                 rawValue(colors[QRandomGenerator::system()->bounded(static_cast<int>(colors.size()))]),
                 now.addSecs(static_cast<qint64>(i))});
            // QHash::insert replaces an existing value, so without this test the last list of a
            // name would win. Lists with a repeated name still become folders of their own, but
            // receive no entries.
            if (!folderIdsByName.contains(result.folders.back().name))
                folderIdsByName.insert(result.folders.back().name, result.folders.back().id);
        }

        for (size_t i = 0; i < entries.size(); ++i) {
            const json& entry = objectAt(entries, i, "items");
            // The whole entry is checked first, so a broken one fails the file even when it would be dropped.
            const json& entryText = member(entry, "text", json::value_t::string, true);
            const double timestamp = member(entry, "timestamp", json::value_t::number_float).get<double>();
            const QString bundleId = text(member(entry, "appBundleID", json::value_t::string));
            const QString baseType = text(member(entry, "baseUniformType", json::value_t::string));
            const json& representations = member(entry, "pasteItemDataStructArray", json::value_t::array);
            QStringList types;
            for (size_t r = 0; r < representations.size(); ++r)
                types.append(text(
                    member(objectAt(representations, r, "pasteItemDataStructArray"), "type", json::value_t::string)));
            const json& listName = member(entry, "listName", json::value_t::string, true);

            const auto app = appsById.constFind(bundleId);
            // Dropping an entry is not an error: one without text, without a list name or from an
            // unlisted application is skipped and the load goes on. An empty string is not null
            // and counts as text.
            if (entryText.is_null() || app == appsById.constEnd() || listName.is_null())
                continue;
            const auto folder = folderIdsByName.constFind(text(listName));
            // A time beyond a few thousand years is damage: the entry is left out rather than dated at random.
            const auto createdAt = ImportationJson::dateFromReferenceSeconds(timestamp);
            // Both lookups must have succeeded before they are dereferenced below. A list name
            // that matches no folder drops the entry as well.
            if (folder == folderIdsByName.constEnd() || !createdAt)
                continue;
            // The application's name and URL come from the lookup, not from the entry. Only a base
            // type of exactly "public.url" makes a link; everything else becomes text. The
            // representation types are joined in file order, so "a" and "b" are stored as "a,b".
            result.items.push_back({QUuid::createUuid(), text(entryText), *createdAt, bundleId, app->name,
                                    app->bundleUrl, baseType == u"public.url"_s ? ItemType::link : ItemType::text,
                                    types.join(u','), *folder, std::nullopt, std::nullopt, std::nullopt});
        }
    } catch (const FormError& error) {
        // Folders, apps and items gathered so far go out of scope with `result`, which is how a
        // breach in the last entry still leaves no partial import.
        return tl::unexpected(
            ExchangeError{ExchangeError::Kind::undecodable, u"The PasteNow export is damaged: "_s + error.message});
    }
    return result;
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportationJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::ImportationJson
{

namespace
{

constexpr qint64 referenceMSecs = 978'307'200'000; // 2001-01-01T00:00:00Z
// About 3,000 years either way: far beyond any clip, well inside what a QDateTime and a double hold exactly.
constexpr double maximumSeconds = 1e11;

// ---- writing ----

/// Appends JSON to a buffer. A large export writes tens of megabytes through it, so texts are copied in runs
/// and checked for what needs escaping eight bytes at a time.
class Writer
{
public:
    explicit Writer(QByteArray& out) : m_out(out), m_cursor(out.size()) {}
    /// Gives back the room it took beyond what it wrote.
    ~Writer() { m_out.resize(m_cursor); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void raw(const char* text) { put(text, static_cast<qsizetype>(std::strlen(text))); }
    void key(const char* name, bool first = false)
    {
        const auto size = static_cast<qsizetype>(std::strlen(name));
        room(size + 4);
        if (!first)
            append(",", 1);
        append("\"", 1);
        append(name, size);
        append("\":", 2);
    }
    void string(const QString& text) { string(QByteArrayView(text.toUtf8())); }
    void string(QByteArrayView utf8)
    {
        static constexpr char hex[] = "0123456789abcdef";
        // Room for every byte escaped at its longest, taken once.
        room(utf8.size() * 6 + 2);
        append("\"", 1);
        const char* run = utf8.constData();
        const char* const end = run + utf8.size();
        const char* p = run;
        while (p != end) {
            if (end - p >= 8 && !needsEscape(p)) {
                p += 8;
                continue;
            }
            const auto c = static_cast<unsigned char>(*p);
            if (c >= 0x20 && c != '"' && c != '\\') {
                ++p;
                continue;
            }
            append(run, p - run);
            run = ++p;
            switch (c) {
            case '"':
                append("\\\"", 2);
                break;
            case '\\':
                append("\\\\", 2);
                break;
            case '\n':
                append("\\n", 2);
                break;
            case '\r':
                append("\\r", 2);
                break;
            case '\t':
                append("\\t", 2);
                break;
            case '\b':
                append("\\b", 2);
                break;
            case '\f':
                append("\\f", 2);
                break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
                append(escaped, sizeof escaped);
            }
            }
        }
        append(run, end - run);
        append("\"", 1);
    }
    void uuid(const QUuid& id) { string(QByteArrayView(id.toByteArray(QUuid::WithoutBraces).toUpper())); }
    void url(const QUrl& url) { string(QByteArrayView(url.toEncoded())); }
    void date(const QDateTime& date) { number(referenceSeconds(date)); }
    void number(double value)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        put(buffer, result.ptr - buffer);
    }

private:
    /// Makes sure `size` more bytes fit after the cursor; the buffer grows ahead, so this seldom resizes.
    void room(qsizetype size)
    {
        if (m_out.size() - m_cursor >= size)
            return;
        m_out.resize(std::max(m_cursor + size, m_out.size() * 2));
    }
    /// Copies bytes there is room for.
    void append(const char* bytes, qsizetype size)
    {
        if (size == 0)
            return; // an absent text has no bytes at all
        std::memcpy(m_out.data() + m_cursor, bytes, static_cast<size_t>(size));
        m_cursor += size;
    }
    void put(const char* bytes, qsizetype size)
    {
        room(size);
        append(bytes, size);
    }

    /// Whether any of the eight bytes at `p` is a control character, a quote or a backslash.
    static bool needsEscape(const char* p)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        std::uint64_t v = 0;
        std::memcpy(&v, p, sizeof v);
        const auto hasZero = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
        const std::uint64_t below = (v - ones * 0x20) & ~v & highs;
        return (below | hasZero(v ^ (ones * '"')) | hasZero(v ^ (ones * '\\'))) != 0;
    }

    QByteArray& m_out;
    qsizetype m_cursor;
};

// ---- reading ----

using json = nlohmann::json;

enum class Section
{
    none,
    apps,
    folders,
    items,
};

enum class Field
{
    unknown,
    name,
    bundleId,
    bundleUrl,
    id,
    icon,
    color,
    createdAt,
    string,
    appBundleId,
    appName,
    appBundleUrl,
    itemType,
    pbType,
    collectionId,
    contentLinkTitle,
    contentLinkUrl,
};

Field fieldOf(Section section, const std::string& key)
{
    static const std::unordered_map<std::string, Field> apps{
        {"name", Field::name}, {"bundleId", Field::bundleId}, {"bundleUrl", Field::bundleUrl}};
    static const std::unordered_map<std::string, Field> folders{{"id", Field::id},
                                                                {"name", Field::name},
                                                                {"icon", Field::icon},
                                                                {"color", Field::color},
                                                                {"createdAt", Field::createdAt}};
    static const std::unordered_map<std::string, Field> items{
        {"id", Field::id},
        {"string", Field::string},
        {"createdAt", Field::createdAt},
        {"appBundleId", Field::appBundleId},
        {"appName", Field::appName},
        {"appBundleUrl", Field::appBundleUrl},
        {"itemType", Field::itemType},
        {"pbType", Field::pbType},
        {"collectionId", Field::collectionId},
        {"name", Field::name},
        {"contentLinkTitle", Field::contentLinkTitle},
        {"contentLinkUrl", Field::contentLinkUrl},
    };
    const auto& table = section == Section::apps ? apps : section == Section::folders ? folders : items;
    const auto found = table.find(key);
    return found == table.end() ? Field::unknown : found->second;
}

bool isOptional(Field field, Section section)
{
    return section == Section::items &&
           (field == Field::name || field == Field::contentLinkTitle || field == Field::contentLinkUrl);
}

/// Texts that repeat from clip to clip (application, types, collection) share one copy, which keeps a large
/// file's clips small in memory. Bounded, so a file of all-different values costs no more than without it.
template <typename Value> class Interner
{
public:
    template <typename Make> const Value* get(const std::string& text, Make make)
    {
        if (const auto found = m_values.find(text); found != m_values.end())
            return &found->second;
        std::optional<Value> value = make(text);
        if (!value)
            return nullptr;
        if (m_values.size() >= 512) {
            m_spare = std::move(*value);
            return &m_spare;
        }
        return &m_values.emplace(text, std::move(*value)).first->second;
    }

private:
    std::unordered_map<std::string, Value> m_values;
    Value m_spare;
};

std::optional<QUrl> parseUrl(const std::string& text)
{
    // The empty text is the empty location of an unknown application, which the store can hold.
    QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    if (!text.empty() && !url.isValid())
        return std::nullopt;
    return url;
}

/// Builds an Importation from nlohmann's SAX events without a document tree, so memory stays near the size of
/// the result. The first broken rule stops the parse with its message.
class Reader
{
public:
    Importation result;
    QString error;

    bool null() { return scalar(Kind::null); }
    bool boolean(bool) { return scalar(Kind::other); }
    bool number_integer(json::number_integer_t value) { return number(static_cast<double>(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return number(static_cast<double>(value)); }
    bool number_float(json::number_float_t value, const std::string&) { return number(value); }
    bool binary(json::binary_t&) { return scalar(Kind::other); }

    bool string(std::string& text)
    {
        if (m_skip > 0)
            return true;
        if (!inRecordValue())
            return scalar(Kind::string);
        m_expectValue = false;
        switch (m_field) {
        case Field::unknown:
            return true;
        case Field::name:
            m_name = fromUtf8(text);
            break;
        case Field::bundleId:
            m_bundleId = fromUtf8(text);
            break;
        case Field::icon:
            m_icon = fromUtf8(text);
            break;
        case Field::color:
            m_color = fromUtf8(text);
            break;
        case Field::string:
            m_string = fromUtf8(text);
            break;
        case Field::contentLinkTitle:
            m_linkTitle = fromUtf8(text);
            break;
        case Field::appBundleId:
            return intern(m_appBundleIds, text, m_appBundleId);
        case Field::appName:
            return intern(m_appNames, text, m_appName);
        case Field::pbType:
            return intern(m_pbTypes, text, m_pbType);
        case Field::bundleUrl:
        case Field::appBundleUrl:
        case Field::contentLinkUrl: {
            const QUrl* url = m_urls.get(text, parseUrl);
            if (!url)
                return fail(u"\"%1\" is not a URL"_s.arg(fromUtf8(text)));
            if (m_field == Field::contentLinkUrl)
                m_linkUrl = *url;
            else
                m_url = *url;
            break;
        }
        case Field::id: {
            const auto id = canonicalUuid(fromUtf8(text));
            if (!id)
                return fail(u"\"%1\" is not an identifier"_s.arg(fromUtf8(text)));
            m_id = *id;
            break;
        }
        case Field::collectionId: {
            const QUuid* id = m_uuids.get(text, [](const std::string& t) { return canonicalUuid(fromUtf8(t)); });
            if (!id)
                return fail(u"\"%1\" is not an identifier"_s.arg(fromUtf8(text)));
            m_collectionId = *id;
            break;
        }
        case Field::itemType: {
            const auto type = itemTypeFromRawValue(fromUtf8(text));
            if (!type)
                return fail(u"\"%1\" is not a kind of clip"_s.arg(fromUtf8(text)));
            m_itemType = *type;
            break;
        }
        case Field::createdAt:
            return wrongType();
        }
        m_seen |= bit(m_field);
        return true;
    }

    bool start_object(std::size_t)
    {
        if (m_skip > 0) {
            ++m_skip;
            return true;
        }
        if (startSkipping())
            return true;
        if (m_depth == 0) {
            m_depth = 1;
            return true;
        }
        if (m_depth == 2) {
            m_depth = 3;
            m_seen = 0;
            m_name.reset();
            m_linkTitle.reset();
            m_linkUrl.reset();
            return true;
        }
        return wrongType();
    }

    bool key(std::string& key)
    {
        if (m_skip > 0)
            return true;
        m_expectValue = true;
        if (m_depth == 1) {
            m_section = key == "apps"      ? Section::apps
                        : key == "folders" ? Section::folders
                        : key == "items"   ? Section::items
                                           : Section::none;
            m_field = Field::unknown;
        } else {
            m_field = fieldOf(m_section, key);
        }
        m_key = key;
        return true;
    }

    bool end_object()
    {
        if (m_skip > 0)
            return endSkipped();
        if (m_depth == 3) {
            m_depth = 2;
            return finishRecord();
        }
        m_depth = 0;
        for (const char* name : {"apps", "folders", "items"})
            if (!(m_sections & sectionBit(name)))
                return fail(u"The file has no \"%1\""_s.arg(QLatin1StringView(name)));
        return true;
    }

    bool start_array(std::size_t)
    {
        if (m_skip > 0) {
            ++m_skip;
            return true;
        }
        if (startSkipping())
            return true;
        if (m_depth == 1 && m_expectValue) {
            m_expectValue = false;
            m_depth = 2;
            m_sections |= sectionBit(m_key.c_str());
            return true;
        }
        return wrongType();
    }

    bool end_array()
    {
        if (m_skip > 0)
            return endSkipped();
        m_depth = 1;
        m_section = Section::none;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&)
    {
        if (error.isEmpty())
            error = u"The file is not valid JSON (at byte %1)"_s.arg(position);
        return false;
    }

private:
    enum class Kind
    {
        null,
        string,
        other,
    };

    static QString fromUtf8(const std::string& text)
    {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    static unsigned bit(Field field) { return 1u << static_cast<unsigned>(field); }
    static unsigned sectionBit(const char* name)
    {
        const std::string_view key(name);
        return key == "apps" ? 1u : key == "folders" ? 2u : key == "items" ? 4u : 0u;
    }

    bool inRecordValue() const { return m_depth == 3 && m_expectValue; }

    bool intern(Interner<QString>& interner, const std::string& text, QString& into)
    {
        into = *interner.get(text, [](const std::string& t) { return std::optional<QString>(fromUtf8(t)); });
        m_seen |= bit(m_field);
        return true;
    }

    // A value under a key the reader does not know (or at the top level) is passed over, however deep.
    bool startSkipping()
    {
        const bool unknownTopLevel = m_depth == 1 && m_expectValue && m_section == Section::none;
        const bool unknownField = inRecordValue() && m_field == Field::unknown;
        if (!unknownTopLevel && !unknownField)
            return false;
        m_expectValue = false;
        m_skip = 1;
        return true;
    }
    bool endSkipped()
    {
        --m_skip;
        return true;
    }

    bool scalar(Kind kind)
    {
        if (m_skip > 0)
            return true;
        if (m_depth == 1 && m_expectValue && m_section == Section::none) {
            m_expectValue = false;
            return true;
        }
        if (!inRecordValue())
            return wrongType();
        m_expectValue = false;
        if (m_field == Field::unknown)
            return true;
        if (kind == Kind::null && isOptional(m_field, m_section)) {
            m_seen &= ~bit(m_field);
            if (m_field == Field::name)
                m_name.reset();
            else if (m_field == Field::contentLinkTitle)
                m_linkTitle.reset();
            else
                m_linkUrl.reset();
            return true;
        }
        return wrongType();
    }

    bool number(double value)
    {
        if (m_skip > 0 || !inRecordValue() || m_field != Field::createdAt)
            return scalar(Kind::other);
        m_expectValue = false;
        const auto date = dateFromReferenceSeconds(value);
        if (!date)
            return fail(u"The date %1 is out of range"_s.arg(value));
        m_createdAt = *date;
        m_seen |= bit(m_field);
        return true;
    }

    bool wrongType()
    {
        if (m_depth <= 1 && m_section == Section::none && !m_expectValue)
            return fail(u"The file does not hold an object"_s);
        if (m_depth == 1 || (m_depth == 2 && !m_expectValue))
            return fail(u"\"%1\" does not hold a list of objects"_s.arg(QString::fromStdString(m_key)));
        return fail(u"\"%1\" has a value of the wrong type"_s.arg(QString::fromStdString(m_key)));
    }

    bool fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    bool require(std::initializer_list<std::pair<Field, const char*>> fields, const char* what)
    {
        for (const auto& [field, name] : fields)
            if (!(m_seen & bit(field)))
                return fail(u"A %1 has no \"%2\""_s.arg(QLatin1StringView(what), QLatin1StringView(name)));
        return true;
    }

    bool finishRecord()
    {
        switch (m_section) {
        case Section::apps:
            if (!require({{Field::name, "name"}, {Field::bundleId, "bundleId"}, {Field::bundleUrl, "bundleUrl"}},
                         "application"))
                return false;
            result.apps.push_back({std::move(*m_name), m_bundleId, m_url});
            return true;
        case Section::folders:
            if (!require({{Field::id, "id"},
                          {Field::name, "name"},
                          {Field::icon, "icon"},
                          {Field::color, "color"},
                          {Field::createdAt, "createdAt"}},
                         "collection"))
                return false;
            result.folders.push_back({m_id, std::move(*m_name), m_icon, m_color, m_createdAt});
            return true;
        case Section::items:
            if (!require({{Field::id, "id"},
                          {Field::string, "string"},
                          {Field::createdAt, "createdAt"},
                          {Field::appBundleId, "appBundleId"},
                          {Field::appName, "appName"},
                          {Field::appBundleUrl, "appBundleUrl"},
                          {Field::itemType, "itemType"},
                          {Field::pbType, "pbType"},
                          {Field::collectionId, "collectionId"}},
                         "clip"))
                return false;
            result.items.push_back({m_id, std::move(m_string), m_createdAt, m_appBundleId, m_appName, m_url, m_itemType,
                                    m_pbType, m_collectionId, std::move(m_name), std::move(m_linkTitle),
                                    std::move(m_linkUrl)});
            m_string = QString();
            return true;
        case Section::none:
            break;
        }
        return true;
    }

    int m_depth = 0;
    int m_skip = 0;
    bool m_expectValue = false;
    unsigned m_sections = 0;
    Section m_section = Section::none;
    Field m_field = Field::unknown;
    std::string m_key;
    unsigned m_seen = 0;

    QUuid m_id;
    QUuid m_collectionId;
    std::optional<QString> m_name;
    QString m_bundleId;
    QUrl m_url;
    QString m_icon;
    QString m_color;
    QDateTime m_createdAt;
    QString m_string;
    QString m_appBundleId;
    QString m_appName;
    ItemType m_itemType = ItemType::text;
    QString m_pbType;
    std::optional<QString> m_linkTitle;
    std::optional<QUrl> m_linkUrl;

    Interner<QString> m_appBundleIds;
    Interner<QString> m_appNames;
    Interner<QString> m_pbTypes;
    Interner<QUrl> m_urls;
    Interner<QUuid> m_uuids;
};

} // namespace

double referenceSeconds(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - referenceMSecs) / 1000.0;
}

std::optional<QDateTime> dateFromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + referenceMSecs, Qt::UTC);
}

std::optional<QUuid> canonicalUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

Encoder::Encoder(QByteArray& out) : m_out(out) {}

void Encoder::begin(const std::vector<Importation::App>& apps, const std::vector<Importation::Folder>& folders)
{
    Writer w(m_out);
    w.raw("{");
    w.key("apps", true);
    w.raw("[");
    for (size_t i = 0; i < apps.size(); ++i) {
        const Importation::App& app = apps[i];
        w.raw(i ? ",{" : "{");
        w.key("name", true);
        w.string(app.name);
        w.key("bundleId");
        w.string(app.bundleId);
        w.key("bundleUrl");
        w.url(app.bundleUrl);
        w.raw("}");
    }
    w.raw("]");
    w.key("folders");
    w.raw("[");
    for (size_t i = 0; i < folders.size(); ++i) {
        const Importation::Folder& folder = folders[i];
        w.raw(i ? ",{" : "{");
        w.key("id", true);
        w.uuid(folder.id);
        w.key("name");
        w.string(folder.name);
        w.key("icon");
        w.string(folder.icon);
        w.key("color");
        w.string(folder.color);
        w.key("createdAt");
        w.date(folder.createdAt);
        w.raw("}");
    }
    w.raw("]");
    w.key("items");
    w.raw("[");
}

void Encoder::item(const Importation::Item& item)
{
    const QByteArray id = item.id.toByteArray(QUuid::WithoutBraces).toUpper();
    const QByteArray string = item.string.toUtf8();
    const QByteArray appBundleId = item.appBundleId.toUtf8();
    const QByteArray appName = item.appName.toUtf8();
    const QByteArray appBundleUrl = item.appBundleUrl.toEncoded();
    const QByteArray itemType = rawValue(item.itemType).toUtf8();
    const QByteArray pbType = item.pbType.toUtf8();
    const QByteArray collectionId = item.collectionId.toByteArray(QUuid::WithoutBraces).toUpper();
    const QByteArray name = item.name.value_or(QString()).toUtf8();
    const QByteArray linkTitle = item.contentLinkTitle.value_or(QString()).toUtf8();
    const QByteArray linkUrl = item.contentLinkUrl.value_or(QUrl()).toEncoded();
    EncodedItem encoded{id,          string,  item.createdAt.toMSecsSinceEpoch(),
                        appBundleId, appName, appBundleUrl,
                        itemType,    pbType,  collectionId};
    if (item.name)
        encoded.name = name;
    if (item.contentLinkTitle)
        encoded.contentLinkTitle = linkTitle;
    if (item.contentLinkUrl)
        encoded.contentLinkUrl = linkUrl;
    this->item(encoded);
}

void Encoder::item(const EncodedItem& item)
{
    Writer w(m_out);
    w.raw(m_items++ ? ",{" : "{");
    w.key("id", true);
    w.string(item.id);
    w.key("string");
    w.string(item.string);
    w.key("createdAt");
    w.number(static_cast<double>(item.createdAtMSecs - referenceMSecs) / 1000.0);
    w.key("appBundleId");
    w.string(item.appBundleId);
    w.key("appName");
    w.string(item.appName);
    w.key("appBundleUrl");
    w.string(item.appBundleUrl);
    w.key("itemType");
    w.string(item.itemType);
    w.key("pbType");
    w.string(item.pbType);
    w.key("collectionId");
    w.string(item.collectionId);
    if (item.name) {
        w.key("name");
        w.string(*item.name);
    }
    if (item.contentLinkTitle) {
        w.key("contentLinkTitle");
        w.string(*item.contentLinkTitle);
    }
    if (item.contentLinkUrl) {
        w.key("contentLinkUrl");
        w.string(*item.contentLinkUrl);
    }
    w.raw("}");
}

void Encoder::end()
{
    m_out.append("]}");
}

QByteArray encode(const Importation& importation)
{
    QByteArray out;
    out.reserve(64 + static_cast<qsizetype>(importation.items.size()) * 400);
    Encoder encoder(out);
    encoder.begin(importation.apps, importation.folders);
    for (const Importation::Item& item : importation.items)
        encoder.item(item);
    encoder.end();
    return out;
}

namespace
{

/// Reads a device in chunks for the parser, up to a budget, so a file is never held whole beside its clips.
class DeviceSource
{
public:
    DeviceSource(QIODevice& device, qint64 budget) : m_device(device), m_budget(budget) {}

    /// Whether a character is available at the current position.
    bool ensure()
    {
        if (m_position < m_buffer.size())
            return true;
        if (m_ended)
            return false;
        m_buffer = m_device.read(std::min<qint64>(chunkSize, m_budget - m_read + 1));
        m_position = 0;
        m_read += m_buffer.size();
        if (m_buffer.isEmpty()) {
            m_ended = true;
            m_failed = !m_device.atEnd();
            return false;
        }
        if (m_read > m_budget) {
            m_overBudget = m_ended = true;
            m_buffer.clear();
            return false;
        }
        return true;
    }
    char current() const { return m_buffer.at(m_position); }
    void advance() { ++m_position; }
    bool overBudget() const { return m_overBudget; }
    bool failed() const { return m_failed; }

private:
    static constexpr qint64 chunkSize = 1 << 20;
    QIODevice& m_device;
    qint64 m_budget;
    qint64 m_read = 0;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    bool m_ended = false;
    bool m_overBudget = false;
    bool m_failed = false;
};

class DeviceIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    DeviceIterator() = default;
    explicit DeviceIterator(DeviceSource* source) : m_source(source->ensure() ? source : nullptr) {}

    char operator*() const { return m_source->current(); }
    DeviceIterator& operator++()
    {
        m_source->advance();
        if (!m_source->ensure())
            m_source = nullptr;
        return *this;
    }
    bool operator==(const DeviceIterator& other) const { return m_source == other.m_source; }

private:
    DeviceSource* m_source = nullptr;
};

template <typename Iterator> tl::expected<Importation, ExchangeError> parse(Iterator begin, Iterator end)
{
    Reader reader;
    bool parsed = false;
    try {
        parsed = json::sax_parse(begin, end, &reader);
    } catch (const std::exception& exception) {
        // The parser reports through the reader; what still escapes (running out of memory) is a failed read.
        reader.error = QString::fromUtf8(exception.what());
    }
    if (!parsed)
        return tl::unexpected(ExchangeError{ExchangeError::Kind::undecodable,
                                            reader.error.isEmpty() ? u"The file is not valid JSON"_s : reader.error});
    return std::move(reader.result);
}

} // namespace

tl::expected<Importation, ExchangeError> decode(QByteArrayView bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    return parse(begin, begin + bytes.size());
}

tl::expected<Importation, ExchangeError> decode(QIODevice& device, qint64 maximumSize)
{
    DeviceSource source(device, maximumSize);
    auto result = parse(DeviceIterator(&source), DeviceIterator());
    if (source.overBudget())
        return tl::unexpected(ExchangeError{ExchangeError::Kind::tooLarge, {}});
    if (source.failed())
        return tl::unexpected(ExchangeError{ExchangeError::Kind::unreadable, device.errorString()});
    return result;
}

} // namespace Clipnest::ImportationJson

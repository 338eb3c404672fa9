// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkMetadata.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace Clipnest
{

namespace
{

// Scans the head of a page once from front to back for its title, preview picture and icon.
// `parse` turns the bytes into text and steps from one '<' to the next, while `readTag` splits
// each tag and tells where to go on. Finds are kept apart by kind during the scan; ranking them
// and resolving their URLs waits until it is over. Markup that breaks off ends the scan, and what
// was found before it still counts.
struct Tag
{
    QString name; // lower case; "/head" for a closing tag
    QMap<QString, QString> attributes;
    qsizetype end = 0; // index after '>'
};

// Replaces references in one pass and leaves those it does not know as written: "&amp;" becomes
// "&", "&#x41;" becomes "A", and "&foo;" stays.
QString decodedEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    static const QMap<QString, QString> named{{u"amp"_s, u"&"_s},   {u"lt"_s, u"<"_s},    {u"gt"_s, u">"_s},
                                              {u"quot"_s, u"\""_s}, {u"apos"_s, u"'"_s},  {u"nbsp"_s, u" "_s},
                                              {u"ndash"_s, u"–"_s}, {u"mdash"_s, u"—"_s}, {u"hellip"_s, u"…"_s}};
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype semicolon = text[i] == u'&' ? text.indexOf(u';', i + 1) : -1;
        // An '&' with no ';' within ten characters is plain text, as in "fish & chips".
        if (semicolon < 0 || semicolon - i > 10) {
            result += text[i];
            continue;
        }
        const QString entity = text.mid(i + 1, semicolon - i - 1);
        bool ok = false;
        char32_t code = 0;
        if (entity.startsWith(u"#x"_s, Qt::CaseInsensitive))
            code = entity.mid(2).toUInt(&ok, 16);
        else if (entity.startsWith(u'#'))
            code = entity.mid(1).toUInt(&ok, 10);
        // Zero, surrogates and values beyond Unicode's last code point are refused; such a
        // reference matches no name either and stays as text.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            result += QString::fromUcs4(&code, 1);
        } else if (named.contains(entity)) {
            result += named.value(entity);
        } else {
            result += text[i];
            continue;
        }
        i = semicolon;
    }
    return result;
}

QString simplified(const QString& text)
{
    return decodedEntities(text).simplified();
}

/// The tag that starts at `start` ('<'), or none when the text ends inside it.
std::optional<Tag> readTag(const QString& html, qsizetype start)
{
    Tag tag;
    qsizetype i = start + 1;
    const qsizetype size = html.size();
    const qsizetype nameStart = i;
    if (i < size && html[i] == u'/')
        ++i;
    while (i < size && (html[i].isLetterOrNumber() || html[i] == u':' || html[i] == u'-'))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    while (i < size) {
        while (i < size && (html[i].isSpace() || html[i] == u'/'))
            ++i;
        if (i >= size)
            return std::nullopt;
        if (html[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        // Each round uses up at least one character: a stray '=' gives an empty key, is consumed
        // below and is not stored, so the loop cannot stand still.
        const qsizetype keyStart = i;
        while (i < size && !html[i].isSpace() && html[i] != u'=' && html[i] != u'>' && html[i] != u'/')
            ++i;
        const QString key = html.mid(keyStart, i - keyStart).toLower();
        while (i < size && html[i].isSpace())
            ++i;
        QString value;
        if (i < size && html[i] == u'=') {
            ++i;
            while (i < size && html[i].isSpace())
                ++i;
            if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i];
                // A quoted value may hold '>' or spaces, so only the matching quote ends it.
                const qsizetype close = html.indexOf(quote, i + 1);
                if (close < 0)
                    return std::nullopt;
                value = html.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // A '/' does not end a bare value, so href=/a/b.png is read whole.
                const qsizetype valueStart = i;
                while (i < size && !html[i].isSpace() && html[i] != u'>')
                    ++i;
                value = html.mid(valueStart, i - valueStart);
            }
        }
        // The first of repeated attributes wins. One without a value is stored with an empty text.
        if (!key.isEmpty() && !tag.attributes.contains(key))
            tag.attributes.insert(key, decodedEntities(value));
    }
    return std::nullopt;
}

// Serves a Content-Type header and raw markup alike: "text/html; charset=UTF-8" gives "UTF-8", and
// a meta tag with charset="utf-8" gives "utf-8". Empty when no charset is named.
QByteArray charsetOf(const QByteArray& contentType)
{
    static const QRegularExpression pattern(u"charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// The header's charset goes before the page's own. No charset, or one the decoder does not know,
// leads to UTF-8, where bad bytes become replacement characters instead of an error.
QString decoded(const QByteArray& html, const QByteArray& contentType)
{
    QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty()) {
        // A <meta charset> stands in the first kilobytes, which read alike in every ASCII-based charset.
        charset = charsetOf(html.left(4096));
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(html);
    }
    return QString::fromUtf8(html);
}

std::optional<QUrl> webUrl(const QString& reference, const QUrl& base)
{
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Resolving comes before the checks because a relative reference has no scheme or host of its
    // own: "a.png" on a page in /news/ becomes /news/a.png on that host. A data: or javascript:
    // reference fails the scheme test.
    const QUrl url = base.resolved(QUrl(trimmed));
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

LinkMetadata LinkMetadata::parse(const QByteArray& bytes, const QUrl& pageUrl, const QByteArray& contentType)
{
    const QString html = decoded(bytes, contentType);
    QUrl base = pageUrl;
    std::optional<QString> ogTitle, twitterTitle, titleText;
    std::optional<QString> ogImage, twitterImage, icon, touchIcon;

    qsizetype i = 0;
    while ((i = html.indexOf(u'<', i)) >= 0) {
        if (html.mid(i, 4) == u"<!--"_s) {
            const qsizetype close = html.indexOf(u"-->"_s, i + 4);
            if (close < 0)
                break;
            i = close + 3;
            continue;
        }
        const std::optional<Tag> tag = readTag(html, i);
        if (!tag)
            break;
        i = tag->end;
        const QString& name = tag->name;
        // The head is over at its closing tag or, where that is left out, at the opening body tag.
        if (name == u"/head"_s || name == u"body"_s)
            break;
        if (name == u"script"_s || name == u"style"_s || name == u"noscript"_s || name == u"template"_s ||
            name == u"title"_s) {
            // Their content is text, not markup: a "<meta" inside a script string must not count.
            const qsizetype close = html.indexOf(u"</"_s + name, i, Qt::CaseInsensitive);
            if (close < 0)
                break;
            if (name == u"title"_s && !titleText)
                titleText = simplified(html.mid(i, close - i));
            // Goes on at the closing tag itself, which is then read as a tag such as "/title" and
            // matches nothing below.
            i = close;
            continue;
        }
        if (name == u"base"_s) {
            if (auto href = webUrl(tag->attributes.value(u"href"_s), pageUrl))
                base = *href;
        } else if (name == u"meta"_s) {
            const QString key = (tag->attributes.contains(u"property"_s) ? tag->attributes.value(u"property"_s)
                                                                         : tag->attributes.value(u"name"_s))
                                    .trimmed()
                                    .toLower();
            const QString content = tag->attributes.value(u"content"_s);
            // A blank value must not take the slot, or a later tag with real content would be
            // ignored.
            if (content.trimmed().isEmpty())
                continue;
            if (key == u"og:title"_s && !ogTitle)
                ogTitle = simplified(content);
            else if (key == u"twitter:title"_s && !twitterTitle)
                twitterTitle = simplified(content);
            else if ((key == u"og:image"_s || key == u"og:image:url"_s || key == u"og:image:secure_url"_s) && !ogImage)
                ogImage = content;
            else if ((key == u"twitter:image"_s || key == u"twitter:image:src"_s) && !twitterImage)
                twitterImage = content;
        } else if (name == u"link"_s) {
            // `rel` is a list of words: "shortcut icon" counts as an icon, while "mask-icon" does
            // not.
            const QStringList rel = tag->attributes.value(u"rel"_s).toLower().split(u' ', Qt::SkipEmptyParts);
            const QString href = tag->attributes.value(u"href"_s);
            if ((rel.contains(u"apple-touch-icon"_s) || rel.contains(u"apple-touch-icon-precomposed"_s)) && !touchIcon)
                touchIcon = href;
            else if (rel.contains(u"icon"_s) && !icon)
                icon = href;
        }
    }

    LinkMetadata metadata;
    for (const auto& candidate : {ogTitle, twitterTitle, titleText}) {
        // An empty text is passed over, so a page without a usable title gives none instead of an
        // empty string.
        if (candidate && !candidate->isEmpty()) {
            metadata.title = candidate;
            break;
        }
    }
    for (const auto& candidate : {ogImage, twitterImage}) {
        // The assignment is the test: a reference that gives no web URL leaves the field none, and
        // the next candidate is tried. Resolving only now lets a base tag count for references
        // that stood before it.
        if (candidate && (metadata.imageUrl = webUrl(*candidate, base)))
            break;
    }
    // The touch icon is the larger picture of the two when a site has both.
    for (const auto& candidate : {touchIcon, icon}) {
        if (candidate && (metadata.iconUrl = webUrl(*candidate, base)))
            break;
    }
    return metadata;
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteboardMimeData.h"

#include "Platform/pasteboard/X11TargetTable.h"

#include <QVariant>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

// File managers paste files from these rather than from the URI list: GTK's "copy" or "cut" line followed by
// the URIs, and KDE's flag that the files were cut.
constexpr QLatin1StringView gnomeCopiedFiles("x-special/gnome-copied-files");
constexpr QLatin1StringView kdeCutSelection("application/x-kde-cutselection");

/// The formats Qt is handed for `type`. Qt answers UTF8_STRING, STRING and TEXT itself from "text/plain", so
/// those targets become that one format.
QStringList formatsOf(const PasteboardType& type)
{
    // One file URL type is offered in three formats, and bytes fills each of them differently.
    if (type == PasteboardType::fileUrl())
        return {QString::fromLatin1(X11TargetTable::uriList()), gnomeCopiedFiles, kdeCutSelection};
    QStringList formats;
    for (const QByteArray& target : X11TargetTable::targets(type)) {
        const bool derivedByQt = target == "UTF8_STRING" || target == "STRING" || target == "TEXT";
        const QString format = derivedByQt ? u"text/plain"_s : QString::fromUtf8(target);
        if (!formats.contains(format))
            formats.append(format);
    }
    // Plain text leads the list wherever the table puts its targets: a, STRING, TEXT becomes
    // text/plain, a.
    if (formats.contains(u"text/plain"_s)) {
        formats.removeAll(u"text/plain"_s);
        formats.prepend(u"text/plain"_s);
    }
    return formats;
}

} // namespace

PasteboardMimeData::PasteboardMimeData(QList<PasteboardItem> items) : m_items(std::move(items))
{
    // Looked up over all items before the loop, because the item with the file URL may come after
    // the one carrying a file manager's format.
    const bool hasFiles = std::ranges::any_of(
        m_items, [](const PasteboardItem& item) { return item.hasType(PasteboardType::fileUrl()); });
    for (const PasteboardItem& item : m_items) {
        for (const PasteboardType& type : item.types()) {
            // Clips kept before the protocol's own targets were told apart may still carry some.
            if (X11TargetTable::isProtocolTarget(type.identifier().toUtf8()))
                continue;
            // A file manager's own copy of these, kept with a clip, may say "cut" or name files since moved.
            if (hasFiles && (type.identifier() == gnomeCopiedFiles || type.identifier() == kdeCutSelection))
                continue;
            // The first type to claim a format keeps it, and later items with the same type add
            // nothing here; bytes goes through the items again to gather their data. The list is
            // kept beside the hash because a hash has no order, and the two must be filled
            // together so that formats and hasFormat agree.
            for (const QString& format : formatsOf(type)) {
                if (m_typeOfFormat.contains(format))
                    continue;
                m_typeOfFormat.insert(format, type);
                m_formats.append(format);
            }
        }
    }
}

PasteboardMimeData::~PasteboardMimeData() = default;

// Lets the target table turn the offered formats into sources, reads each one, and settles its
// type from what it holds. The results form one item, and further files become items of their own.
QList<PasteboardItem> PasteboardMimeData::itemsOf(const QMimeData& mimeData)
{
    // Going through the formats would lose the borders between items, since the texts and files of
    // all of them are merged there.
    if (const auto* own = qobject_cast<const PasteboardMimeData*>(&mimeData))
        return own->items();
    QList<QByteArray> offered;
    for (const QString& format : mimeData.formats())
        offered.append(format.toUtf8());
    QList<std::pair<PasteboardType, QByteArray>> entries;
    QList<QByteArray> fileUris;
    // Taken by value because the type may be changed below, once the data is known.
    for (X11TargetTable::Source source : X11TargetTable::sources(offered)) {
        QByteArray data = mimeData.data(QString::fromUtf8(source.target));
        if (source.target == X11TargetTable::passwordManagerHint()) {
            if (X11TargetTable::isSecretHint(data))
                source.type = PasteboardType::concealed();
        } else if (source.target == X11TargetTable::uriList()) {
            fileUris = X11TargetTable::fileUris(data);
            // A list without file URIs keeps the type the table gave it and its bytes unchanged.
            // Otherwise the entry stands for the first file only.
            if (!fileUris.isEmpty()) {
                source.type = PasteboardType::fileUrl();
                data = fileUris.first();
            }
        } else if (source.encoding == X11TargetTable::Encoding::latin1) {
            // Text is kept as UTF-8, so the single Latin-1 byte E9 becomes the two bytes C3 A9.
            data = QString::fromLatin1(data).toUtf8();
        }
        // Tested before the type counts as known, so a later source of the same type can still
        // supply the text.
        if (source.type == PasteboardType::string() && !QUtf8StringView(data).isValidUtf8())
            continue;
        // The first usable source of a type wins. This has to follow the steps above, which may
        // have changed the type.
        const bool known = std::ranges::any_of(entries, [&](const auto& entry) { return entry.first == source.type; });
        if (!known)
            entries.append({source.type, data});
    }
    QList<PasteboardItem> items;
    if (!entries.isEmpty())
        items.append(PasteboardItem::withData(entries));
    // Starts at 1 because the first URI went into the entries. Three files give three items, and
    // the second and third hold nothing but their file URL.
    for (qsizetype i = 1; i < fileUris.size(); ++i)
        items.append(PasteboardItem::withData({{PasteboardType::fileUrl(), fileUris[i]}}));
    return items;
}

QStringList PasteboardMimeData::formats() const
{
    return m_formats;
}

bool PasteboardMimeData::hasFormat(const QString& mimeType) const
{
    return m_typeOfFormat.contains(mimeType);
}

QVariant PasteboardMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    const auto found = m_typeOfFormat.constFind(mimeType);
    if (found == m_typeOfFormat.cend())
        return {};
    const QByteArray data = bytes(*found, mimeType);
    // Only a request for a string is decoded here; any other requested type gets the raw bytes.
    if (type.id() == QMetaType::QString)
        return QString::fromUtf8(data);
    return data;
}

QByteArray PasteboardMimeData::bytes(const PasteboardType& type, const QString& format) const
{
    // Decided by the format before the type is looked at, so the answer is the same whatever data
    // the item holds.
    if (format == QString::fromLatin1(X11TargetTable::passwordManagerHint()))
        return QByteArrayLiteral("secret");
    if (type == PasteboardType::string()) {
        QByteArrayList texts;
        for (const PasteboardItem& item : m_items) {
            if (!item.hasType(type))
                continue;
            // An item that does not answer adds no line, while an empty text does: a, empty, b
            // gives a and b with a blank line between them.
            if (std::optional<QByteArray> text = item.data(type))
                texts.append(*text);
        }
        return texts.join('\n');
    }
    if (type == PasteboardType::fileUrl()) {
        // What this program writes is always a copy: pasting it never moves the files.
        if (format == kdeCutSelection)
            return QByteArrayLiteral("0");
        QByteArrayList uris;
        for (const PasteboardItem& item : m_items) {
            if (!item.hasType(type))
                continue;
            std::optional<QByteArray> uri = item.data(type);
            // A file named by several items is listed once, at its first place: a, b, a gives a,
            // b.
            if (uri && !uri->isEmpty() && !uris.contains(*uri))
                uris.append(*uri);
        }
        // Leaves before the formats below add their own parts, so no files never turns into a lone
        // copy line or a bare line ending.
        if (uris.isEmpty())
            return {};
        if (format == gnomeCopiedFiles)
            return "copy\n" + uris.join('\n');
        // Each URI ends with CR LF here, the last one included, whereas the format above puts a
        // line feed only between its lines.
        return uris.join("\r\n") + "\r\n";
    }
    for (const PasteboardItem& item : m_items) {
        // The first item with the type decides, even when its data cannot be had; later items are
        // not tried.
        if (item.hasType(type))
            return item.data(type).value_or(QByteArray());
    }
    return {};
}

} // namespace Platform

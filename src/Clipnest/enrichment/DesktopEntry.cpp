// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopEntry.h"

#include "Platform/workspace/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Clipnest
{

// Turns parsed .desktop groups into value objects and derives application lists and command lines
// from them. `load`, `find` and `parse` all end in `of`, which pairs the key map with the path it
// came from. `installed` scans the application folders, and `handlersOf` filters its result.
// `command` splits the Exec line first and expands field codes afterwards, so a path or name with
// spaces stays one argument.
std::optional<DesktopEntry> DesktopEntry::load(const QString& path)
{
    return of(Platform::DesktopEntry::readGroup(path), path);
}

std::optional<DesktopEntry> DesktopEntry::find(const QString& desktopId)
{
    // An id is a bare file name; with a slash, as in "../x", the lookup could leave the
    // application folders.
    if (desktopId.isEmpty() || desktopId.contains(u'/'))
        return std::nullopt;
    const QString name = desktopId.endsWith(u".desktop"_s) ? desktopId : desktopId + u".desktop"_s;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
    if (path.isEmpty())
        return std::nullopt;
    return load(path);
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& contents, const QString& path)
{
    return of(Platform::DesktopEntry::parseGroup(contents), path);
}

std::optional<DesktopEntry> DesktopEntry::of(std::optional<QMap<QString, QString>> values, const QString& path)
{
    if (!values)
        return std::nullopt;
    DesktopEntry entry;
    entry.m_path = path;
    entry.m_values = std::move(*values);
    return entry;
}

QString DesktopEntry::value(const QString& key) const
{
    // A missing key gives an empty string, so callers test for emptiness and not for presence.
    return m_values.value(key);
}

QStringList DesktopEntry::list(const QString& key) const
{
    return value(key).split(u';', Qt::SkipEmptyParts);
}

QString DesktopEntry::id() const
{
    QString name = QFileInfo(m_path).fileName();
    // The 8 is the length of ".desktop": "firefox.desktop" becomes "firefox".
    if (name.endsWith(u".desktop"_s))
        name.chop(8);
    return name;
}

QList<DesktopEntry> DesktopEntry::installed()
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    // The user's own folder comes first in this list, which is what lets its entries win below.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QFileInfoList files = QDir(folder).entryInfoList({u"*.desktop"_s}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            // The user's own entry of an id hides the system's, even when it hides the application.
            if (seen.contains(file.fileName()))
                continue;
            // Must come before the checks below, or a rejected entry would let a later folder's
            // file of the same name through.
            seen.insert(file.fileName());
            const std::optional<DesktopEntry> entry = load(file.filePath());
            if (!entry || entry->value(u"Type"_s) != u"Application"_s || entry->value(u"Exec"_s).isEmpty() ||
                entry->value(u"Hidden"_s) == u"true"_s || entry->value(u"NoDisplay"_s) == u"true"_s)
                continue;
            entries.append(*entry);
        }
    }
    // The sort is stable, so entries with equal names stay in folder order.
    std::stable_sort(entries.begin(), entries.end(), [](const DesktopEntry& a, const DesktopEntry& b) {
        return QString::localeAwareCompare(a.name(), b.name()) < 0;
    });
    return entries;
}

QList<DesktopEntry> DesktopEntry::handlersOf(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    QList<DesktopEntry> handlers;
    for (const DesktopEntry& entry : installed()) {
        const QStringList types = entry.list(u"MimeType"_s);
        // An application that lists text/plain also matches text/x-csrc, which inherits it. A type
        // unknown to the MIME database matches by its exact name alone.
        const bool opens = std::ranges::any_of(types, [&](const QString& handled) {
            return handled == mimeType || (type.isValid() && type.inherits(handled));
        });
        if (opens)
            handlers.append(entry);
    }
    return handlers;
}

std::optional<QStringList> DesktopEntry::splitExec(const QString& exec)
{
    return Platform::DesktopEntry::splitExec(exec);
}

std::optional<QStringList> DesktopEntry::command(const QList<QUrl>& urls) const
{
    const std::optional<QStringList> split = splitExec(value(u"Exec"_s));
    if (!split)
        return std::nullopt;

    // A URL that is not a local file stays a URL even where paths are asked for.
    const auto texts = [&urls](bool asPaths) {
        QStringList list;
        for (const QUrl& url : urls)
            list.append(asPaths && url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded));
        return list;
    };
    QStringList command;
    bool placedUrls = false;
    for (const QString& argument : *split) {
        if (argument == u"%u"_s || argument == u"%f"_s) {
            // These codes take a single URL: of three, the first is passed on. Without URLs the
            // argument disappears.
            if (!urls.isEmpty())
                command.append(texts(argument == u"%f"_s).first());
            placedUrls = true;
        } else if (argument == u"%U"_s || argument == u"%F"_s) {
            command.append(texts(argument == u"%F"_s));
            placedUrls = true;
        } else if (argument == u"%i"_s) {
            // Becomes two arguments, or none when the entry has no icon.
            if (!icon().isEmpty())
                command << u"--icon"_s << icon();
        } else {
            // Codes inside a longer argument are expanded in place: with the name Foo,
            // "--title=%c" becomes "--title=Foo", and "100%%" becomes "100%".
            QString expanded;
            for (qsizetype i = 0; i < argument.size(); ++i) {
                // A lone % at the very end is kept as text; this test also keeps the read of the
                // next character in range.
                if (argument[i] != u'%' || i + 1 == argument.size()) {
                    expanded += argument[i];
                    continue;
                }
                const QChar code = argument[++i];
                if (code == u'%')
                    expanded += u'%';
                else if (code == u'c')
                    expanded += name();
                else if (code == u'k')
                    expanded += m_path;
                // Any other field code (deprecated or unknown) is dropped, as the desktop-entry format asks.
            }
            // An argument that was nothing but a dropped code vanishes, while one written as "" in
            // the Exec line is kept.
            if (!expanded.isEmpty() || argument.isEmpty())
                command.append(expanded);
        }
    }
    // Tested before the URLs are appended, or a URL would end up in the program's place. Callers
    // may rely on a first element.
    if (command.isEmpty())
        return std::nullopt;
    // An entry whose Exec takes no URL field still gets the URLs, as launchers do.
    if (!placedUrls)
        command.append(texts(false));
    return command;
}

} // namespace Clipnest

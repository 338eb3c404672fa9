// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopEntry.h"

#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Clipnest
{

namespace
{

QString unescaped(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            result += u' ';
            break;
        case 'n':
            result += u'\n';
            break;
        case 't':
            result += u'\t';
            break;
        case 'r':
            result += u'\r';
            break;
        default:
            // Other escapes belong to the Exec quoting rules and stay for splitExec.
            result += c;
            result += next;
        }
    }
    return result;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A desktop entry is a few kilobytes; a huge file is not one.
    return parse(file.read(1 << 20), path);
}

std::optional<DesktopEntry> DesktopEntry::find(const QString& desktopId)
{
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
    DesktopEntry entry;
    entry.m_path = path;
    bool inGroup = false;
    bool sawGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line == u"[Desktop Entry]"_s;
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, unescaped(line.mid(equals + 1).trimmed()));
    }
    if (!sawGroup)
        return std::nullopt;
    return entry;
}

QString DesktopEntry::value(const QString& key) const
{
    return m_values.value(key);
}

std::optional<QStringList> DesktopEntry::splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool hasArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == u'"') {
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            hasArgument = true;
        } else if (c == u' ' || c == u'\t') {
            if (hasArgument)
                arguments.append(current);
            current.clear();
            hasArgument = false;
        } else {
            current += c;
            hasArgument = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (hasArgument)
        arguments.append(current);
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

std::optional<QStringList> DesktopEntry::command(const QList<QUrl>& urls) const
{
    const std::optional<QStringList> split = splitExec(value(u"Exec"_s));
    if (!split)
        return std::nullopt;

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
            if (!urls.isEmpty())
                command.append(texts(argument == u"%f"_s).first());
            placedUrls = true;
        } else if (argument == u"%U"_s || argument == u"%F"_s) {
            command.append(texts(argument == u"%F"_s));
            placedUrls = true;
        } else if (argument == u"%i"_s) {
            if (!icon().isEmpty())
                command << u"--icon"_s << icon();
        } else {
            QString expanded;
            for (qsizetype i = 0; i < argument.size(); ++i) {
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
            if (!expanded.isEmpty() || argument.isEmpty())
                command.append(expanded);
        }
    }
    if (command.isEmpty())
        return std::nullopt;
    // An entry whose Exec takes no URL field still gets the URLs, as launchers do.
    if (!placedUrls)
        command.append(texts(false));
    return command;
}

} // namespace Clipnest

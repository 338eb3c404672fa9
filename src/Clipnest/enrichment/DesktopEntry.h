// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace Clipnest
{

/// The "[Desktop Entry]" group of a freedesktop .desktop file, as the workspace's parser reads it: what an
/// application is called, its icon and how to start it with an argument vector, never through a shell.
class DesktopEntry
{
public:
    /// The entry of the file at `path`, or none when it is unreadable or has no "[Desktop Entry]" group.
    static std::optional<DesktopEntry> load(const QString& path);
    /// The entry of a desktop-file id ("firefox" or "firefox.desktop") in the XDG application folders.
    static std::optional<DesktopEntry> find(const QString& desktopId);
    static std::optional<DesktopEntry> parse(const QByteArray& contents, const QString& path = {});
    /// The applications the desktop menu lists, each id once (the user's folder first), by name: entries of
    /// type Application with an Exec line that are neither hidden nor marked NoDisplay.
    static QList<DesktopEntry> installed();
    /// Those of `installed` that open files of `mimeType`, or of a type it inherits.
    static QList<DesktopEntry> handlersOf(const QString& mimeType);

    QString path() const { return m_path; }
    /// The desktop-file id: the file's name without ".desktop".
    QString id() const;
    /// The unlocalised value of `key`, with the string escapes (\s, \n, \t, \r, \\) resolved.
    QString value(const QString& key) const;
    QString name() const { return value(QStringLiteral("Name")); }
    QString icon() const { return value(QStringLiteral("Icon")); }
    /// A list value ("a;b;c;") as its items.
    QStringList list(const QString& key) const;

    /// The program and its arguments for opening `urls`: the Exec line split by its quoting rules, with %u, %U,
    /// %f and %F given the URLs (local paths for %f, %F); none when the entry has no usable Exec line.
    std::optional<QStringList> command(const QList<QUrl>& urls) const;

    /// The Exec line split into its arguments, field codes left in place; none when the quoting is broken.
    static std::optional<QStringList> splitExec(const QString& exec);

private:
    static std::optional<DesktopEntry> of(std::optional<QMap<QString, QString>> values, const QString& path);

    QString m_path;
    QMap<QString, QString> m_values;
};

} // namespace Clipnest

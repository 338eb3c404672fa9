// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace Platform
{

/// The fields of a freedesktop .desktop file that identify an application.
struct DesktopEntry
{
    /// The desktop-file id without ".desktop": the path below its applications folder, "/" written as "-".
    QString id;
    QString filePath;
    /// Name, localised for the current locale when the file has it.
    QString name;
    /// The program of Exec, canonical when it can be found, as written otherwise.
    QString executable;
    QString startupWmClass;

    /// Reads the [Desktop Entry] group of `filePath`; none when it is not an application or is hidden.
    static std::optional<DesktopEntry> read(const QString& filePath, const QString& id);
    /// The desktop-file id of `filePath` under the first of `applicationDirs` that holds it, or its base name.
    static QString idOf(const QString& filePath, const QStringList& applicationDirs);
    /// The applications folders of XDG_DATA_HOME and XDG_DATA_DIRS, the user's first.
    static QStringList defaultApplicationDirs();
    /// The program that an Exec value runs, canonical when it can be found on PATH or as a path.
    static QString programOfExec(const QString& exec);

    /// The keys of the "[Desktop Entry]" group of a file's contents, each with its first value: the string
    /// escapes (\s, \n, \t, \r, \\) resolved, any other escape left for the Exec quoting. None without the group.
    static std::optional<QMap<QString, QString>> parseGroup(const QByteArray& contents);
    /// The group of the file at `filePath`; none when it is unreadable or has no such group.
    static std::optional<QMap<QString, QString>> readGroup(const QString& filePath);
    /// An Exec value split into its arguments by its quoting rules, field codes left in place; none when the
    /// quoting is broken or there is no argument.
    static std::optional<QStringList> splitExec(const QString& exec);
};

} // namespace Platform

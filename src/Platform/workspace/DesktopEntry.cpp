// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

/// The string escapes of a value; the others belong to the Exec quoting and stay for `splitExec`.
QString unescapeValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the end of the value has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == value.size()) {
            result.append(c);
            continue;
        }
        // Stepping past the second character keeps it from starting another escape: two
        // backslashes followed by n become one backslash and an n, not a line break.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            result.append(u' ');
            break;
        case 'n':
            result.append(u'\n');
            break;
        case 't':
            result.append(u'\t');
            break;
        case 'r':
            result.append(u'\r');
            break;
        case '\\':
            result.append(u'\\');
            break;
        default:
            // Both characters stay, so an escaped quote reaches `splitExec` with its backslash
            // still in front.
            result.append(c);
            result.append(next);
        }
    }
    return result;
}

// A bare name is searched in PATH, while anything with a slash is taken as a path. Symbolic links
// are then resolved, so different spellings of one program give the same result. If nothing is
// found, the text comes back as given.
QString canonicalProgram(const QString& program)
{
    const QString found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QString canonical = found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
    return canonical.isEmpty() ? program : canonical;
}

} // namespace

// Keeps only the program and drops its arguments, including field codes such as %U. A line that
// `splitExec` rejects gives an empty string.
QString DesktopEntry::programOfExec(const QString& exec)
{
    QStringList arguments = splitExec(exec).value_or(QStringList());
    // "env NAME=value program ..." runs program.
    if (!arguments.isEmpty() && QFileInfo(arguments.first()).fileName() == u"env"_s) {
        arguments.removeFirst();
        // For "env LANG=C foo %U" this drops "LANG=C" and stops at "foo".
        while (!arguments.isEmpty() && (arguments.first().contains(u'=') || arguments.first().startsWith(u'-')))
            arguments.removeFirst();
    }
    return arguments.isEmpty() ? QString() : canonicalProgram(arguments.first());
}

std::optional<QMap<QString, QString>> DesktopEntry::parseGroup(const QByteArray& contents)
{
    QMap<QString, QString> values;
    bool inGroup = false;
    bool sawGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other header ends the group, so the Name and Exec of a "[Desktop Action ...]"
            // group do not mix with the entry's own.
            inGroup = line == u"[Desktop Entry]"_s;
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        // Only the first equals sign splits: "Exec=env A=b foo" keeps "env A=b foo" as its value.
        // Lines without one (-1) or with an empty key (0) are skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of several equal keys wins. Trimming comes before unescaping, so a space
        // written as "\s" at either end of the value survives.
        if (!values.contains(key))
            values.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    // A group that is present but empty gives an empty map; only a missing header gives none.
    if (!sawGroup)
        return std::nullopt;
    return values;
}

// Reads at most the first 1,048,576 bytes. A file that cannot be opened gives none, just like one
// without the group.
std::optional<QMap<QString, QString>> DesktopEntry::readGroup(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A desktop entry is a few kilobytes; a huge file is not one.
    return parseGroup(file.read(1 << 20));
}

// Splits at blanks outside double quotes: `"/opt/my app/run" --new ""` gives "/opt/my app/run",
// "--new" and an empty argument. Inside quotes a backslash makes the next character literal;
// outside it is an ordinary character.
std::optional<QStringList> DesktopEntry::splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Kept apart from `current` so that "" counts as an argument although it adds no characters,
    // while a run of blanks adds none.
    bool hasArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size())
                current.append(exec[++i]);
            else
                current.append(c);
        } else if (c == u'"') {
            quoted = true;
            hasArgument = true;
        } else if (c == u' ' || c == u'\t') {
            if (hasArgument)
                arguments.append(current);
            current.clear();
            hasArgument = false;
        } else {
            current.append(c);
            hasArgument = true;
        }
    }
    // An unclosed quote voids the whole line; no partial list is returned.
    if (quoted)
        return std::nullopt;
    if (hasArgument)
        arguments.append(current);
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& filePath, const QString& id)
{
    const std::optional<QMap<QString, QString>> values = readGroup(filePath);
    // Key lookups on the map give an empty string when the key is missing, so an entry without a
    // Type is rejected too.
    if (!values || values->value(u"Hidden"_s) == u"true"_s || values->value(u"Type"_s) != u"Application"_s)
        return std::nullopt;
    const QString locale = QLocale().name(); // de_DE
    const QString language = locale.section(u'_', 0, 0);
    DesktopEntry entry;
    entry.id = id;
    entry.filePath = filePath;
    // The most specific name wins: for de_DE, "Name[de_DE]", then "Name[de]", then "Name". An
    // empty translation falls through like a missing one.
    entry.name = values->value(u"Name["_s + locale + u']');
    if (entry.name.isEmpty())
        entry.name = values->value(u"Name["_s + language + u']');
    if (entry.name.isEmpty())
        entry.name = values->value(u"Name"_s);
    const QString exec = values->value(u"Exec"_s);
    entry.executable = exec.isEmpty() ? QString() : programOfExec(exec);
    entry.startupWmClass = values->value(u"StartupWMClass"_s);
    return entry;
}

// The path below the application folder, with slashes turned into dashes:
// "/usr/share/applications/kde/foo.desktop" becomes "kde-foo". The first folder in the list that
// contains the file decides.
QString DesktopEntry::idOf(const QString& filePath, const QStringList& applicationDirs)
{
    const QString path = QFileInfo(filePath).absoluteFilePath();
    QString relative;
    for (const QString& dir : applicationDirs) {
        // The closing slash keeps "/usr/share/applications" from matching a file in
        // "/usr/share/applications-old".
        const QString root = QDir(dir).absolutePath() + u'/';
        if (path.startsWith(root)) {
            relative = path.mid(root.size());
            break;
        }
    }
    // A file outside all the folders is known by its file name alone.
    if (relative.isEmpty())
        relative = QFileInfo(path).fileName();
    if (relative.endsWith(u".desktop"_s))
        relative.chop(8);
    return relative.replace(u'/', u'-');
}

QStringList DesktopEntry::defaultApplicationDirs()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + u"/.local/share"_s;
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = u"/usr/local/share:/usr/share"_s;
    // The user's folder comes first, ahead of the system ones, and the order of XDG_DATA_DIRS is
    // kept.
    QStringList dirs = {dataHome + u"/applications"_s};
    // An empty part, as in "/usr/share::/opt/share", would otherwise add "/applications".
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        dirs.append(dir + u"/applications"_s);
    // The first occurrence of a repeated folder stays, so the order of precedence does not change.
    dirs.removeDuplicates();
    return dirs;
}

} // namespace Platform

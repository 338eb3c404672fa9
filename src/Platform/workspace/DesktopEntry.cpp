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

/// The escapes of a desktop-file string value.
QString unescapeValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            result.append(c);
            continue;
        }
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
        default:
            result.append(next);
        }
    }
    return result;
}

/// The arguments of an Exec value, split by its quoting rules.
QStringList splitExec(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool hasArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size()) {
                current.append(exec[++i]);
            } else if (c == u'"') {
                quoted = false;
            } else {
                current.append(c);
            }
        } else if (c == u'"') {
            quoted = true;
            hasArgument = true;
        } else if (c.isSpace()) {
            if (hasArgument || !current.isEmpty())
                arguments.append(current);
            current.clear();
            hasArgument = false;
        } else {
            current.append(c);
        }
    }
    if (hasArgument || !current.isEmpty())
        arguments.append(current);
    return arguments;
}

QString canonicalProgram(const QString& program)
{
    const QString found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QString canonical = found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
    return canonical.isEmpty() ? program : canonical;
}

} // namespace

QString DesktopEntry::programOfExec(const QString& exec)
{
    QStringList arguments = splitExec(exec);
    // "env NAME=value program ..." runs program.
    if (!arguments.isEmpty() && QFileInfo(arguments.first()).fileName() == u"env"_s) {
        arguments.removeFirst();
        while (!arguments.isEmpty() && (arguments.first().contains(u'=') || arguments.first().startsWith(u'-')))
            arguments.removeFirst();
    }
    return arguments.isEmpty() ? QString() : canonicalProgram(arguments.first());
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& filePath, const QString& id)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString locale = QLocale().name(); // de_DE
    const QString language = locale.section(u'_', 0, 0);
    QString name;
    QString localeName;
    QString languageName;
    QString type;
    QString exec;
    DesktopEntry entry;
    entry.id = id;
    entry.filePath = filePath;
    bool inEntryGroup = false;
    bool hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inEntryGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        if (key == u"Name"_s)
            name = value;
        else if (key == u"Name["_s + locale + u']')
            localeName = value;
        else if (key == u"Name["_s + language + u']')
            languageName = value;
        else if (key == u"Type"_s)
            type = value;
        else if (key == u"Exec"_s)
            exec = value;
        else if (key == u"StartupWMClass"_s)
            entry.startupWmClass = value;
        else if (key == u"Hidden"_s)
            hidden = value == u"true"_s;
    }
    if (hidden || type != u"Application"_s)
        return std::nullopt;
    entry.name = !localeName.isEmpty() ? localeName : !languageName.isEmpty() ? languageName : name;
    entry.executable = exec.isEmpty() ? QString() : programOfExec(exec);
    return entry;
}

QString DesktopEntry::idOf(const QString& filePath, const QStringList& applicationDirs)
{
    const QString path = QFileInfo(filePath).absoluteFilePath();
    QString relative;
    for (const QString& dir : applicationDirs) {
        const QString root = QDir(dir).absolutePath() + u'/';
        if (path.startsWith(root)) {
            relative = path.mid(root.size());
            break;
        }
    }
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
    QStringList dirs = {dataHome + u"/applications"_s};
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        dirs.append(dir + u"/applications"_s);
    dirs.removeDuplicates();
    return dirs;
}

} // namespace Platform

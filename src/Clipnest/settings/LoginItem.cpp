// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/LoginItem.h"

#include "Platform/base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

LoginItem::LoginItem(QString folder, QString program) : m_folder(std::move(folder)), m_program(std::move(program)) {}

LoginItem::~LoginItem()
{
    uninstall(this);
}

LoginItem LoginItem::standard()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart"_s;
    // The entry runs the `clipnest` command that started this program, so scripts and the login see one program.
    return LoginItem(folder, command(QCoreApplication::applicationFilePath()));
}

QString LoginItem::command(const QString& program)
{
    const QDir folder = QFileInfo(program).absoluteDir();
    for (const QString& candidate : {u"clipnest"_s, QStringLiteral(CLIPNEST_BIN_FROM_APP "/clipnest")}) {
        const QFileInfo found(QDir::cleanPath(folder.filePath(candidate)));
        if (found.isFile() && found.isExecutable())
            return found.absoluteFilePath();
    }
    return program;
}

QString LoginItem::fileName()
{
    return Platform::Paths::bundleIdentifier() + u".desktop"_s;
}

QString LoginItem::filePath() const
{
    return QDir(m_folder).filePath(fileName());
}

bool LoginItem::isEnabled() const
{
    if (!QFileInfo::exists(filePath()))
        return false;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A desktop's session settings switch an entry off in place rather than removing it.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed == "Hidden=true" || trimmed == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}

bool LoginItem::setEnabled(bool enabled)
{
    if (!enabled)
        return !QFileInfo::exists(filePath()) || QFile::remove(filePath());
    if (Platform::Paths::ensureDir(m_folder).isEmpty())
        return false;
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry(m_program));
    return file.commit();
}

QByteArray LoginItem::entry(const QString& program)
{
    // Inside double quotes the format escapes these four with a backslash and doubles a percent sign; then the
    // value itself escapes every backslash once more.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += u"\\\\"_s;
        else if (c == u'\\')
            quoted += u"\\\\\\"_s;
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    const QString text = u"[Desktop Entry]\n"
                         u"Type=Application\n"
                         u"Name=Clipnest\n"
                         u"Comment=Clipboard manager\n"
                         u"Exec=\""_s +
                         quoted +
                         u"\"\n"
                         u"Icon=%1\n"
                         u"Terminal=false\n"
                         u"X-GNOME-Autostart-enabled=true\n"_s.arg(Platform::Paths::bundleIdentifier());
    return text.toUtf8();
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudAccount.h"

#include "Platform/base/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace Platform::CloudAccount
{

namespace
{

const QString folderKey = u"Cloud.folder"_s;

// Opened anew for each call, so threads share no settings object and a root set through
// Paths::setRoot counts from the next call on.
QSettings settings()
{
    return QSettings(Paths::configDir() + u"/cloud.ini"_s, QSettings::IniFormat);
}

} // namespace

std::optional<QString> folder()
{
    const QString chosen = settings().value(folderKey).toString();
    // A missing folder does not clear the setting: once the folder is back, the same choice counts
    // again.
    if (chosen.isEmpty() || !QDir::isAbsolutePath(chosen) || !QFileInfo(chosen).isDir())
        return std::nullopt;
    return QDir::cleanPath(chosen);
}

void setFolder(const QString& folder)
{
    QSettings stored = settings();
    if (folder.isEmpty())
        stored.remove(folderKey);
    else
        stored.setValue(folderKey, QDir::cleanPath(folder));
}

} // namespace Platform::CloudAccount

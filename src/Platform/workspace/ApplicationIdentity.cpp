// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationIdentity.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace Platform::ApplicationIdentity
{

QString of(const QUrl& url, const QStringList& applicationDirs)
{
    if (!url.isLocalFile())
        return url.toString(QUrl::FullyEncoded);
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (path.endsWith(u".desktop"_s)) {
        // The id is what the desktop knows an application by; it stays the same when a copy of the file in the
        // user's folder hides the system one, or when a folder is reached through a symbolic link.
        QStringList dirs;
        for (const QString& dir : applicationDirs) {
            dirs.append(dir);
            const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
            if (!canonicalDir.isEmpty() && canonicalDir != dir)
                dirs.append(canonicalDir);
        }
        return DesktopEntry::idOf(path, dirs);
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace Platform::ApplicationIdentity

// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconService.h"

#include "Clipnest/enrichment/DesktopEntry.h"
#include "Toolcrate/foundation/Url.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace Clipnest
{

namespace
{

QIcon themedIcon(const QString& name, const QIcon& fallback)
{
    if (name.isEmpty())
        return fallback;
    if (QDir::isAbsolutePath(name) && QFileInfo::exists(name))
        return QIcon(name);
    const QIcon icon = QIcon::fromTheme(name);
    return icon.isNull() ? fallback : icon;
}

} // namespace

QString IconService::applicationIconName(const QString& path)
{
    if (path.endsWith(u".desktop"_s)) {
        if (const auto entry = DesktopEntry::load(path))
            return entry->icon();
        return {};
    }
    const QString program = QFileInfo(path).fileName();
    if (const auto entry = DesktopEntry::find(program); entry && !entry->icon().isEmpty())
        return entry->icon();
    return program;
}

QIcon IconService::icon(const QUrl& url)
{
    const QString key = Toolcrate::Url::absoluteString(url);
    if (std::optional<QIcon> hit = m_cache.value(key))
        return *hit;
    QIcon icon;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const QFileInfo info(path);
    if (path.endsWith(u".desktop"_s) || (info.isFile() && info.isExecutable()))
        // No stand-in for a program without an icon of its own: the theme's executable icon reads as a
        // warning sign, so each view draws its own neutral symbol.
        icon = themedIcon(applicationIconName(path), QIcon());
    else
        icon = fileIcon(url);
    m_cache.setValue(icon, key);
    return icon;
}

QIcon IconService::fileIcon(const QUrl& url) const
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    // A clip from an unknown program has no path; reading "" would only warn and give the default type.
    const QMimeDatabase types;
    const QMimeType type =
        path.isEmpty() ? types.mimeTypeForName(u"application/octet-stream"_s) : types.mimeTypeForFile(path);
    const QIcon generic = QIcon::fromTheme(type.genericIconName(), QIcon::fromTheme(u"text-x-generic"_s));
    return themedIcon(type.iconName(), generic);
}

} // namespace Clipnest

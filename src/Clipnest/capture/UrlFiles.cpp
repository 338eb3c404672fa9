// SPDX-License-Identifier: GPL-3.0-or-later
#include "UrlFiles.h"

#include <QFileInfo>

namespace Clipnest::UrlFiles
{

// Reads a local file's attributes from the file system on each call; a URL that is not local or
// names nothing that exists gives none.
std::optional<Attributes> fileAttributes(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    // QFileInfo follows symbolic links here, so a link whose target is missing also gives none.
    if (!info.exists())
        return std::nullopt;
    Attributes attributes;
    attributes.size = info.isDir() ? 0 : info.size();
    if (const QDateTime modified = info.lastModified(); modified.isValid())
        attributes.modificationDate = modified;
    // Not every file system records a birth time; the date then stays unset.
    if (const QDateTime born = info.birthTime(); born.isValid())
        attributes.creationDate = born;
    attributes.permissions = info.permissions();
    attributes.isDirectory = info.isDir();
    attributes.isSymbolicLink = info.isSymLink();
    return attributes;
}

qint64 fileSize(const QUrl& url)
{
    const std::optional<Attributes> attributes = fileAttributes(url);
    return attributes ? attributes->size : 0;
}

} // namespace Clipnest::UrlFiles

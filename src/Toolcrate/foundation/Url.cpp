// SPDX-License-Identifier: GPL-3.0-or-later
#include "Url.h"

#include "Toolcrate/foundation/String.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace Toolcrate::Url
{

namespace
{

QString pathOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

QString lastComponent(const QUrl& url)
{
    QString path = pathOf(url);
    // A folder URL may end in slashes, so "/a/b/" still gives "b". The size limit keeps the root
    // "/", whose last component is then empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

bool fileExists(const QUrl& url)
{
    const QString path = pathOf(url);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool isDirectory(const QUrl& url)
{
    const QString path = pathOf(url);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool isImage(const QUrl& url)
{
    const QString name = lastComponent(url);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot marks a hidden name rather than an extension, so ".png" is no image; "photo"
    // and "photo." have no extension to look up.
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // An unknown extension yields the default type, not an invalid one.
    return type.isValid() && !type.isDefault() && type.name().startsWith(QLatin1String("image/"));
}

QString nameWithoutExtension(const QUrl& url)
{
    const QString name = lastComponent(url);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString absoluteString(const QUrl& url)
{
    // The digest in `sha256` is taken over this exact spelling, so another formatting option would
    // change the digest of URLs that contain encoded characters.
    return url.toString(QUrl::FullyEncoded);
}

QString sha256(const QUrl& url)
{
    return String::sha256(absoluteString(url));
}

} // namespace Toolcrate::Url

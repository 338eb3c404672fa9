// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QUrl>

#include <optional>

namespace Clipnest
{

/// What the file system says about the item at a file URL.
namespace UrlFiles
{

struct Attributes
{
    qint64 size = 0;
    std::optional<QDateTime> modificationDate;
    std::optional<QDateTime> creationDate;
    QFileDevice::Permissions permissions;
    bool isDirectory = false;
    bool isSymbolicLink = false;
};

/// The attributes of the item at the URL's path (a link is followed), or none when it cannot be read.
std::optional<Attributes> fileAttributes(const QUrl& url);
/// Its size in bytes; 0 when it cannot be read.
qint64 fileSize(const QUrl& url);

} // namespace UrlFiles

} // namespace Clipnest

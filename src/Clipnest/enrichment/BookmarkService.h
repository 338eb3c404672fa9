// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace Snugstore
{
class Storage;
}

namespace Clipnest
{

/// Remembers the files that file clips refer to, so a moved, renamed or replaced file is noticed later. A
/// bookmark is the file's canonical path with its identity (device, inode, size, modification time), kept in
/// the "BookmarkService" folder under the SHA-256 of the file URL's text.
///
/// Resolving finds the file again: at its path, or renamed inside its folder (same device and inode). A file
/// whose path now holds another file (an editor's atomic save) resolves to that path and is marked again.
/// Holds no state but its store; runs on the caller's thread.
class BookmarkService : public Platform::ServiceSlot<BookmarkService>
{
public:
    struct Bookmark
    {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modificationTime = 0; // nanoseconds since the epoch

        /// The bookmark of the file at `path` as it is now; none when there is no such file.
        static std::optional<Bookmark> make(const QString& path);
        QByteArray data() const;
        static std::optional<Bookmark> fromData(const QByteArray& data);
        bool isSameFile(const Bookmark& other) const { return device == other.device && inode == other.inode; }
        friend bool operator==(const Bookmark&, const Bookmark&) = default;
    };

    BookmarkService();
    /// `storage` may be none (its creation failed); nothing is then kept or found.
    explicit BookmarkService(std::unique_ptr<Snugstore::Storage> storage);
    ~BookmarkService();

    /// Keeps a bookmark of the file; a file that is missing, or a failed write, keeps nothing.
    void save(const QUrl& fileUrl);
    /// Where the bookmarked file is now, or none when it has no bookmark or is gone.
    std::optional<QUrl> resolve(const QUrl& url);
    /// The resolved URLs of those that resolve, in order.
    QList<QUrl> access(const QList<QUrl>& urls);
    /// Empties the store's memory cache.
    void clearCache();

private:
    void store(const Bookmark& bookmark, const QUrl& url);

    std::unique_ptr<Snugstore::Storage> m_storage;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "BookmarkService.h"

#include "Platform/base/Log.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/Url.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace Clipnest
{

namespace
{

// Records which file a URL pointed at and finds that file again later. `save` takes the file's
// identity and writes it as JSON under the hash of the URL. `resolve` reads it back by the same
// hash, looks at the recorded path, searches the folder when another file or none is there, and
// writes a fresh bookmark when anything differs. Storage that could not be made is held as null,
// and the public methods then do nothing or find nothing.
std::unique_ptr<Snugstore::Storage> makeStorage()
{
    Snugstore::Options options;
    options.folder = u"BookmarkService"_s;
    auto storage = Snugstore::Storage::make(options);
    return storage ? std::move(*storage) : nullptr;
}

/// The file in `folder` that is the bookmarked one under another name; a folder of a few thousand entries
/// is read in a blink, and larger ones are not searched.
std::optional<BookmarkService::Bookmark> renamedInFolder(const BookmarkService::Bookmark& bookmark)
{
    constexpr int maxEntries = 10000;
    // The bookmarked file itself may be gone; this needs just the folder part of its path.
    const QDir folder = QFileInfo(bookmark.path).dir();
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The listing has been read by now; the limit spares the lookup of every entry. Exactly 10000
    // names are still searched.
    if (names.size() > maxEntries)
        return std::nullopt;
    for (const QString& name : names) {
        // `make` follows links, so a link in this folder that leads to the bookmarked file matches
        // too, and the result then carries the path of the link's target.
        const auto candidate = BookmarkService::Bookmark::make(folder.filePath(name));
        if (candidate && candidate->isSameFile(bookmark))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<BookmarkService::Bookmark> BookmarkService::Bookmark::make(const QString& path)
{
    // Empty for a missing file or a dangling link. Otherwise the stored path has no links left in
    // it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    struct stat status = {};
    // The file can vanish between the two lookups, so this failure also means none.
    if (::stat(QFile::encodeName(canonical).constData(), &status) != 0)
        return std::nullopt;
    Bookmark bookmark;
    bookmark.path = canonical;
    bookmark.device = status.st_dev;
    bookmark.inode = status.st_ino;
    bookmark.size = status.st_size;
    // Widened before the multiplication, which could overflow a 32-bit time. 1 s and 500 ns give
    // 1'000'000'500.
    bookmark.modificationTime = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return bookmark;
}

QByteArray BookmarkService::Bookmark::data() const
{
    // The numbers are written as strings because a JSON number is read as a double, exact only up
    // to 2^53: an inode of 9007199254740993 would come back as another one.
    const QJsonObject object{
        {u"path"_s, path},
        {u"device"_s, QString::number(device)},
        {u"inode"_s, QString::number(inode)},
        {u"size"_s, QString::number(size)},
        {u"modificationTime"_s, QString::number(modificationTime)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<BookmarkService::Bookmark> BookmarkService::Bookmark::fromData(const QByteArray& data)
{
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    Bookmark bookmark;
    bookmark.path = object.value(u"path"_s).toString();
    bool hasDevice = false;
    bool hasInode = false;
    bookmark.device = object.value(u"device"_s).toString().toULongLong(&hasDevice);
    bookmark.inode = object.value(u"inode"_s).toString().toULongLong(&hasInode);
    bookmark.size = object.value(u"size"_s).toString().toLongLong();
    bookmark.modificationTime = object.value(u"modificationTime"_s).toString().toLongLong();
    // Broken JSON gives an empty object and so an empty path, which is rejected here. A lost size
    // or time is tolerated as 0: it makes the bookmark look stale, while path, device and inode
    // are needed to find the file.
    if (!QDir::isAbsolutePath(bookmark.path) || !hasDevice || !hasInode)
        return std::nullopt;
    return bookmark;
}

BookmarkService::BookmarkService() : BookmarkService(makeStorage()) {}

BookmarkService::BookmarkService(std::unique_ptr<Snugstore::Storage> storage) : m_storage(std::move(storage)) {}

// Defined here because the header only declares `Storage`, and the unique pointer needs the whole
// type to delete it.
BookmarkService::~BookmarkService() = default;

// Needs a non-null `m_storage`; both callers check it first.
void BookmarkService::store(const Bookmark& bookmark, const QUrl& url)
{
    // Without its bookmark a file clip still opens from its recorded path; nothing is lost.
    if (const auto saved = m_storage->saveData(bookmark.data(), Toolcrate::Url::sha256(url)); !saved)
        qCWarning(Platform::Log::enrichment).noquote()
            << u"A file clip's bookmark could not be saved (%1)"_s.arg(saved.error().message);
}

void BookmarkService::save(const QUrl& fileUrl)
{
    if (!fileUrl.isLocalFile() || !m_storage)
        return;
    if (const std::optional<Bookmark> bookmark = Bookmark::make(fileUrl.toLocalFile()))
        store(*bookmark, fileUrl);
}

std::optional<QUrl> BookmarkService::resolve(const QUrl& url)
{
    if (!m_storage)
        return std::nullopt;
    const auto data = m_storage->loadData(Toolcrate::Url::sha256(url));
    if (!data)
        return std::nullopt;
    const std::optional<Bookmark> bookmark = Bookmark::fromData(*data);
    if (!bookmark)
        return std::nullopt;

    std::optional<Bookmark> now = Bookmark::make(bookmark->path);
    if (!now || !now->isSameFile(*bookmark)) {
        // Renamed in place wins over a newcomer at the old path: it is the very file the clip was made of.
        if (std::optional<Bookmark> renamed = renamedInFolder(*bookmark))
            now = renamed;
    }
    // `now` may still be a newcomer at the old path. After an atomic save the inode has gone from,
    // say, 10 to 11 and no other name in the folder has 10, so the path is taken as right. None is
    // left for a path that is empty with no match in its folder.
    if (!now)
        return std::nullopt;
    const QUrl resolved = QUrl::fromLocalFile(now->path);
    // All fields are compared, so an edit in place, with the same inode but a new size or time,
    // refreshes the bookmark as well.
    if (*now != *bookmark)
        store(*now, resolved); // stale: kept again under the key of where the file is now; the old entry stays
    return resolved;
}

// URLs that do not resolve are left out, so the result can be shorter than `urls` and positions
// need not match.
QList<QUrl> BookmarkService::access(const QList<QUrl>& urls)
{
    QList<QUrl> resolved;
    for (const QUrl& url : urls) {
        if (std::optional<QUrl> file = resolve(url))
            resolved.append(*file);
    }
    return resolved;
}

void BookmarkService::clearCache()
{
    if (m_storage)
        m_storage->cache().removeAll();
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Storage.h"

#include "Platform/base/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace Snugstore
{

namespace
{

// Implements a store that keeps one file per key in a single folder, with decoded values held in a
// memory cache in front of it. A load checks the file's age first if a maximum is given, then asks
// the cache, then reads and decodes the file and caches the result. A save caches the value and
// replaces the file, while a removal clears the cache entry before it touches the disk. Listing,
// size and bulk removal all build on one scan of the folder. Failures come back as StorageError
// values, and nothing here takes a lock around the files.
constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The unexpected value converts to an expected of whatever success type the caller returns, so one
// helper serves them all.
tl::unexpected<StorageError> failure(StorageError::Code code, const QString& message)
{
    return tl::make_unexpected(StorageError{code, message});
}

bool isPlainNameByte(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '.' || byte == '_' || byte == '-';
}

// An explicit directory wins over the search path. An empty result means failure, which `make`
// turns into an error; an enum value outside the switch ends the same way.
QString baseFolder(const Options& options)
{
    if (options.directoryUrl)
        return Platform::Paths::ensureDir(*options.directoryUrl);
    switch (options.searchPathDirectory) {
    case SearchPathDirectory::applicationSupport:
        return Platform::Paths::dataDir();
    case SearchPathDirectory::caches:
        return Platform::Paths::cacheDir();
    }
    return {};
}

} // namespace

QString Storage::fileName(const QString& key)
{
    // Dots count as plain bytes below, so these two keys would pass unchanged and name the folder
    // itself or its parent.
    if (key == "."_L1 || key == ".."_L1)
        return key.size() == 1 ? u"%2E"_s : u"%2E%2E"_s;
    // Works on UTF-8 bytes, not characters: "a/é" becomes "a%2F%C3%A9". The percent sign is
    // escaped as well, so the key "%2E" gives "%252E" and cannot collide with the key ".".
    const QByteArray bytes = key.toUtf8();
    QString name;
    name.reserve(bytes.size());
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        if (isPlainNameByte(byte)) {
            name += QLatin1Char(byte);
        } else {
            // A plain char may be signed, and a byte such as 0xC3 would then give a negative index
            // into the table.
            const auto value = static_cast<unsigned char>(byte);
            name += u'%';
            name += QLatin1Char(hex[value >> 4]);
            name += QLatin1Char(hex[value & 0xF]);
        }
    }
    return name;
}

QString Storage::key(const QString& fileName)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(fileName.toUtf8()));
}

tl::expected<std::unique_ptr<Storage>, StorageError> Storage::make(const Options& options)
{
    const QString base = baseFolder(options);
    if (base.isEmpty())
        return failure(StorageError::Code::fileSystem, u"the base folder cannot be made"_s);
    const QString folderUrl = QDir::cleanPath(base + u'/' + options.folder);
    // The constructor is not public, so std::make_unique cannot reach it.
    std::unique_ptr<Storage> storage(new Storage(options, folderUrl));
    if (auto made = storage->makeFolder(); !made)
        return tl::make_unexpected(made.error());
    return storage;
}

Storage::Storage(Options options, QString folderUrl) : m_options(std::move(options)), m_folderUrl(std::move(folderUrl))
{}

Storage::~Storage() = default;

// Whatever already stands at the path counts as success, including something that is not a folder.
tl::expected<void, StorageError> Storage::makeFolder() const
{
    if (QFileInfo::exists(m_folderUrl))
        return {};
    if (Platform::Paths::ensureDir(m_folderUrl).isEmpty())
        return failure(StorageError::Code::fileSystem, u"cannot make the folder "_s + m_folderUrl);
    return {};
}

QString Storage::fileUrl(const QString& key) const
{
    if (key.isEmpty())
        return {};
    return m_folderUrl + u'/' + fileName(key);
}

bool Storage::exists(const QString& key) const
{
    const QString path = fileUrl(key);
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Without a maximum age this returns before touching the disk, so a load can then be answered from
// the cache alone. With one, the file must exist even if its value is cached.
tl::expected<void, StorageError> Storage::checkExpiry(const QString& key, Expiry expiry) const
{
    if (!expiry.maxAgeSeconds)
        return {};
    const QFileInfo info(fileUrl(key));
    if (key.isEmpty() || !info.exists())
        return failure(StorageError::Code::fileSystem, u"no file for the key "_s + key);
    const QDateTime modified = info.lastModified().toUTC();
    if (!modified.isValid()) {
        auto error = StorageError{StorageError::Code::missingFileAttributeKey, u"no modification date"_s};
        error.attributeKey = u"modificationDate"_s;
        return tl::make_unexpected(error);
    }
    // Milliseconds become fractional seconds, and the comparison is strict: with a maximum of 60,
    // an age of 60.0 passes and 60.001 fails. A modification time in the future gives a negative
    // age.
    const double age = static_cast<double>(modified.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    if (age > *expiry.maxAgeSeconds) {
        auto error = StorageError{StorageError::Code::expired, u"the file of "_s + key + u" has expired"_s};
        error.maxAge = *expiry.maxAgeSeconds;
        return tl::make_unexpected(error);
    }
    return {};
}

tl::expected<QByteArray, StorageError> Storage::readFile(const QString& key) const
{
    if (key.isEmpty())
        return failure(StorageError::Code::fileSystem, u"the empty key names no file"_s);
    QFile file(fileUrl(key));
    if (!file.open(QIODevice::ReadOnly))
        return failure(StorageError::Code::fileSystem, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll returns the bytes it got even when reading stops on an error, so only this check
    // tells a partial read from a whole one.
    if (file.error() != QFileDevice::NoError)
        return failure(StorageError::Code::fileSystem, file.errorString());
    return bytes;
}

tl::expected<void, StorageError> Storage::writeFile(const QString& key, const QByteArray& bytes) const
{
    if (key.isEmpty())
        return failure(StorageError::Code::createFile, u"the empty key names no file"_s);
    const QString path = fileUrl(key);
    // Written beside the old file and renamed over it, so a crash or a concurrent reader never sees half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(StorageError::Code::createFile, file.errorString());
    // Narrowed before any content is written. The result is ignored here and after the commit, so
    // a refused permission change does not fail the save.
    file.setPermissions(ownerOnlyFile);
    // A short write skips the commit, and an uncommitted QSaveFile discards its temporary file,
    // leaving the old one in place.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failure(StorageError::Code::createFile, file.errorString());
    QFile::setPermissions(path, ownerOnlyFile);
    return {};
}

tl::expected<void, StorageError> Storage::saveData(const QByteArray& data, const QString& key)
{
    m_cache.setValue(std::any(data), key);
    return writeFile(key, data);
}

tl::expected<QByteArray, StorageError> Storage::loadData(const QString& key, Expiry expiry)
{
    if (auto fresh = checkExpiry(key, expiry); !fresh)
        return tl::make_unexpected(fresh.error());
    // A cached value of another type is passed over. After `saveImage`, this load reads the PNG
    // bytes from the file and puts them in the cache in place of the image.
    if (auto cached = m_cache.value(key)) {
        if (const auto* data = std::any_cast<QByteArray>(&*cached))
            return *data;
    }
    auto bytes = readFile(key);
    if (bytes)
        m_cache.setValue(std::any(*bytes), key);
    return bytes;
}

tl::expected<void, StorageError> Storage::saveImage(const QImage& image, const QString& key)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding comes first, so an image that cannot be encoded changes neither the cache nor the
    // file.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return failure(StorageError::Code::encodeData, u"the image cannot be encoded"_s);
    m_cache.setValue(std::any(image), key);
    return writeFile(key, bytes);
}

tl::expected<QImage, StorageError> Storage::loadImage(const QString& key, Expiry expiry)
{
    if (auto fresh = checkExpiry(key, expiry); !fresh)
        return tl::make_unexpected(fresh.error());
    if (auto cached = m_cache.value(key)) {
        if (const auto* image = std::any_cast<QImage>(&*cached))
            return *image;
    }
    const auto bytes = readFile(key);
    if (!bytes)
        return tl::make_unexpected(bytes.error());
    // The format is detected from the bytes, so the file need not be a PNG. Bytes that do not
    // decode are not cached.
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return failure(StorageError::Code::decodeData, u"the bytes of "_s + key + u" are not an image"_s);
    m_cache.setValue(std::any(image), key);
    return image;
}

tl::expected<void, StorageError> Storage::remove(const QString& key)
{
    m_cache.removeValue(key);
    QFile file(fileUrl(key));
    if (key.isEmpty() || !file.remove())
        return failure(StorageError::Code::fileSystem, u"cannot remove the file of "_s + key);
    return {};
}

tl::expected<void, StorageError> Storage::removeAll()
{
    m_cache.removeAll();
    const QFileInfo info(m_folderUrl);
    // exists() follows links and is false for a dangling one, hence the separate link test.
    if (!info.exists() && !info.isSymLink())
        return failure(StorageError::Code::fileSystem, u"the folder is gone: "_s + m_folderUrl);
    // A link at the folder's path is itself removed, and the contents of its target stay.
    // `makeFolder` then puts a real folder there.
    const bool removed =
        info.isDir() && !info.isSymLink() ? QDir(m_folderUrl).removeRecursively() : QFile::remove(m_folderUrl);
    if (!removed)
        return failure(StorageError::Code::fileSystem, u"cannot empty the folder "_s + m_folderUrl);
    return makeFolder();
}

tl::expected<QString, StorageError> Storage::keepAside(const QString& key)
{
    m_cache.removeValue(key);
    const QString path = fileUrl(key);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return failure(StorageError::Code::fileSystem, u"no file for the key "_s + key);
    const QString stem = path + u".unreadable-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s);
    QString target = stem;
    // The stamp has a resolution of one second, so a second file set aside for the same key within
    // that second gets the suffix "-2", the next "-3". Dangling links count as taken names too.
    for (int attempt = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++attempt)
        target = stem + u'-' + QString::number(attempt);
    if (!QFile::rename(path, target))
        return failure(StorageError::Code::fileSystem, u"cannot move aside "_s + path);
    return target;
}

tl::expected<std::vector<File>, StorageError> Storage::files() const
{
    const QDir dir(m_folderUrl);
    if (!dir.exists())
        return failure(StorageError::Code::fileSystem, u"the folder is gone: "_s + m_folderUrl);
    std::vector<File> files;
    // Hidden entries are needed because a key such as ".a" keeps its leading dot. System entries
    // bring in dangling links, whose size stays unset below. Subfolders and files set aside by
    // `keepAside` are listed as well.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        File file{key(entry.fileName()), entry.absoluteFilePath(), std::nullopt, std::nullopt};
        if (const QDateTime modified = entry.lastModified().toUTC(); modified.isValid())
            file.modificationDate = modified;
        if (entry.exists())
            file.size = static_cast<std::uint64_t>(entry.size());
        files.push_back(std::move(file));
    }
    return files;
}

tl::expected<std::uint64_t, StorageError> Storage::folderSize() const
{
    // An error from `files` passes through unchanged. Entries without a size count as zero, and
    // subfolders are not descended into.
    return files().map([](const std::vector<File>& files) {
        std::uint64_t total = 0;
        for (const File& file : files)
            total += file.size.value_or(0);
        return total;
    });
}

tl::expected<bool, StorageError> Storage::isEmpty() const
{
    return files().map([](const std::vector<File>& files) { return files.empty(); });
}

tl::expected<void, StorageError>
Storage::removeFiles(const std::function<tl::expected<bool, StorageError>(const File&)>& predicate)
{
    const auto listed = files();
    if (!listed)
        return tl::make_unexpected(listed.error());
    // Selection finishes before the first removal, so a failing predicate leaves every file in
    // place. A failing removal stops the loop, but entries removed before it stay removed.
    std::vector<File> selected;
    for (const File& file : *listed) {
        const auto chosen = predicate(file);
        if (!chosen)
            return tl::make_unexpected(chosen.error());
        if (*chosen)
            selected.push_back(file);
    }
    for (const File& file : selected) {
        m_cache.removeValue(file.name);
        if (!QFile::remove(file.url))
            return failure(StorageError::Code::fileSystem, u"cannot remove "_s + file.url);
    }
    return {};
}

} // namespace Snugstore

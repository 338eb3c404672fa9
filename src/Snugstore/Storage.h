// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Snugstore/LRUCache.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

namespace Snugstore
{

/// Which per-user folder of the program a store's folder lies in.
enum class SearchPathDirectory
{
    applicationSupport, ///< the data folder
    caches,             ///< the cache folder
};

/// Where a store keeps its files.
struct Options
{
    SearchPathDirectory searchPathDirectory = SearchPathDirectory::applicationSupport;
    /// Path below the base folder; may hold several components. The data folder is already named after the
    /// program, so the default store lands in <XDG data>/com.quietmill42.Clipnest/Default.
    QString folder = QStringLiteral("Default");
    /// A local folder that replaces the search-path base when set.
    std::optional<QString> directoryUrl;
};

struct StorageError
{
    enum class Code
    {
        missingFileAttributeKey, ///< a file's attributes lack the needed entry (`attributeKey`)
        expired,                 ///< the file is older than `maxAge`
        notFound,                ///< declared for callers; the store itself reports a missing file as `fileSystem`
        encodeData,              ///< an image could not be encoded
        decodeData,              ///< stored bytes do not make an image
        createFile,              ///< a file could not be created or replaced
        fileSystem,              ///< a folder or file operation failed (missing file, no access ...)
        encoding,                ///< a value could not be written as JSON
        decoding,                ///< stored bytes do not decode as the requested type
    };

    StorageError(Code errorCode, QString errorMessage = {}) : code(errorCode), message(std::move(errorMessage)) {}

    Code code;
    QString message;
    double maxAge = 0;
    QString attributeKey;
};

/// One entry of a store's folder.
struct File
{
    QString name; ///< the key the entry stands for
    QString url;  ///< its absolute path
    std::optional<QDateTime> modificationDate;
    std::optional<std::uint64_t> size;
};

/// A disk object store: one file per key inside one folder, behind a memory cache that holds values decoded.
/// Values are kept as JSON text, bytes as they are, images as PNG. A key is turned into a single file name
/// (bytes outside [A-Za-z0-9._-] percent-encoded), so no key reaches outside the folder. Folders are made 0700
/// and files 0600.
///
/// The store takes no lock: the memory cache is safe from any thread, but each owner uses its files from one
/// queue. Files are replaced atomically, so a reader on another queue sees the old or the new content whole.
class Storage
{
public:
    using Cache = LRUCache<QString, std::any>;

    /// How old a file may be for a load to accept it.
    struct Expiry
    {
        static Expiry never() { return {}; }
        static Expiry maxAge(double seconds) { return Expiry{seconds}; }
        std::optional<double> maxAgeSeconds;
    };

    /// Makes the store and its folder; fails when the base or the folder cannot be made. Something other than
    /// a folder already standing at the folder's path is accepted as it is (later writes then fail).
    [[nodiscard]] static tl::expected<std::unique_ptr<Storage>, StorageError> make(const Options& options = {});

    virtual ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    /// Stores a value that converts to JSON. A value that cannot be written as it is goes in an envelope
    /// {"object": value}; when that fails too, nothing is cached or written.
    template <typename T> [[nodiscard]] tl::expected<void, StorageError> saveObject(const T& object, const QString& key)
    {
        QByteArray bytes;
        try {
            bytes = QByteArray::fromStdString(nlohmann::json(object).dump());
        } catch (const std::exception&) {
            try {
                nlohmann::json wrapped = nlohmann::json::object();
                wrapped["object"] = object;
                bytes = QByteArray::fromStdString(wrapped.dump());
            } catch (const std::exception& error) {
                return tl::make_unexpected(StorageError{StorageError::Code::encoding, QString::fromUtf8(error.what())});
            }
        }
        m_cache.setValue(std::any(object), key);
        return writeFile(key, bytes);
    }

    /// The stored value of type T: the cached one when the cache holds a T, else the file decoded as T or,
    /// failing that, as the envelope {"object": value}.
    template <typename T>
    [[nodiscard]] tl::expected<T, StorageError> loadObject(const QString& key, Expiry expiry = Expiry::never())
    {
        if (auto fresh = checkExpiry(key, expiry); !fresh)
            return tl::make_unexpected(fresh.error());
        if (auto cached = m_cache.value(key)) {
            if (const T* value = std::any_cast<T>(&*cached))
                return *value;
        }
        const tl::expected<QByteArray, StorageError> bytes = readFile(key);
        if (!bytes)
            return tl::make_unexpected(bytes.error());
        const auto json = nlohmann::json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
        if (json.is_discarded())
            return tl::make_unexpected(StorageError{StorageError::Code::decoding, QStringLiteral("not JSON")});
        std::optional<T> value;
        try {
            value.emplace(json.template get<T>());
        } catch (const std::exception&) {
            try {
                value.emplace(json.at("object").template get<T>());
            } catch (const std::exception& error) {
                return tl::make_unexpected(StorageError{StorageError::Code::decoding, QString::fromUtf8(error.what())});
            }
        }
        m_cache.setValue(std::any(*value), key);
        return std::move(*value);
    }

    [[nodiscard]] tl::expected<void, StorageError> saveData(const QByteArray& data, const QString& key);
    [[nodiscard]] tl::expected<QByteArray, StorageError> loadData(const QString& key, Expiry expiry = Expiry::never());
    [[nodiscard]] tl::expected<void, StorageError> saveImage(const QImage& image, const QString& key);
    [[nodiscard]] tl::expected<QImage, StorageError> loadImage(const QString& key, Expiry expiry = Expiry::never());

    /// Whether the key's file exists; asks the file system only.
    virtual bool exists(const QString& key) const;
    /// Forgets one key; a key without a file fails, and its cache entry is gone all the same.
    [[nodiscard]] virtual tl::expected<void, StorageError> remove(const QString& key);
    /// Forgets every key and makes the folder again.
    [[nodiscard]] virtual tl::expected<void, StorageError> removeAll();
    /// The path of the key's file, whether it exists or not; empty for the empty key, which names no file.
    virtual QString fileUrl(const QString& key) const;

    /// Moves the key's file aside to "<name>.unreadable-<UTC time>" in the same folder, so what cannot be read
    /// now can still be recovered, and forgets the key. Returns the new path.
    [[nodiscard]] tl::expected<QString, StorageError> keepAside(const QString& key);

    [[nodiscard]] tl::expected<std::vector<File>, StorageError> files() const;
    [[nodiscard]] tl::expected<std::uint64_t, StorageError> folderSize() const;
    [[nodiscard]] tl::expected<bool, StorageError> isEmpty() const;
    /// Removes the entries the predicate selects; a predicate failure stops everything before any removal.
    [[nodiscard]] tl::expected<void, StorageError>
    removeFiles(const std::function<tl::expected<bool, StorageError>(const File&)>& predicate);

    /// The memory cache, without limits unless its owner sets them.
    Cache& cache() { return m_cache; }
    const Options& options() const { return m_options; }
    QString folderUrl() const { return m_folderUrl; }

    /// The file name of a key: bytes outside [A-Za-z0-9._-] percent-encoded, and "." and ".." encoded whole.
    static QString fileName(const QString& key);
    /// The key of a file name made by `fileName`.
    static QString key(const QString& fileName);

protected:
    Storage(Options options, QString folderUrl);

private:
    tl::expected<void, StorageError> checkExpiry(const QString& key, Expiry expiry) const;
    tl::expected<QByteArray, StorageError> readFile(const QString& key) const;
    tl::expected<void, StorageError> writeFile(const QString& key, const QByteArray& bytes) const;
    tl::expected<void, StorageError> makeFolder() const;

    Cache m_cache;
    Options m_options;
    QString m_folderUrl;
};

} // namespace Snugstore

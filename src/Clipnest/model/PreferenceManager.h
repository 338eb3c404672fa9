// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/UserDefault.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Platform
{
class DispatchQueue;
}

namespace Snugstore
{
class Storage;
}

namespace Clipnest
{

struct Preference;
class Store;
struct Transform;
struct TransformListDecoding;

/// Keeps the settings record and the transform list on disk, in the store folder "Default" of the data folder
/// under the keys "preference" and "transforms", and seeds the ignored applications once with the password
/// managers that are installed. A file that exists but cannot be read is moved aside before anything is saved
/// over it, and a transform list that was never loaded is never saved. Without a disk store every operation
/// does nothing. Lives on the main thread; the transform file is read on a queue of its own.
class PreferenceManager : public QObject, public Platform::ServiceSlot<PreferenceManager>
{
    Q_OBJECT

public:
    /// The transform list the program runs, which this class keeps on disk without running it.
    struct TransformList
    {
        /// The list as it is now; any thread.
        std::function<std::vector<Transform>()> current;
        /// Puts the loaded list in place and fills an empty one with the built-ins. Main thread.
        std::function<void(std::vector<Transform>)> install;
    };

    /// `storage` may be null. `applicationDirs` are the folders searched for the password managers' entries.
    PreferenceManager(Store& store, TransformList transforms, std::unique_ptr<Snugstore::Storage> storage,
                      Toolcrate::UserDefaults defaults, QStringList applicationDirs, QObject* parent = nullptr);
    ~PreferenceManager() override;

    /// The store of the folder "Default" in the data folder; null when it cannot be made.
    static std::unique_ptr<Snugstore::Storage> defaultStorage();
    /// The preference `storage` holds; nothing when it holds none or one that cannot be read (load() keeps that one
    /// aside). For what must be known before the program is assembled.
    static std::optional<Preference> storedPreference(Snugstore::Storage& storage);
    /// The XDG application folders, with those of Flatpak and Snap, in search order.
    static QStringList defaultApplicationDirs();
    /// Desktop-entry ids of the password managers whose windows are never captured by default, in seeding order.
    static QStringList passwordManagerIds();

    /// Launch: reads the settings (the built-in record when there is none or it does not decode), seeds the
    /// ignore list, and starts `loadTransforms`.
    void load();
    /// Writes the settings, then, only when that succeeded and the list was loaded, the transform list.
    void save();
    /// Adds the installed password managers to an empty ignore list, once per user.
    void seedIgnoreList();
    /// Reads the transform list off the main thread, then installs it and seeds the built-ins into an empty
    /// list on the main thread, and emits `transformsLoaded`.
    void loadTransforms();
    /// The stored transform list as far as it decodes, without changing any file: an empty list when there is
    /// none. Any thread.
    static TransformListDecoding readTransforms(Snugstore::Storage& storage);

    bool hasStorage() const { return m_storage != nullptr; }
    bool hasSeededIgnoreList() const { return m_hasSeededIgnoreList.wrappedValue(); }

signals:
    void transformsLoaded();

private:
    /// Moves an unreadable file aside; false when it stays where it is and so must not be saved over.
    bool keepAside(const QString& key);

    Store& m_store;
    TransformList m_transforms;
    std::unique_ptr<Snugstore::Storage> m_storage;
    Toolcrate::UserDefault<bool> m_hasSeededIgnoreList;
    QStringList m_applicationDirs;
    bool m_preferenceBlocked = false;
    bool m_transformsLoaded = false;
    /// Set by a failed write of the settings and cleared by the next good one, so a run of failures logs once.
    bool m_saveFailing = false;
    // Declared last: destroying it first waits for a transform read that still uses the storage.
    std::unique_ptr<Platform::DispatchQueue> m_queue;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreferenceManager.h"

#include "Clipnest/model/Store.h"
#include "Clipnest/model/Transform.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Log.h"
#include "Snugstore/Storage.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <atomic>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Moves the settings record and the transform list between disk and the running program. load()
// puts the stored record or the defaults into the store, seeds the ignore list on top of that, and
// starts a transform read that ends back on the main thread. save() takes its data from the store
// and the transform callback. Two flags link the directions: m_preferenceBlocked holds back all
// writing while an unreadable settings file is still in place, and m_transformsLoaded holds back
// the list until it was read.
const QString preferenceKey = u"preference"_s;
const QString transformsKey = u"transforms"_s;

} // namespace

PreferenceManager::PreferenceManager(Store& store, TransformList transforms,
                                     std::unique_ptr<Snugstore::Storage> storage, Toolcrate::UserDefaults defaults,
                                     QStringList applicationDirs, QObject* parent)
    : QObject(parent), m_store(store), m_transforms(std::move(transforms)), m_storage(std::move(storage)),
      m_hasSeededIgnoreList(false, u"hasSeededIgnoreList"_s, std::move(defaults)),
      m_applicationDirs(std::move(applicationDirs)),
      m_queue(std::make_unique<Platform::DispatchQueue>(u"PreferenceManager.Queue"_s))
{}

PreferenceManager::~PreferenceManager() = default;

std::unique_ptr<Snugstore::Storage> PreferenceManager::defaultStorage()
{
    auto storage = Snugstore::Storage::make();
    // Without a disk store the program runs on the built-in settings; there is no one to tell.
    if (!storage)
        return nullptr;
    return std::move(*storage);
}

std::optional<Preference> PreferenceManager::storedPreference(Snugstore::Storage& storage)
{
    if (!storage.exists(preferenceKey))
        return std::nullopt;
    if (auto stored = storage.loadObject<Preference>(preferenceKey))
        return std::move(*stored);
    return std::nullopt;
}

QStringList PreferenceManager::defaultApplicationDirs()
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    const QString home = QDir::homePath();
    const QStringList extras{QString(home + u"/.local/share/flatpak/exports/share/applications"_s),
                             u"/var/lib/flatpak/exports/share/applications"_s,
                             u"/var/lib/snapd/desktop/applications"_s};
    // The extras go after the standard folders, so a standard folder wins when both hold an entry.
    // Folders the standard list already names are skipped by exact string comparison.
    for (const QString& extra : extras) {
        if (!dirs.contains(extra))
            dirs << extra;
    }
    return dirs;
}

QStringList PreferenceManager::passwordManagerIds()
{
    return {
        u"org.keepassxc.KeePassXC.desktop"_s,        // KeePassXC, packaged and on Flathub
        u"bitwarden.desktop"_s,                      // Bitwarden, .deb and AppImage
        u"com.bitwarden.desktop.desktop"_s,          // Bitwarden on Flathub
        u"1password.desktop"_s,                      // 1Password
        u"org.gnome.seahorse.Application.desktop"_s, // GNOME Passwords and Keys
    };
}

// load() and save() turn a false result into m_preferenceBlocked; loadTransforms() calls this on
// its queue and leaves m_transformsLoaded false instead.
bool PreferenceManager::keepAside(const QString& key)
{
    // Moving aside is what keeps the unreadable file recoverable; if even that fails, saving must leave it be.
    const auto aside = m_storage->keepAside(key);
    if (aside)
        qCWarning(Platform::Log::settings).noquote()
            << "The stored" << key << "could not be read; it was kept as" << *aside << "and the defaults are used";
    else
        qCWarning(Platform::Log::settings).noquote()
            << "The stored" << key
            << "could not be read nor moved aside; it is left as it is:" << aside.error().message;
    return aside.has_value();
}

void PreferenceManager::load()
{
    if (!m_storage)
        return;
    Preference preference = Preference::defaults();
    if (m_storage->exists(preferenceKey)) {
        if (auto stored = m_storage->loadObject<Preference>(preferenceKey))
            preference = std::move(*stored);
        else
            m_preferenceBlocked = !keepAside(preferenceKey);
    }
    // Must come before seedIgnoreList(), which reads the record back from the store; the other way
    // round, this assignment would overwrite the seeded entries.
    m_store.setPreference(std::move(preference));
    seedIgnoreList();
    loadTransforms();
}

void PreferenceManager::save()
{
    if (!m_storage)
        return;
    // A block is not final: every save tries the move again, and while it fails the transform list
    // is not written either.
    if (m_preferenceBlocked) {
        m_preferenceBlocked = !keepAside(preferenceKey);
        if (m_preferenceBlocked)
            return;
    }
    // A failed write is dropped: the next save tries again, and the file keeps its last good content.
    auto saved = m_storage->saveObject(m_store.preference(), preferenceKey);
    // The second write replaces the result of the first, so a failed transform write also counts
    // as a failing save.
    if (saved && m_transformsLoaded && m_transforms.current)
        saved = m_storage->saveData(Transform::encodeList(m_transforms.current()), transformsKey);
    if (saved) {
        m_saveFailing = false;
    } else if (!std::exchange(m_saveFailing, true)) {
        qCWarning(Platform::Log::settings).noquote()
            << u"The settings could not be written (%1); the last saved ones stay"_s.arg(saved.error().message);
    }
}

void PreferenceManager::seedIgnoreList()
{
    if (!m_storage || m_hasSeededIgnoreList.wrappedValue())
        return;
    Preference preference = m_store.preference();
    // A list the user already filled is left alone, and the seeding is tried again at the next launch.
    if (!preference.ignoreApps.empty())
        return;
    for (const QString& id : passwordManagerIds()) {
        // The first folder holding the entry wins and ends the search, so a program found in two
        // folders is added once.
        for (const QString& dir : std::as_const(m_applicationDirs)) {
            const QString path = dir + u'/' + id;
            if (QFileInfo::exists(path)) {
                preference.ignoreApps.push_back(Preference::TrackFile{QUrl::fromLocalFile(path)});
                break;
            }
        }
    }
    m_store.setPreference(std::move(preference));
    // Set even when no entry was found, so a password manager installed later is not added by a
    // later launch.
    m_hasSeededIgnoreList.setWrappedValue(true);
}

TransformListDecoding PreferenceManager::readTransforms(Snugstore::Storage& storage)
{
    if (!storage.exists(transformsKey))
        return {};
    // Starts as incomplete, so a file that exists but yields no bytes is treated like a damaged
    // one and moved aside by loadTransforms().
    TransformListDecoding decoded{{}, false};
    if (const auto bytes = storage.loadData(transformsKey))
        decoded = Transform::decodeListLeniently(*bytes);
    return decoded;
}

void PreferenceManager::loadTransforms()
{
    if (!m_storage)
        return;
    QPointer<PreferenceManager> guard(this);
    m_queue->async([this, guard] {
        TransformListDecoding decoded = readTransforms(*m_storage);
        std::vector<Transform> transforms = std::move(decoded.transforms);
        // One bad record costs only itself; the file still holds it, so it goes aside before a save.
        const bool readable = decoded.isComplete || keepAside(transformsKey);
        // The manager may be gone by the time this runs on the main thread, hence the guard. The
        // lambda is mutable so that the captured list can be moved on.
        Platform::DispatchQueue::main().async([guard, transforms = std::move(transforms), readable]() mutable {
            if (!guard)
                return;
            if (guard->m_transforms.install)
                guard->m_transforms.install(std::move(transforms));
            // Set after install, so a save() made during the first install still skips the list.
            // If the damaged file could not be moved, the readable transforms are in use but the
            // flag stays false and the file is not overwritten.
            guard->m_transformsLoaded = readable;
            emit guard->transformsLoaded();
        });
    });
}

} // namespace Clipnest

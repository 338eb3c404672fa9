// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Platform/store/EntityDescription.h"
#include "Platform/store/FetchRequest.h"
#include "Platform/store/ObjectId.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Platform
{
class CloudMirror;
class Context;
class DispatchQueue;
class Store;
} // namespace Platform

namespace Clipnest
{

struct StoredClip;
struct ClipboardApp;
struct ClipboardItem;
struct Folder;

/// The owner of the clip store: the current store ("container", with its mirror when sync is on), its one
/// background context on which every fetch, insert, update and batch delete runs, and the debounced save and
/// sync switch. Its methods may be called from any thread; the debouncers fire on their queue (the main queue
/// in the program).
class Database : public Platform::ServiceSlot<Database>
{
public:
    static const QString didSetupContainer;
    static const QString didToggleSync;
    /// Posted once when the store file could not be used, with the userInfo "message" (for the user),
    /// "keptAsidePath" (where the file was moved; empty when nothing was moved) and "reason".
    static const QString didFailToOpenStore;
    static const QString cloudContainerIdentifier;

    struct Options
    {
        std::chrono::milliseconds saveDelay = std::chrono::seconds(5);
        /// The longest a requested save waits however often it is asked for again: the debounce alone would put
        /// off a steady trickle of changes for good.
        std::chrono::milliseconds saveMaxWait = std::chrono::seconds(10);
        std::chrono::milliseconds toggleSyncDelay = std::chrono::seconds(5);
        /// How often a store that could not be used is looked at again: once it was moved away or changed, it
        /// is opened anew, so capture resumes without a restart.
        std::chrono::milliseconds refusedStoreCheck = std::chrono::seconds(5);
        /// Where the debouncers run their actions; the main queue when none is given.
        Platform::DispatchQueue* debounceQueue = nullptr;
        /// The current sync setting, read by toggleSync().
        std::function<bool()> enablesSync{};
        /// The folder of the store file; Paths::dataDir() when empty.
        QString directory{};
        /// The user's skip-the-trash setting as stored (none when never set), read when clips are deleted; the
        /// current settings record's when not given.
        std::function<std::optional<bool>()> skipTrashBin{};
    };

    explicit Database(Options options);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Saves what the old context still holds, opens the store (a file that cannot be used is kept aside and a
    /// fresh one made; one of a newer version, or a path that is no file, is left as it is and looked at again
    /// until it changes), installs it with a new background context and posts "didSetupContainer".
    void setup(bool enablesSync);
    /// The same when there is no store yet, for callers that may come before the launch has built it (scripts
    /// and the command line); waits for a set-up under way instead of starting a second one. True when it built.
    bool setupIfNeeded(bool enablesSync);
    std::shared_ptr<Platform::Store> container() const;
    std::shared_ptr<Platform::CloudMirror> mirror() const;
    std::shared_ptr<Platform::Context> backgroundContext() const;
    /// Hands the unused cached pages of the background and counting connections back, then the heap's free room
    /// to the system; on each context's queue, so it never waits for a write under way.
    void giveMemoryBack();

    /// Saves the background context on its queue when it has changes; a failed save keeps them for the next.
    void save();
    /// Saves the background context and waits for it; for the end of the process.
    void saveAndWait();
    /// Stops the sync with the mirror folder and waits for what the store's other queues have under way, so
    /// nothing they use is destroyed before they are done; for the end of the process, before `saveAndWait`.
    void finishBackgroundWork();
    /// Makes the end of the process, however it comes (even an `exit` deep inside a library when the display
    /// goes away), save this database first. Until this database is destroyed.
    void saveAtProcessExit();
    /// Asks for the debounced save.
    void requestSave();
    /// Rebuilds the stack with the current sync setting, then posts "didToggleSync".
    void toggleSync();
    /// Asks for the debounced toggleSync().
    void requestToggleSync();

    /// Runs `body` at once, then asks for the debounced save. Call it on the background context's queue.
    void performAndSave(const std::function<void()>& body);
    /// Changes one clip's stored object on the background context; a record without an object, or whose
    /// object is gone, runs no body (the save is still asked for).
    void withManagedItem(const ClipboardItem& item, std::function<void(StoredClip&)> body);
    void managedItems(std::vector<ClipboardItem> items, std::function<void(const ClipboardItem&, StoredClip&)> body);

    // Removals. Each returns at once; its work runs on the background context's queue in the order asked, and
    // does nothing without a background context. Failures are dropped: the clips simply stay.

    /// Where every deletion path hands the clips it deleted, so their raw pasteboard data and pictures go too
    /// (on a queue of their own, so the store goes on); a link preview goes with the last clip of its link.
    void removeClipFiles(QList<QUuid> ids);
    /// What empties the picture folder after the history is cleared, sparing the named files (the pictures and
    /// link previews of the clips that stay); it runs on the clip-files queue.
    void setImageCleaner(std::function<void(const QSet<QString>&)> cleaner);
    /// Waits until the files of the clips deleted so far are removed (tests and shutdown).
    void waitForClipFiles();

    /// Deletes the collection and its unlocked clips; its locked clips stay, in no collection.
    void deleteFolder(const Folder& folder);
    void clearFolder(const QUuid& collectionId);
    /// Deletes the collection alone: every clip in it stays, in no collection, so none is left pointing at a
    /// collection that is gone. Saves at once.
    void deleteFolderKeepingClips(const Folder& folder);
    void emptyTrash();
    /// Deletes the application's stored rows in `context` and every clip copied from it, protected or not.
    /// Call it on the context's queue.
    void deleteApp(const ClipboardApp& app, Platform::Context& context);
    /// Deletes the application's stored rows and the clips copied from it that are not locked, on the store's
    /// background context.
    void deleteAppSparingLocked(const ClipboardApp& app);
    /// Deletes every unprotected clip and every stored application no remaining clip came from; `completion`
    /// runs on the main queue.
    void clearHistory(std::function<void()> completion = {});
    /// Counts the saved clips `request` matches regardless of its limit and offset (which it resets), on a
    /// connection of its own, so loads and changes never wait behind a long count; `completion` runs on the
    /// main queue, and not at all when counting fails. A count that `isWanted` no longer wants when its turn
    /// comes is skipped (it is asked on the count's queue).
    void count(Platform::FetchRequest& request, std::function<void(int)> completion,
               std::function<bool()> isWanted = {});
    /// Deletes one object from `context`; call it on the context's queue.
    void deleteObject(Platform::Context& context, const Platform::ObjectId& objectId);
    /// One batch delete of `entity` ("CDClipboardItem" or "CDClipboardApp") in `context`, on its queue.
    void batchDelete(const std::optional<Platform::Predicate>& predicate, Platform::Context& context,
                     const QString& entity);
    /// Moves the clips to the trash, or deletes them for good when `permanently`, when already in the trash or
    /// unless the skip-the-trash setting is stored and off. Call it on the context's queue; saves nothing.
    void deleteClipboardItems(const std::vector<ClipboardItem>& items, Platform::Context& context, bool permanently);

    /// `name` has no value or is the empty text.
    static Platform::Predicate noNamePredicate();
    /// Not in a collection, not locked and unnamed: what bulk removals may take.
    static Platform::Predicate unprotectedPredicate();
    /// Rows that can become clips: an id, a date, a source application and a known kind, and the address their
    /// kind keeps. Lists and their counts take only these, so the two agree on what is there.
    static Platform::Predicate clipRecordPredicate();
    /// Gives a synced clip record the unknown application when it names none; says why one without its id,
    /// date, kind or the address its kind keeps cannot become a clip. Other entities' records pass as they are.
    static std::optional<QString> completeSyncedRecord(const QString& entity, Platform::Values& values);

private:
    struct Shared;
    /// Logs, off the caller's thread, how many rows of the store cannot become clips, and why.
    static void reportRowsThatAreNoClips(const std::shared_ptr<Platform::Context>& context);
    static void requestSaveOf(const std::shared_ptr<Shared>& shared);
    void watchRefusedStore(const QString& path, bool enablesSync);
    std::shared_ptr<Shared> m_shared;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/ClipBacklog.h"
#include "Clipnest/capture/ClipboardChecker.h"
#include "Clipnest/capture/Detection.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/paste/PasteStack.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"
#include "Platform/pasteboard/PasteboardItem.h"
#include "Platform/store/ObjectId.h"
#include "Platform/store/StoreError.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

namespace Platform
{
class Context;
class Pasteboard;
} // namespace Platform

namespace Clipnest
{

class BookmarkService;
class Database;
class DetectService;
class ImageService;
class ItemMetaService;
class LinkService;
class TransformManager;
struct StoredClip;

/// Watches the clipboard and is the one writer of new clips. A timer on the main thread hands each tick to the
/// serial queue "ClipboardManager.Queue"; there a change of the pasteboard passes the capture rules, goes to
/// the paste stacks while their window is open, or becomes detections, and each detection that does not repeat
/// the one before it is written as a clip on the store's background context. Saves of every other caller
/// (drops, captured text, shared text) run on the same queue, so the repeat test has one owner. Enrichment
/// (link preview, picture file, recognised text, file size, new-clip transforms) finishes later and writes into
/// the clip by its identifier, so a result for a clip deleted meanwhile changes nothing. Besides the timer, each
/// change the pasteboard reports ticks at once, at most once per `burstInterval`, so close copies are each seen
/// and a program that flips the clipboard all the time costs a bounded number of reads.
///
/// Lives on the main thread; borrows every collaborator, which the composition root keeps alive for good.
class ClipboardManager : public QObject, public Platform::ServiceSlot<ClipboardManager>
{
    Q_OBJECT

public:
    static constexpr auto pollInterval = std::chrono::milliseconds(500);
    /// The shortest time between two ticks asked for by pasteboard changes; the last change of a burst still
    /// gets its tick.
    static constexpr auto burstInterval = std::chrono::milliseconds(20);
    /// How long the clipboard stays empty after its owner left before it gets that owner's contents back.
    static constexpr auto takeOverDelay = std::chrono::milliseconds(250);
    /// The user-defaults key of the most bytes one type of a copy may hold (default 32 MiB).
    static constexpr const char* itemSizeLimitKey = "maxClipSize";
    /// At most this many files of one clip get a bookmark.
    static constexpr int bookmarkedFileLimit = 10;
    /// Posted when clips start to wait for a store that refuses writes, when capture pauses for them, and when
    /// they are written; userInfo "message" says so to the user. Posted from the store's queue.
    static inline const QString didChangeWaitingClips = QStringLiteral("didChangeWaitingClips");

    /// Where copies go instead of the history while the paste stacks collect them. Called on the poll's queue.
    struct PasteStackSink
    {
        std::function<bool()> isCollecting;
        /// The entries a copy makes, built from its detections.
        std::function<void(QList<PasteStack::Item>)> add;
    };

    /// Everything the poll and the writer use. The pasteboard, the detector, the store and the three capture
    /// rules are required: `create()` refuses a manager without them. The rest is optional: a step whose
    /// collaborator is missing is skipped, and the manager logs once which ones it runs without.
    struct Collaborators
    {
        Platform::Pasteboard* pasteboard = nullptr;
        DetectService* detectService = nullptr;
        Database* database = nullptr;

        /// The application the user works in, when it names itself; none while this program is in front.
        std::function<std::optional<ClipboardApp>()> currentApp;
        /// The source of a copy whose contents the given display window owns. Unset: `currentApp`, else the
        /// unknown application.
        std::function<ClipboardApp(quint32 ownerWindow)> sourceApp;
        std::function<bool(const ClipboardApp&)> isAppAllowed;
        std::function<bool(const QList<Platform::PasteboardItem>&)> isPasteboardAllowed;
        std::function<bool(const Platform::PasteboardItem&)> isItemAllowed;
        /// Records the source application of a change; called on the poll's queue.
        std::function<void(const ClipboardApp&)> recordApp;
        /// The paste stacks, which the app module hands in.
        PasteStackSink pasteStacks;
        /// Puts a plain text back on the clipboard in place of the rich text it came with, when the user chose
        /// so; called after detection, on the poll's queue, and must not block.
        std::function<void(const QString&)> clearFormatting;

        /// The copy sound; any thread.
        std::function<void()> playSound;
        /// The status icon's shake; main thread.
        std::function<void()> shakeTrayIcon;

        ItemMetaService* itemMeta = nullptr;
        BookmarkService* bookmarks = nullptr;
        LinkService* links = nullptr;
        ImageService* images = nullptr;
        TransformManager* transforms = nullptr;
        /// Whether link clips get a preview; read while the clip is written.
        std::function<bool()> previewsLinks;
        /// Whether image clips get their text recognised; read when recognition would start.
        std::function<bool()> recognizesTextInImages;
        /// The text of a picture, or none; blocking, called off the main thread.
        std::function<std::optional<QString>(const QImage&)> recognizeText;
        /// The size of a file, 0 when unreadable; blocking, called off the main thread.
        std::function<qint64(const QUrl&)> fileSize;
        /// The collection of a new clip when the caller gives none: the one the side window shows.
        std::function<std::optional<Folder>()> preferredFolder;
        /// How many bytes of clips may wait in memory while the store refuses writes.
        qint64 waitingClipsByteLimit = ClipBacklog::defaultByteLimit;
    };

    /// A manager over `collaborators`, or, when required ones are missing, a message that names them.
    [[nodiscard]] static tl::expected<std::unique_ptr<ClipboardManager>, QString> create(Collaborators collaborators,
                                                                                         QObject* parent = nullptr);
    /// The names of the required collaborators `collaborators` lacks; empty when it has them all.
    static QStringList missingRequired(const Collaborators& collaborators);
    /// The names of the optional collaborators `collaborators` lacks.
    static QStringList missingOptional(const Collaborators& collaborators);
    ~ClipboardManager() override;

    /// Starts or restarts the poll timer and follows the pasteboard's changes. Main thread. Coming out of a
    /// pause, what was copied meanwhile is passed over: a pause keeps everything copied during it out.
    void start();
    /// Stops the poll. Main thread.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    /// Checks the pasteboard once on the queue and returns; the timer's step, also used by the read-clipboard
    /// shortcut while the poll is stopped. A tick while one is still waiting on the queue, or while the change
    /// count is the one checked last, adds nothing. Main thread.
    void tick();

    /// The items that pass the ignore words and ignored folders, in their order. Any thread.
    QList<Platform::PasteboardItem> filterItems(const QList<Platform::PasteboardItem>& items) const;
    /// The paste-stack entries of a copy's detections: text of any kind as its plain string, a picture with the
    /// text that came with it; files and other data make none. Pure; any thread.
    static QList<PasteStack::Item> stackEntries(const std::vector<Detection>& detections);
    /// Whether the capture rules let these items in, as they judge a copy; dropped content passes the same test.
    /// Any thread.
    bool isPasteboardAllowed(const QList<Platform::PasteboardItem>& items) const;
    /// The detection of each item that yields one, in item order. Any thread.
    std::vector<Detection> detections(const QList<Platform::PasteboardItem>& items) const;
    /// Stores each detection that is not a repeat of the previous one; returns at once. Without `folder`, the
    /// side window's collection is used. Any thread.
    void save(std::vector<Detection> detections, std::optional<Folder> folder, std::optional<QString> name,
              ClipboardApp app);
    /// Stores a handed-in picture or text (screen text, shared text, the add-content request) from the
    /// frontmost application, or from this program when none is known. Any thread.
    void addItem(std::optional<QImage> image, std::optional<QString> text, std::optional<Folder> folder = {},
                 std::optional<QString> name = {});

    /// Waits until everything handed to the queue so far has run; for tests and benchmarks.
    void waitForQueue();

private:
    using Shared = std::shared_ptr<const Collaborators>;

    ClipboardManager(Collaborators collaborators, QObject* parent);

    void checkPasteboard();
    /// A change the pasteboard reported; any thread.
    void pasteboardChanged();
    /// The owner of the contents seen last left without a successor: the clipboard takes them back from
    /// what was captured of them, as a clipboard manager keeps the contents of a program that exits. Queue.
    void keepContentsOfGoneOwner(qint64 goneCount);
    void saveOnQueue(std::vector<Detection> detections, const std::optional<Folder>& folder,
                     const std::optional<QString>& name, const ClipboardApp& app);

    /// Writes the clip, or keeps it in the backlog when the store refuses it or older clips still wait. The
    /// store's queue.
    static void storeOrKeep(const Shared& shared, ClipBacklog& backlog, Platform::Context& context,
                            ClipBacklog::Entry entry);
    /// Writes the waiting clips in their order, until the store refuses one. The store's queue.
    static void writeBacklog(const Shared& shared, ClipBacklog& backlog, Platform::Context& context);
    /// Tells the user and the log what changed for the waiting clips.
    static void tell(ClipBacklog::Change change, const QString& reason, const ClipBacklog& backlog);
    /// Inserts and commits the clip, then starts its enrichment; why the store refused it otherwise.
    [[nodiscard]] static std::optional<Platform::StoreError>
    createItem(const Shared& shared, Platform::Context& context, const ClipBacklog::Entry& entry);
    static void fillLink(const Shared& shared, const QUrl& link, const Platform::ObjectId& objectId);
    static void fillImage(const Shared& shared, const DetectedContent::Image& image, const QUuid& id,
                          const Platform::ObjectId& objectId);
    static void fillFile(const Shared& shared, const QUrl& url, const Platform::ObjectId& objectId);
    /// `text`, or the text `utf8` holds when it is not empty.
    static void applyNewClipTransforms(const Shared& shared, const QString& text, const QByteArray& utf8,
                                       const Platform::ObjectId& objectId);
    /// Writes `change` into the clip on the current background context, unless the clip is gone.
    static void updateItem(const Shared& shared, const Platform::ObjectId& objectId,
                           std::function<void(StoredClip&)> change);

    Shared m_shared;
    std::shared_ptr<ClipBacklog> m_backlog;
    ClipboardChecker m_checker; // on m_queue only
    struct LastCapture
    {
        qint64 changeCount = 0;
        QList<Platform::PasteboardItem> items; // the data the clips were made of
    };
    std::optional<LastCapture> m_lastCapture; // on m_queue only
    QTimer m_timer;
    QTimer m_burstTimer;
    QElapsedTimer m_sinceChangeTick; // main thread
    std::atomic_bool m_changeTickPending{false};
    std::atomic_bool m_checkQueued{false};
    /// The checker's count, for the main thread's tick to see that nothing changed without asking the queue.
    std::atomic<qint64> m_seenChangeCount{-1};
    std::atomic_bool m_trimPending{false};
    // Last, so that its thread is joined while everything its tasks use is still alive.
    Platform::DispatchQueue m_queue{QStringLiteral("ClipboardManager.Queue")};
};

} // namespace Clipnest

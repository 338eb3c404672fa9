// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardManager.h"

#include "Clipnest/capture/DetectService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Device.h"
#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/TransformManager.h"
#include "Platform/base/Log.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/pasteboard/Pasteboard.h"
#include "Platform/store/Context.h"

#include <QDateTime>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

/// The 36-character upper-case text that names a clip in the file stores.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString joinedPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    paths.reserve(urls.size());
    for (const QUrl& url : urls)
        paths.append(url.path());
    return paths.join(u'\n');
}

/// The types with later repeats left out, joined with ",".
QString joinedUniqueTypes(const QList<Platform::PasteboardType>& types)
{
    QStringList unique;
    QSet<QString> seen;
    for (const Platform::PasteboardType& type : types) {
        if (!seen.contains(type.identifier())) {
            seen.insert(type.identifier());
            unique.append(type.identifier());
        }
    }
    return unique.join(u',');
}

/// The raw data in the order of the item's types, which is the order the clipboard writer offers them in later.
ItemMetaService::TypeData orderedRawData(const Detection& detection)
{
    ItemMetaService::TypeData data;
    QSet<Platform::PasteboardType> taken;
    for (const Platform::PasteboardType& type : detection.pbTypes) {
        const auto found = detection.meta.map.constFind(type);
        if (found != detection.meta.map.cend() && !taken.contains(type)) {
            taken.insert(type);
            data.append({type.identifier(), found.value()});
        }
    }
    for (auto it = detection.meta.map.cbegin(); it != detection.meta.map.cend(); ++it) {
        if (!taken.contains(it.key()))
            data.append({it.key().identifier(), it.value()});
    }
    return data;
}

/// Long enough for the store and the enrichment to have let go of the copy's data.
constexpr auto trimDelay = std::chrono::seconds(3);

qint32 clampedDimension(int value)
{
    return static_cast<qint32>(std::clamp<qint64>(value, 0, std::numeric_limits<qint32>::max()));
}

} // namespace

QStringList ClipboardManager::missingRequired(const Collaborators& c)
{
    QStringList missing;
    const auto need = [&missing](bool present, const char16_t* name) {
        if (!present)
            missing.append(QString::fromUtf16(name));
    };
    need(c.pasteboard, u"pasteboard");
    need(c.detectService, u"detectService");
    need(c.database, u"database");
    // Without them the rules would let every copy in, passwords included.
    need(bool(c.isAppAllowed), u"isAppAllowed");
    need(bool(c.isPasteboardAllowed), u"isPasteboardAllowed");
    need(bool(c.isItemAllowed), u"isItemAllowed");
    return missing;
}

QStringList ClipboardManager::missingOptional(const Collaborators& c)
{
    QStringList missing;
    const auto want = [&missing](bool present, const char16_t* name) {
        if (!present)
            missing.append(QString::fromUtf16(name));
    };
    want(bool(c.currentApp), u"currentApp");
    want(bool(c.sourceApp), u"sourceApp");
    want(bool(c.recordApp), u"recordApp");
    want(c.pasteStacks.isCollecting && c.pasteStacks.add, u"pasteStacks");
    want(bool(c.clearFormatting), u"clearFormatting");
    want(bool(c.playSound), u"playSound");
    want(bool(c.shakeTrayIcon), u"shakeStatusItem");
    want(c.itemMeta, u"itemMeta");
    want(c.bookmarks, u"bookmarks");
    want(c.links, u"links");
    want(c.images, u"images");
    want(c.transforms, u"transforms");
    want(bool(c.previewsLinks), u"previewsLinks");
    want(c.recognizeText && c.recognizesTextInImages, u"recognizeText");
    want(bool(c.fileSize), u"fileSize");
    want(bool(c.preferredFolder), u"preferredFolder");
    return missing;
}

tl::expected<std::unique_ptr<ClipboardManager>, QString> ClipboardManager::create(Collaborators collaborators,
                                                                                  QObject* parent)
{
    if (const QStringList missing = missingRequired(collaborators); !missing.isEmpty())
        return tl::unexpected(u"The clipboard capture lacks required collaborators: %1"_s.arg(missing.join(u", "_s)));
    if (const QStringList missing = missingOptional(collaborators); !missing.isEmpty())
        qCInfo(Platform::Log::capture).noquote()
            << u"The clipboard capture runs without: %1"_s.arg(missing.join(u", "_s));
    return std::unique_ptr<ClipboardManager>(new ClipboardManager(std::move(collaborators), parent));
}

ClipboardManager::ClipboardManager(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_shared(std::make_shared<const Collaborators>(std::move(collaborators))),
      m_backlog(std::make_shared<ClipBacklog>(m_shared->waitingClipsByteLimit))
{
    m_timer.setInterval(pollInterval);
    connect(&m_timer, &QTimer::timeout, this, &ClipboardManager::tick);
    m_burstTimer.setSingleShot(true);
    connect(&m_burstTimer, &QTimer::timeout, this, [this] {
        m_changeTickPending = false;
        m_sinceChangeTick.start();
        tick();
    });
}

ClipboardManager::~ClipboardManager()
{
    if (isRunning())
        stop(); // before anything goes: the pasteboard's thread calls into this object
    uninstall(this);
    // Memory is all they had: the log says what the store never got.
    if (const qsizetype lost = m_backlog->count(); lost > 0)
        qCWarning(Platform::Log::capture).noquote()
            << u"Clips that waited for the clip store were not saved: %1"_s.arg(lost);
}

void ClipboardManager::start()
{
    if (!m_timer.isActive()) {
        Platform::Pasteboard* pasteboard = m_shared->pasteboard;
        // The count of this moment, not of when the queue gets to it: a copy right after resuming is kept. The
        // first start only takes the baseline, as the first tick would.
        m_queue.async([this, count = pasteboard->changeCount()] {
            m_checker.skipTo(count);
            m_seenChangeCount = count;
        });
        pasteboard->setChangeHandler([this](const Platform::Pasteboard::Change& change) {
            if (change.ownerLeft)
                m_queue.async([this, count = change.changeCount] { keepContentsOfGoneOwner(count); });
            pasteboardChanged();
        });
        pasteboard->announceClipboardManager();
    }
    m_timer.start();
}

void ClipboardManager::stop()
{
    m_timer.stop();
    m_burstTimer.stop();
    m_changeTickPending = false;
    m_shared->pasteboard->setChangeHandler({});
}

void ClipboardManager::tick()
{
    // Clips that wait for the store try again on each step, whatever the pasteboard does.
    if (!m_backlog->isEmpty() && m_backlog->claimWrite()) {
        if (const auto context = m_shared->database->backgroundContext()) {
            context->perform([shared = m_shared, backlog = m_backlog, weak = std::weak_ptr(context)] {
                backlog->releaseWrite();
                if (const auto alive = weak.lock())
                    writeBacklog(shared, *backlog, *alive);
            });
        } else {
            m_backlog->releaseWrite();
        }
    }
    // The count is a cheap read: while nothing changes, the poll's queue is never woken.
    if (m_shared->pasteboard->changeCount() == m_seenChangeCount.load())
        return;
    if (m_checkQueued.exchange(true))
        return; // the check already waiting reads the newest count
    m_queue.async([this] { checkPasteboard(); });
}

void ClipboardManager::pasteboardChanged()
{
    if (m_changeTickPending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_timer.isActive()) {
                m_changeTickPending = false;
                return; // stopped meanwhile
            }
            const qint64 since = m_sinceChangeTick.isValid() ? m_sinceChangeTick.elapsed() : burstInterval.count();
            m_burstTimer.start(int(std::max<qint64>(0, burstInterval.count() - since)));
        },
        Qt::QueuedConnection);
}

void ClipboardManager::waitForQueue()
{
    m_queue.sync([] {});
}

void ClipboardManager::checkPasteboard()
{
    m_checkQueued = false;
    const Collaborators& c = *m_shared;
    const bool changed = m_checker.takeChangeCount(c.pasteboard->changeCount());
    m_seenChangeCount = m_checker.lastChangeCount();
    if (!changed)
        return;
    // Every copy has a source, so none is lost for want of one; the rules judge what is known of it.
    const std::optional<ClipboardApp> app =
        c.sourceApp ? c.sourceApp(c.pasteboard->ownerWindow())
                    : (c.currentApp ? c.currentApp() : std::nullopt).value_or(ClipboardApp::unknownApp());
    if (!c.isAppAllowed(*app))
        return;
    const auto [readCount, items] = c.pasteboard->contents();
    // Contents newer than the count looked at have now been seen: their own tick must not take them twice.
    if (readCount > m_checker.lastChangeCount()) {
        m_checker.skipTo(readCount);
        m_seenChangeCount = readCount;
    }
    if (items.isEmpty())
        return;
    if (!c.isPasteboardAllowed(items))
        return;
    const QList<Platform::PasteboardItem> allowed = filterItems(items);
    std::vector<Detection> found;
    if (std::optional<QList<QUrl>> urls = Detection::multipleFileUrls(allowed))
        found.push_back(Detection::multipleFiles(std::move(*urls)));
    else
        found = detections(allowed);
    if (c.pasteStacks.isCollecting && c.pasteStacks.isCollecting()) {
        if (c.pasteStacks.add)
            c.pasteStacks.add(stackEntries(found));
        return;
    }
    const bool stores = !found.empty();
    if (stores) {
        QList<Platform::PasteboardItem> kept;
        for (const Platform::PasteboardItem& item : allowed)
            kept.append(item.fetchedOnly());
        m_lastCapture = LastCapture{readCount, std::move(kept)};
    }
    saveOnQueue(std::move(found), std::nullopt, std::nullopt, *app);
    // Also when nothing was stored: the application did copy.
    if (c.recordApp)
        c.recordApp(*app);
    // Decoded pictures and long texts leave the heap with room the system only gets back from a trim, and the
    // store's page cache with the pages they were written through; one trim after a run of copies is enough.
    if (stores && !m_trimPending.exchange(true)) {
        m_queue.asyncAfter(trimDelay, [this] {
            m_trimPending = false;
            m_shared->database->giveMemoryBack();
        });
    }
}

void ClipboardManager::keepContentsOfGoneOwner(qint64 goneCount)
{
    // Only what was captured of the very owner that left: a rejected, paused or newer copy is not brought back.
    if (!m_lastCapture || m_lastCapture->changeCount != goneCount - 1)
        return;
    QList<Platform::PasteboardItem> items = std::move(m_lastCapture->items);
    m_lastCapture.reset();
    if (items.isEmpty())
        return;
    // Marked as the program's own write, so the poll does not take it for a new copy.
    QList<std::pair<Platform::PasteboardType, QByteArray>> first;
    for (const Platform::PasteboardType& type : items.first().types())
        first.append({type, items.first().data(type).value_or(QByteArray())});
    first.append({Platform::PasteboardType::fromClipnest(), QByteArrayLiteral("1")});
    items.first() = Platform::PasteboardItem::withData(first);
    // A program that quits often hands the clipboard to its successor, or the user copies again at once: a
    // moment's grace lets that owner come first, and the pasteboard checks once more just before writing.
    QMetaObject::invokeMethod(
        this,
        [this, items = std::move(items), goneCount]() mutable {
            QTimer::singleShot(takeOverDelay, this, [this, items = std::move(items), goneCount]() mutable {
                if (m_timer.isActive())
                    m_shared->pasteboard->takeOver(std::move(items), goneCount);
            });
        },
        Qt::QueuedConnection);
}

QList<PasteStack::Item> ClipboardManager::stackEntries(const std::vector<Detection>& detections)
{
    QList<PasteStack::Item> entries;
    for (const Detection& detection : detections) {
        std::visit(
            [&](const auto& payload) {
                using Payload = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<Payload, DetectedContent::Image>) {
                    QImage image = payload.decoded();
                    if (!image.isNull())
                        entries.append(PasteStack::Item::make(detection.text(), std::move(image)));
                } else if constexpr (std::is_same_v<Payload, DetectedContent::Text> ||
                                     std::is_same_v<Payload, DetectedContent::RichText> ||
                                     std::is_same_v<Payload, DetectedContent::Color> ||
                                     std::is_same_v<Payload, DetectedContent::Link> ||
                                     std::is_same_v<Payload, DetectedContent::Emoji>) {
                    entries.append(PasteStack::Item::make(detection.text()));
                }
            },
            detection.content.payload());
    }
    return entries;
}

QList<Platform::PasteboardItem> ClipboardManager::filterItems(const QList<Platform::PasteboardItem>& items) const
{
    QList<Platform::PasteboardItem> allowed;
    for (const Platform::PasteboardItem& item : items) {
        if (m_shared->isItemAllowed(item))
            allowed.append(item);
    }
    return allowed;
}

bool ClipboardManager::isPasteboardAllowed(const QList<Platform::PasteboardItem>& items) const
{
    return m_shared->isPasteboardAllowed(items);
}

std::vector<Detection> ClipboardManager::detections(const QList<Platform::PasteboardItem>& items) const
{
    std::vector<Detection> found;
    QStringList unformatted;
    for (const Platform::PasteboardItem& item : items) {
        if (std::optional<Detection> detection = Detection::fromItem(item, *m_shared->detectService, &unformatted))
            found.push_back(std::move(*detection));
    }
    // Detection only reads; putting the plain text back on the clipboard is a step of its own.
    if (m_shared->clearFormatting) {
        for (const QString& text : std::as_const(unformatted))
            m_shared->clearFormatting(text);
    }
    return found;
}

void ClipboardManager::save(std::vector<Detection> detections, std::optional<Folder> folder,
                            std::optional<QString> name, ClipboardApp app)
{
    m_queue.async([this, detections = std::move(detections), folder = std::move(folder), name = std::move(name),
                   app = std::move(app)]() mutable { saveOnQueue(std::move(detections), folder, name, app); });
}

void ClipboardManager::addItem(std::optional<QImage> image, std::optional<QString> text, std::optional<Folder> folder,
                               std::optional<QString> name)
{
    m_queue.async(
        [this, image = std::move(image), text = std::move(text), folder = std::move(folder), name = std::move(name)] {
            const Collaborators& c = *m_shared;
            std::optional<Detection> detection = Detection::fromContent(text, image, *c.detectService);
            if (!detection)
                return;
            const std::optional<ClipboardApp> app = c.currentApp ? c.currentApp() : std::nullopt;
            std::vector<Detection> one;
            one.push_back(std::move(*detection));
            saveOnQueue(std::move(one), folder, name, app.value_or(ClipboardApp::ownApp()));
        });
}

void ClipboardManager::saveOnQueue(std::vector<Detection> detections, const std::optional<Folder>& folder,
                                   const std::optional<QString>& name, const ClipboardApp& app)
{
    if (detections.empty())
        return;
    // The store refuses writes and the clips waiting for it have reached their bound: copies are not taken.
    if (m_backlog->isPaused())
        return;
    const Collaborators& c = *m_shared;
    // Before the repeat test: copying the same thing again still sounds and shakes.
    if (c.playSound)
        c.playSound();
    if (c.shakeTrayIcon)
        Platform::DispatchQueue::main().async(c.shakeTrayIcon);

    const std::shared_ptr<Platform::Context> context = c.database->backgroundContext();
    for (Detection& detection : detections) {
        if (m_checker.isRepeat(detection))
            continue;
        m_checker.setPreviousDetection(detection);
        if (!context) {
            // A store that could not be opened (a read-only folder, a full disk) may open later: the clip waits.
            tell(m_backlog->keep({std::move(detection), folder, name, app}), u"its clip store is not open"_s,
                 *m_backlog);
            continue;
        }
        context->perform([shared = m_shared, backlog = m_backlog, weak = std::weak_ptr(context),
                          entry = ClipBacklog::Entry{std::move(detection), folder, name, app}]() mutable {
            if (const auto alive = weak.lock())
                storeOrKeep(shared, *backlog, *alive, std::move(entry));
        });
    }
}

void ClipboardManager::storeOrKeep(const Shared& shared, ClipBacklog& backlog, Platform::Context& context,
                                   ClipBacklog::Entry entry)
{
    // Behind the clips that still wait, so the history keeps the order of the copies.
    if (!backlog.isEmpty()) {
        tell(backlog.keep(std::move(entry)), {}, backlog);
        writeBacklog(shared, backlog, context);
        return;
    }
    if (const auto refused = createItem(shared, context, entry))
        tell(backlog.keep(std::move(entry)), refused->message, backlog);
}

void ClipboardManager::writeBacklog(const Shared& shared, ClipBacklog& backlog, Platform::Context& context)
{
    const bool wasPaused = backlog.isPaused();
    int written = 0;
    while (std::optional<ClipBacklog::Entry> entry = backlog.takeFirst()) {
        if (createItem(shared, context, *entry)) {
            backlog.putBackFirst(std::move(*entry));
            return;
        }
        ++written;
    }
    if (written > 0 || wasPaused) {
        const QString message =
            written == 1
                ? u"Clipnest can save clips again: the clip that waited in memory is saved."_s
                : u"Clipnest can save clips again: the %1 clips that waited in memory are saved."_s.arg(written);
        qCInfo(Platform::Log::capture).noquote() << message;
        Platform::NotificationCenter::defaultCenter().post(didChangeWaitingClips, {{u"message"_s, message}});
    }
}

void ClipboardManager::tell(ClipBacklog::Change change, const QString& reason, const ClipBacklog& backlog)
{
    QString message;
    switch (change) {
    case ClipBacklog::Change::none:
        return;
    case ClipBacklog::Change::started:
        message = u"Clipnest cannot save new clips (%1). They are kept in memory and saved as soon as its clip "
                  u"store can be written again."_s.arg(reason);
        break;
    case ClipBacklog::Change::paused:
        message = u"Clipnest still cannot save new clips, and %1 MB of them wait in memory: copies are not "
                  u"recorded until its clip store can be written again."_s.arg(backlog.byteLimit() >> 20);
        break;
    }
    qCWarning(Platform::Log::capture).noquote() << message;
    Platform::NotificationCenter::defaultCenter().post(didChangeWaitingClips, {{u"message"_s, message}});
}

std::optional<Platform::StoreError> ClipboardManager::createItem(const Shared& shared, Platform::Context& context,
                                                                 const ClipBacklog::Entry& entry)
{
    const auto& [detection, given, name, app, copiedAt] = entry;
    std::optional<Folder> folder = given;
    const Collaborators& c = *shared;
    StoredClip item;
    const QUuid id = StoredClip::newId();
    item.id = id;
    item.appBundleId = app.bundleId;
    item.appName = app.name;
    item.appUrl = app.bundleUrl;
    item.createdAt = copiedAt;
    item.device = rawValue(Device::mac);
    item.itemType = rawValue(detection.content.itemType());
    item.string = detection.string;

    // What takes time starts once the clip has its identifier.
    std::optional<QUrl> link;
    std::optional<DetectedContent::Image> image;
    std::optional<QUrl> file;
    QList<QUrl> bookmarked;
    std::visit(
        [&](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, DetectedContent::Text>) {
                item.string = payload.string;
            } else if constexpr (std::is_same_v<Payload, DetectedContent::RichText>) {
                item.contentRichTextData = payload.data;
            } else if constexpr (std::is_same_v<Payload, DetectedContent::Color>) {
                item.string = payload.hex;
                item.contentColor = payload.hex;
            } else if constexpr (std::is_same_v<Payload, DetectedContent::Link>) {
                item.contentLinkUrl = payload.url;
                item.string = payload.url.toString(QUrl::FullyEncoded);
                link = payload.url;
            } else if constexpr (std::is_same_v<Payload, DetectedContent::Emoji>) {
                item.string = payload.string;
                item.contentEmoji = payload.string;
            } else if constexpr (std::is_same_v<Payload, DetectedContent::Image>) {
                // A size beyond what the columns hold is clamped rather than wrapped.
                item.contentImageWidth = clampedDimension(payload.size().width());
                item.contentImageHeight = clampedDimension(payload.size().height());
                image = payload;
            } else if constexpr (std::is_same_v<Payload, DetectedContent::File>) {
                item.contentFileUrl = payload.url;
                item.string = payload.url.path();
                file = payload.url;
                bookmarked.append(payload.url);
            } else if constexpr (std::is_same_v<Payload, DetectedContent::MultipleFiles>) {
                const QString paths = joinedPaths(payload.urls);
                item.contentMFilesArrayUrl = paths;
                item.string = paths;
                bookmarked = payload.urls.mid(0, bookmarkedFileLimit);
            }
        },
        detection.content.payload());

    if (item.contentFileSize == 0)
        item.contentFileSize = detection.meta.size;
    item.pbType = joinedUniqueTypes(detection.pbTypes);
    if (!folder && c.preferredFolder)
        folder = c.preferredFolder();
    if (folder)
        item.collectionId = folder->id;
    if (name)
        item.name = name;

    Platform::Values values = item.values();
    if (!detection.utf8.isEmpty()) {
        // Bound as the bytes already held, rather than as a text decoded for it and encoded again.
        const auto string =
            std::find_if(values.begin(), values.end(), [](const auto& value) { return value.first == u"string"_s; });
        if (string != values.end())
            string->second = QVariant(detection.utf8);
    }
    const auto inserted = context.insert(StoredClip::entityName, values);
    if (!inserted)
        return inserted.error(); // a store that refuses the row keeps what it had; nothing is scheduled for it
    const Platform::ObjectId objectId = *inserted;
    // Committed at once, before anything is scheduled for the row: a debounced save would lose a steady stream of
    // copies to a crash, and a row that is not committed gives its number to the next one.
    if (auto saved = context.save(); !saved) {
        // Whether the failed commit ended the transaction or not, the clip is kept to be written again, so its
        // row must not be committed later as well.
        context.rollback();
        return saved.error();
    }
    if (c.itemMeta)
        c.itemMeta->save(idText(id), orderedRawData(detection));

    if (c.bookmarks) {
        // A file that cannot be bookmarked is stored without one.
        for (const QUrl& url : std::as_const(bookmarked))
            c.bookmarks->save(url);
    }
    if (link && (!c.previewsLinks || c.previewsLinks()))
        fillLink(shared, *link, objectId);
    if (image)
        fillImage(shared, *image, id, objectId);
    if (file)
        fillFile(shared, *file, objectId);
    if (!detection.utf8.isEmpty())
        applyNewClipTransforms(shared, {}, detection.utf8, objectId);
    else if (item.string && !item.string->isEmpty())
        applyNewClipTransforms(shared, *item.string, {}, objectId);
    return std::nullopt;
}

void ClipboardManager::updateItem(const Shared& shared, const Platform::ObjectId& objectId,
                                  std::function<void(StoredClip&)> change)
{
    // The context is looked up again: the store may have been replaced while the result was on its way.
    const std::shared_ptr<Platform::Context> context = shared->database->backgroundContext();
    if (!context)
        return;
    context->perform(
        [weak = std::weak_ptr(context), database = shared->database, objectId, change = std::move(change)] {
            const auto alive = weak.lock();
            if (!alive)
                return;
            const auto object = alive->existingObject(objectId);
            if (!object)
                return; // deleted meanwhile, or from a replaced store: the result has nowhere to go
            const StoredClip before = StoredClip::fromObject(*object);
            StoredClip after = before;
            change(after);
            (void)alive->update(objectId, after.changes(before)); // the object was just found; a failure leaves it
            if (database)
                database->requestSave();
        });
}

void ClipboardManager::fillLink(const Shared& shared, const QUrl& link, const Platform::ObjectId& objectId)
{
    if (!shared->links)
        return;
    shared->links->fetch(link, [shared, link, objectId](std::optional<LinkService::Result> result) {
        if (!result)
            return;
        updateItem(shared, objectId, [link, result = *result](StoredClip& item) {
            item.contentLinkUrl = link;
            item.contentLinkTitle = result.title;
            item.contentLinkImageUrl = result.imageFileUrl;
        });
    });
}

void ClipboardManager::fillImage(const Shared& shared, const DetectedContent::Image& image, const QUuid& id,
                                 const Platform::ObjectId& objectId)
{
    // The pixels are decoded here, off the store's queue, and only when something will use them.
    QThreadPool::globalInstance()->start([shared, image, id, objectId] {
        const bool recognizes =
            shared->recognizeText && shared->recognizesTextInImages && shared->recognizesTextInImages();
        if (!shared->images && !recognizes)
            return;
        const QImage pixels = image.decoded();
        if (shared->images) {
            shared->images->save(pixels, id, [shared, objectId](std::optional<QUrl> fileUrl) {
                updateItem(shared, objectId, [fileUrl](StoredClip& item) { item.contentImageFileUrl = fileUrl; });
            });
        }
        if (!recognizes || pixels.isNull())
            return;
        if (std::optional<QString> text = shared->recognizeText(pixels))
            updateItem(shared, objectId, [text = std::move(*text)](StoredClip& item) { item.string = text; });
    });
}

void ClipboardManager::fillFile(const Shared& shared, const QUrl& url, const Platform::ObjectId& objectId)
{
    if (!shared->fileSize)
        return;
    QThreadPool::globalInstance()->start([shared, url, objectId] {
        const qint64 size = shared->fileSize(url);
        updateItem(shared, objectId, [size](StoredClip& item) { item.contentFileSize = size; });
    });
}

void ClipboardManager::applyNewClipTransforms(const Shared& shared, const QString& text, const QByteArray& utf8,
                                              const Platform::ObjectId& objectId)
{
    if (!shared->transforms)
        return;
    QThreadPool::globalInstance()->start([shared, text, utf8, objectId] {
        // A long text is decoded, at twice its size, only for a transform that will read it.
        if (!utf8.isEmpty() && !shared->transforms->hasNewClipTransforms())
            return;
        const QString whole = utf8.isEmpty() ? text : QString::fromUtf8(utf8);
        if (std::optional<QString> transformed = shared->transforms->applyNewClipTransforms(whole))
            updateItem(shared, objectId,
                       [transformed = std::move(*transformed)](StoredClip& item) { item.string = transformed; });
    });
}

} // namespace Clipnest

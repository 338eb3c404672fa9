// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemsLoader.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/ListItems.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Log.h"
#include "Platform/store/Context.h"
#include "Platform/store/FRCHandler.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Shared by every loader and never destroyed: a loader may be released by a step that runs on one of them,
// and a queue cannot join its own thread.
Platform::DispatchQueue& setupQueue()
{
    static auto* queue = new Platform::DispatchQueue(u"ItemsLoader.SetupQueue"_s);
    return *queue;
}

Platform::DispatchQueue& processQueue()
{
    static auto* queue = new Platform::DispatchQueue(u"ItemsLoader.ProcessQueue"_s);
    return *queue;
}

bool alwaysKept(ItemType type)
{
    // These kinds can have an empty or incidental text. Compared by text, two different images
    // without any would count as repeats and one would vanish.
    return type == ItemType::richText || type == ItemType::image || type == ItemType::other;
}

} // namespace

std::shared_ptr<ItemsLoader> ItemsLoader::create(ListItems& list, Database& database)
{
    // The constructor is private, so make_shared cannot reach it. A shared owner is required:
    // without one weak_from_this() is empty and each queued step would end at its first check.
    return std::shared_ptr<ItemsLoader>(new ItemsLoader(list, database));
}

ItemsLoader::ItemsLoader(ListItems& list, Database& database) : m_list(&list), m_database(database) {}

ItemsLoader::~ItemsLoader() = default;

void ItemsLoader::load(Platform::FetchRequest request)
{
    // Counted up at the call, not when the step runs. If loads 1, 2 and 3 are asked for before the
    // queue gets to them, steps 1 and 2 see the number 3 and return without fetching.
    const quint64 generation = ++m_generation;
    setupQueue().async([weak = weak_from_this(), request = std::move(request), generation] {
        const auto self = weak.lock();
        // A newer load waits behind this one and replaces it anyway.
        if (self && self->m_generation.load() == generation)
            self->performLoad(request, generation);
    });
}

void ItemsLoader::performLoad(const Platform::FetchRequest& asked, quint64 generation)
{
    // One more than a record keeps, so a text the query cut is told from one that just fits.
    Platform::FetchRequest request = asked;
    request.textPrefix = Platform::FetchRequest::TextPrefix{u"string"_s, ClipboardItem::listTextLength + 1};
    const auto context = m_database.backgroundContext();
    if (!context)
        return;
    std::shared_ptr<Platform::FRCHandler<StoredClip>> handler;
    {
        // Guards the controller pointer. A copy is taken out of the locked block, so the wait for
        // the context below happens without the lock.
        std::lock_guard lock(m_mutex);
        if (!m_fetchController || !m_fetchController->frc || m_fetchController->frc->context() != context) {
            // First load, or the context was replaced by a sync switch.
            m_fetchController = Platform::FRCHandler<StoredClip>::create();
            // The handler owns this callback, so holding the handler strongly in it would form a
            // cycle and neither would be freed. The limit is read from the controller's present
            // request, because later loads change that request and keep the callback.
            m_fetchController->onUpdate = [weak = weak_from_this(),
                                           handler = std::weak_ptr(m_fetchController)](const auto& objects) {
                const auto self = weak.lock();
                const auto alive = handler.lock();
                if (self && alive && alive->frc)
                    self->convert(objects, alive->frc->fetchRequest().fetchLimit, alive->deliveredGeneration);
            };
            handler = m_fetchController;
            // Numbered before observing starts, since convert drops a result whose number is not
            // the newest.
            handler->generation = generation;
            handler->observe(context, request);
            return;
        }
        handler = m_fetchController;
    }
    // The request is copied on the context's queue, where the controller refreshes.
    context->performAndWait([&] {
        // Number and request change in one block on the context's queue, so no refresh there can
        // pair the new number with the old request.
        handler->generation = generation;
        handler->update(request);
    });
}

void ItemsLoader::convert(const std::vector<StoredClip>& objects, int limit, quint64 generation)
{
    std::vector<ClipboardItem> records;
    records.reserve(objects.size());
    for (const StoredClip& object : objects) {
        auto record = ClipboardItem::fromStored(object);
        if (record) {
            record->keepPreviewOnly();
            records.push_back(std::move(*record));
            continue;
        }
        // The list shows the rest; the row stays in the store for a newer version or a repair to read.
        if (!m_reportedRows.contains(object.objectId.row)) {
            // The same row comes back with each refresh; remembering it keeps the log to one
            // warning per row for the life of this loader.
            m_reportedRows.insert(object.objectId.row);
            qCWarning(Platform::Log::model).noquote()
                << u"The stored clip in row %1 is left out of the list: %2"_s.arg(object.objectId.row)
                       .arg(record.error().isGeneric() ? u"its type or content cannot be read"_s
                                                       : u"a required field is missing or unreadable"_s);
        }
    }
    // Leaves the context's queue, because comparing texts takes time. The lambda is mutable so
    // that the records can be moved on instead of copied.
    processQueue().async([weak = weak_from_this(), records = std::move(records), limit, generation]() mutable {
        const auto self = weak.lock();
        // Stale results stop here, before any whole text is read from the store for them.
        if (!self || !self->m_list || self->m_generation.load() != generation)
            return;
        Database& database = self->m_database;
        // A limit of 0 or less means the request set none, so defaultLimit applies. The reader
        // passed along goes back to the background context and waits for it, which is possible
        // because this step runs on another queue.
        auto items = process(std::move(records), limit > 0 ? limit : defaultLimit,
                             [&database](const ClipboardItem& item) { return ClipTextService::whole(database, item); });
        Platform::DispatchQueue::main().async([weak, items = std::move(items), generation]() mutable {
            if (const auto self = weak.lock())
                self->publish(std::move(items), generation);
        });
    });
}

// The order matters: empty texts go first so they take no place in the repeat window, repeats go
// before the cut so they take no place in the limit, and numbering comes last so the indexes have
// no gaps. With a limit of 3, the texts A, A, B, C, D become A, B, C with the indexes 0, 1, 2.
// Nothing is fetched to fill up: 100 records with 2 repeats give 98 rows.
std::vector<ClipboardItem> ItemsLoader::process(std::vector<ClipboardItem> records, int limit,
                                                const WholeText& wholeText)
{
    std::erase_if(records, [](const ClipboardItem& item) {
        const ItemContent& content = item.itemContent;
        const bool keptWithoutText =
            content.as<ItemContent::RichText>() || content.as<ItemContent::Image>() || content.as<ItemContent::Other>();
        return !keptWithoutText && item.string.isEmpty();
    });
    records = dedupe(std::move(records), wholeText);
    // The clamp comes before the cast, as a negative limit would turn into a huge unsigned size
    // and cut nothing.
    if (records.size() > static_cast<size_t>(std::max(0, limit)))
        records.resize(static_cast<size_t>(std::max(0, limit)));
    for (size_t i = 0; i < records.size(); ++i)
        records[i].index = static_cast<int>(i);
    return records;
}

namespace
{

/// Whether two records hold the same text; only records whose previews could start one text are read whole.
bool sameText(const ClipboardItem& a, const ClipboardItem& b, const ItemsLoader::WholeText& wholeText)
{
    // Two whole texts can be compared directly, without touching the store.
    if (a.hasWholeString && b.hasWholeString)
        return a.string == b.string;
    const ClipboardItem& shorter = a.string.size() <= b.string.size() ? a : b;
    // Chosen by address, so that with equal lengths the two names still stand for different
    // records.
    const ClipboardItem& longer = &shorter == &a ? b : a;
    // Equal texts must have starts that agree, so "abc" against a preview "abd" is settled here.
    // This spares most lists the slow reads below.
    if (!longer.string.startsWith(shorter.string) || !wholeText)
        return false;
    // Each record that has only its start costs one read from the store, so a comparison makes at
    // most two.
    const QString whole = longer.hasWholeString ? longer.string : wholeText(longer);
    return whole == (shorter.hasWholeString ? shorter.string : wholeText(shorter));
}

} // namespace

// One pass that keeps the first of each repeat, so with newest-first input the newest clip stays.
// Ids are checked through the whole list, texts only within the window, which bounds the work to
// 15 comparisons for six records (0+1+2+3+4+5).
std::vector<ClipboardItem> ItemsLoader::dedupe(std::vector<ClipboardItem> records, const WholeText& wholeText)
{
    QSet<QUuid> seenIds;
    std::vector<size_t> textsKept; // positions in `kept` of the checked records whose text counts
    int checked = 0;
    std::vector<ClipboardItem> kept;
    kept.reserve(records.size());
    for (ClipboardItem& item : records) {
        if (seenIds.contains(item.id))
            continue;
        seenIds.insert(item.id);
        // Hidden records use up the window too. Of seven clips with the same text the first is
        // kept, the next five are hidden, and the seventh is past the window and shows again.
        if (checked < repeatWindow) {
            ++checked;
            if (!alwaysKept(item.itemType)) {
                const auto repeats = [&](size_t at) { return sameText(kept[at], item, wholeText); };
                if (std::any_of(textsKept.begin(), textsKept.end(), repeats))
                    continue;
                // The position the record is about to get by the push_back below. Later records
                // are compared with the one in `kept`, as the source record has been moved from.
                textsKept.push_back(kept.size());
            }
        }
        kept.push_back(std::move(item));
    }
    return kept;
}

void ItemsLoader::publish(std::vector<ClipboardItem> items, quint64 generation)
{
    // Checked again here: the newer load may have been asked for while this result was on its way.
    const QPointer<ListItems> list = m_list;
    if (!list || m_generation.load() != generation)
        return;
    const std::vector<ClipboardItem>& current = list->items();
    // Worked out before setItems, because `current` refers to the very vector that setItems
    // replaces. An empty list on either side gives false, so the first load leaves the selection
    // alone.
    const bool newerOnTop = !items.empty() && !current.empty() && items.front().createdAt > current.front().createdAt;
    list->setItems(std::move(items));
    if (m_didProcess)
        m_didProcess();
    // The list is tested once more, since a slot of itemsChanged or the callback may have deleted
    // it. Selecting comes after the list is replaced, so row 0 is the new clip.
    if (newerOnTop && list && list->controller())
        list->controller()->selectItem(0);
}

std::optional<QByteArray> RichTextService::data(Database& database, const ClipboardItem& item)
{
    const auto context = database.backgroundContext();
    // A record without a stored row, or with a row of another entity, has no such attribute to
    // read.
    if (!context || !item.objectId || item.objectId->entity != StoredClip::entityName)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    // The captured locals stay alive because the call returns after the block has run.
    context->performAndWait([&] {
        const auto value = context->value(*item.objectId, u"contentRichTextData"_s);
        if (value && value->isValid() && !value->isNull())
            bytes = value->toByteArray();
    });
    return bytes;
}

QString ClipTextService::whole(Database& database, const ClipboardItem& item)
{
    if (item.hasWholeString)
        return item.string;
    const auto context = database.backgroundContext();
    // Without a context or a stored row the preview is the best text there is.
    if (!context || !item.objectId || item.objectId->entity != StoredClip::entityName)
        return item.string;
    QString text = item.string;
    context->performAndWait([&] {
        const auto value = context->value(*item.objectId, u"string"_s);
        // A clip deleted meanwhile keeps the start the record has; it is what the user saw.
        if (value && value->isValid() && !value->isNull())
            text = value->toString();
        else
            qCInfo(Platform::Log::model, "A clip's whole text is gone from the store; its preview stands in");
    });
    return text;
}

ClipboardItem ClipTextService::withWholeText(Database& database, ClipboardItem item)
{
    if (!item.hasWholeString) {
        item.string = whole(database, item);
        // Set as well when `whole` could give no more than the preview, so later calls take the
        // text as it is and do not read again.
        item.hasWholeString = true;
    }
    return item;
}

} // namespace Clipnest

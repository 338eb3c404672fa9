// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipListModel.h"

#include "Clipnest/list/ClipInfo.h"
#include "Clipnest/list/LayoutMetrics.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Heap.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

QString fileName(const QUrl& url)
{
    const QString name = url.fileName();
    return name.isEmpty() ? url.toDisplayString(QUrl::PreferLocalFile) : name;
}

/// What a screen reader reads for a clip: its value (the text, the colour's code, the link, the file names),
/// or for a picture or data its name or its kind.
QString accessibleText(const ClipboardItem& clip)
{
    const ItemContent& content = clip.itemContent;
    QString value;
    if (const auto* text = content.as<ItemContent::Text>())
        value = text->shortString;
    else if (const auto* rich = content.as<ItemContent::RichText>())
        value = rich->shortString;
    else if (const auto* color = content.as<ItemContent::Color>())
        value = color->hex;
    else if (const auto* emoji = content.as<ItemContent::Emoji>())
        value = emoji->string;
    else if (const auto* link = content.as<ItemContent::Link>())
        value =
            link->title.isEmpty() ? link->url.toDisplayString() : link->title + u", "_s + link->url.toDisplayString();
    else if (const auto* file = content.as<ItemContent::File>())
        value = fileName(file->url);
    else if (const auto* files = content.as<ItemContent::MultipleFiles>()) {
        QStringList names;
        for (const QUrl& url : files->urls)
            names.append(fileName(url));
        value = names.join(u", "_s);
    }
    if (value.trimmed().isEmpty())
        return clip.name.isEmpty() ? title(clip.itemType) : clip.name;
    return clip.name.isEmpty() ? value : clip.name + u", "_s + value;
}

} // namespace

ClipListModel::ClipListModel(QObject* parent) : QAbstractListModel(parent)
{
    m_pictureTimer.setSingleShot(true);
    m_pictureTimer.setInterval(pictureDelay);
    connect(&m_pictureTimer, &QTimer::timeout, this, &ClipListModel::askForPictures);
}

void ClipListModel::setPictures(ClipPictures pictures, QSize pictureSize)
{
    m_sources = std::move(pictures);
    m_pictureSize = pictureSize;
}

void ClipListModel::setShownArea(QSize area)
{
    // A screen shows no more picture pixels than it has, at four bytes each. Pictures further off than the
    // kept screens are drawn again only after a long scroll back, and are decoded again then.
    const std::int64_t screen = std::int64_t(std::max(area.width(), 0)) * std::max(area.height(), 0) * 4;
    m_pictures.setTotalCostLimit(std::clamp(screen * keptPictureScreens, pictureBytesFloor, pictureBytesLimit));
}

int ClipListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    const ClipboardItem* clip = index.isValid() && !index.parent().isValid() ? item(index.row()) : nullptr;
    if (!clip)
        return {};
    switch (role) {
    case Qt::AccessibleTextRole:
        return accessibleText(*clip);
    case Qt::DisplayRole:
        if (const auto* text = clip->itemContent.as<ItemContent::Text>())
            return text->shortString;
        if (const auto* rich = clip->itemContent.as<ItemContent::RichText>())
            return rich->shortString;
        return clip->name.isEmpty() ? title(clip->itemType) : clip->name;
    case IdRole:
        return clip->id;
    case PictureRole:
        return picture(*clip);
    case AppIconRole:
        return appIcon(*clip);
    case InfoRole:
        return info(*clip);
    default:
        return {};
    }
}

Qt::ItemFlags ClipListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

const ClipboardItem* ClipListModel::item(int row) const
{
    return row >= 0 && row < static_cast<int>(m_items.size()) ? &m_items[static_cast<size_t>(row)] : nullptr;
}

int ClipListModel::row(const QUuid& id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void ClipListModel::setItems(const std::vector<ClipboardItem>& published)
{
    QHash<QUuid, int> wanted;
    wanted.reserve(static_cast<qsizetype>(published.size()));
    std::vector<ClipboardItem> unique;
    for (size_t i = 0; i < published.size(); ++i) {
        if (wanted.contains(published[i].id)) {
            // A row is one clip: a repeated id keeps its first place.
            if (unique.empty())
                unique.assign(published.begin(), published.begin() + static_cast<int>(i));
            continue;
        }
        wanted.insert(published[i].id, static_cast<int>(i));
        if (!unique.empty())
            unique.push_back(published[i]);
    }
    const std::vector<ClipboardItem>& items = unique.empty() ? published : unique;
    removeAbsent(wanted);
    if (items.empty()) {
        // An emptied list (its window closed) gives its rows' room and its icons back.
        m_items.shrink_to_fit();
        m_appIcons.clear();
    }

    QSet<QUuid> shown;
    shown.reserve(static_cast<qsizetype>(m_items.size()));
    for (const ClipboardItem& clip : m_items)
        shown.insert(clip.id);

    // What is left is a subsequence of the wanted ids; walk the wanted order and bring each row into place,
    // inserting runs of new clips in one step.
    for (size_t i = 0; i < items.size();) {
        const int at = static_cast<int>(i);
        if (i < m_items.size() && m_items[i].id == items[i].id) {
            ++i;
            continue;
        }
        if (!shown.contains(items[i].id)) {
            size_t end = i + 1;
            while (end < items.size() && !shown.contains(items[end].id))
                ++end;
            beginInsertRows({}, at, static_cast<int>(end) - 1);
            m_items.insert(m_items.begin() + at, items.begin() + at, items.begin() + static_cast<int>(end));
            endInsertRows();
            i = end;
            continue;
        }
        size_t from = i + 1;
        while (m_items[from].id != items[i].id)
            ++from;
        beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, at);
        ClipboardItem moved = std::move(m_items[from]);
        m_items.erase(m_items.begin() + static_cast<int>(from));
        m_items.insert(m_items.begin() + at, std::move(moved));
        endMoveRows();
        ++i;
    }
    refreshRows(items);
}

void ClipListModel::removeAbsent(const QHash<QUuid, int>& wanted)
{
    // Bottom up, in runs, so the rows above a run keep their numbers.
    int end = static_cast<int>(m_items.size());
    while (end > 0) {
        if (wanted.contains(m_items[static_cast<size_t>(end - 1)].id)) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && !wanted.contains(m_items[static_cast<size_t>(first - 1)].id))
            --first;
        beginRemoveRows({}, first, end - 1);
        for (int r = first; r < end; ++r) {
            forget(m_items[static_cast<size_t>(r)].id);
        }
        m_items.erase(m_items.begin() + first, m_items.begin() + end);
        endRemoveRows();
        end = first;
    }
}

void ClipListModel::refreshRows(const std::vector<ClipboardItem>& items)
{
    int first = -1;
    const auto flush = [this, &first](int end) {
        if (first >= 0)
            emit dataChanged(index(first), index(end - 1));
        first = -1;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        ClipboardItem& shown = m_items[i];
        // The text alone does not change a row, but the freshest one is kept, and the info line counts it.
        const bool changed = !(shown == items[i]);
        const bool textChanged = !changed && shown.string != items[i].string;
        shown = items[i];
        if (textChanged && m_infos.remove(shown.id))
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)), {InfoRole});
        if (changed) {
            // A changed record may show another picture (a new link image, an edited picture).
            forget(shown.id);
            if (first < 0)
                first = static_cast<int>(i);
        } else {
            flush(static_cast<int>(i));
        }
    }
    flush(static_cast<int>(items.size()));
}

void ClipListModel::forget(const QUuid& id)
{
    m_pictures.removeValue(id.toString());
    m_asked.remove(id);
    m_infos.remove(id);
}

QString ClipListModel::info(const ClipboardItem& item) const
{
    if (const auto known = m_infos.constFind(item.id); known != m_infos.cend())
        return *known;
    if (item.hasWholeString && item.string.size() <= quickInfoLength)
        return *m_infos.insert(item.id, ClipInfo::text(item));
    // Counting the characters of a long text would hold up the frame; the row shows its line when it is done.
    m_infos.insert(item.id, QString());
    static Platform::DispatchQueue queue(QStringLiteral("ClipInfo"));
    queue.async(
        [model = QPointer<ClipListModel>(const_cast<ClipListModel*>(this)), asked = item, wholeText = m_wholeText] {
            QString text;
            if (asked.hasWholeString || !wholeText) {
                text = ClipInfo::text(asked);
            } else {
                ClipboardItem whole = asked;
                whole.string = wholeText(asked);
                text = ClipInfo::text(whole);
                const bool large = whole.string.size() > largeTextLength;
                whole = {};
                // A long text read only to be counted leaves the heap with room that only a trim gives back.
                if (large)
                    Platform::Heap::giveMemoryBack();
            }
            Platform::DispatchQueue::main().async([model, asked, text = std::move(text)] {
                if (model)
                    model->setInfo(asked, text);
            });
        });
    return {};
}

void ClipListModel::setInfo(const ClipboardItem& asked, const QString& info)
{
    const int at = row(asked.id);
    const ClipboardItem* shown = item(at);
    // Dropped when the row shows another record or another text by now; that one asked for its own.
    if (!shown || !(*shown == asked) || shown->string != asked.string)
        return;
    m_infos.insert(asked.id, info);
    emit dataChanged(index(at), index(at), {InfoRole});
}

QImage ClipListModel::picture(const ClipboardItem& item) const
{
    const ItemContent& content = item.itemContent;
    if (!content.as<ItemContent::Image>() && !content.as<ItemContent::Link>() && !content.as<ItemContent::File>() &&
        !content.as<ItemContent::MultipleFiles>())
        return {};
    if (auto known = m_pictures.value(item.id.toString()))
        return *known;
    if (m_sources.picture && !m_asked.contains(item.id)) {
        m_asked.insert(item.id);
        m_pending.push_back(item.id);
        if (!m_pictureTimer.isActive())
            m_pictureTimer.start();
    }
    return {};
}

QImage ClipListModel::appIcon(const ClipboardItem& item) const
{
    if (!m_sources.appIcon || item.appUrl.isEmpty())
        return {};
    const QString key = item.appUrl.toString();
    auto known = m_appIcons.constFind(key);
    if (known == m_appIcons.cend())
        known = m_appIcons.insert(key, m_sources.appIcon(item, LayoutMetrics::appIconSize));
    return *known;
}

void ClipListModel::askForPictures()
{
    std::vector<QUuid> pending;
    pending.swap(m_pending);
    for (const QUuid& id : pending) {
        const ClipboardItem* item = this->item(row(id));
        if (!item) {
            m_asked.remove(id);
            continue;
        }
        m_sources.picture(*item, m_pictureSize,
                          [model = QPointer<ClipListModel>(this), asked = *item](const QImage& image) {
                              if (model)
                                  model->setPicture(asked, image);
                          });
    }
}

void ClipListModel::setPicture(const ClipboardItem& asked, const QImage& image)
{
    const int at = row(asked.id);
    if (at < 0 || !(*item(at) == asked))
        return;
    if (image.isNull())
        return; // stays asked, so the row shows its symbol and does not ask again
    m_pictures.setValue(image, asked.id.toString(), image.sizeInBytes());
    m_asked.remove(asked.id);
    emit dataChanged(index(at), index(at), {PictureRole});
}

} // namespace Clipnest

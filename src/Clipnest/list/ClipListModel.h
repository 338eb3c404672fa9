// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Snugstore/LRUCache.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <vector>

namespace Clipnest
{

/// The rows of one clip list. Each new publication of records is applied as a diff of clip ids (removes,
/// inserts, moves, then `dataChanged` for rows whose record changed), so views keep their scroll position and
/// per-row state. A row's identity is its clip id; a record that changed in any field but its text is a
/// changed row. Pictures decoded for a clip are kept by clip id and dropped with its row. Main thread only.
class ClipListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        /// The clip id, as a QUuid.
        IdRole = Qt::UserRole + 1,
        /// The picture decoded for the row's clip (a thumbnail or a link image), a null image when none.
        PictureRole,
        /// The source application's icon, a null image when none.
        AppIconRole,
        /// The footer's info text ("12 characters", "3 files" ...).
        InfoRole,
    };

    /// The decoded pictures a list keeps, at most this many bytes, whatever its view's size: about two screens
    /// of a large main window's grid. A picture that goes is decoded again, from the thumbnail services' own
    /// caches, when its row is drawn again.
    static constexpr std::int64_t pictureBytesLimit = 8 * 1024 * 1024;
    /// How many screens of pictures a view keeps: the one shown and those just scrolled past either way.
    static constexpr int keptPictureScreens = 3;
    /// Room for a few of the largest thumbnails however small the view, so a delivered picture is never
    /// dropped at once and asked for again.
    static constexpr std::int64_t pictureBytesFloor = 1024 * 1024;
    /// Texts up to this long get their info line at once; longer ones are counted off the main thread.
    static constexpr qsizetype quickInfoLength = 4096;
    /// A whole text read for the info line longer than this many UTF-16 units is followed by a heap trim.
    static constexpr qsizetype largeTextLength = 1024 * 1024;
    /// The wait before a drawn row's picture is asked for, so rows scrolled past in a hurry ask in one batch.
    static constexpr auto pictureDelay = std::chrono::milliseconds(100);

    explicit ClipListModel(QObject* parent = nullptr);

    /// Where the pictures come from; without, rows have none. `pictureSize` is the cells' content size.
    void setPictures(ClipPictures pictures, QSize pictureSize);
    /// Fits the kept pictures to a view showing `area` device pixels: what `keptPictureScreens` such screens
    /// can show, between `pictureBytesFloor` and `pictureBytesLimit`.
    void setShownArea(QSize area);
    /// Reads the whole text of a record that carries only its start, for its info line; without, the line
    /// counts the start. Called off the main thread.
    void setWholeText(std::function<QString(const ClipboardItem&)> wholeText) { m_wholeText = std::move(wholeText); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Every clip can be dragged.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Applies a publication: the rows become `items`, in their order.
    void setItems(const std::vector<ClipboardItem>& items);
    const std::vector<ClipboardItem>& items() const { return m_items; }
    /// The record of `row`; none outside the list.
    const ClipboardItem* item(int row) const;
    /// The row of the clip, or -1.
    int row(const QUuid& id) const;

    /// A picture decoded for the record `item`: it is kept and its row changes when the row still shows that
    /// record, and it is dropped when the clip left the list or changed meanwhile.
    void setPicture(const ClipboardItem& item, const QImage& image);

private:
    void removeAbsent(const QHash<QUuid, int>& wanted);
    void refreshRows(const std::vector<ClipboardItem>& items);

    QString info(const ClipboardItem& item) const;
    void setInfo(const ClipboardItem& asked, const QString& info);
    QImage picture(const ClipboardItem& item) const;
    QImage appIcon(const ClipboardItem& item) const;
    void askForPictures();
    void forget(const QUuid& id);

    std::vector<ClipboardItem> m_items;
    ClipPictures m_sources;
    QSize m_pictureSize;
    mutable Snugstore::LRUCache<QString, QImage> m_pictures{pictureBytesLimit};
    // One icon per application, made when a row of it is first drawn.
    mutable QHash<QString, QImage> m_appIcons;
    // Clips whose picture is asked for, or that have none; their rows do not ask again.
    mutable QSet<QUuid> m_asked;
    mutable std::vector<QUuid> m_pending;
    mutable QTimer m_pictureTimer;
    // Made on first paint of a row and kept while its record stays the same.
    mutable QHash<QUuid, QString> m_infos;
    std::function<QString(const ClipboardItem&)> m_wholeText;
};

} // namespace Clipnest

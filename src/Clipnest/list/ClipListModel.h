// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QUuid>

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

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// Applies a publication: the rows become `items`, in their order.
    void setItems(const std::vector<ClipboardItem>& items);
    const std::vector<ClipboardItem>& items() const { return m_items; }
    /// The record of `row`; none outside the list.
    const ClipboardItem* item(int row) const;
    /// The row of the clip, or -1.
    int row(const QUuid& id) const;

    /// A picture arrived for a clip: it is kept and its row changes when the clip is still listed, and
    /// dropped otherwise.
    void setPicture(const QUuid& id, int role, const QImage& image);

private:
    void removeAbsent(const QHash<QUuid, int>& wanted);
    void refreshRows(const std::vector<ClipboardItem>& items);

    std::vector<ClipboardItem> m_items;
    QHash<QUuid, QImage> m_pictures;
    QHash<QUuid, QImage> m_appIcons;
    // Made on first paint of a row and kept while its record stays the same.
    mutable QHash<QUuid, QString> m_infos;
};

} // namespace Clipnest

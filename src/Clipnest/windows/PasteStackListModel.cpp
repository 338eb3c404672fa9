// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteStackListModel.h"

#include "Clipnest/paste/PasteStack.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace Clipnest
{

// Presents a paste stack as a flat list without keeping a copy: row counts and values are read
// from the stack at each call. A change of items arrives as the stack's signal and resets the
// whole model. A drag carries row numbers out through the MIME data, and the drop hands them to
// the stack, which does the reordering.
PasteStackListModel::PasteStackListModel(QObject* parent) : QAbstractListModel(parent) {}

void PasteStackListModel::setStack(PasteStack* stack)
{
    beginResetModel();
    // Without this the previous stack would go on resetting the model after it was replaced.
    disconnect(m_itemsConnection);
    m_stack = stack;
    if (stack)
        m_itemsConnection = connect(stack, &PasteStack::itemsChanged, this, [this] {
            // A reset invalidates indexes and drops the view's selection, so the view has to put
            // the selection back afterwards.
            beginResetModel();
            endResetModel();
        });
    endResetModel();
}

int PasteStackListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children. The pointer turns null when the stack is
    // destroyed, which leaves an empty list.
    if (parent.isValid() || !m_stack)
        return 0;
    return static_cast<int>(m_stack->items().size());
}

QVariant PasteStackListModel::data(const QModelIndex& index, int role) const
{
    if (!m_stack || !index.isValid() || index.row() >= m_stack->items().size())
        return {};
    const PasteStack::Item& item = m_stack->items().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.text;
    case IdRole:
        return item.id;
    case ImageRole:
        // The cell takes an invalid value as the sign to draw text instead.
        return item.image ? QVariant(*item.image) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags PasteStackListModel::flags(const QModelIndex& index) const
{
    // Only the area outside the rows accepts drops, so entries land between rows and not on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions PasteStackListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList PasteStackListModel::mimeTypes() const
{
    return {rowsMimeType};
}

QMimeData* PasteStackListModel::mimeData(const QModelIndexList& indexes) const
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    // These are positions, not ids, so they hold only while the stack keeps its order.
    for (const QModelIndex& index : indexes)
        stream << static_cast<qint64>(index.row());
    auto* mime = new QMimeData;
    mime->setData(rowsMimeType, encoded);
    return mime;
}

bool PasteStackListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                          const QModelIndex&) const
{
    return data && action == Qt::MoveAction && data->hasFormat(rowsMimeType);
}

bool PasteStackListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                       const QModelIndex& parent)
{
    if (!m_stack || !canDropMimeData(data, action, row, column, parent))
        return false;
    QList<qsizetype> rows;
    QDataStream stream(data->data(rowsMimeType));
    while (!stream.atEnd()) {
        qint64 value = -1;
        stream >> value;
        // A truncated last number ends the loop without being added.
        if (stream.status() != QDataStream::Ok)
            break;
        rows.append(value);
    }
    // A drop on a row goes before it; a drop below the last row goes to the end.
    const qsizetype destination = row >= 0 ? row : (parent.isValid() ? parent.row() : m_stack->items().size());
    // The destination is counted with the dragged rows still in place: in a list of five, 5 means
    // after the last row.
    m_stack->move(rows, destination);
    // The stack has moved the rows itself; returning false keeps the view from removing the sources again.
    return false;
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QPointer>

namespace Clipnest
{

class PasteStack;

/// The entries of one paste stack as list rows, newest state of the stack at every change. Rows can be
/// dragged to another place inside the list, which reorders the stack. Main thread only.
class PasteStackListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        ImageRole,
    };

    static inline const QString rowsMimeType = QStringLiteral("application/x-clipnest-stack-rows");

    explicit PasteStackListModel(QObject* parent = nullptr);

    PasteStack* stack() const { return m_stack; }
    void setStack(PasteStack* stack);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    QPointer<PasteStack> m_stack;
    QMetaObject::Connection m_itemsConnection;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ListQuery.h"

#include <QObject>
#include <QString>

#include <functional>

namespace Clipnest
{

/// The side window's selection (a collection, the search or everything), its search text and whether quick
/// mode holds it open. Each new selection is also written where the filing of new clips reads it. Main thread.
class CompactState : public QObject
{
    Q_OBJECT

public:
    using Selection = ListQuery::CompactSelection;

    using QObject::QObject;

    const Selection& selection() const { return m_selection; }
    /// Emits `selectionChanged`, then writes the selection through.
    void setSelection(const Selection& selection);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool isInQuickMode() const { return m_isInQuickMode; }
    /// Emits `quickModeChanged` when the value changes.
    void setInQuickMode(bool inQuickMode)
    {
        if (m_isInQuickMode == inQuickMode)
            return;
        m_isInQuickMode = inQuickMode;
        emit quickModeChanged(inQuickMode);
    }

    /// Where each set selection goes after it was published; the initial one is not written.
    void setWriteThrough(std::function<void(const Selection&)> writeThrough)
    {
        m_writeThrough = std::move(writeThrough);
    }

signals:
    void selectionChanged();
    void searchTextChanged();
    void quickModeChanged(bool inQuickMode);

private:
    Selection m_selection = Selection::all();
    QString m_searchText;
    bool m_isInQuickMode = false;
    std::function<void(const Selection&)> m_writeThrough;
};

} // namespace Clipnest

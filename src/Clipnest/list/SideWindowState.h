// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ListQuery.h"

#include <QObject>
#include <QString>

namespace Clipnest
{

/// The side window's selection (a collection, the search or everything), its search text and whether quick
/// mode holds it open. Each new selection also goes out in `selectionSet`, which the program writes where the
/// filing of new clips reads it. Main thread.
class SideWindowState : public QObject
{
    Q_OBJECT

public:
    using Selection = ListQuery::SideWindowSelection;

    using QObject::QObject;

    const Selection& selection() const { return m_selection; }
    /// Emits `selectionChanged`, then `selectionSet`.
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

signals:
    void selectionChanged();
    /// Each set selection, after `selectionChanged`; the initial one is not set.
    void selectionSet(const Clipnest::ListQuery::SideWindowSelection& selection);
    void searchTextChanged();
    void quickModeChanged(bool inQuickMode);

private:
    Selection m_selection = Selection::all();
    QString m_searchText;
    bool m_isInQuickMode = false;
};

} // namespace Clipnest

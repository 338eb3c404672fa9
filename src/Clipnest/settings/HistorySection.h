// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/SettingsForm.h"

class QPushButton;

namespace Toolcrate
{
class BusyIndicator;
}

namespace Clipnest
{

class Database;
class Store;

/// The "history" section: how long clips are kept, and clearing every clip that is not locked, named or in a
/// collection, after the user confirms. Main thread; the deletion runs on the store's queue.
class HistorySection : public SettingsForm::Section
{
    Q_OBJECT

public:
    /// Without `database` the clear button does nothing.
    HistorySection(Store& store, Database* database, QWidget* parent = nullptr);

    /// A clear has started and not come back yet.
    bool isClearing() const { return m_isClearing; }
    /// Asks first; "clear" in the alert runs `clear()`.
    void askToClear();
    void clear();

signals:
    void didClear();

private:
    void setClearing(bool clearing);

    Database* m_database;
    bool m_isClearing = false;
    QPushButton* m_clear = nullptr;
    Toolcrate::BusyIndicator* m_busy = nullptr;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemType.h"
#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QObject>
#include <QSet>
#include <QStringList>

namespace Clipnest
{

/// The three capture settings kept in user defaults: pasteboard types whose changes are skipped, whether
/// contents from another device are skipped, and the kinds of clip not kept. Every read goes to the store, so
/// a change counts from the next pasteboard change. Reads from any thread; writes on the main thread.
class IgnoreSettings : public QObject, public Platform::ServiceSlot<IgnoreSettings>
{
    Q_OBJECT

public:
    explicit IgnoreSettings(Toolcrate::UserDefaults store, QObject* parent = nullptr);

    static QStringList defaultIgnorePasteboardTypes();

    /// Type identifiers; an unreadable stored list reads as the defaults.
    QStringList ignorePasteboardTypes() const;
    void setIgnorePasteboardTypes(const QStringList& types);
    bool ignoreUniversalClipboard() const;
    void setIgnoreUniversalClipboard(bool value);
    /// An unreadable stored set, or one naming an unknown kind, reads as empty.
    QSet<ItemType> ignoreItemTypes() const;
    void setIgnoreItemTypes(const QSet<ItemType>& types);

signals:
    void changed();

private:
    Toolcrate::UserDefaults m_store;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace Clipnest
{

class Database;
struct ClipboardItem;

/// The name the detail sheet edits: the name as loaded and as typed; the sheet counts as changed while they
/// differ. One per showing of the sheet; main thread only.
class ItemDetailViewModel : public QObject
{
    Q_OBJECT

public:
    struct Original
    {
        QString name;
    };

    using QObject::QObject;

    const Original& original() const { return m_original; }
    const QString& name() const { return m_name; }
    bool isChanged() const { return m_name != m_original.name; }

    /// Loads the clip's name into both.
    void load(const ClipboardItem& item);
    void setName(const QString& name);
    /// Writes the typed name, as typed, into the stored clip when it changed; on the store's queue, so it is
    /// written even when the sheet is gone by then. Nothing without a store or a stored clip.
    void save(const ClipboardItem& item, Database* database);

Q_SIGNALS:
    void changed();

private:
    Original m_original;
    QString m_name;
};

} // namespace Clipnest

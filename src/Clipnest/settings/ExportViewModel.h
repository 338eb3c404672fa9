// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/ItemType.h"

#include <QDate>
#include <QObject>
#include <QSet>

#include <optional>

class QWidget;

namespace Clipnest
{

class FileChooser;

class Database;

/// The export pane's state: which kinds and collections to export, and whether an export runs. Asks for the
/// file on the main thread and writes it on a queue of its own; a result that arrives after the pane (and this
/// model with it) is gone is dropped. Main thread.
class ExportViewModel : public QObject
{
    Q_OBJECT

public:
    struct Filter
    {
        QSet<ItemType> itemTypes{ItemType::text, ItemType::richText, ItemType::link};
        QSet<Folder> folders;
    };

    /// Without a database every export fails as having no store.
    /// `chooser` asks where the export goes; without it nothing is exported.
    ExportViewModel(Database* database, FileChooser* chooser, QObject* parent = nullptr);

    bool isExporting() const { return m_isExporting; }
    const Filter& filter() const { return m_filter; }
    void setItemType(ItemType type, bool isIncluded);
    void setFolder(const Folder& folder, bool isIncluded);
    void setFolders(const QSet<Folder>& folders);
    /// Something to export and nothing running.
    bool canExport() const;

    /// Asks for the file over `window`, then exports there; a cancelled panel changes nothing.
    void exportItems(QWidget* window);

signals:
    void changed();
    /// An export ended: no error, or why nothing was written.
    void finished(std::optional<ExchangeError> error);

private:
    Database* m_database;
    FileChooser* m_chooser;
    Filter m_filter;
    bool m_isExporting = false;
};

/// The name the save panel proposes: "Clipnest-", the local date as yyyy-MM-dd, ".json".
QString exportFileName(QDate date);
/// The save panel of an export file over `window`, proposing today's name; none when cancelled or when there
/// is no `chooser`.
std::optional<QString> chooseExportURL(FileChooser* chooser, QWidget* window);

} // namespace Clipnest

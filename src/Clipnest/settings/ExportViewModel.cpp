// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/ExportViewModel.h"

#include "Clipnest/exchange/ExportService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/settings/FileChooser.h"
#include "Clipnest/settings/RunThen.h"
#include "Platform/base/Log.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
// Keeps the export filter and carries an export from the file dialog to the background queue and
// back. The dialog runs first; only a chosen path sets the running state, which blocks a further
// export until the result arrives. The queue is created on first use and shared by the models of
// the whole process.
Platform::DispatchQueue& exportQueue()
{
    static Platform::DispatchQueue queue(u"ExportService.Queue"_s);
    return queue;
}
} // namespace

// Month and day are padded with zeros, so sorting the files by name also sorts them by date.
QString exportFileName(QDate date)
{
    return u"Clipnest-"_s + date.toString(u"yyyy-MM-dd"_s) + u".json"_s;
}

// The check for the extension ignores case: "notes" becomes "notes.json", while "notes.JSON" stays
// as it is.
std::optional<QString> chooseExportURL(FileChooser* chooser, QWidget* window)
{
    if (!chooser)
        return std::nullopt;
    const QString filter = u"JSON (*.json)"_s;
    std::optional<QString> path = chooser->saveFile(window, exportFileName(QDate::currentDate()), filter);
    // The dialog may hand back a name without the extension the filter implies.
    if (path && !path->endsWith(u".json"_s, Qt::CaseInsensitive))
        path->append(u".json"_s);
    return path;
}

ExportViewModel::ExportViewModel(Database* database, FileChooser* chooser, QObject* parent)
    : QObject(parent), m_database(database), m_chooser(chooser)
{}

void ExportViewModel::setItemType(ItemType type, bool isIncluded)
{
    if (isIncluded)
        m_filter.itemTypes.insert(type);
    else
        m_filter.itemTypes.remove(type);
    emit changed();
}

void ExportViewModel::setFolder(const Folder& folder, bool isIncluded)
{
    if (isIncluded)
        m_filter.folders.insert(folder);
    else
        m_filter.folders.remove(folder);
    emit changed();
}

void ExportViewModel::setFolders(const QSet<Folder>& folders)
{
    m_filter.folders = folders;
    emit changed();
}

// Also false while an export runs, which is why the running state must be followed by a change
// signal: the pane reads this again on that signal.
bool ExportViewModel::canExport() const
{
    return !m_filter.itemTypes.isEmpty() && !m_filter.folders.isEmpty() && !m_isExporting;
}

void ExportViewModel::exportItems(QWidget* window)
{
    if (!canExport())
        return;
    // Blocks until the dialog is answered; a cancel returns before any state has changed.
    const std::optional<QString> path = chooseExportURL(m_chooser, window);
    if (!path)
        return;
    m_isExporting = true;
    emit changed();
    // The job gets copies of the kinds, collections and path, so switches flipped during the
    // export affect only the next one.
    runThen(
        exportQueue(), this,
        [database = m_database, itemTypes = m_filter.itemTypes, folders = m_filter.folders,
         path = *path]() -> tl::expected<void, ExchangeError> {
            if (!database)
                return tl::unexpected(ExchangeError{ExchangeError::Kind::noStore, u"The clip store is not open."_s});
            return ExportService(*database).exportItems(itemTypes, folders, path);
        },
        [this](tl::expected<void, ExchangeError> result) {
            // Cleared before either signal, so a listener that asks canExport no longer sees a
            // running export.
            m_isExporting = false;
            emit changed();
            if (!result)
                qCWarning(Platform::Log::settings).noquote() << u"The export failed: %1"_s.arg(result.error().message);
            emit finished(result ? std::nullopt : std::optional(result.error()));
        });
}

} // namespace Clipnest

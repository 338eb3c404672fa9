// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/ImportViewModel.h"

#include "Clipnest/exchange/ClipnestImporter.h"
#include "Clipnest/exchange/ImportService.h"
#include "Clipnest/exchange/ImportationJson.h"
#include "Clipnest/exchange/PasteImporter.h"
#include "Clipnest/exchange/PasteNowImporter.h"
#include "Clipnest/exchange/SyncFolderService.h"
#include "Clipnest/settings/ExportViewModel.h"
#include "Clipnest/settings/FileChooser.h"
#include "Clipnest/settings/RunThen.h"
#include "Platform/base/Log.h"
#include "Platform/workspace/DesktopEntryIndex.h"

#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Loads clips from a chosen source, keeps the result with a set of ticked collections, and then
// imports the ticked ones into the store or writes the whole result to a file. The slow work goes
// through runThen() onto one shared queue, and its second function brings the outcome back to the
// model, which then updates its flags and emits signals. Loaded data is held through a shared
// pointer to const, so a running import or save keeps reading its own data when a later load
// replaces the member. Importing and saving return at once while nothing is ticked.
Platform::DispatchQueue& importQueue()
{
    // Made on the first call and kept for the life of the process, so it outlives the pane whose
    // job it runs.
    static Platform::DispatchQueue queue(u"ImportService.Queue"_s);
    return queue;
}

/// An application counts as installed here when the desktop has an entry of that id.
std::optional<QUrl> installedApplication(const QString& bundleId)
{
    static Platform::DesktopEntryIndex index;
    if (const std::optional<Platform::DesktopEntry> entry = index.entry(bundleId))
        return QUrl::fromLocalFile(entry->filePath);
    return std::nullopt;
}

using Loaded = tl::expected<std::pair<Importation, std::optional<ExchangeError>>, ExchangeError>;

// Gives loaders that either succeed fully or fail the same result type as the mirror's: an empty
// second value means nothing was cut short.
Loaded whole(tl::expected<Importation, ExchangeError> loaded)
{
    if (!loaded)
        return tl::unexpected(loaded.error());
    return std::pair(std::move(*loaded), std::optional<ExchangeError>());
}

// Runs on the import queue, so it works from its arguments alone and touches no member of the
// model. The mirror's branch ignores `path`, and the other three ignore `mirror`.
Loaded loadFrom(Importation::ManagerApp app, const QString& path,
                const std::function<std::shared_ptr<Platform::CloudMirror>()>& mirror)
{
    switch (app) {
    case Importation::ManagerApp::clipnest:
        return whole(ClipnestImporter().load(path));
    case Importation::ManagerApp::paste: {
        // Opening and loading can each fail with an error of their own, and both reach the caller
        // through the same result.
        tl::expected<PasteImporter, ExchangeError> importer =
            PasteImporter::open(path, PasteImporter::Options{.installedApplication = installedApplication});
        if (!importer)
            return tl::unexpected(importer.error());
        return whole(importer->load());
    }
    case Importation::ManagerApp::pasteNow:
        return whole(PasteNowImporter().load(path));
    case Importation::ManagerApp::syncFolder: {
        // A fetch can succeed and still carry an error in `cutShort`. Both are passed on, so the
        // part that did arrive is kept.
        tl::expected<SyncFolderService::Fetched, ExchangeError> fetched = SyncFolderService(mirror).fetch();
        if (!fetched)
            return tl::unexpected(fetched.error());
        return std::pair(std::move(fetched->importation), fetched->cutShort);
    }
    }
    // Reached only when `app` holds none of the named values. The switch has no default, which
    // lets a compiler point out a newly added source.
    return tl::unexpected(ExchangeError{ExchangeError::Kind::unreadable, {}});
}

} // namespace

ImportViewModel::ImportViewModel(const PaneServices& services, QObject* parent) : QObject(parent), m_services(services)
{}

void ImportViewModel::setApp(ManagerApp app)
{
    m_app = app;
    emit changed();
}

// Works on a set, so ticking a collection twice has no further effect. The signal goes out even
// when nothing changed.
void ImportViewModel::setFolder(const Importation::Folder& folder, bool isSelected)
{
    if (isSelected)
        m_selection.insert(folder);
    else
        m_selection.remove(folder);
    emit changed();
}

// Reads m_importation, so a new load has to be stored before this is called. It emits nothing
// itself; its callers emit changed() afterwards.
void ImportViewModel::tickAll()
{
    m_selection = QSet<Importation::Folder>(m_importation->folders.begin(), m_importation->folders.end());
}

void ImportViewModel::load(QWidget* window)
{
    if (m_isLoading)
        return;
    std::optional<QString> path;
    // A source without a panel goes straight to loadSource() with no path. With a panel, a missing
    // file chooser leaves the path empty too and is treated like a cancelled choice.
    if (const std::optional<Importation::OpenPanel> panel = Importation::openPanel(m_app)) {
        FileChooser* chooser = m_services.fileChooser;
        if (chooser && panel->choose == Importation::OpenPanel::Choose::folder)
            path = chooser->openFolder(window, panel->startFolder);
        else if (chooser)
            path = chooser->openFile(window, u"JSON (*.json)"_s);
        if (!path) {
            // Nothing chosen: only the selection starts again.
            tickAll();
            emit changed();
            return;
        }
    }
    loadSource(path);
}

void ImportViewModel::loadSource(std::optional<QString> path)
{
    m_isLoading = true;
    emit changed();
    // The job gets copies of the source, path and mirror, so picking another source during the
    // load affects only the next one.
    runThen(
        importQueue(), this,
        [app = m_app, path = path.value_or(QString()), mirror = m_services.mirror] {
            return loadFrom(app, path, mirror);
        },
        [this](Loaded loaded) { finishLoad(std::move(loaded)); });
}

void ImportViewModel::finishLoad(Loaded loaded)
{
    // Cleared before any signal goes out, since listeners may ask isLoading() from their slots.
    m_isLoading = false;
    if (!loaded) {
        // What was loaded before stays, with its selection; the alert tells the user, the log keeps the reason.
        qCWarning(Platform::Log::settings).noquote()
            << u"Loading the import source failed: %1"_s.arg(loaded.error().message);
        emit changed();
        emit loadFailed(loaded.error());
        return;
    }
    // A new object replaces the old one instead of changing it, because an import or save still
    // running holds the old pointer.
    m_importation = std::make_shared<const Importation>(std::move(loaded->first));
    tickAll();
    emit changed();
    if (loaded->second)
        emit loadCutShort(*loaded->second);
}

void ImportViewModel::importSelected()
{
    if (m_isImporting || m_selection.isEmpty())
        return;
    m_isImporting = true;
    emit changed();
    // The import takes what was loaded and ticked at this moment; a load finishing meanwhile does not change it.
    runThen(
        importQueue(), this,
        [database = m_services.database, importation = m_importation,
         selection = m_selection]() -> tl::expected<ImportService::Summary, ExchangeError> {
            // Checked inside the job so that this error comes back the same way as the others and
            // m_isImporting is cleared again.
            if (!database)
                return tl::unexpected(ExchangeError{ExchangeError::Kind::noStore, u"The clip store is not open."_s});
            return ImportService(*database).import(importation->apps, importation->folders, importation->items,
                                                   selection);
        },
        [this](tl::expected<ImportService::Summary, ExchangeError> result) {
            m_isImporting = false;
            emit changed();
            if (result) {
                emit importFinished(std::nullopt, result->items, result->keptItems);
                return;
            }
            qCWarning(Platform::Log::settings).noquote() << u"The import failed: %1"_s.arg(result.error().message);
            emit importFinished(result.error(), 0, 0);
        });
}

// The selection only decides whether saving is possible; the job below writes every loaded item,
// ticked or not.
void ImportViewModel::saveAs(QWidget* window)
{
    if (m_selection.isEmpty())
        return;
    const std::optional<QString> path = chooseExportURL(m_services.fileChooser, window);
    if (!path)
        return;
    runThen(
        importQueue(), this,
        [importation = m_importation, path = *path]() -> std::optional<ExchangeError> {
            // QSaveFile writes to a temporary file and replaces the target in commit(), so each
            // early return below leaves an existing file as it was.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return ExchangeError{ExchangeError::Kind::writeFailed, file.errorString()};
            QByteArray piece;
            ImportationJson::Encoder encoder(piece);
            encoder.begin(importation->apps, importation->folders);
            for (const Importation::Item& item : importation->items) {
                encoder.item(item);
                // Written out in pieces of about 1 MiB (1,048,576 bytes) to keep the whole text
                // out of memory. With 1,048,000 bytes waiting, an item of 2,000 bytes brings the
                // piece to 1,050,000, and it is written and emptied.
                if (piece.size() >= 1 << 20) {
                    if (file.write(piece) != piece.size())
                        return ExchangeError{ExchangeError::Kind::writeFailed, file.errorString()};
                    piece.clear();
                }
            }
            encoder.end();
            // Writes what is left after the last full piece, together with the encoder's ending.
            // The commit comes last, so a short write never replaces the target.
            if (file.write(piece) != piece.size() || !file.commit())
                return ExchangeError{ExchangeError::Kind::writeFailed, file.errorString()};
            return std::nullopt;
        },
        [this](std::optional<ExchangeError> error) {
            if (!error)
                return;
            qCWarning(Platform::Log::settings).noquote()
                << u"Saving the import source failed: %1"_s.arg(error->message);
            emit saveFailed(*error);
        });
}

} // namespace Clipnest

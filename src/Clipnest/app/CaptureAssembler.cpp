// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/PlainTextService.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/capture/RuleChecker.h"
#include "Clipnest/capture/SoundPlayer.h"
#include "Clipnest/capture/UrlFiles.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/enrichment/TextRecognition.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/tray/TrayIcon.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/pasteboard/Pasteboard.h"
#include "Toolcrate/foundation/UserDefaults.h"

namespace Clipnest
{

// Wires clipboard capture together: it installs the ignore settings, type detection, frontmost
// tracking and sound, then gathers them with the enrichment services into the collaborators from
// which the clipboard manager is created. Most collaborators are small callbacks that look up
// preferences or services when called, so a changed setting applies without rewiring. The pointers
// among them are taken at once, so the services behind them have to be installed first. The size
// limit is read separately from the user defaults and set on the general pasteboard.
qint64 clipSizeLimit()
{
    // A hidden setting: no pane shows it, but a user who copies huge things can raise it.
    const std::optional<qint64> sizeLimit = Toolcrate::DefaultsValue<qint64>::from(
        Toolcrate::UserDefaults::standard().object(QString::fromLatin1(ClipboardManager::itemSizeLimitKey)));
    // The default applies only when the lookup yields no value; a number it does yield goes on
    // unchanged.
    return sizeLimit.value_or(Platform::Pasteboard::defaultItemSizeLimit);
}

// Leaves the paste stacks, preferred folder, app recording and tray shake unset; assembleCapture
// adds those, since they need objects held by the program.
ClipboardManager::Collaborators capturedCollaborators()
{
    // Three callbacks below copy this pointer, so the one checker lives as long as the last of
    // them.
    const auto rules =
        std::make_shared<RuleChecker>([] { return Store::shared().preference(); }, IgnoreSettings::shared());
    ClipboardManager::Collaborators collaborators;
    collaborators.pasteboard = &Platform::Pasteboard::general();
    collaborators.pasteboard->setItemSizeLimit(clipSizeLimit());
    collaborators.detectService = &DetectService::shared();
    collaborators.database = &Database::shared();
    collaborators.currentApp = [] { return FrontmostService::shared().currentApp(); };
    collaborators.sourceApp = [](quint32 ownerWindow) { return FrontmostService::shared().sourceApp(ownerWindow); };
    collaborators.isAppAllowed = [rules](const ClipboardApp& app) { return rules->isAppAllowed(app); };
    collaborators.isPasteboardAllowed = [rules](const QList<Platform::PasteboardItem>& items) {
        return rules->isPasteboardAllowed(items);
    };
    collaborators.isItemAllowed = [rules](const Platform::PasteboardItem& item) { return rules->isItemAllowed(item); };
    // The text is captured by value because the queued block runs after this callback has
    // returned.
    collaborators.clearFormatting = [](const QString& text) {
        Platform::DispatchQueue::main().async([text] { PlainTextService::clearFormatting(text); });
    };
    collaborators.playSound = [] { SoundPlayer::shared().play(); };
    collaborators.itemMeta = &ItemMetaService::shared();
    collaborators.bookmarks = &BookmarkService::shared();
    collaborators.links = &LinkService::shared();
    collaborators.images = &ImageService::shared();
    collaborators.transforms = &TransformManager::shared();
    collaborators.previewsLinks = [] { return Store::shared().preference().previewsLink(); };
    collaborators.recognizesTextInImages = [] { return AppGroupStore::shared().recognizeTextImage(); };
    collaborators.recognizeText = [](const QImage& image) { return TextRecognition::recognizeText(image); };
    collaborators.fileSize = [](const QUrl& url) { return UrlFiles::fileSize(url); };
    return collaborators;
}

// Expects the pasteStacks, sideWindowController and appLoader of the program to be set already, as
// they are dereferenced here.
void assembleCapture(Program& program)
{
    // Has to come before capturedCollaborators(), which hands IgnoreSettings::shared() to the rule
    // checker.
    IgnoreSettings::install(std::make_unique<IgnoreSettings>(Toolcrate::UserDefaults::standard()));
    DetectService::install(std::make_unique<DetectService>(
        Platform::Pasteboard::general(),
        DetectService::Collaborators{
            .plainText = [] { return Store::shared().preference().plainText(); },
            .ignoredItemTypes = [] { return IgnoreSettings::shared().ignoreItemTypes(); },
        }));
    // The program owns this service and install() gets a bare pointer, unlike the neighbours,
    // whose ownership is handed over.
    program.frontmost = std::make_unique<FrontmostService>(program.workspace.get());
    FrontmostService::install(program.frontmost.get());
    program.listServices.frontmost = program.frontmost.get();
    SoundPlayer::install(std::make_unique<SoundPlayer>([] { return Store::shared().preference(); }));

    ClipboardManager::Collaborators copyRoad = capturedCollaborators();
    // While the paste stacks collect, a copy is theirs and becomes no clip.
    copyRoad.pasteStacks = {
        .isCollecting = [&stacks = *program.pasteStacks] { return stacks.isActive(); },
        .add = [&stacks = *program.pasteStacks](
                   QList<PasteStack::Item> entries) { stacks.addCopiedItems(std::move(entries)); },
    };
    // The capture binds to the controller itself, not to the program's pointer, so the controller
    // must outlive the clipboard manager. The folder is asked for at each call and so follows the
    // current selection.
    copyRoad.preferredFolder = [&sideWindowController = *program.sideWindowController] {
        return sideWindowController.selectedCollection();
    };
    copyRoad.recordApp = [&appLoader = *program.appLoader](const ClipboardApp& app) { appLoader.addIfNeeded(app); };
    // Checked at each call, since the tray icon can come and go with the settings.
    copyRoad.shakeTrayIcon = [] {
        if (TrayIcon::isInstalled())
            TrayIcon::shared().shakeTrayIcon();
    };
    // A wiring mistake stops the program here rather than leaving a capture rule or the store silently out.
    auto clipboard = ClipboardManager::create(std::move(copyRoad));
    if (!clipboard)
        qFatal("%s", qUtf8Printable(clipboard.error()));
    // The manager moves into the program first, so that the bare pointers handed out next refer to
    // an object that outlives this function.
    program.clipboard = std::move(*clipboard);
    ClipboardManager::install(program.clipboard.get());
    program.listServices.clipboard = program.clipboard.get();
}

} // namespace Clipnest

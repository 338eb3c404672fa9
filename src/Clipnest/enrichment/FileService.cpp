// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileService.h"

#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/DesktopEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Clipnest
{

namespace
{

// Decides what may be opened for a clip and passes it to the desktop through replaceable
// functions. `open` and `openWith` both go through `openable`, which lets web links pass, finds
// files again through `existingFile`, and reveals programs and anything but regular files instead
// of returning them. `revealInFinder` needs just `existingFile`. The real reveal asks the file
// manager over D-Bus, waits up to 3 seconds, and on an error or timeout opens the parent folder.
bool revealThroughFileManager(const QUrl& file)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return true;
    // Without a file manager that selects files, its folder is the next best thing.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}

FileService::Desktop realDesktop()
{
    FileService::Desktop desktop;
    desktop.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    desktop.startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    desktop.revealFile = revealThroughFileManager;
    // The shared service is looked up at each call, not when the desktop is built.
    desktop.resolveBookmark = [](const QUrl& url) { return BookmarkService::shared().resolve(url); };
    return desktop;
}

} // namespace

FileService::FileService() : FileService(realDesktop()) {}

FileService::FileService(Desktop desktop) : m_desktop(std::move(desktop)) {}

bool FileService::isLaunchable(const QString& path)
{
    const QFileInfo info(path);
    // Folders usually carry the execute bit too, hence the test for a regular file.
    if (info.isFile() && info.isExecutable())
        return true;
    // Catches files without the execute bit, such as a plain .desktop file; `inherits` is also
    // true for the type itself.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return type.inherits(u"application/x-desktop"_s) || type.inherits(u"application/x-executable"_s) ||
           type.inherits(u"application/x-ms-dos-executable"_s);
}

std::optional<QUrl> FileService::existingFile(const QUrl& url) const
{
    // Without a bookmark the recorded URL is tried as it is.
    const QUrl file = m_desktop.resolveBookmark(url).value_or(url);
    if (!file.isLocalFile() || !QFileInfo::exists(file.toLocalFile()))
        return std::nullopt;
    return file;
}

std::optional<QUrl> FileService::openable(const QUrl& url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    // Any other scheme may start a program of its own (a mail client, a share mount, a script handler).
    if (!url.isLocalFile())
        return url.scheme() == u"http"_s || url.scheme() == u"https"_s ? std::optional<QUrl>(url) : std::nullopt;
    // The checks below look at this file and not at `url`, since a moved file is opened where it
    // is now.
    const std::optional<QUrl> file = existingFile(url);
    if (!file)
        return std::nullopt;
    // A folder, a device or a socket has no application to open it with; the file manager shows it.
    if (!QFileInfo(file->toLocalFile()).isFile() || isLaunchable(file->toLocalFile())) {
        // The reveal happens here, so on none the callers just stop; revealing again would show
        // the file twice.
        m_desktop.revealFile(*file);
        return std::nullopt;
    }
    return file;
}

void FileService::open(const QUrl& url) const
{
    if (const std::optional<QUrl> target = openable(url))
        m_desktop.openUrl(*target);
}

void FileService::openWith(const QUrl& url, const QString& desktopId) const
{
    const std::optional<QUrl> target = openable(url);
    if (!target)
        return;
    // Each failure in here falls through to the default application: an unknown id, an unusable
    // Exec line, a program that is not found, or a failed start.
    if (const std::optional<DesktopEntry> entry = DesktopEntry::find(desktopId)) {
        if (const std::optional<QStringList> command = entry->command({*target})) {
            // `command` never returns an empty list, so taking the first element is valid.
            const QString program = QStandardPaths::findExecutable(command->first());
            if (!program.isEmpty() && m_desktop.startProgram(program, command->mid(1)))
                return;
        }
    }
    m_desktop.openUrl(*target);
}

void FileService::revealInFinder(const QUrl& url) const
{
    if (!url.isLocalFile())
        return;
    if (const std::optional<QUrl> file = existingFile(url))
        m_desktop.revealFile(*file);
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace Clipnest
{

/// Opens and reveals the files and links of clips. Files are found again through their stored bookmark (so a
/// moved file is still found) and open only when they exist; programs and .desktop files are shown in the file
/// manager, never started. Links open in the desktop's browser. Nothing here goes through a shell.
///
/// Stateless but for its collaborators; call it from the main thread.
class FileService
{
public:
    /// What the desktop is asked to do; the real one by default, a recorder in tests.
    struct Desktop
    {
        /// Opens a URL with its default application.
        std::function<bool(const QUrl&)> openUrl;
        /// Starts a program with its arguments.
        std::function<bool(const QString&, const QStringList&)> startProgram;
        /// Shows the file selected in the file manager.
        std::function<bool(const QUrl&)> revealFile;
        /// Where a file that a clip refers to is now, or none when it has no stored bookmark.
        std::function<std::optional<QUrl>(const QUrl&)> resolveBookmark;
    };

    FileService();
    explicit FileService(Desktop desktop);

    /// Opens an http or https link, or a regular file that exists with its default application; a program,
    /// a folder or another special file is revealed instead, a link of any other scheme not opened at all.
    void open(const QUrl& url) const;
    /// Opens `url` with the application of a desktop-file id; with its default application when that
    /// application is not installed or does not start. Files are treated as by `open`.
    void openWith(const QUrl& url, const QString& desktopId) const;
    /// Shows the file selected in the file manager, when it exists.
    void revealInFinder(const QUrl& url) const;

    /// Whether opening the file would run it: an executable file, or a desktop entry.
    static bool isLaunchable(const QString& path);

private:
    std::optional<QUrl> existingFile(const QUrl& url) const;
    /// What may be handed to an application: a link, or a file that exists and would not run; a program is
    /// revealed instead and yields none.
    std::optional<QUrl> openable(const QUrl& url) const;

    Desktop m_desktop;
};

} // namespace Clipnest

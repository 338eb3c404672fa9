// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace Clipnest
{

namespace
{
// Wraps the toolkit's static file dialogs, which block until answered and return an empty string
// on cancel; that empty string becomes "no choice" here, so callers need not test for it.
std::optional<QString> chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
} // namespace

std::optional<QString> FileChooser::saveFile(QWidget* parent, const QString& proposedName, const QString& filter)
{
    // Joining folder and name makes the dialog open in the documents folder with the name already
    // filled in.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return chosen(QFileDialog::getSaveFileName(parent, {}, QDir(folder).filePath(proposedName), filter));
}

std::optional<QString> FileChooser::openFile(QWidget* parent, const QString& filter)
{
    return chosen(QFileDialog::getOpenFileName(parent, {}, {}, filter));
}

std::optional<QString> FileChooser::openFolder(QWidget* parent, const QString& startFolder)
{
    return chosen(QFileDialog::getExistingDirectory(parent, {}, startFolder));
}

} // namespace Clipnest

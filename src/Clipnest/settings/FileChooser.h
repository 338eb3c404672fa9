// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QString>

#include <optional>

class QWidget;

namespace Clipnest
{

/// The file and folder panels of the panes: the desktop's own dialogs, modal over the pane's window. Tests
/// install one of their own in its place. Main thread.
class FileChooser : public Platform::ServiceSlot<FileChooser>
{
public:
    virtual ~FileChooser() = default;

    /// The file to write, proposing `proposedName` in the documents folder; none when the user cancels. An
    /// existing file is confirmed by the dialog before it is chosen.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& proposedName, const QString& filter);
    /// An existing file to read; none when the user cancels.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& filter);
    /// An existing folder to read, starting in `startFolder` (the dialog's own default when empty).
    virtual std::optional<QString> openFolder(QWidget* parent, const QString& startFolder);
};

} // namespace Clipnest

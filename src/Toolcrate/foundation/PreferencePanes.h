// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Toolcrate
{

/// Links to the desktop's own settings pages that answer a privacy or access question. X11 asks no permission for
/// most of them (reading the clipboard, capturing the screen, typing keys), so only some have a page; where
/// `open` finds none the caller shows its own how-to window instead.
namespace PreferencePanes
{

enum class Pane
{
    security,
    accessibility,
    screenCapture,
    pasteboard,
    microphone,
    speechRecognition,
};

/// A program and its arguments; never a shell string.
struct Command
{
    QString program;
    QStringList arguments;
    bool operator==(const Command&) const = default;
};

/// The settings command for `pane` on the desktop named as in XDG_CURRENT_DESKTOP ("GNOME", "KDE",
/// "ubuntu:GNOME" ...), whether or not its program is installed; none where that desktop has no such page.
std::optional<Command> command(Pane pane, const QString& currentDesktop);

/// Starts the current desktop's settings at `pane`; false when there is no such page or its program is missing.
bool open(Pane pane);

} // namespace PreferencePanes

} // namespace Toolcrate

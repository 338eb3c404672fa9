// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteKeys.h"

#include <array>

namespace Platform::PasteKeys
{

namespace
{

// Chooses the paste keystroke for a window from a fixed table of window class names.
// forWindowClass lowers both names it is given and looks for an exact match, the class name first
// and the instance name second, and answers Ctrl+V when neither is listed. It keeps no state
// between calls.
struct Row
{
    // Compared byte for byte with a lowered name, so a row holding a capital letter could not
    // match.
    const char* windowClass; // lower case
    PasteKey key;
};

constexpr std::array rows = {
    Row{"gnome-terminal", PasteKey::controlShiftV},
    Row{"gnome-terminal-server", PasteKey::controlShiftV},
    Row{"org.gnome.terminal", PasteKey::controlShiftV},
    Row{"org.gnome.console", PasteKey::controlShiftV},
    Row{"konsole", PasteKey::controlShiftV},
    Row{"org.kde.konsole", PasteKey::controlShiftV},
    Row{"xfce4-terminal", PasteKey::controlShiftV},
    Row{"tilix", PasteKey::controlShiftV},
    Row{"com.gexperts.tilix", PasteKey::controlShiftV},
    Row{"terminator", PasteKey::controlShiftV},
    Row{"alacritty", PasteKey::controlShiftV},
    Row{"kitty", PasteKey::controlShiftV},
    Row{"wezterm", PasteKey::controlShiftV},
    Row{"org.wezfurlong.wezterm", PasteKey::controlShiftV},
    Row{"mate-terminal", PasteKey::controlShiftV},
    Row{"lxterminal", PasteKey::controlShiftV},
    Row{"qterminal", PasteKey::controlShiftV},
    Row{"xterm", PasteKey::shiftInsert},
    Row{"uxterm", PasteKey::shiftInsert},
    Row{"rxvt", PasteKey::shiftInsert},
    Row{"urxvt", PasteKey::shiftInsert},
    Row{"rxvt-unicode", PasteKey::shiftInsert},
    Row{"st", PasteKey::shiftInsert},
    Row{"st-256color", PasteKey::shiftInsert},
    Row{"stterm", PasteKey::shiftInsert},
};

} // namespace

PasteKey forWindowClass(const QByteArray& instanceName, const QByteArray& className)
{
    // The class names the program better; the instance helps where a program is started under another name.
    for (const QByteArray& name : {className.toLower(), instanceName.toLower()}) {
        // The whole table is searched for one name before the next: class "XTerm" becomes "xterm"
        // and gives Shift+Insert, whatever the instance name is.
        for (const Row& row : rows) {
            if (name == row.windowClass)
                return row.key;
        }
    }
    // Empty names end here too, since no row is empty.
    return PasteKey::controlV;
}

} // namespace Platform::PasteKeys

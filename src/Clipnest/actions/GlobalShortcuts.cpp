// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalShortcuts.h"

using namespace Qt::Literals::StringLiterals;
using Platform::ShortcutName;

namespace Clipnest::GlobalShortcuts
{

// Gives each global shortcut its name in one place, so that callers use a function instead of
// repeating a string that has to match exactly. Each function builds a new `ShortcutName` from a
// string equal to its own name, and `all` gathers them.
ShortcutName toggleSideWindow()
{
    return ShortcutName(u"toggleSideWindow"_s);
}

ShortcutName showMainWindow()
{
    return ShortcutName(u"showMainWindow"_s);
}

ShortcutName togglePasteboardObservation()
{
    return ShortcutName(u"togglePasteboardObservation"_s);
}

ShortcutName pinSideWindow()
{
    return ShortcutName(u"pinSideWindow"_s);
}

ShortcutName plainText()
{
    return ShortcutName(u"plainText"_s);
}

ShortcutName pasteStack()
{
    return ShortcutName(u"pasteStack"_s);
}

ShortcutName globalAction()
{
    return ShortcutName(u"globalAction"_s);
}

ShortcutName readClipboard()
{
    return ShortcutName(u"readClipboard"_s);
}

ShortcutName toggleSideWindowPosition()
{
    return ShortcutName(u"toggleSideWindowPosition"_s);
}

ShortcutName captureText()
{
    return ShortcutName(u"captureText"_s);
}

// A new shortcut needs its own function, an entry here and a larger array size; an eleventh entry
// in an array of ten doesn't compile.
std::array<ShortcutName, 10> all()
{
    return {
        toggleSideWindow(), showMainWindow(), togglePasteboardObservation(), pinSideWindow(), plainText(), pasteStack(),
        globalAction(),     readClipboard(),  toggleSideWindowPosition(),    captureText()};
}

} // namespace Clipnest::GlobalShortcuts

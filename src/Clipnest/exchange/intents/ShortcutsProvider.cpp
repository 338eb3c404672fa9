// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutsProvider.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Holds the fixed table of intents and finds an entry by its method name. The table is built on
// the first call and then shared, and the program's name is added to each phrase at that point.
QString ShortcutsProvider::applicationName()
{
    return u"Clipnest"_s;
}

const std::vector<AppShortcut>& ShortcutsProvider::appShortcuts()
{
    static const std::vector<AppShortcut> shortcuts = [] {
        const auto phrases = [](std::initializer_list<QString> literals) {
            QStringList list;
            // The name is joined on with no separator, so each literal must end in a space: "Open
            // " becomes "Open Clipnest".
            for (const QString& literal : literals)
                list.append(literal + applicationName());
            return list;
        };
        return std::vector<AppShortcut>{
            {u"Add content"_s, u"AddContent"_s, phrases({u"Add content to "_s, u"Save clipboard to "_s})},
            {u"Open Clipnest"_s, u"Open"_s, phrases({u"Open "_s})},
            {u"Get content"_s, u"GetContent"_s, phrases({u"Get content from "_s})},
            {u"Transform content"_s, u"TransformContent"_s, phrases({u"Transform content with "_s})},
            {u"Clear clipboard"_s, u"ClearClipboard"_s, phrases({u"Clear system clipboard with "_s})},
        };
    }();
    return shortcuts;
}

const AppShortcut* ShortcutsProvider::shortcut(const QString& method)
{
    const std::vector<AppShortcut>& shortcuts = appShortcuts();
    const auto found = std::find_if(shortcuts.cbegin(), shortcuts.cend(),
                                    [&method](const AppShortcut& shortcut) { return shortcut.method == method; });
    // The pointer stays valid until the program exits, as it points into the static table.
    return found == shortcuts.cend() ? nullptr : &*found;
}

} // namespace Clipnest

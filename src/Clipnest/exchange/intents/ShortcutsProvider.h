// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Clipnest
{

/// One intent as scripts find it: its title, the method of the session-bus interface that runs it, and the
/// phrases that describe it, each ending with the program's name.
struct AppShortcut
{
    QString title;
    QString method;
    QStringList phrases;
};

/// The intents offered to scripts, in the order they are listed; the bus interface's description and the
/// command line's help are made from it.
namespace ShortcutsProvider
{
QString applicationName();
const std::vector<AppShortcut>& appShortcuts();
/// The shortcut whose method is `method`; null for any other name.
const AppShortcut* shortcut(const QString& method);
} // namespace ShortcutsProvider

} // namespace Clipnest

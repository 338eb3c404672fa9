// SPDX-License-Identifier: GPL-3.0-or-later
#include "Browser.h"

#include "Clipnest/enrichment/DesktopEntry.h"

using namespace Qt::StringLiterals;

namespace Clipnest
{

// Filters the installed applications by category or by https handler type; either is enough, and
// the name order of `DesktopEntry::installed` is kept.
QList<Browser> Browser::all()
{
    QList<Browser> browsers;
    for (const DesktopEntry& entry : DesktopEntry::installed()) {
        if (entry.list(u"Categories"_s).contains(u"WebBrowser"_s) ||
            entry.list(u"MimeType"_s).contains(u"x-scheme-handler/https"_s))
            browsers.append({entry.name(), entry.id()});
    }
    return browsers;
}

} // namespace Clipnest

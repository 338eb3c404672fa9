// SPDX-License-Identifier: GPL-3.0-or-later
#include "Browser.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Clipnest
{

const QList<Browser>& Browser::all()
{
    static const QList<Browser> browsers = [] {
        QList<Browser> list{
            {u"Firefox"_s, u"firefox"_s},   {u"Firefox ESR"_s, u"firefox-esr"_s}, {u"Chrome"_s, u"google-chrome"_s},
            {u"Chromium"_s, u"chromium"_s}, {u"Brave"_s, u"brave-browser"_s},     {u"Edge"_s, u"microsoft-edge"_s},
        };
        std::sort(list.begin(), list.end(), [](const Browser& a, const Browser& b) { return a.name < b.name; });
        return list;
    }();
    return browsers;
}

} // namespace Clipnest

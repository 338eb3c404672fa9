// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/RouteView.h"

#include "Clipnest/settings/SettingsPaneRegistry.h"
#include "Toolcrate/interface/NothingView.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::RouteView
{

// Lets the route's registry entry build the pane and puts a titled placeholder in its place when
// that yields null.
QWidget* build(Route route, const PaneServices& services, QWidget* parent)
{
    QWidget* built = SettingsPaneRegistry::pane(route).build(services, parent);
    if (!built)
        built = new Toolcrate::NothingView(routeTitle(route), std::nullopt, u"wrench.fill"_s, parent);
    // Comes after the fallback, so pane and placeholder alike carry the key as object name.
    built->setObjectName(QString::fromLatin1(routeKey(route)));
    return built;
}

} // namespace Clipnest::RouteView

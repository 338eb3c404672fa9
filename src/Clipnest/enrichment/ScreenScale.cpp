// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>

namespace Clipnest
{

// Asks Qt for the primary screen's pixel ratio at each call; a plain QCoreApplication, or none at
// all, yields the fallback.
qreal mainScreenScale(qreal fallback)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fallback;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : fallback;
}

} // namespace Clipnest

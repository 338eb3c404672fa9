// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/Catalogue.h"
#include "support/Palettes.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTest>

/// What every screenshot test shares: the English texts, one style on any desktop, and a light and a dark
/// run of each picture.
namespace ScreenshotFixture
{

/// Installs the English catalogue and the Fusion style; false when the catalogue does not load.
inline bool setUp()
{
    if (!Catalogue::installEnglish())
        return false;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return true;
}

/// The name of a data row's look, for tests that add their own columns beside the "dark" one.
inline const char* lookName(bool dark)
{
    return dark ? "dark" : "light";
}

/// A "dark" column with its two rows, "light" and "dark".
inline void lightAndDarkRows()
{
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true})
        QTest::newRow(lookName(dark)) << dark;
}

/// Paints every window from here on in the light or the dark palette.
inline void usePalette(bool dark)
{
    QApplication::setPalette(Palettes::screenshot(dark));
}

} // namespace ScreenshotFixture

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>
#include <QString>

/// For tests that start the program on fresh folders but are about something else than its first run.
namespace FirstRun
{

/// Records a first launch in the program's settings under `configHome` (what XDG_CONFIG_HOME will be), so the
/// program takes itself for one that ran before and opens no first-run tour over the windows under test.
inline void markLaunchedBefore(const QString& configHome)
{
    QSettings(configHome + QStringLiteral("/com.quietmill42.Clipnest/com.quietmill42.Clipnest.conf"),
              QSettings::IniFormat)
        .setValue(QStringLiteral("Hub.firstLaunchedAt"), QStringLiteral("2026-01-01T00:00:00Z"));
}

} // namespace FirstRun

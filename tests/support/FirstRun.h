// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>

/// For tests that start the program on fresh folders but are about something else than its first run.
namespace FirstRun
{

/// Records a first launch in the program's settings under `configHome` (what XDG_CONFIG_HOME will be), and a
/// review asked for just now, so the program takes itself for one that ran before and opens neither the
/// first-run tour nor the review prompt over the windows under test.
inline void markLaunchedBefore(const QString& configHome)
{
    QSettings settings(configHome + QStringLiteral("/com.quietmill42.Clipnest/com.quietmill42.Clipnest.conf"),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("Hub.firstLaunchedAt"), QStringLiteral("2026-01-01T00:00:00Z"));
    settings.setValue(QStringLiteral("ReviewManager.checkedAt"), QDateTime::currentDateTimeUtc());
}

} // namespace FirstRun

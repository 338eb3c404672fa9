// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace Clipnest
{

/// A web browser of the clip menu's "Open in" list; `bundleId` is its desktop-file id.
struct Browser
{
    QString name;
    QString bundleId;

    /// The browsers installed now, by name: the desktop's applications that are web browsers or open web
    /// links.
    static QList<Browser> all();

    friend bool operator==(const Browser&, const Browser&) = default;
};

} // namespace Clipnest

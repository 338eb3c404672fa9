// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace Clipnest
{

/// A web browser of the clip menu's "Open with" list; `bundleId` is its desktop-file id.
struct Browser
{
    QString name;
    QString bundleId;

    /// The known browsers, sorted by name.
    static const QList<Browser>& all();

    friend bool operator==(const Browser&, const Browser&) = default;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Snugstore/LRUCache.h"

#include <QIcon>
#include <QString>
#include <QUrl>

namespace Clipnest
{

/// Icons of source applications and files from the desktop's icon theme: an application's from its .desktop
/// entry (or its program's name), a file's from its type. Never fails: a generic icon stands in.
/// Call it from the main thread, where icon themes are read.
class IconService : public Platform::ServiceSlot<IconService>
{
public:
    /// The icon of an application (its .desktop file or its program) or of a file, through a cache of the
    /// last 10 by the URL's text.
    QIcon icon(const QUrl& url);
    /// The icon of a file's type; not cached.
    QIcon fileIcon(const QUrl& url) const;

    /// The icon name an application stands for: its entry's Icon= value, else the program's name.
    static QString applicationIconName(const QString& path);

private:
    Snugstore::LRUCache<QString, QIcon> m_cache{Snugstore::LRUCache<QString, QIcon>::noLimit, 10};
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <vector>

namespace ListFixture
{

/// A text clip whose id is derived from `name`, so a test can speak of the same clip across publications.
inline Clipnest::ClipboardItem text(const QString& name)
{
    Clipnest::ClipboardItem item;
    item.id = QUuid::createUuidV5(QUuid(), name);
    item.string = name;
    item.itemType = Clipnest::ItemType::text;
    item.itemContent = Clipnest::ItemContent::Text{name};
    item.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    item.appName = QStringLiteral("Editor");
    return item;
}

inline std::vector<Clipnest::ClipboardItem> texts(const QString& names)
{
    std::vector<Clipnest::ClipboardItem> items;
    for (const QString& name : names.split(u' ', Qt::SkipEmptyParts))
        items.push_back(text(name));
    return items;
}

} // namespace ListFixture

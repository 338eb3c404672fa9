// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"

#include <QListView>

namespace Clipnest
{

class IconService;

/// The preview of a several-files clip: one row per file in stored order, its type's icon, its name and below
/// it its full path, each cut to one line. Rows are painted, not built, so icons are looked up only for the
/// rows in sight. Nothing here reads the files. Main thread only.
class FileListView : public QListView
{
    Q_OBJECT

public:
    static constexpr int iconSide = 24;
    static constexpr int spacing = 12;

    FileListView(const ItemContent::MultipleFiles& files, IconService* icons, QWidget* parent = nullptr);

    /// The name and path texts of row `row`, as shown.
    QString nameText(int row) const;
    QString pathText(int row) const;
    /// How many icons were looked up so far.
    int iconLookups() const;
};

} // namespace Clipnest

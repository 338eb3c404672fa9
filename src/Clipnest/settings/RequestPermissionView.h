// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/PreferencePanes.h"

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace Clipnest
{

/// The how-to of one missing grant: what it is for, a picture, the steps to follow and a button that opens
/// where the grant is given.
class RequestPermissionView : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString title;
        QString subtitle;
        /// Shown under the steps; may be empty.
        QString subtitle2;
        QStringList steps;
        QIcon image;
        /// The desktop's settings page where the grant is given; the view offers its button only when the
        /// current desktop has that page.
        std::optional<Toolcrate::PreferencePanes::Pane> pane;
    };

    explicit RequestPermissionView(Item item, QWidget* parent = nullptr);

    const Item& item() const { return m_item; }
    /// Opens the settings page of `item().pane`; whether that worked is not reported.
    void openSettings();

private:
    Item m_item;
};

} // namespace Clipnest

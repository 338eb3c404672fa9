// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"

#include <QIcon>
#include <QWidget>

namespace Clipnest
{

class IconService;

/// Where a clip was copied: its source application's icon (22 × 22), or for a clip from a phone a badge with
/// the first character of the application's name (18 × 18, white on the accent colour). The icon is looked up
/// each time the view is shown and let go when it is hidden; the name shows as a tooltip. Main thread only.
class AppIconView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int iconSide = 22;
    static constexpr int badgeSide = 18;

    AppIconView(const ClipboardItem& item, IconService* icons, QWidget* parent = nullptr);

    /// The badge's letter for a phone's clip; none for others.
    std::optional<QString> initial() const;
    bool hasIcon() const { return !m_icon.isNull(); }
    QSize sizeHint() const override { return {iconSide, iconSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ClipboardItem m_item;
    IconService* m_icons;
    QIcon m_icon;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/RoundedBackground.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace Toolcrate
{

/// Small steps between widgets and their windows. Main thread.
namespace WidgetHelpers
{

/// Draws the line edit without frame or background, over whatever lies behind it.
void clearBackground(QLineEdit* edit);
/// A picture of the widget at its preferred size, drawn off screen; none when it has no size at all.
std::optional<QImage> snapshot(QWidget* view);

} // namespace WidgetHelpers

/// A surface of one material that looks active whether or not its window is: the active palette is used in
/// every state. Blending behind the window draws it slightly translucent, for a compositor to show through.
class VisualEffectView : public RoundedBackground
{
    Q_OBJECT

public:
    enum class BlendingMode
    {
        behindWindow,
        withinWindow,
    };

    VisualEffectView(Material material, BlendingMode blendingMode, QWidget* parent = nullptr);

    BlendingMode blendingMode() const { return m_blendingMode; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void keepActive();

    const BlendingMode m_blendingMode;
    bool m_isCopyingPalette = false;
};

/// Reports the window it has been placed in, once: on the first turn of the main queue after it was made,
/// and only when it is inside a window by then. Main thread.
class WindowAccessor : public QWidget
{
    Q_OBJECT

public:
    explicit WindowAccessor(std::function<void(QWidget*)> onWindow, QWidget* parent = nullptr);
};

} // namespace Toolcrate

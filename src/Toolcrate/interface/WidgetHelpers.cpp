// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetHelpers.h"

#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/interface/Views.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace Toolcrate
{

namespace WidgetHelpers
{

// Covers line edits, widget pictures, a surface whose inactive colours follow its active ones, and
// a one-time report of a widget's window. The surface copies its palette at construction and again
// on each palette change from outside, with a flag to tell its own change apart.
void clearBackground(QLineEdit* edit)
{
    edit->setFrame(false);
    edit->setAutoFillBackground(false);
    edit->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = edit->palette();
    // The three groups hold separate colours; one left out would bring the base colour back in
    // that state.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::transparent);
    edit->setPalette(palette);
}

std::optional<QImage> snapshot(QWidget* view)
{
    // Only a visible top-level widget keeps its present size; others are resized to their hint and
    // stay so after the call.
    if (!view->isWindow() || !view->isVisible())
        view->resize(view->sizeHint());
    return Views::snapshotImage(view);
}

} // namespace WidgetHelpers

VisualEffectView::VisualEffectView(Material material, BlendingMode blendingMode, QWidget* parent)
    : RoundedBackground(new QWidget, material, 0, parent), m_blendingMode(blendingMode)
{
    keepActive();
}

void VisualEffectView::keepActive()
{
    // setPalette sends a PaletteChange event before it returns; without this flag changeEvent
    // would call back into this method.
    m_isCopyingPalette = true;
    QPalette palette = this->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colorRole = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Inactive, colorRole, palette.color(QPalette::Active, colorRole));
    }
    setPalette(palette);
    m_isCopyingPalette = false;
}

void VisualEffectView::changeEvent(QEvent* event)
{
    RoundedBackground::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_isCopyingPalette)
        keepActive();
}

void VisualEffectView::paintEvent(QPaintEvent* event)
{
    if (m_blendingMode == BlendingMode::withinWindow) {
        RoundedBackground::paintEvent(event);
        return;
    }
    QColor color = this->color();
    // 230 of 255 is about 90 % opaque.
    color.setAlpha(230);
    QPainter(this).fillRect(rect(), color);
}

WindowAccessor::WindowAccessor(std::function<void(QWidget*)> onWindow, QWidget* parent) : QWidget(parent)
{
    // Waits for the main queue so that the caller can still place the widget after constructing
    // it. The QPointer is null if the widget has been destroyed by then; a widget that is still a
    // window itself reports nothing.
    Platform::DispatchQueue::main().async([self = QPointer(this), onWindow = std::move(onWindow)] {
        if (self && !self->isWindow())
            onWindow(self->window());
    });
}

} // namespace Toolcrate

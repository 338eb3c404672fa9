// SPDX-License-Identifier: GPL-3.0-or-later
#include "DismissButton.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QEvent>
#include <QShortcut>

namespace Toolcrate
{

// Closes the surrounding window from a click or from a window-wide Escape shortcut, both of which
// lead to `dismiss`. The icon takes its colour from the palette when it is made, so `changeEvent`
// makes it again after a palette change.
DismissButton::DismissButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(iconSize, iconSize));
    setAccessibleName(qtTrId("close"));
    setToolTip(accessibleName());
    paintSymbol();
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, this, &DismissButton::dismiss);
    connect(this, &QToolButton::clicked, this, &DismissButton::dismiss);
}

void DismissButton::dismiss()
{
    // `window()` returns the widget itself when it is top-level; only a different window is
    // closed.
    if (window() != this)
        window()->close();
}

void DismissButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        paintSymbol();
}

void DismissButton::paintSymbol()
{
    // Uses the widget's own palette, which may differ from the application's.
    setIcon(Symbol::image(u"xmark", iconSize, Color::secondaryLabel(palette()), devicePixelRatioF()));
}

} // namespace Toolcrate

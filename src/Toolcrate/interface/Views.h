// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

class QPropertyAnimation;

/// Small widget steps that windows would otherwise repeat: filling a container, moving the keyboard focus,
/// pictures of a widget and a short shake. Main thread.
namespace Toolcrate::Views
{

/// Lays `view` over the whole of `container` less `insets` on each side, following the container's size.
/// `view` becomes the container's child; a container that has a layout already keeps it, and gets none.
void pinEdges(QWidget* view, QWidget* container, const QMargins& insets = {});
void pinEdges(QWidget* view, QWidget* container, int inset);
/// Makes each view a child of `container`, in order.
void addSubviews(QWidget* container, const QList<QWidget*>& views);

/// Gives `view` the keyboard focus within its window; nothing for a view that is not on screen.
void focus(QWidget* view);
/// Leaves nothing of `view`'s window with the focus.
void resignFocus(QWidget* view);
/// True when `view` is on screen and is the focus widget of its window.
bool isFirstResponder(const QWidget* view);

/// A picture of the view as it draws now; none for a view without size.
std::optional<QImage> snapshotImage(QWidget* view);
/// A picture of the view, blank when it cannot draw.
QImage layerSnapshot(QWidget* view);
/// The plain class name, without namespaces ("PasteStackCell").
QString typeIdentifier(const QWidget* view);

/// Moves the view 10 pixels left and right four times in 0.24 s, ending where it started. The animation
/// belongs to the view.
QPropertyAnimation* shake(QWidget* view);

} // namespace Toolcrate::Views

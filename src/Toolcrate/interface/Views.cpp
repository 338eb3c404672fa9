// SPDX-License-Identifier: GPL-3.0-or-later
#include "Views.h"

#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace Toolcrate::Views
{

namespace
{

// Offers independent steps on widgets that keep no state between calls. The focus functions work
// on the focus widget remembered by the view's window, and the pictures are made by rendering the
// widget, not by reading the screen.
constexpr int shakeDistance = 10;
constexpr int shakeMilliseconds = 60;
constexpr int shakeCount = 4;

bool isOnScreen(const QWidget* view)
{
    // The native window handle is null until the window has first been created.
    return view->window()->windowHandle() && view->window()->isVisible();
}

} // namespace

void pinEdges(QWidget* view, QWidget* container, const QMargins& insets)
{
    // A widget can hold one layout only. On this return the view is not even made a child of the
    // container.
    if (container->layout())
        return;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(insets);
    layout->setSpacing(0);
    layout->addWidget(view);
}

void pinEdges(QWidget* view, QWidget* container, int inset)
{
    pinEdges(view, container, QMargins(inset, inset, inset, inset));
}

void addSubviews(QWidget* container, const QList<QWidget*>& views)
{
    // Changing a widget's parent hides it, so the views have to be shown afterwards.
    for (QWidget* view : views)
        view->setParent(container);
}

void focus(QWidget* view)
{
    if (isOnScreen(view))
        view->setFocus(Qt::OtherFocusReason);
}

void resignFocus(QWidget* view)
{
    // Clears whichever widget of the window holds the focus, even if it is not the view.
    if (QWidget* focused = view->window()->focusWidget())
        focused->clearFocus();
}

bool isFirstResponder(const QWidget* view)
{
    return isOnScreen(view) && view->window()->focusWidget() == view;
}

std::optional<QImage> snapshotImage(QWidget* view)
{
    if (view->size().isEmpty())
        return std::nullopt;
    return view->grab().toImage();
}

QImage layerSnapshot(QWidget* view)
{
    if (view->size().isEmpty())
        return {};
    return view->grab().toImage();
}

QString typeIdentifier(const QWidget* view)
{
    const QString name = QString::fromLatin1(view->metaObject()->className());
    // "Toolcrate::ToasterView" splits at the colons into "Toolcrate", "" and "ToasterView"; the
    // last part is kept.
    return name.section(u':', -1);
}

QPropertyAnimation* shake(QWidget* view)
{
    const QPoint start = view->pos();
    auto* animation = new QPropertyAnimation(view, "pos", view);
    animation->setDuration(shakeMilliseconds * 2);
    // Two loops of 120 ms: a view at x = 100 goes 90, 110, 90 in each.
    animation->setLoopCount(shakeCount / 2);
    animation->setStartValue(start - QPoint(shakeDistance, 0));
    animation->setKeyValueAt(0.5, start + QPoint(shakeDistance, 0));
    animation->setEndValue(start - QPoint(shakeDistance, 0));
    // The view ends where it started, whatever the last frame was.
    QObject::connect(animation, &QPropertyAnimation::finished, view, [view, start] { view->move(start); });
    // The animation deletes itself when it stops, so a caller must not use the returned pointer
    // after that.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace Toolcrate::Views

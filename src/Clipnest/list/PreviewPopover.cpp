// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewPopover.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace Clipnest
{

namespace
{

constexpr int gap = 6;

} // namespace

PreviewPopover::PreviewPopover(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("previewPopover"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    qApp->installEventFilter(this);
}

PreviewPopover::~PreviewPopover() = default;

void PreviewPopover::present(QWidget* content, QSize size, const QRect& anchor)
{
    delete m_content;
    m_content = content;
    content->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(content);
    // Sized by its mode, not by what its view would like.
    content->setMinimumSize(0, 0);
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout()->activate();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), size);
    const QSize fitted = size.boundedTo(area.size());
    // Right of the cell when it fits, else left of it, else wherever the screen leaves room.
    int x = anchor.right() + gap;
    if (x + fitted.width() > area.right() + 1)
        x = anchor.left() - gap - fitted.width();
    x = std::clamp(x, area.left(), area.right() + 1 - fitted.width());
    const int y =
        std::clamp(anchor.center().y() - fitted.height() / 2, area.top(), area.bottom() + 1 - fitted.height());
    setGeometry(QRect(QPoint(x, y), fitted));
    show();
    raise();
}

void PreviewPopover::setTakesKeyboard(bool takes)
{
    if (testAttribute(Qt::WA_ShowWithoutActivating) == !takes)
        return;
    // A window's flags change only while it is hidden; it shows again with its next view.
    hide();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takes);
    setAttribute(Qt::WA_ShowWithoutActivating, !takes);
}

void PreviewPopover::dismiss()
{
    if (!isVisible() && !m_content)
        return;
    const bool wasShown = isVisible();
    hide();
    delete m_content;
    if (wasShown)
        emit closed();
}

bool PreviewPopover::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere else in the program closes it, as a popover does.
    if (event->type() == QEvent::MouseButtonPress && isVisible() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != this)
            dismiss();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Clipnest

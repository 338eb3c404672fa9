// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderChip.h"

#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/windows/FolderDrop.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace Clipnest
{

// Draws a button for one collection and turns clicks and drops on it into changes of the shared
// list state. The chip keeps its own copy of the collection but no selected flag: painting asks
// the list state, and the state's selection signal triggers the repaint. Size and painting share
// the same constants, so the measured width is the one the icon and name are laid out in. Drags
// are judged and filed through FolderDrop, with this chip's collection as the target.
FolderChip::FolderChip(Folder folder, ClipListState& listState, bool named, QWidget* parent)
    : QAbstractButton(parent), m_folder(std::move(folder)), m_listState(listState), m_named(named)
{
    setCursor(Qt::PointingHandCursor);
    // Never squeezed: a strip too narrow for its chips scrolls instead.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAcceptDrops(true);
    setFocusPolicy(Qt::TabFocus);
    // The name is the collection's own, never a catalogue key.
    setText(m_folder.name);
    setAccessibleName(m_folder.name);
    if (!m_named)
        setToolTip(m_folder.name);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Also on the chip already selected: the list loads again.
        m_listState.setSideWindowSelection(ClipListState::Side::Selection::collection(m_folder), QString());
    });
    // Chips that lose the selection must repaint as well as the one that gains it, so the signal
    // leads to a plain repaint and isSelected() decides afresh.
    connect(&m_listState.sideWindowState(), &SideWindowState::selectionChanged, this, qOverload<>(&QWidget::update));
}

bool FolderChip::isSelected() const
{
    return m_listState.sideWindowState().selection() == ClipListState::Side::Selection::collection(m_folder);
}

// An icon-only chip is 14 + 2 * 8 = 30 wide. A name 50 pixels wide makes it 14 + 6 + 50 + 1 + 16 =
// 87, the extra pixel covering rounding in the text measurement.
QSize FolderChip::sizeHint() const
{
    int width = iconSize;
    if (m_named)
        width += spacing + fontMetrics().horizontalAdvance(m_folder.name) + 1;
    return {width + 2 * padding, chipHeight};
}

void FolderChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    // Selection is tested before the press, so pressing the selected chip keeps its stronger fill.
    if (isSelected())
        fill.setAlphaF(0.3f);
    else if (isDown())
        fill.setAlphaF(0.1f);
    else
        fill = Qt::transparent;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, fill);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawPath(shape);
    }

    // Centres the content if the chip is wider than its hint. At the hinted width of 87 the
    // content is 71 and x is 8, exactly the padding.
    const int contentWidth = sizeHint().width() - 2 * padding;
    int x = (width() - contentWidth) / 2;
    const QRect icon(x, (height() - iconSize) / 2, iconSize, iconSize);
    painter.drawPixmap(icon, FolderIconView::pixmap(Folder::symbol(m_folder.icon), drawnColor(m_folder), iconSize,
                                                    devicePixelRatioF()));
    if (!m_named)
        return;
    x += iconSize + spacing;
    painter.setPen(palette().color(QPalette::WindowText));
    // Elided only when the strip really is too narrow; the measured width can round a pixel short.
    const int room = width() - x - padding + 2;
    painter.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_folder.name, Qt::ElideRight, room));
}

void FolderChip::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_named) {
        // An ignored context menu event goes on to the parent widget, which may then answer it.
        event->ignore();
        return;
    }
    QMenu menu(this);
    QAction* manage = menu.addAction(qtTrId("manageCollection"));
    manage->setObjectName(QStringLiteral("manageCollection"));
    connect(manage, &QAction::triggered, this, &FolderChip::manageRequested);
    menu.exec(event->globalPos());
}

void FolderChip::dragEnterEvent(QDragEnterEvent* event)
{
    // No highlight while a clip hovers: the drop alone tells.
    if (event->mimeData() && FolderDrop::accepts(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FolderChip::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && FolderDrop::accepts(*event->mimeData()))
        event->acceptProposedAction();
}

void FolderChip::dropEvent(QDropEvent* event)
{
    // True here means that the drop was taken, not that a clip has been filed: the filing is
    // queued for a later turn, and a payload naming no clip is accepted too.
    if (event->mimeData() &&
        FolderDrop::moveItemToFolder(FolderDrop::providers(*event->mimeData()), m_listState, m_folder))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/windows/DropOutline.h"

#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Toolcrate/interface/Color.h"

#include <QEvent>
#include <QPainter>

namespace Clipnest
{

// Lays an accent frame over the list and shows it while the drop state is up, raising it above its
// siblings each time. Being a child of the list, it moves along with it; its size follows through
// an event filter on the list.
DropOutline::DropOutline(CollectionView& list, ClipListState& holder) : QWidget(&list)
{
    setObjectName(QStringLiteral("dropOutline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    list.installEventFilter(this);
    setGeometry(list.rect());
    setVisible(holder.dropState().isDrop());
    connect(&holder.dropState(), &DropState::isDropChanged, this, [this](bool drop) {
        setVisible(drop);
        if (drop)
            raise();
    });
}

bool DropOutline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == parent())
        setGeometry(static_cast<QWidget*>(watched)->rect());
    // The resize is passed on, so the list still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void DropOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Stroked inside the bounds: the pen's centre line lies half its width in.
    QPen pen(Toolcrate::Color::accent(), lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const qreal inset = lineWidth / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace Clipnest

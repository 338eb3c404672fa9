// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/windows/LoadingOverlay.h"

#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/windows/NothingView.h"
#include "Toolcrate/interface/BusyIndicator.h"
#include "Toolcrate/interface/Color.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace Clipnest
{

namespace
{

// Lays a click-through layer over the clip list that shows a spinner, an empty-state view or
// nothing. Which of them shows is not stored: both are worked out from the list state whenever its
// loading flag or its items change. The overlay is a plain child outside any layout, so it watches
// the list's resize events to keep covering it.
constexpr int spinnerSide = Toolcrate::BusyIndicator::defaultSize * 8 / 10;
constexpr int boxPadding = 16;

} // namespace

LoadingOverlay::LoadingOverlay(CollectionView& list, ClipListState& holder)
    : QWidget(&list), m_holder(&holder), m_spinner(new Toolcrate::BusyIndicator(spinnerSide, this)),
      m_nothing(new NothingView(QT_TRID_NOOP("nothingForNow"), this))
{
    setObjectName(QStringLiteral("loadingOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // A child does not grow with its parent by itself; the filter passes on later resizes, and the
    // next line sets the present size.
    list.installEventFilter(this);
    setGeometry(list.rect());
    connect(&holder.loadingState(), &LoadingState::isLoadingChanged, this, &LoadingOverlay::refresh);
    connect(&holder, &ListItems::itemsChanged, this, &LoadingOverlay::refresh);
    refresh();
}

bool LoadingOverlay::showsSpinner() const
{
    // The list state is held through a QPointer; once it is destroyed, this and showsNothing()
    // both answer false.
    return m_holder && m_holder->loadingState().isLoading();
}

bool LoadingOverlay::showsNothing() const
{
    // Loading goes first, so a list still empty during its load shows the spinner and not the
    // empty state.
    return m_holder && !showsSpinner() && m_holder->items().empty();
}

QRect LoadingOverlay::spinnerBox() const
{
    QRect box(0, 0, spinnerSide + 2 * boxPadding, spinnerSide + 2 * boxPadding);
    box.moveCenter(rect().center());
    return box;
}

void LoadingOverlay::refresh()
{
    const bool spinning = showsSpinner();
    const bool nothing = showsNothing();
    m_spinner->setVisible(spinning);
    m_nothing->setVisible(nothing);
    setVisible(spinning || nothing);
    if (spinning || nothing) {
        // Siblings added to the list since would otherwise cover the overlay.
        raise();
        update();
    }
}

void LoadingOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_nothing->setGeometry(rect());
    QRect spinner(0, 0, spinnerSide, spinnerSide);
    spinner.moveCenter(spinnerBox().center());
    m_spinner->setGeometry(spinner);
}

bool LoadingOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == parent())
        setGeometry(static_cast<QWidget*>(watched)->rect());
    // The resize is only observed; the list still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void LoadingOverlay::paintEvent(QPaintEvent*)
{
    if (!showsSpinner())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Toolcrate::Color::separator();
    // Halves the separator colour's own alpha, so a colour that is already translucent gets
    // fainter still.
    fill.setAlphaF(fill.alphaF() * 0.5);
    QPainterPath box;
    box.addRoundedRect(spinnerBox(), 12, 12);
    painter.fillPath(box, fill);
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteStacksView.h"

#include "Clipnest/paste/PasteStack.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/windows/PasteStackView.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/DropInfo.h"
#include "Toolcrate/interface/DropOutline.h"
#include "Toolcrate/interface/Metrics.h"
#include "Toolcrate/interface/Symbol.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Builds the content of the paste-stack window: the selected stack's entries, a strip of numbered
// chips for switching stacks, and buttons that empty, flip or paste. The manager holds the choice
// of stack. A chip click only sets it there, and the manager's signal then updates the chips and
// the list, so changes made elsewhere take the same path. Text, images or files dropped from
// outside become one new entry, handed to the manager.
constexpr int chipSymbolSize = 22;

/// The chip strip, wider than the bar in a narrow window: an ordinary mouse wheel scrolls it sideways, since
/// it has no scroll bar to drag.
class ChipScrollArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // Devices that scroll sideways themselves, and events without movement, get the standard
        // handling.
        if (delta.x() != 0 || delta.y() == 0) {
            QScrollArea::wheelEvent(event);
            return;
        }
        QScrollBar* bar = horizontalScrollBar();
        // A notch of 120 with 3 lines and a single step of 20 moves the strip 120 * 3 * 20 / 120 =
        // 60 px. Multiplying first keeps small deltas alive: 15 still gives 7. The bar limits the
        // value to its range.
        bar->setValue(bar->value() - delta.y() * QApplication::wheelScrollLines() * bar->singleStep() /
                                         QWheelEvent::DefaultDeltasPerStep);
        // Accepting the event keeps it from going on to the parent widgets.
        event->accept();
    }
};

QToolButton* makeIconButton(QStringView symbol, const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(Toolcrate::Symbol::icon(symbol));
    button->setToolTip(help);
    // The button shows only an icon, so the tooltip text also serves as its name for screen
    // readers.
    button->setAccessibleName(help);
    button->setAutoRaise(true);
    // Reached with Tab; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// Keeps a reference, so the stack must outlive its chip. The number is painted and not set as
// button text, hence the accessible name.
PasteStackChip::PasteStackChip(PasteStack& stack, QWidget* parent) : QAbstractButton(parent), m_stack(stack)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QString::number(stack.id()));
}

void PasteStackChip::setCurrent(bool current)
{
    if (m_isCurrent == current)
        return;
    m_isCurrent = current;
    update();
}

QColor PasteStackChip::color() const
{
    return m_isCurrent ? palette().color(QPalette::Highlight) : Toolcrate::Color::secondaryLabel();
}

QSize PasteStackChip::sizeHint() const
{
    // Gives 30 x 26: the symbol of 22 with 4 px at each side and 2 px above and below.
    return {chipSymbolSize + 2 * 4, chipSymbolSize + 2 * 2};
}

void PasteStackChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The symbol's name comes from the id, so stack 3 asks for "3.circle". It is rendered at the
    // screen's pixel ratio to stay sharp on scaled displays.
    const QPixmap symbol = Toolcrate::Symbol::image(QString(QString::number(m_stack.id()) + u".circle"_s),
                                                    chipSymbolSize, color(), devicePixelRatioF());
    painter.drawPixmap((width() - chipSymbolSize) / 2, (height() - chipSymbolSize) / 2, symbol);
}

PasteStacksView::PasteStacksView(PasteStackManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager), m_list(new PasteStackView(manager, this)),
      m_removeAll(makeIconButton(u"trash", qtTrId("Remove all"), this)),
      m_flip(makeIconButton(u"arrow.up.arrow.down", qtTrId("Flip"), this)),
      m_paste(new QPushButton(qtTrId("paste"), this)), m_outline(new Toolcrate::DropOutline(this, 1))
{
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Toolcrate::Metrics::Spacing::small);
    // The stretch factor gives the list the spare height.
    column->addWidget(m_list, 1);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(Toolcrate::Metrics::Spacing::small, 0, Toolcrate::Metrics::Spacing::small,
                            Toolcrate::Metrics::Spacing::small);
    bar->addWidget(m_removeAll);
    bar->addWidget(m_flip);
    bar->addStretch();
    // Created without a parent; the scroll area takes ownership in setWidget.
    auto* chipStrip = new QWidget;
    auto* chipRow = new QHBoxLayout(chipStrip);
    chipRow->setContentsMargins(Toolcrate::Metrics::Spacing::small, 0, Toolcrate::Metrics::Spacing::small, 0);
    chipRow->setSpacing(2);
    // Chips are made once, for the stacks the manager has at this point. Each click handler keeps
    // a plain pointer, so those stacks must live as long as this view.
    for (PasteStack* stack : manager.stacks()) {
        auto* chip = new PasteStackChip(*stack, chipStrip);
        connect(chip, &QAbstractButton::clicked, this, [this, stack] { m_manager.setSelectedStack(stack); });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    auto* chipScroll = new ChipScrollArea(this);
    // The chips must already be in the strip: it is not resizable, so it takes its size from its
    // size hint here.
    chipScroll->setWidget(chipStrip);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(false);
    chipScroll->setFixedHeight(chipStrip->sizeHint().height());
    // Caps what the strip demands from the window. Ten chips need at least 10 * 30 + 9 * 2 = 318
    // px, so 200 is used and the rest is reached by scrolling.
    chipScroll->setMinimumWidth(std::min(chipStrip->sizeHint().width(), 200));
    chipScroll->viewport()->setAutoFillBackground(false);
    chipStrip->setAutoFillBackground(false);
    // The stacks' numbers take a row of their own, above the buttons: beside them a narrow window cut them.
    column->addWidget(chipScroll);
    m_paste->setDefault(true);
    m_paste->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(m_paste);
    column->addLayout(bar);

    // The stack is looked up at the click, so the button needs no new connection when another
    // stack is selected.
    connect(m_removeAll, &QToolButton::clicked, this, [this] {
        if (PasteStack* stack = m_manager.selectedStack())
            stack->removeAll();
    });
    connect(m_flip, &QToolButton::clicked, this, [this] {
        if (PasteStack* stack = m_manager.selectedStack())
            stack->flip();
    });
    connect(m_paste, &QPushButton::clicked, this, [this] { m_manager.pasteNext(); });
    connect(&manager, &PasteStackManager::selectedStackChanged, this, &PasteStacksView::selectedStackChanged);
    // The signal reports only later changes, so the first state is filled in by hand.
    selectedStackChanged();
}

void PasteStacksView::selectedStackChanged()
{
    PasteStack* selected = m_manager.selectedStack();
    // With no stack selected, every chip loses its mark and the list is hidden.
    for (PasteStackChip* chip : std::as_const(m_chips))
        chip->setCurrent(selected && chip->stack().id() == selected->id());
    m_list->setVisible(selected != nullptr);
    // Setting the same stack again would reset the rows and clear the list's selection for
    // nothing.
    if (m_list->stack() != selected)
        m_list->setStack(selected);
}

void PasteStacksView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // keeps the chosen stack. A show by the program starts at the first stack, so the manager's
    // list must not be empty.
    if (!event->spontaneous())
        m_manager.setSelectedStack(m_manager.stacks().first());
}

// Image data alone, with neither a URL nor text beside it, is not accepted.
bool PasteStacksView::accepts(const QMimeData* mimeData)
{
    return mimeData && (mimeData->hasUrls() || mimeData->hasText());
}

void PasteStacksView::setDrop(bool isDrop)
{
    m_isDrop = isDrop;
    // The outline is made transparent when no drag hovers, rather than being hidden.
    m_outline->setColor(isDrop ? palette().color(QPalette::Highlight) : QColor(Qt::transparent));
}

void PasteStacksView::dragEnterEvent(QDragEnterEvent* event)
{
    // Rows dragged inside the list are a reorder, not a new entry.
    if (event->source() == m_list || !accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Reached only for an accepted drag, so a refused one never lights the outline.
    setDrop(true);
}

void PasteStacksView::dragMoveEvent(QDragMoveEvent* event)
{
    // Repeats the test from the enter event, so a refused drag stays refused as it moves.
    if (event->source() == m_list || !accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void PasteStacksView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    setDrop(false);
}

void PasteStacksView::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    // The drag has ended, so nothing hovers any more.
    setDrop(false);
    performDrop(*event->mimeData());
}

// Adds at most one entry. Images come before text and only the first of either is used, so
// dropping two pictures adds one. An image entry gets empty text, and a drop that yields neither
// adds nothing.
void PasteStacksView::performDrop(const QMimeData& mimeData)
{
    const Toolcrate::DropInfo drop = Toolcrate::DropInfo::fromMimeData(mimeData);
    if (const QList<QImage> images = drop.loadImages(); !images.isEmpty()) {
        m_manager.addItems({PasteStack::Item::make(QString(), images.first())});
        return;
    }
    if (const QStringList texts = drop.loadPlainTexts(); !texts.isEmpty())
        m_manager.addItems({PasteStack::Item::make(texts.first())});
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccentColorsView.h"

#include "Toolcrate/interface/Color.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPalette>
#include <QToolButton>

namespace Toolcrate
{

namespace
{

// Shows a palette of accent colours as clickable discs, with a button for the colour dialog in the
// first grid place. The binding is the only record of the choice: a click or a picked colour
// writes to it, and refresh() then reads it back and rings the matching cell. A write must
// therefore come before its refresh().
constexpr int rows = 2;
constexpr int spacing = 8;
constexpr int cellSide = 30;
// Taken off on each side, which leaves a disc of 30 - 2 * 4 = 22.
constexpr int discPadding = 4;

} // namespace

AccentColorsView::ColorCell::ColorCell(QString hex, QWidget* parent) : QAbstractButton(parent), m_hex(std::move(hex))
{
    setFixedSize(cellSide, cellSide);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_hex);
}

void AccentColorsView::ColorCell::setSelected(bool isSelected)
{
    // refresh() calls this for every cell, so only those whose state changes are repainted.
    if (m_isSelected == isSelected)
        return;
    m_isSelected = isSelected;
    update();
}

void AccentColorsView::ColorCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, cellSide, cellSide);
    if (m_isSelected) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 is centred on its path, so the half-unit inset keeps the whole ring
        // inside the cell.
        painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::fromHex(m_hex));
    painter.drawEllipse(square.adjusted(discPadding, discPadding, -discPadding, -discPadding));
}

AccentColorsView::AccentColorsView(Binding<std::optional<QString>> hex, QWidget* parent)
    : QScrollArea(parent), m_hex(std::move(hex))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);

    // Made without a parent; setWidget() below hands it to the scroll area.
    auto* strip = new QWidget;
    auto* grid = new QGridLayout(strip);
    grid->setSpacing(spacing);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* picker = new QToolButton(strip);
    picker->setObjectName(QStringLiteral("colorPicker"));
    picker->setIcon(QIcon::fromTheme(QStringLiteral("color-picker")));
    picker->setFixedSize(cellSide, cellSide);
    connect(picker, &QToolButton::clicked, this, &AccentColorsView::openPicker);
    m_picker = picker;
    grid->addWidget(picker, 0, 0);

    const QStringList& accents = Color::pickAccents();
    for (qsizetype i = 0; i < accents.size(); ++i) {
        auto* cell = new ColorCell(accents.at(i), strip);
        connect(cell, &ColorCell::clicked, this, [this, cell] {
            m_hex.set(cell->hex());
            refresh();
        });
        // Items fill a column before the next one, as in a horizontal grid.
        const qsizetype item = i + 1;
        // The picker holds item 0, so the first accent is item 1 at row 1, column 0, and the
        // second is item 2 at row 0, column 1.
        grid->addWidget(cell, static_cast<int>(item % rows), static_cast<int>(item / rows));
        m_cells.append(cell);
    }
    setWidget(strip);
    refresh();
}

void AccentColorsView::refresh()
{
    const std::optional<QString> stored = m_hex.get();
    // The match is on exact text, letter case included; with nothing stored, no cell is ringed.
    for (ColorCell* cell : m_cells)
        cell->setSelected(stored && *stored == cell->hex());
}

void AccentColorsView::pickColor(const QColor& color)
{
    // An invalid colour leaves the stored value as it is.
    if (!color.isValid())
        return;
    m_hex.set(Color::toHex(color, false));
    refresh();
}

void AccentColorsView::openPicker()
{
    auto* dialog = new QColorDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    connect(dialog, &QColorDialog::colorSelected, this, &AccentColorsView::pickColor);
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed; the
    // choice arrives through colorSelected.
    dialog->open();
}

} // namespace Toolcrate

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestPermissionView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Lays out a how-to page from an Item: title, subtitle, optional image, bulleted steps and
// optional footnote in a scrolling column, with an optional button bar beneath. The small helpers
// here make and style the labels; the view keeps the Item because the button needs its pane when
// clicked.
constexpr int mediumSpacing = 16;

// Plain text format shows markup characters in a text literally instead of letting QLabel guess at
// rich text.
QLabel* label(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Reads the placeholder colour once, at the call. Returns the same label, so calls can be nested
// around label().
QLabel* secondary(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

// Scales relative to the given font, which must be sized in points: 10 pt with factor 1.5 gives 15
// pt, and factor 1.0 changes only the weight.
QFont scaled(QFont font, qreal factor, bool bold)
{
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

} // namespace

// The item is moved into m_item before the body runs, so the body must read m_item, not the
// parameter.
RequestPermissionView::RequestPermissionView(Item item, QWidget* parent) : QWidget(parent), m_item(std::move(item))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(mediumSpacing);

    QLabel* title = label(m_item.title, u"title"_s, content);
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(scaled(title->font(), 1.5, true));
    column->addWidget(title);
    QLabel* subtitle = secondary(label(m_item.subtitle, u"subtitle"_s, content));
    subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(subtitle);

    if (!m_item.image.isNull()) {
        auto* image = new QLabel(content);
        image->setObjectName(u"image"_s);
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(m_item.image.pixmap(128));
        column->addWidget(image);
    }

    auto* steps = new QVBoxLayout;
    QLabel* heading = secondary(label(qtTrId("requestAccessibility.howTo").toUpper(), u"howTo"_s, content));
    heading->setFont(scaled(heading->font(), 1.0, true));
    heading->setContentsMargins(0, 0, 0, 8);
    steps->addWidget(heading);
    for (const QString& step : m_item.steps) {
        QLabel* line = label(u"• "_s + step, u"step"_s, content);
        line->setContentsMargins(0, 0, 0, 2);
        steps->addWidget(line);
    }
    column->addLayout(steps);

    if (!m_item.subtitle2.isEmpty()) {
        QLabel* footnote = secondary(label(m_item.subtitle2, u"subtitle2"_s, content));
        footnote->setAlignment(Qt::AlignHCenter);
        footnote->setFont(scaled(footnote->font(), 0.85, false));
        column->addWidget(footnote);
    }
    // Takes the spare height, so a short how-to stays at the top.
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    // The content follows the area's width, so the labels wrap; there is no horizontal bar to
    // reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
    namespace Panes = Toolcrate::PreferencePanes;
    // Needs both a pane and a command for it on the current desktop. The bar goes into the outer
    // layout, below the scroll area, so it stays in view while the steps scroll.
    if (m_item.pane && Panes::command(*m_item.pane, qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        layout->addWidget(divider);
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(mediumSpacing, mediumSpacing / 2, mediumSpacing, mediumSpacing / 2);
        bar->addStretch();
        auto* open = new QPushButton(qtTrId("open"));
        open->setObjectName(u"open"_s);
        connect(open, &QPushButton::clicked, this, &RequestPermissionView::openSettings);
        bar->addWidget(open);
        layout->addLayout(bar);
    }
}

void RequestPermissionView::openSettings()
{
    // Tested again because this method is public and can be called when no button was made.
    if (m_item.pane)
        (void)Toolcrate::PreferencePanes::open(*m_item.pane);
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "NothingView.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Metrics.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace Toolcrate
{

namespace
{

// Builds an empty-state block from a symbol, a title and an optional subtitle stacked in one
// column. The constructor creates the labels through one helper, which fixes plain text, centring
// and wrapping, so markup in a text shows literally. One painting step then renders the symbol and
// colours the subtitle from the widget's palette, and it runs again on each palette change. A
// missing subtitle is a null label, which both the getter and the painting step test.
QLabel* makeText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

NothingView::NothingView(const QString& title, const std::optional<QString>& subtitle, QString symbol, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_image(new QLabel(this)), m_title(makeText(title, this))
{
    // The size hint is the upper limit in both directions, so spare room stays outside the block.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(Metrics::Spacing::small);
    column->setContentsMargins(Metrics::Spacing::medium, Metrics::Spacing::medium, Metrics::Spacing::medium,
                               Metrics::Spacing::medium);
    m_image->setObjectName(QStringLiteral("symbol"));
    m_image->setAlignment(Qt::AlignCenter);
    column->addWidget(m_image, 0, Qt::AlignHCenter);
    m_title->setObjectName(QStringLiteral("title"));
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    // An empty string still gets a label, and subtitle() then returns that empty string; only
    // nullopt leaves m_subtitle null.
    if (subtitle) {
        m_subtitle = makeText(*subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("subtitle"));
        m_subtitle->setFont(TextStyles::font(TextStyle::callout, font()));
        column->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    }
    // Must come after the subtitle is made, or its colour would not be set until the next palette
    // change.
    paintSecondary();
}

QString NothingView::title() const
{
    return m_title->text();
}

std::optional<QString> NothingView::subtitle() const
{
    if (!m_subtitle)
        return std::nullopt;
    return m_subtitle->text();
}

void NothingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The pixmap has its colour baked in, so a new palette reaches it only by rendering it again.
    // The repaint changes the label's palette, not this widget's, so it does not come back here.
    if (event->type() == QEvent::PaletteChange)
        paintSecondary();
}

void NothingView::paintSecondary()
{
    // The symbol stands as tall as a title's line.
    const int side = QFontMetrics(TextStyles::font(TextStyle::title, font())).height();
    m_image->setPixmap(Symbol::image(m_symbol, side, Color::secondaryLabel(palette()), devicePixelRatioF()));
    m_image->setFixedSize(side, side);
    if (m_subtitle) {
        // Starts from the label's own palette so that only the text colour changes.
        QPalette shades = m_subtitle->palette();
        shades.setColor(QPalette::WindowText, Color::secondaryLabel(palette()));
        m_subtitle->setPalette(shades);
    }
}

} // namespace Toolcrate

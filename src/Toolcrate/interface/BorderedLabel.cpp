// SPDX-License-Identifier: GPL-3.0-or-later
#include "BorderedLabel.h"

#include "Toolcrate/interface/BorderedImage.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Toolcrate
{

namespace
{

/// The tile, drawn at the screen's own resolution.
class Tile : public QWidget
{
public:
    Tile(QIcon icon, QColor color, QWidget* parent) : QWidget(parent), m_icon(std::move(icon)), m_color(color)
    {
        setObjectName(QStringLiteral("tile"));
        // The fixed size keeps the layout from stretching the tile, so the painted rectangle stays
        // square.
        setFixedSize(BorderedLabel::tileSize, BorderedLabel::tileSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        BorderedImage::paint(painter, QRectF(rect()), m_icon, m_color);
    }

private:
    QIcon m_icon;
    QColor m_color;
};

// Plain text is set explicitly because QLabel by default guesses the format and would render a
// title holding markup as rich text.
QLabel* makeText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

} // namespace

// The tile has stretch 0 and the text column stretch 1, so extra width goes to the texts.
BorderedLabel::BorderedLabel(const QString& title, const std::optional<QString>& subtitle, const QIcon& icon,
                             const QColor& color, QWidget* parent)
    : QWidget(parent), m_color(color), m_title(makeText(title, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new Tile(icon, color, this), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_title->setObjectName(QStringLiteral("title"));
    column->addWidget(m_title);
    // Presence decides here, not length: a subtitle that is given but blank still gets its own
    // label, and subtitle() then returns a value.
    if (subtitle) {
        m_subtitle = makeText(*subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("subtitle"));
        m_subtitle->setFont(TextStyles::font(TextStyle::footnote, font()));
        column->addWidget(m_subtitle);
        paintSubtitle();
    }
    row->addLayout(column, 1);
    // Assistive tools read one name for the whole widget: "Mail" with "3 new" becomes those two
    // texts on separate lines.
    setAccessibleName(subtitle ? title + u'\n' + *subtitle : title);
}

BorderedLabel::BorderedLabel(const QString& title, const std::optional<QString>& subtitle, QStringView symbol,
                             const QColor& color, QWidget* parent)
    : BorderedLabel(title, subtitle, Symbol::icon(symbol), color, parent)
{}

QString BorderedLabel::title() const
{
    return m_title->text();
}

std::optional<QString> BorderedLabel::subtitle() const
{
    if (!m_subtitle)
        return std::nullopt;
    return m_subtitle->text();
}

// The new shade is set on the child label's palette, not on this widget's, so handling the change
// does not trigger this handler again.
void BorderedLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintSubtitle();
}

void BorderedLabel::paintSubtitle()
{
    if (!m_subtitle)
        return;
    // The secondary shade of this widget's own text colour, so a dark palette keeps it readable.
    QPalette shades = m_subtitle->palette();
    // Once set on the label, this role no longer follows the parent's palette by inheritance. That
    // is why the constructor sets it once and each palette change must derive it again.
    shades.setColor(QPalette::WindowText, Color::secondaryLabel(palette()));
    m_subtitle->setPalette(shades);
}

} // namespace Toolcrate

// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppIconView.h"

#include "Clipnest/enrichment/IconService.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTextBoundaryFinder>

namespace Clipnest
{

AppIconView::AppIconView(const ClipboardItem& item, IconService* icons, QWidget* parent)
    : QWidget(parent), m_item(item), m_icons(icons)
{
    setFixedSize(iconSide, iconSide);
    setToolTip(item.appName);
    setAccessibleName(item.appName);
}

// Three outcomes: none for a clip that is not from a phone, an empty string for a phone's clip
// without an application name, else the first character. `paintEvent` draws the badge for the last
// two, so a nameless application gets a blank plate.
std::optional<QString> AppIconView::initial() const
{
    if (m_item.device != Device::mobile)
        return std::nullopt;
    // The first user-perceived character, so an accented letter or an emoji stays whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_item.appName);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? m_item.appName.left(end) : QString();
}

void AppIconView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a minimized window being restored.
    // `hideEvent` skips them as well, so the icon is still held and needs no new lookup.
    if (!event->spontaneous() && m_icons)
        m_icon = m_icons->icon(m_item.appUrl);
    update();
}

void AppIconView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_icon = QIcon();
}

void AppIconView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Tested before the icon, so a phone's clip shows its badge even when an icon was found for
    // it.
    if (const std::optional<QString> letter = initial()) {
        QRectF badge(0, 0, badgeSide, badgeSide);
        badge.moveCenter(QRectF(rect()).center());
        QPainterPath plate;
        plate.addRoundedRect(badge, 4, 4);
        painter.fillPath(plate, Toolcrate::Color::accent());
        QFont font = Toolcrate::TextStyles::font(Toolcrate::TextStyle::caption, this->font());
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, *letter);
        return;
    }
    if (!m_icon.isNull()) {
        m_icon.paint(&painter, rect(), Qt::AlignCenter);
        return;
    }
    // A program without an icon: the neutral application symbol, in the secondary shade.
    const int side = std::min(width(), height()) * 3 / 4;
    // Three quarters of the 22-pixel side, in whole numbers, is 66 / 4 = 16, centred in the view.
    QRect symbol(0, 0, side, side);
    symbol.moveCenter(rect().center());
    painter.drawPixmap(symbol, Toolcrate::Symbol::image(u"app", side, Toolcrate::Color::secondaryLabel(palette()),
                                                        devicePixelRatioF()));
}

} // namespace Clipnest

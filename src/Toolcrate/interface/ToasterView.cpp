// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToasterView.h"

#include "Toolcrate/interface/BusyIndicator.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Images.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyle>
#include <QVBoxLayout>

namespace Toolcrate
{

namespace
{

// Draws the toaster's current message on an overlay that covers the parent widget. Each
// toastChanged leads to rebuild, which drops the old plate, builds a banner or progress plate from
// the new toast, places it and, for a banner, slides it in. A resize of the parent comes through
// the event filter and runs only the placing step. Both paths share m_toastWidget, null while
// nothing is shown, and m_alignment, which has to be set before place reads it.
constexpr int chromeRadius = 20;
constexpr int iconSize = 20;
constexpr int slideMilliseconds = 200;

/// The toast chrome: a rounded, nearly opaque plate with a faint outline and a soft shadow.
class ToastPlate : public QWidget
{
public:
    explicit ToastPlate(QWidget* parent) : QWidget(parent)
    {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        QColor shadowColor = Color::separator();
        shadowColor.setAlphaF(0.2f);
        shadow->setColor(shadowColor);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the 1-pixel pen, centred on the path, stays inside the
        // widget: at 200 wide the path ends at 199.5 and the line covers 199 to 200.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(bounds, chromeRadius, chromeRadius);
        QColor fill = palette().color(QPalette::Window);
        fill.setAlphaF(0.96f);
        painter.fillPath(path, fill);
        QColor outline = Color::separator();
        // Scales the separator's own alpha instead of replacing it: 0.5 becomes 0.15.
        outline.setAlphaF(static_cast<float>(outline.alphaF() * 0.3));
        painter.setPen(QPen(outline, 1));
        painter.drawPath(path);
    }
};

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Markup in a message is shown as typed, not interpreted.
    label->setTextFormat(Qt::PlainText);
    // Wrapping makes the label's height depend on its width, which place asks for through
    // heightForWidth.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

QWidget* makeBanner(const Toaster::Banner& banner, QWidget* parent)
{
    auto* plate = new ToastPlate(parent);
    plate->setObjectName(QStringLiteral("banner"));
    auto* row = new QHBoxLayout(plate);
    row->setContentsMargins(18, 12, 18, 12);
    if (!banner.image.isNull()) {
        auto* icon = new QLabel(plate);
        icon->setObjectName(QStringLiteral("icon"));
        QPixmap picture = banner.image.pixmap(QSize(iconSize, iconSize), plate->devicePixelRatioF());
        // Only the icon takes the banner's colour.
        if (banner.color.isValid()) {
            const qreal scale = picture.devicePixelRatio();
            picture = QPixmap::fromImage(Images::tinted(picture.toImage(), banner.color));
            // Set again so the tinted picture keeps its logical size: 40 pixels at ratio 2 are
            // drawn as 20.
            picture.setDevicePixelRatio(scale);
        }
        icon->setPixmap(picture);
        icon->setFixedSize(iconSize, iconSize);
        row->addWidget(icon);
    }
    auto* column = new QVBoxLayout;
    auto* title = makeLabel(banner.title, plate);
    title->setObjectName(QStringLiteral("title"));
    // The height limit below is computed from this font, so the font has to be set first; a line
    // spacing of 16 gives 160 pixels.
    title->setFont(TextStyles::font(TextStyle::callout, title->font()));
    // Long titles stop at ten lines.
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * ToasterView::titleLineLimit);
    column->addWidget(title);
    // A subtitle that is present but empty still gets its label.
    if (banner.subtitle) {
        auto* subtitle = makeLabel(*banner.subtitle, plate);
        subtitle->setObjectName(QStringLiteral("subtitle"));
        subtitle->setFont(TextStyles::font(TextStyle::footnote, subtitle->font()));
        QPalette palette = subtitle->palette();
        palette.setColor(QPalette::WindowText, Color::secondaryLabel());
        subtitle->setPalette(palette);
        column->addWidget(subtitle);
    }
    row->addLayout(column);
    return plate;
}

QWidget* makeProgress(const Toaster::Progress& progress, QWidget* parent)
{
    auto* plate = new ToastPlate(parent);
    plate->setObjectName(QStringLiteral("progress"));
    auto* column = new QVBoxLayout(plate);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(new BusyIndicator(BusyIndicator::defaultSize, plate), 0, Qt::AlignHCenter);
    if (progress.title) {
        // Not made by makeLabel, which would wrap the text instead of keeping it on one line.
        auto* title = new QLabel(plate);
        title->setObjectName(QStringLiteral("title"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(TextStyles::font(TextStyle::subheadline, title->font()));
        // One line: what does not fit is elided.
        title->setText(QFontMetrics(title->font()).elidedText(*progress.title, Qt::ElideRight, 240));
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, Color::secondaryLabel());
        title->setPalette(palette);
        column->addWidget(title, 0, Qt::AlignHCenter);
    }
    return plate;
}

} // namespace

ToasterView::ToasterView(Toaster& toaster, QWidget* parent) : QWidget(parent), m_toaster(&toaster)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        parent->installEventFilter(this);
        // The filter reports later resizes only, so the current size is taken here.
        setGeometry(parent->rect());
    }
    connect(&toaster, &Toaster::toastChanged, this, &ToasterView::rebuild);
    // A toast set before this view existed sent it no signal, so it is picked up here.
    rebuild();
}

bool ToasterView::eventFilter(QObject* watched, QEvent* event)
{
    // The parent already has its new size when this event arrives.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ToasterView::rebuild()
{
    // Deleting the plate also ends a slide still running on it, as the animation is its child.
    delete m_toastWidget;
    m_toastWidget = nullptr;
    // m_toaster turns null by itself when the toaster is destroyed before this view.
    if (!m_toaster || !m_toaster->toast())
        return;
    const Toaster::Toast& toast = *m_toaster->toast();
    if (const auto* banner = std::get_if<Toaster::Banner>(&toast)) {
        m_toastWidget = makeBanner(*banner, this);
        m_alignment = banner->alignment;
    } else {
        m_toastWidget = makeProgress(std::get<Toaster::Progress>(toast), this);
        m_alignment = Qt::AlignCenter;
    }
    // A child added to a visible parent stays hidden until it is shown.
    m_toastWidget->show();
    // Siblings created after the overlay would otherwise lie on top of it.
    raise();
    place();
    if (std::holds_alternative<Toaster::Banner>(toast)) {
        // A banner comes in from the top edge.
        auto* slide = new QPropertyAnimation(m_toastWidget, "pos", m_toastWidget);
        slide->setDuration(slideMilliseconds);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        // Starts just above the overlay: a plate 60 high begins at y = -60. Both ends are read
        // from the geometry that place has set, so the slide has to come after it.
        slide->setStartValue(QPoint(m_toastWidget->x(), -m_toastWidget->height()));
        slide->setEndValue(m_toastWidget->pos());
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void ToasterView::place()
{
    if (!m_toastWidget)
        return;
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const QRect area = rect().adjusted(padding, 0, -padding, 0);
    // The smallest of the three wins: a hint of 520 gives 360 in an area of 360, and 400 in an
    // area of 900.
    const int width = std::min({m_toastWidget->sizeHint().width(), maximumBannerWidth, area.width()});
    // heightForWidth is -1 when nothing in the plate's layout depends on the width; the size hint
    // then supplies the height.
    const int height = m_toastWidget->heightForWidth(width) > 0 ? m_toastWidget->heightForWidth(width)
                                                                : m_toastWidget->sizeHint().height();
    const QSize size(width, std::min(height, area.height()));
    // In a right-to-left layout a left or right alignment is mirrored.
    m_toastWidget->setGeometry(QStyle::alignedRect(layoutDirection(), m_alignment, size, area));
}

ToasterView* useToast(QWidget* root, Toaster& toaster)
{
    auto* view = new ToasterView(toaster, root);
    view->show();
    return view;
}

} // namespace Toolcrate

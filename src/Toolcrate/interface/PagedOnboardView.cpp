// SPDX-License-Identifier: GPL-3.0-or-later
#include "PagedOnboardView.h"

#include "Toolcrate/foundation/String.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Images.h"
#include "Toolcrate/interface/PagerView.h"
#include "Toolcrate/interface/PictureView.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

namespace
{

// Runs a paged tour: it builds an intro page and the configured feature pages, hands them to a
// pager, and puts a bar of dots and two round buttons below. The page index lives in the view
// alone; pager and dots read and write it through one shared binding. Drags, dots and buttons
// therefore all end in setPageIndex, which clamps the index, has the pager place its pages again
// and refreshes the bar. On the last page the next button closes the tour instead.
constexpr int dotSize = 8;
constexpr int dotGap = 8;
constexpr int standardPadding = 16;

// The label has no parent yet; adding it to a page's column gives it one. The weight is set after
// the style's font is taken, so it replaces the weight of that style.
QLabel* text(const QString& content, TextStyle style, QFont::Weight weight)
{
    auto* label = new QLabel(content);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = TextStyles::font(style, label->font());
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

// The page is returned without a parent, and the pager takes it over. The stretches at both ends
// of the column keep the content vertically centred.
QWidget* introPage()
{
    auto* page = new QWidget;
    page->setObjectName(u"intro"_s);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(30, 0, 30, 0);
    column->addStretch();
    auto* icon = new PictureView(PictureView::asset(Config::app().appIcon));
    icon->setObjectName(u"appIcon"_s);
    // The preferred size is also the maximum, so with the minimum height below it the icon is held
    // at exactly 150 pixels high. A missing icon draws nothing but keeps this space.
    icon->setPreferredSize({150, 150});
    icon->setMinimumHeight(150);
    icon->setCornerRadius(10);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(standardPadding);
    QLabel* name = text(Config::app().name, TextStyle::title, QFont::Normal);
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, Color::accent());
    name->setPalette(palette);
    column->addWidget(name);
    column->addSpacing(standardPadding);
    column->addWidget(text(Config::onboard().intro.tagline, TextStyle::body, QFont::Medium));
    column->addStretch();
    return page;
}

QWidget* featurePage(const Config::Onboard::Page& data)
{
    auto* page = new QWidget;
    page->setObjectName(u"feature"_s);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2 * standardPadding, 0, 2 * standardPadding, 0);
    column->addStretch();
    auto* picture = new PictureView(PictureView::asset(data.imageName));
    picture->setObjectName(u"picture"_s);
    // Together with the minimum below, the height can range from 180 to 267 pixels, so the picture
    // gives way first when the sheet is low.
    picture->setPreferredSize({400, 267});
    picture->setMinimumHeight(180);
    picture->setCornerRadius(10);
    column->addWidget(picture, 1);
    column->addSpacing(30);
    QLabel* title = text(String::capitalized(data.title), TextStyle::title, QFont::DemiBold);
    title->setObjectName(u"title"_s);
    column->addWidget(title);
    column->addSpacing(standardPadding);
    QLabel* subtitle = text(data.subtitle, TextStyle::headline, QFont::Normal);
    QPalette palette = subtitle->palette();
    palette.setColor(QPalette::WindowText, Color::secondaryLabel());
    subtitle->setPalette(palette);
    column->addWidget(subtitle);
    column->addSpacing(40);
    column->addStretch();
    return page;
}

/// A round button of one symbol, drawn in `symbolColor` on `fill`, a little smaller while pressed.
class RoundButton : public QPushButton
{
public:
    RoundButton(QColor fill, QColor symbolColor) : m_fill(std::move(fill)), m_symbolColor(std::move(symbolColor))
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(36, 36);
    }
    void setSymbol(const QString& symbol)
    {
        m_symbol = symbol;
        update();
    }
    QString symbol() const { return m_symbol; }

protected:
    // Replaces the whole button drawing, so the pressed and focused states have to be drawn here
    // as well.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal scale = isDown() ? 0.9 : 1.0;
        const QPointF centre = QRectF(rect()).center();
        // Moving the centre to the origin and back makes the scaling work about the centre;
        // without it the pressed button would shrink towards its top left corner.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        painter.setPen(hasFocus() ? QPen(palette().color(QPalette::WindowText), 2) : Qt::NoPen);
        painter.setBrush(m_fill);
        // The focus ring is 2 pixels wide and centred on the edge, so it reaches 1 pixel outwards;
        // the inset of 1 keeps it inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        // Rendered at the device's resolution, then drawn into a 20 by 20 logical square: at a
        // ratio of 2, about 40 by 40 pixels fill it.
        const QImage symbol =
            Images::tinted(Symbol::icon(m_symbol).pixmap(QSize(20, 20), devicePixelRatioF()).toImage(), m_symbolColor);
        QRectF target(QPointF(), QSizeF(20, 20));
        target.moveCenter(centre);
        painter.drawImage(target, symbol);
    }

private:
    QColor m_fill;
    QColor m_symbolColor;
    QString m_symbol;
};

} // namespace

PageControl::PageControl(int numberOfPages, Binding<int> currentPage, QWidget* parent)
    : QWidget(parent), m_numberOfPages(std::max(0, numberOfPages)), m_currentPage(std::move(currentPage))
{
    setObjectName(u"pageControl"_s);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The last dot has no gap after it: 3 pages give 3 * 16 - 8 = 40 pixels. With no pages the sum is
// -8, which is raised to 0.
QSize PageControl::sizeHint() const
{
    return {std::max(0, m_numberOfPages * (dotSize + dotGap) - dotGap), dotSize + 8};
}

// Dots start at the left edge, 16 pixels apart, so dot 2 is centred at 2 * 16 + 4 = 36. Painting
// and hit testing both use this, which keeps them in step.
QPoint PageControl::dotCentre(int index) const
{
    return {index * (dotSize + dotGap) + dotSize / 2, height() / 2};
}

void PageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int current = m_currentPage.get();
    for (int index = 0; index < m_numberOfPages; ++index) {
        painter.setBrush(index == current ? Color::accent() : QColor(Qt::white));
        // A hairline keeps the white dots visible on a light window.
        painter.setPen(index == current ? QPen(Qt::NoPen) : QPen(Color::separator(), 1));
        QRectF dot(QPointF(), QSizeF(dotSize, dotSize));
        dot.moveCenter(dotCentre(index));
        painter.drawEllipse(dot);
    }
}

void PageControl::mousePressEvent(QMouseEvent* event)
{
    for (int index = 0; index < m_numberOfPages; ++index) {
        // Only the horizontal distance counts, up to half the 16 pixel pitch, so the gaps are
        // clickable too. Dot 1, centred at 20, covers 12 to 28; at exactly 12 dot 0 wins, being
        // tested first.
        if (std::abs(event->position().x() - dotCentre(index).x()) <= (dotSize + dotGap) / 2.0) {
            m_currentPage.set(index);
            update();
            return;
        }
    }
}

PagedOnboardView::PagedOnboardView(std::function<void()> onClose, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_onClose(std::move(onClose)), m_dismiss(std::move(dismiss))
{
    setObjectName(u"featureTour"_s);
    QList<QWidget*> pages{introPage()};
    for (const Config::Onboard::Page& page : Config::onboard().pages)
        pages << featurePage(page);
    // The setter needs the pager, dots and buttons to exist. Construction only reads the binding,
    // and the first write comes from user input, when all of them are set.
    const Binding<int> index([this] { return m_pageIndex; }, [this](int value) { setPageIndex(value); });
    m_pager = new PagerView(int(pages.size()), pages, index);
    m_dots = new PageControl(int(pages.size()), index);

    auto* previous = new RoundButton(Color::separator(), Color::accent());
    previous->setSymbol(u"arrow.left"_s);
    m_previous = previous;
    m_previous->setObjectName(u"previous"_s);
    m_previous->setAccessibleName(qtTrId("previous"));
    // The index may go below 0 here; setPageIndex clamps it.
    connect(m_previous, &QPushButton::clicked, this, [this] { setPageIndex(m_pageIndex - 1); });
    m_next = new RoundButton(Color::accent(), Qt::white);
    m_next->setObjectName(u"next"_s);
    connect(m_next, &QPushButton::clicked, this, &PagedOnboardView::goNext);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(standardPadding, standardPadding, standardPadding, 0);
    column->setSpacing(0);
    column->addWidget(m_pager, 1);
    auto* bar = new QWidget;
    bar->setFixedHeight(60);
    // One cell for all three, so the dots sit over the bar's centre whichever buttons show beside them.
    auto* row = new QGridLayout(bar);
    row->setContentsMargins(standardPadding, 0, standardPadding, 0);
    row->addWidget(m_previous, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_dots, 0, 0, Qt::AlignCenter);
    row->addWidget(m_next, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(bar);
    // Runs last because it uses the pager, the dots and both buttons, and it gives the next button
    // its first symbol.
    refresh();
}

int PagedOnboardView::pageCount() const
{
    return m_pager->pageCount();
}

// The intro page is always there, so without feature pages index 0 is already the last and the
// next button closes at once.
bool PagedOnboardView::nextIsLast() const
{
    return m_pageIndex == pageCount() - 1;
}

// The index is stored before sync() because the pager reads it back through the binding; the other
// way round it would place the pages for the old index. With 4 pages, 4 becomes 3 and -1 becomes
// 0.
void PagedOnboardView::setPageIndex(int index)
{
    m_pageIndex = std::clamp(index, 0, std::max(0, pageCount() - 1));
    m_pager->sync();
    refresh();
}

void PagedOnboardView::goNext()
{
    if (!nextIsLast()) {
        setPageIndex(m_pageIndex + 1);
        return;
    }
    // Either callback may be empty. This object must still exist when m_dismiss returns, since
    // m_onClose is read from it afterwards.
    if (m_dismiss)
        m_dismiss();
    if (m_onClose)
        m_onClose();
}

void PagedOnboardView::refresh()
{
    m_previous->setVisible(m_pageIndex >= 1);
    // The cast holds because the constructor makes m_next a RoundButton; the member is declared as
    // QPushButton since that class is local to this source file.
    static_cast<RoundButton*>(m_next)->setSymbol(nextIsLast() ? u"paperplane"_s : u"arrow.right"_s);
    m_next->setAccessibleName(nextIsLast() ? qtTrId("done") : qtTrId("next"));
    m_dots->update();
}

} // namespace Toolcrate

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoreAppsView.h"

#include "Toolcrate/interface/CachedAsyncImage.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

#include <optional>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

namespace
{

// Builds a scrolling list of app rows, each opening its app's store page. `BrightmossApp::all`
// derives the page and icon addresses from one configured base; `MoreAppsView` drops repeated
// links and moves each remaining app into an `AppCell`. The cell gives its icon address to a
// `CachedAsyncImage`, along with builders for the loaded picture and the placeholder. A click or
// key press ends in `activate`, which passes the link to the given callback or, without one, to
// the desktop. Icon and placeholder share the two measures here, so both have the same outline.
constexpr int iconSize = 50;
constexpr int iconRadius = 12;

// Also refuses text without a scheme, such as "app/ruler", which QUrl accepts as a valid relative
// address.
std::optional<QUrl> parsed(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// Fits the whole image into the centred icon square without distorting it: 200x100 becomes 50x25,
// with 12.5 transparent units above and below. The clip rounds the square rather than the picture,
// so this one would keep its sharp corners.
QPixmap rounded(const QImage& image, qreal ratio)
{
    // Allocated in device pixels, 100x100 at a ratio of 2; once the ratio is set on the pixmap,
    // the drawing below works in logical units from 0 to 50.
    QPixmap pixmap(QSize(iconSize, iconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, and the clipped corners and uncovered margins are never
    // painted over.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, iconSize, iconSize), iconRadius, iconRadius);
    painter.setClipPath(clip);
    const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(iconSize, iconSize), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(QPointF(iconSize / 2.0, iconSize / 2.0));
    painter.drawImage(target, image);
    return pixmap;
}

/// The grey rounded square shown until an icon has loaded, and for good when it cannot.
class Placeholder : public QWidget
{
public:
    Placeholder() { setObjectName(u"placeholder"_s); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), iconRadius, iconRadius);
        painter.fillPath(shape, Color::systemGray());
    }
};

} // namespace

std::vector<BrightmossApp> BrightmossApp::all()
{
    // A base path such as "/store/" loses its last slash here, so the parts appended below do not
    // produce a double one.
    const QString base = Config::storeAddress().toString(QUrl::StripTrailingSlash);
    const auto app = [&base](const char* name, const char* title, const char* subtitle) {
        // The key doubles as the last part of both addresses: "ruler" gives "/app/ruler" and
        // "/icons/ruler.png", so changing a name moves its page and its icon.
        const QString key = QString::fromLatin1(name);
        return BrightmossApp{key, QString::fromUtf8(title), QString::fromUtf8(subtitle), base + u"/app/"_s + key,
                             base + u"/icons/"_s + key + u".png"_s};
    };
    return {
        app("clipnest", "Clipnest", "Everything you copy, kept and close at hand"),
        app("inkwell", "Inkwell", "Markdown notes that stay on your machine"),
        app("tallyho", "Tallyho", "Count anything with one key"),
        app("pixelsip", "Pixel Sip", "Pick colours anywhere on the screen"),
        app("dimmer", "Dimmer", "Soften every screen after dark"),
        app("portkey", "Portkey", "Open each link in the browser it belongs to"),
        app("stowaway", "Stowaway", "A shelf for the files you drag around"),
        app("quietly", "Quietly", "Hold notifications while you focus"),
        app("tempo", "Tempo", "A metronome for practice"),
        app("glyphs", "Glyph Finder", "Search symbols and emoji by name"),
        app("ruler", "Ruler", "Measure anything on the screen"),
        app("timebox", "Timebox", "A focus timer with breaks"),
        app("keycast", "Keycast", "Show your keystrokes while you present"),
        app("wordsmith", "Wordsmith", "Word and character counts as you type"),
        app("unitwise", "Unitwise", "Convert units in the tray"),
        app("jotter", "Jotter", "Quick notes from anywhere"),
    };
}

MoreAppsView::AppCell::AppCell(ImageCache& cache, BrightmossApp app, OpenUrl openUrl, QWidget* parent)
    : QWidget(parent), m_app(std::move(app)), m_openUrl(std::move(openUrl))
{
    setObjectName(u"appCell"_s);
    setAccessibleName(m_app.title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(16);
    // Copied into the builder below, which therefore needs nothing from the cell when it runs.
    const qreal ratio = devicePixelRatioF();
    m_icon = new CachedAsyncImage(
        cache, parsed(m_app.iconUrl),
        [ratio](const QImage& image) {
            auto* label = new QLabel;
            label->setObjectName(u"iconImage"_s);
            label->setPixmap(rounded(image, ratio));
            return label;
        },
        [] { return new Placeholder; });
    // Reserves the full square whichever widget is shown inside, so the texts do not shift when
    // the icon replaces the placeholder.
    m_icon->setFixedSize(iconSize, iconSize);
    row->addWidget(m_icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(m_app.title);
    title->setObjectName(u"title"_s);
    // QLabel guesses the format by default; plain text shows characters that look like markup as
    // they are.
    title->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    auto* subtitle = new QLabel(m_app.subtitle);
    subtitle->setObjectName(u"subtitle"_s);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setFont(TextStyles::font(TextStyle::footnote, subtitle->font()));
    // A copy is changed and set back, because the label hands out its palette read-only.
    QPalette palette = subtitle->palette();
    palette.setColor(QPalette::WindowText, Color::secondaryLabel());
    subtitle->setPalette(palette);
    texts->addWidget(subtitle);
    // The stretch gives the texts all the width the icon leaves over.
    row->addLayout(texts, 1);
}

// The link is checked on activation, not when the row is built, so an app with an unusable link
// still gets a row, but one that opens nothing.
void MoreAppsView::AppCell::activate()
{
    const auto url = parsed(m_app.link);
    if (!url)
        return;
    if (m_openUrl)
        m_openUrl(*url);
    else
        QDesktopServices::openUrl(*url);
}

// Acting on the release lets the user cancel by dragging out of the row before letting go.
void MoreAppsView::AppCell::mouseReleaseEvent(QMouseEvent* event)
{
    // Anywhere in the row, its empty part included.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    QWidget::mouseReleaseEvent(event);
}

void MoreAppsView::AppCell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        // Leaving out the base handler keeps the event accepted, so the key does not travel on to
        // the parent widgets.
        return;
    }
    QWidget::keyPressEvent(event);
}

// Paints just the focus frame, which shows a keyboard user the row that Return or Space would
// open; the child widgets draw the content.
void MoreAppsView::AppCell::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

MoreAppsView::MoreAppsView(ImageCache& cache, std::vector<BrightmossApp> apps, OpenUrl openUrl, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"moreApps"_s);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    // Entries with one store page are one entry.
    std::set<QString> seen;
    for (BrightmossApp& app : apps) {
        // The first entry with a given link wins. The set keeps its own copy of the link, and the
        // check has to come before the app is moved into its cell.
        if (!seen.insert(app.link).second)
            continue;
        // The line goes in ahead of an entry, and only after the duplicate check, so there is none
        // above the first row, below the last or for a skipped entry.
        if (column->count() > 0) {
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setForegroundRole(QPalette::Mid);
            column->addWidget(line);
        }
        // The app is moved because nothing reads it afterwards, while the callback is copied
        // because every cell needs one.
        m_cells << new AppCell(cache, std::move(app), openUrl);
        column->addWidget(m_cells.back());
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch();
    auto* scroll = new QScrollArea;
    // The scroll area takes ownership of the list and, through it, of the rows.
    scroll->setWidget(list);
    // Makes the list follow the width of the view, which matters because the horizontal scroll bar
    // is turned off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

} // namespace Toolcrate

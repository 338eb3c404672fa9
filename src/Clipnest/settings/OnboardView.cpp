// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnboardView.h"

#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/ShortcutsSettingsView.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Toolcrate/foundation/String.h"
#include "Toolcrate/interface/CapsuleButton.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/FlowLayout.h"
#include "Toolcrate/interface/Images.h"
#include "Toolcrate/interface/PictureView.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Clipnest
{

namespace
{

using Page = OnboardViewModel::Page;

// Shows a guided tour one page at a time: a welcome, the configured feature pages, a setup page
// whose controls act on the store at once, and a closing page. The Next button calls
// OnboardViewModel::next(), which picks the following page and emits pageChanged; showPage() then
// builds that page, slides it in and deletes the old one. Building a page also starts its entrance
// animations, so a page is made only when it is due. m_pageView is the current page and m_slide
// the slide under way, which the resize filter checks before it moves anything.
constexpr std::size_t maximumTags = 100;

/// Runs `step` with values from `from` to `to` over `duration` after `delay`, unless `owner` is gone by then.
void animate(QWidget* owner, std::chrono::milliseconds delay, std::chrono::milliseconds duration, qreal from, qreal to,
             QEasingCurve curve, std::function<void(qreal)> step)
{
    // `owner` is the timer's context object, so the step is not run once the owner is destroyed.
    // Nothing is called during the delay either, which is why callers set the starting look
    // themselves.
    QTimer::singleShot(delay, owner, [owner, duration, from, to, curve, step = std::move(step)] {
        // A child of the owner, so an animation still running ends with the widget it changes.
        auto* animation = new QVariantAnimation(owner);
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->setDuration(int(duration.count()));
        animation->setEasingCurve(curve);
        QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                         [step](const QVariant& value) { step(value.toReal()); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

/// A spring with this much give settles past its end once; one without settles straight.
QEasingCurve springCurve(qreal dampingFraction)
{
    // The back curve is for values below 1; from 1 upwards nothing may pass the end value.
    if (dampingFraction >= 1)
        return QEasingCurve::OutCubic;
    QEasingCurve curve(QEasingCurve::OutBack);
    // Less damping gives more overshoot: 0.5 yields 1.70158, 0.6 yields about 1.36, and the result
    // nears 0 as the fraction nears 1.
    curve.setOvershoot(1.70158 * (1 - dampingFraction) * 2);
    return curve;
}

// Makes a centred, wrapping label without a parent; the layout it is added to gives it one. Plain
// text format shows any markup in the content literally.
QLabel* text(const QString& content, const QString& objectName, Toolcrate::TextStyle style, QFont::Weight weight)
{
    auto* label = new QLabel(content);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = Toolcrate::TextStyles::font(style, label->font());
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

void setTextColor(QLabel* label, const QColor& color)
{
    // Changes a copy of the label's palette, so its other colours stay as they are.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

/// The welcome page: the icon grows from half its size a second after the page shows.
QWidget* introPage()
{
    auto* page = new QWidget;
    page->setObjectName(u"welcome"_s);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(30, 0, 30, 0);
    column->addStretch();
    auto* icon = new Toolcrate::PictureView(Toolcrate::PictureView::asset(Toolcrate::Config::app().appIcon));
    icon->setObjectName(u"appIcon"_s);
    icon->setPreferredSize({200, 200});
    icon->setMinimumHeight(200);
    icon->setCornerRadius(10);
    // Matches the start value of the animation below, which leaves the icon untouched for the
    // first second.
    icon->setScale(0.5);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    QLabel* name = text(Toolcrate::Config::app().name, u"name"_s, Toolcrate::TextStyle::title, QFont::Black);
    setTextColor(name, Toolcrate::Color::accent());
    column->addWidget(name);
    column->addSpacing(16);
    column->addWidget(
        text(Toolcrate::Config::onboard().intro.tagline, u"tagline"_s, Toolcrate::TextStyle::body, QFont::Medium));
    column->addStretch();
    // At this damping the curve runs about a tenth past its end, so the icon reaches roughly 1.05
    // before it settles at 1.
    animate(icon, 1000ms, 600ms, 0.5, 1.0, springCurve(0.5), [icon](qreal value) { icon->setScale(value); });
    return page;
}

/// One feature page: the picture grows from a fifth of its size, then the subtitle fades in.
QWidget* featurePage(const Toolcrate::Config::Onboard::Page& data, const QString& objectName)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 0, 20, 0);
    column->addStretch();
    auto* picture = new Toolcrate::PictureView(Toolcrate::PictureView::asset(data.imageName));
    picture->setObjectName(u"picture"_s);
    picture->setPreferredSize({450, 300});
    picture->setMinimumHeight(220);
    picture->setCornerRadius(10);
    picture->setScale(0.2);
    // The only item here with a stretch factor above zero, so spare height goes to the picture
    // before the stretches around it.
    column->addWidget(picture, 1);
    column->addSpacing(30);
    column->addWidget(
        text(Toolcrate::String::capitalized(data.title), u"title"_s, Toolcrate::TextStyle::title, QFont::DemiBold));
    column->addSpacing(16);
    QLabel* subtitle = text(data.subtitle, u"subtitle"_s, Toolcrate::TextStyle::headline, QFont::Normal);
    setTextColor(subtitle, Toolcrate::Color::secondaryLabel());
    // A child widget has no opacity of its own, so an effect does the fading. The label takes
    // ownership of it, and the animation belongs to the label too, so `fade` stays valid for as
    // long as the steps run.
    auto* fade = new QGraphicsOpacityEffect(subtitle);
    fade->setOpacity(0);
    subtitle->setGraphicsEffect(fade);
    column->addWidget(subtitle);
    column->addSpacing(40);
    column->addStretch();
    animate(picture, 0ms, 1000ms, 0.2, 1.0, QEasingCurve::OutCubic,
            [picture](qreal value) { picture->setScale(value); });
    // Runs from 200 to 700 ms, while the picture is still growing until 1000 ms.
    animate(subtitle, 200ms, 500ms, 0, 1, QEasingCurve::InQuad, [fade](qreal value) { fade->setOpacity(value); });
    return page;
}

/// One tag of the cloud: a green capsule that springs in from half its size and transparent.
class TagView : public QWidget
{
public:
    explicit TagView(QString text, QWidget* parent = nullptr) : QWidget(parent), m_text(std::move(text))
    {
        // The text is painted by hand, so assistive tools would find no name for the tag without
        // this.
        setAccessibleName(m_text);
        // Kept as a member because sizeHint() measures with it and paintEvent() draws with it; two
        // different fonts would make the text miss its capsule.
        m_font = Toolcrate::TextStyles::font(Toolcrate::TextStyle::headline, font());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString text() const { return m_text; }
    qreal progress() const { return m_progress; }
    // Takes values slightly above 1, which the spring curve produces; paintEvent() deals with
    // them.
    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_font);
        // Adds 16 in each direction, which leaves 8 on every side of the centred text.
        return {metrics.horizontalAdvance(m_text) + 16, metrics.height() + 16};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A tag whose turn has not come draws nothing but keeps its place in the layout, so the
        // others do not move when it appears.
        if (m_progress <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Opacity has to stay within 0 and 1, while the scale below may follow the spring past its
        // end.
        painter.setOpacity(std::clamp(m_progress, 0.0, 1.0));
        // Progress 0 gives half size, 0.5 gives 0.75 and 1 gives full size.
        const qreal scale = 0.5 + 0.5 * m_progress;
        const QPointF centre = QRectF(rect()).center();
        // Moves the centre to the origin, scales there and moves back; scaling alone would grow
        // the tag from its top left corner.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        // The white text keeps 4.5:1 on the capsule: a green dark enough for it, opaque over any window.
        QColor top = Toolcrate::Color::systemGreen();
        // Each pass darkens the colour by a factor of 1.1 until the ratio reaches 4.6, slightly
        // above the required 4.5. The loop ends because white on black has a ratio of 21.
        while (Toolcrate::Color::contrastRatio(Qt::white, top) < 4.6)
            top = top.darker(110);
        // Darker than the top colour, so the white text has at least as much contrast at this end
        // of the gradient.
        const QColor bottom = top.darker(110);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        QPainterPath capsule;
        // A radius of half the height turns both ends into half circles.
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, gradient);
        painter.setFont(m_font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
    qreal m_progress = 0;
};

/// The tag cloud: every tag pops in at a random moment within two seconds, later tags a little later still.
QWidget* featureCloud(const QStringList& features)
{
    auto* cloud = new QWidget;
    cloud->setObjectName(u"featureCloud"_s);
    auto* flow = new Toolcrate::FlowLayout(Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, cloud);
    flow->setContentsMargins(8, 8, 8, 8);
    // Limits the number of widgets and animations however long the list is; the type is spelled
    // out because the two values differ in type.
    const qsizetype count = std::min<qsizetype>(features.size(), maximumTags);
    for (qsizetype i = 0; i < count; ++i) {
        auto* tag = new TagView(features[i]);
        tag->setObjectName(u"tag"_s);
        flow->addWidget(tag);
        // bounded(2001) gives 0 to 2000, and each place in the list adds 80 ms. The tag at index
        // 10 therefore starts between 800 and 2800 ms.
        const auto delay =
            std::chrono::milliseconds(QRandomGenerator::global()->bounded(2001)) + std::chrono::milliseconds(80 * i);
        animate(tag, delay, 500ms, 0, 1, springCurve(0.6), [tag](qreal value) { tag->setProgress(value); });
    }
    return cloud;
}

QPushButton* documentationButton()
{
    auto* button = new QPushButton(qtTrId("Documentation"));
    button->setObjectName(u"documentation"_s);
    // Without an address there is nowhere to go; the launch sets one.
    button->setEnabled(Toolcrate::Config::app().documentationUrl.has_value());
    QObject::connect(button, &QPushButton::clicked, button, [] {
        // Looked up again at the click, since the enabled state reflects only the moment the
        // button was built.
        if (const auto& url = Toolcrate::Config::app().documentationUrl)
            QDesktopServices::openUrl(*url);
    });
    return button;
}

/// The setup page: the tag cloud, then the status icon, the capture shortcut with its switch, the side-window
/// shortcut and the documentation, each taking effect at once as in the settings window.
QWidget* setupPage(Store& store, Platform::GlobalShortcutService& shortcutService)
{
    auto* page = new QWidget;
    page->setObjectName(u"setup"_s);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addWidget(featureCloud(OnboardView::features()));
    column->addWidget(text(qtTrId("onboard.setup"), u"title"_s, Toolcrate::TextStyle::title, QFont::DemiBold));

    auto* form = new SettingsForm::Form;
    auto* formPane = new QWidget;
    formPane->setFixedHeight(240);
    const QString statusTitle = qtTrId("settings.showInStatusMenu");
    QCheckBox* status = PaneBindings::boundSwitch(store, statusTitle,
                                                  PaneBindings::preference(store, &Preference::showsInTray), formPane);
    status->setObjectName(u"showsInMenuBar"_s);
    form->addSection()->addRow(statusTitle, status);
    SettingsForm::Section* shortcuts = form->addSection();
    // The last argument ties this row to the tracking preference; the side-window row below has
    // none.
    shortcuts->addRow(new ShortcutsSettingsView::Row(
        store, shortcutService, GlobalShortcuts::togglePasteboardObservation(), qtTrId("activate"),
        qtTrId("settings.shortcuts.activate.hint"), PaneBindings::preference(store, &Preference::enablesTracking)));
    shortcuts->addRow(new ShortcutsSettingsView::Row(store, shortcutService, GlobalShortcuts::toggleSideWindow(),
                                                     qtTrId("toggleSideWindow"),
                                                     qtTrId("settings.shortcuts.toggleSideWindow.hint")));
    form->addSection()->addRow(qtTrId("Support"), documentationButton());
    // The sections have to be filled before the height is worked out below, or their rows would be
    // missing from the size hint. A hint of 260 with a margin of 11 gives 282, while a hint of 200
    // gives 222 and so stays at 240.
    SettingsForm::groupedForm(form, formPane);
    // At this desktop's font sizes the three sections can need more than the pane's height; they get it rather
    // than a scroll bar.
    formPane->setFixedHeight(
        std::max(240, form->sizeHint().height() + 2 * formPane->style()->pixelMetric(QStyle::PM_LayoutTopMargin)));
    column->addWidget(formPane);
    column->addStretch();
    return page;
}

/// The last page: the picture straightens and grows after a second and floats up and down meanwhile.
QWidget* finishPage(WindowPresenter& presenter, SideWindowController& sideWindow)
{
    auto* page = new QWidget;
    page->setObjectName(u"finish"_s);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(32);
    column->addStretch();
    auto* picture = new Toolcrate::PictureView(Toolcrate::PictureView::asset(u"onboard.confetti"_s));
    picture->setObjectName(u"confetti"_s);
    picture->setPreferredSize({150, 150});
    // Room above it for the float.
    picture->setFixedSize(150, 190);
    // Scale and rotation start where the animation below begins, at value 0.
    picture->setScale(0.8);
    picture->setRotation(-30);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    QLabel* closing = text(qtTrId("onboard.finish.text"), u"closing"_s, Toolcrate::TextStyle::body, QFont::Medium);
    closing->setContentsMargins(30, 0, 30, 0);
    column->addWidget(closing);
    auto* start = new QPushButton(qtTrId("getStarted"));
    start->setObjectName(u"getStarted"_s);
    start->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::headline, start->font()));
    start->setFixedSize(200, 40);
    start->setMinimumHeight(40);
    Toolcrate::styleAsCapsule(start, Toolcrate::Color::accent(), Qt::white);
    // The slot keeps references to the presenter and the controller, so both must outlive this
    // page.
    QObject::connect(start, &QPushButton::clicked, start,
                     [&presenter, &sideWindow] { OnboardView::getStarted(presenter, sideWindow); });
    column->addWidget(start, 0, Qt::AlignHCenter);
    column->addStretch();

    // One value drives both changes: at 0.5 the scale is 0.9 and the rotation -15 degrees. A
    // damping of 1 gives a curve without overshoot, so the picture does not tilt past upright.
    animate(picture, 1000ms, 500ms, 0, 1, springCurve(1.0), [picture](qreal value) {
        picture->setScale(0.8 + 0.2 * value);
        picture->setRotation(-30 * (1 - value));
    });
    // Goes from 0 to 20 and back in two seconds, and repeats without a jump because both ends are
    // equal. A loop count of -1 means it runs until the picture, its parent, is deleted with the
    // page.
    auto* floating = new QVariantAnimation(picture);
    floating->setKeyValueAt(0, 0.0);
    floating->setKeyValueAt(0.5, 20.0);
    floating->setKeyValueAt(1, 0.0);
    floating->setDuration(2000);
    floating->setEasingCurve(QEasingCurve::InOutSine);
    floating->setLoopCount(-1);
    QObject::connect(floating, &QVariantAnimation::valueChanged, picture,
                     [picture](const QVariant& value) { picture->setLift(value.toReal()); });
    floating->start();
    return page;
}

QString pageName(Page page)
{
    switch (page) {
    case Page::welcome:
        return u"welcome"_s;
    case Page::feature1:
        return u"feature1"_s;
    case Page::feature2:
        return u"feature2"_s;
    case Page::feature3:
        return u"feature3"_s;
    case Page::feature4:
        return u"feature4"_s;
    case Page::feature5:
        return u"feature5"_s;
    case Page::setup:
        return u"setup"_s;
    case Page::finish:
        return u"finish"_s;
    }
    return {};
}

} // namespace

OnboardViewModel::OnboardViewModel(std::size_t featurePageCount, QObject* parent)
    : QObject(parent), m_featurePageCount(featurePageCount)
{}

// Moves to the nearest later page that has something to show. On the last page the loop finds no
// candidate, so the page stays and no signal is sent.
void OnboardViewModel::next()
{
    const auto* current = std::find(allPages.cbegin(), allPages.cend(), m_page);
    for (const auto* candidate = current + 1; candidate < allPages.cend(); ++candidate) {
        // Means something only for feature pages, as the unsigned subtraction would wrap for a
        // page before feature1; that is why isFeature is tested first. With three configured pages
        // feature4 has index 3 and is skipped, as is feature5, and setup follows.
        const auto index = std::size_t(*candidate) - std::size_t(Page::feature1);
        const bool isFeature = *candidate >= Page::feature1 && *candidate <= Page::feature5;
        // A configuration with fewer pages leaves the rest out rather than showing them empty.
        if (isFeature && index >= m_featurePageCount)
            continue;
        // Set before the signal, so a slot that asks page() gets the new one.
        m_page = *candidate;
        emit pageChanged(m_page);
        return;
    }
}

OnboardView::OnboardView(Services services, QWidget* parent)
    : QWidget(parent), m_services(services), m_vm(Toolcrate::Config::onboard().pages.size()), m_pageArea(new QWidget)
{
    setObjectName(u"onboard"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pageArea->setObjectName(u"pageArea"_s);
    m_pageArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_pageArea, 1);

    m_bar = new QWidget;
    m_bar->setObjectName(u"bar"_s);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(16, 16, 16, 16);
    bar->addStretch();
    m_next = new QPushButton;
    m_next->setObjectName(u"next"_s);
    m_next->setAccessibleName(qtTrId("next"));
    m_next->setToolTip(qtTrId("next"));
    // Drawn for a pixel ratio of 2, that is 40 by 40 pixels for an icon of 20 by 20, so it stays
    // sharp on dense screens.
    m_next->setIcon(QIcon(QPixmap::fromImage(Toolcrate::Images::tinted(
        Toolcrate::Symbol::icon(u"arrow.right").pixmap(QSize(20, 20), 2.0).toImage(), Qt::white))));
    m_next->setIconSize(QSize(20, 20));
    m_next->setMinimumHeight(36);
    Toolcrate::styleAsCapsule(m_next, Toolcrate::Color::accent(), Qt::white);
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, &m_vm, &OnboardViewModel::next);
    bar->addWidget(m_next);
    column->addWidget(m_bar);

    connect(&m_vm, &OnboardViewModel::pageChanged, this, &OnboardView::showPage);
    // The page area has no layout, because the slide places pages by hand. This filter passes the
    // area's size on to the page instead.
    m_pageArea->installEventFilter(this);
    // The model signals only changes, so the first page has to be shown directly.
    showPage(m_vm.page());
}

bool OnboardView::eventFilter(QObject* watched, QEvent* event)
{
    // During a slide the page is left alone: its animation reads the area's size at each step, and
    // setting the geometry here would make it jump to its final place.
    if (watched == m_pageArea && event->type() == QEvent::Resize && !m_slide && m_pageView)
        m_pageView->setGeometry(m_pageArea->rect());
    return QWidget::eventFilter(watched, event);
}

void OnboardView::open(Services services)
{
    services.presenter.present(u"Clipnest"_s, new OnboardView(services), contentSize);
}

// Empty for a page that is not a feature page and for one beyond the configured list, in which
// case showPage() falls back to a blank widget.
std::optional<Toolcrate::Config::Onboard::Page> OnboardView::featureData(Page page)
{
    if (page < Page::feature1 || page > Page::feature5)
        return std::nullopt;
    const auto index = std::size_t(page) - std::size_t(Page::feature1);
    const auto& pages = Toolcrate::Config::onboard().pages;
    if (index >= pages.size())
        return std::nullopt;
    return pages[index];
}

// The order matters: featureCloud() delays each tag by its place in the list.
QStringList OnboardView::features()
{
    // Four names of what the program runs on and speaks, shown as they stand.
    return {qtTrId("Quick Mode"),
            qtTrId("Plain Text"),
            qtTrId("Transform"),
            qtTrId("settings.hotEdge"),
            qtTrId("captureText"),
            u"Linux"_s,
            u"X11"_s,
            u"D-Bus"_s,
            u"JavaScript"_s,
            qtTrId("settings.recognizeTextImage"),
            qtTrId("queue"),
            qtTrId("collection"),
            qtTrId("peerShare"),
            qtTrId("settings.keepHistory"),
            qtTrId("ignore"),
            qtTrId("trash"),
            qtTrId("iCloud"),
            qtTrId("shortcuts"),
            qtTrId("language"),
            qtTrId("allow"),
            qtTrId("clipType.color"),
            qtTrId("clipType.text"),
            qtTrId("clipType.richText"),
            qtTrId("clipType.file"),
            qtTrId("clipType.emoji"),
            qtTrId("clipType.image"),
            qtTrId("clipType.link"),
            qtTrId("sound"),
            qtTrId("settings.positionSideWindow")};
}

// Static and handed what it needs, so no member of the view is used once dismiss() has closed the
// tour.
void OnboardView::getStarted(WindowPresenter& presenter, SideWindowController& sideWindow)
{
    presenter.dismiss();
    // Asked first so that a side window already showing is left as it is.
    if (!sideWindow.showsSideWindow())
        sideWindow.setShowsSideWindow(true);
}

void OnboardView::showPage(Page page)
{
    QWidget* view = nullptr;
    if (page == Page::welcome)
        view = introPage();
    else if (page == Page::setup)
        view = setupPage(m_services.store, m_services.shortcuts);
    else if (page == Page::finish)
        view = finishPage(m_services.presenter, m_services.sideWindow);
    else if (const auto data = featureData(page))
        view = featurePage(*data, pageName(page));
    else
        view = new QWidget;
    // A widget given a new parent stays hidden until show() is called, so the page can be placed
    // before it is seen.
    view->setParent(m_pageArea);
    // The page builders set names of their own; only the blank fallback arrives here without one.
    if (view->objectName().isEmpty())
        view->setObjectName(pageName(page));
    m_bar->setVisible(page != Page::finish);

    // A page change during the slide ends the slide first.
    if (m_slide)
        m_slide->setCurrentTime(m_slide->duration());
    // Read after the earlier slide has been ended, whose finished handler has by then deleted the
    // page before this one. At most two pages are therefore in the area at a time.
    QPointer<QWidget> outgoing = m_pageView;
    m_pageView = view;
    const QRect area = m_pageArea->rect();
    // The bar and its Next button go on the last page: the keys go to the button that ends the tour.
    const auto focusStart = [view] {
        // Only finishPage() makes a button of this name, so on the other pages the focus is not
        // moved.
        if (auto* start = view->findChild<QPushButton*>(u"getStarted"_s))
            start->setFocus(Qt::OtherFocusReason);
    };
    // The constructor comes through here with no old page and the view still hidden. Without
    // something to slide against, or anyone to see it, the page is put in place at once.
    if (!outgoing || !isVisible()) {
        delete outgoing;
        view->setGeometry(area);
        view->show();
        focusStart();
        return;
    }
    // The new page comes in from the trailing edge while the old one leaves towards the leading edge.
    const int direction = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    // Starts one full width outside the area: with a width of 600 at x = 600, or at -600 in a
    // right-to-left layout.
    view->setGeometry(area.translated(direction * area.width(), 0));
    view->show();
    focusStart();
    // Belongs to the new page, so deleting that page also ends its slide.
    auto* slide = new QVariantAnimation(view);
    m_slide = slide;
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    slide->setDuration(350);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(slide, &QVariantAnimation::valueChanged, view, [this, view, outgoing, direction](const QVariant& value) {
        // Read at each step because the area can change size meanwhile, as when hiding the bar on
        // the last page gives it more height.
        const QRect now = m_pageArea->rect();
        // With a width of 600 and a value of 0.25 the shift is 150: the new page stands at 450 and
        // the old one at -150, so their edges stay together.
        const int shift = int(value.toReal() * now.width()) * direction;
        view->setGeometry(now.translated(direction * now.width() - shift, 0));
        // A guarded pointer, which turns null if the old page is deleted by other means during the
        // slide.
        if (outgoing)
            outgoing->setGeometry(now.translated(-shift, 0));
    });
    connect(slide, &QVariantAnimation::finished, view, [this, view, outgoing] {
        // Deleting the old page also ends the animations it owns, such as the endless float.
        delete outgoing;
        // Catches up with any resize that eventFilter() left out while the slide was running.
        view->setGeometry(m_pageArea->rect());
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Clipnest

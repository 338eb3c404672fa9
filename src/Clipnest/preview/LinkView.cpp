// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkView.h"

#include "Clipnest/preview/PictureView.h"
#include "Clipnest/preview/PreviewEngines.h"
#include "Clipnest/preview/PreviewQueue.h"
#include "Platform/base/EngineModule.h"
#include "Platform/thumbnails/Thumbnailer.h"
#include "Toolcrate/interface/BusyIndicator.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Shows a link's page in an engine view, or the stored title and picture with a message when the
// page cannot be had. The first showing runs load(), which checks the address, looks up the engine
// and creates the view with two callbacks. The callbacks and the timer then drive setLoading(),
// which keeps spinner, timeout and signal in step. showFallback() is final: once it has run, later
// callbacks are ignored and further showings do not load again.
constexpr int spinnerSide = 26;
constexpr int spinnerPadding = 11;
constexpr int pictureSide = 600;

/// The spinner's rounded, darkened plate.
class SpinnerPlate : public QWidget
{
public:
    explicit SpinnerPlate(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(spinnerPadding, spinnerPadding, spinnerPadding, spinnerPadding);
        layout->addWidget(new Toolcrate::BusyIndicator(spinnerSide, this));
        // The mouse passes through the plate, so the page beneath stays usable while it loads.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Q_UNUSED(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        // An alpha of 51 out of 255 is black at 20 percent.
        painter.fillPath(plate, QColor(0, 0, 0, 51));
    }
};

} // namespace

const QByteArray LinkView::userAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/88.0.4324.96 "
    "Safari/537.36");

// Members are initialised in the order the class declares them, so m_fallback must stay declared
// ahead of the labels and the picture that take it as parent.
LinkView::LinkView(const ItemContent::Link& link, QWidget* parent)
    : QWidget(parent), m_link(link), m_spinner(new SpinnerPlate(this)), m_fallback(new QWidget(this)),
      m_title(new QLabel(m_fallback)), m_picture(new PictureView(0, m_fallback)), m_message(new QLabel(m_fallback))
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fallback);
    auto* fallback = new QVBoxLayout(m_fallback);
    fallback->setContentsMargins(16, 16, 16, 16);
    fallback->setSpacing(12);
    fallback->addWidget(m_title);
    fallback->addWidget(m_message);
    fallback->addWidget(m_picture, 1);
    fallback->addStretch();
    m_title->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::headline, QApplication::font()));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_fallback->hide();
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeout);
    // The load is stopped before the fallback appears, so a page no longer shown does not go on
    // loading. If its finished callback arrives after that, it finds the fallback up and does
    // nothing.
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (auto* stop = Platform::EngineModule::function<PreviewEngines::StopWebView>(
                PreviewEngines::webModule.toString(), PreviewEngines::stopWebViewSymbol))
            stop(m_web);
        showFallback(qtTrId("preview.pageTimedOut"));
    });
    m_spinner->raise();
    placeSpinner();
}

bool LinkView::showsFallback() const
{
    // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
    // false whenever the window is not on screen.
    return !m_fallback->isHidden();
}

QString LinkView::message() const
{
    return m_message->text();
}

void LinkView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window returns, and
    // must not start a load.
    if (!event->spontaneous() && !m_web && !showsFallback())
        load();
}

void LinkView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void LinkView::placeSpinner()
{
    // The spinner floats over the page outside the layout, so it has to be centred by hand after
    // each resize.
    QRect place(QPoint(), m_spinner->sizeHint());
    place.moveCenter(rect().center());
    m_spinner->setGeometry(place);
}

void LinkView::load()
{
    const QString scheme = m_link.url.scheme();
    if (scheme != u"http"_s && scheme != u"https"_s) {
        showFallback(qtTrId("preview.pageNotWeb"));
        return;
    }
    auto* create = Platform::EngineModule::function<PreviewEngines::CreateWebView>(PreviewEngines::webModule.toString(),
                                                                                   PreviewEngines::createWebViewSymbol);
    if (!create) {
        showFallback(qtTrId("preview.pageUnavailable"));
        return;
    }
    // The engine may call back after this view is gone; the guarded pointer then reads as null and
    // the callback returns.
    QPointer<LinkView> self(this);
    PreviewEngines::WebCallbacks callbacks;
    callbacks.started = [self] {
        if (self && !self->showsFallback())
            self->setLoading(true);
    };
    callbacks.finished = [self](bool isLoaded) {
        if (!self || self->showsFallback())
            return;
        if (isLoaded)
            self->setLoading(false);
        else
            self->showFallback(qtTrId("preview.pageFailed"));
    };
    m_web = create(m_link.url, userAgent, std::move(callbacks), this);
    // A child created later is stacked above its siblings, so the spinner must be raised again
    // once the page is in place.
    layout()->addWidget(m_web);
    m_web->show();
    m_spinner->raise();
    // m_isLoading is true from the start, so this starts the timer and shows the spinner without
    // emitting loadingChanged.
    setLoading(true);
}

void LinkView::setLoading(bool isLoading)
{
    // Starting a running timer restarts it, so each navigation gets the full 60 seconds. Timer and
    // spinner are set before the check for an unchanged state, because the first call needs them
    // although the flag already matches.
    if (isLoading)
        m_timeout.start();
    else
        m_timeout.stop();
    m_spinner->setVisible(isLoading);
    if (m_isLoading == isLoading)
        return;
    m_isLoading = isLoading;
    Q_EMIT loadingChanged(isLoading);
}

void LinkView::showFallback(const QString& message)
{
    // There is no web view when the address was refused or the engine is absent.
    if (m_web)
        m_web->hide();
    m_title->setText(m_link.title.isEmpty() ? m_link.url.toDisplayString() : m_link.title);
    m_message->setText(message);
    QPalette secondary = m_message->palette();
    secondary.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette()));
    m_message->setPalette(secondary);
    // Shown before setLoading(false), so that a slot connected to loadingChanged already sees
    // showsFallback() as true.
    m_fallback->show();
    setLoading(false);
    // Without a picture the texts stay at the top rather than spreading over the view.
    m_picture->setVisible(m_link.imageFileUrl && m_link.imageFileUrl->isLocalFile());
    // Decoding runs on the previews' queue. With m_picture as the context, the result is dropped
    // if that widget has been destroyed, which is what lets the second lambda hold a plain pointer
    // to it.
    if (m_link.imageFileUrl && m_link.imageFileUrl->isLocalFile())
        PreviewQueue::runThen(
            m_picture,
            [path = m_link.imageFileUrl->toLocalFile()] {
                // A failed decode becomes a null image, for which PictureView draws nothing.
                return Platform::Thumbnailer::downsampled(path, pictureSide).value_or(QImage());
            },
            [picture = m_picture](QImage image) { picture->setImage(std::move(image)); });
}

} // namespace Clipnest

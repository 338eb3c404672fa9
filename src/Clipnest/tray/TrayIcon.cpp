// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayIcon.h"

#include "Platform/base/Log.h"
#include "Platform/base/Paths.h"
#include "Toolcrate/interface/Symbol.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

constexpr int iconPoints = 22;
// A tray embeds a new icon within a moment; one that has not after some seconds draws icons its own way.
constexpr auto panelProbeInterval = std::chrono::milliseconds(250);
constexpr int panelProbeTries = 20;
// A notification service started on demand answers within a moment; one that hangs must not hold the message.
constexpr auto notificationTimeLimit = std::chrono::milliseconds(5000);

/// The clipboard shape of the icon on a 22-point square: a board, its clip and three lines of text. Drawn here
/// rather than read from a picture file, so the tray does not load a vector-image engine for it.
void drawShape(QPainter& painter, const QColor& colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.6));
    painter.drawRoundedRect(QRectF(4.5, 4, 13, 16), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(8, 2, 6, 4), 1, 1);
    painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 11), QPointF(14, 11));
    painter.drawLine(QPointF(8, 14), QPointF(14, 14));
    painter.drawLine(QPointF(8, 17), QPointF(12, 17));
}

/// The icon theme's symbolic icon of the program, when the theme has one.
std::optional<QIcon> symbolicIcon()
{
    const QString name = Platform::Paths::bundleIdentifier() + u"-symbolic"_s;
    if (!QIcon::hasThemeIcon(name))
        return std::nullopt;
    return QIcon::fromTheme(name);
}

} // namespace

TrayIcon::TrayIcon(SettingsReader settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_menu(std::make_unique<QMenu>())
{}

TrayIcon::~TrayIcon()
{
    uninstall(this);
}

void TrayIcon::update(const Preference& preference)
{
    if (!m_systemTrayIcon) {
        if (preference.showsInTray)
            makeTrayIcon();
        if (!m_systemTrayIcon)
            return;
    } else if (!preference.showsInTray) {
        if (m_shake)
            m_shake->stop();
        m_systemTrayIcon.reset();
        return;
    }
    m_opacity = preference.enablesTracking ? 1.0 : 0.5;
    redraw();
    updatePauseItem();
}

void TrayIcon::makeTrayIcon()
{
    m_systemTrayIcon = std::make_unique<QSystemTrayIcon>();
    m_systemTrayIcon->setToolTip(QGuiApplication::applicationDisplayName());
    // The tray host opens the menu on a right click itself (and exports it where the host draws menus), so a
    // left click is left to the side window.
    m_systemTrayIcon->setContextMenu(m_menu.get());
    connect(m_systemTrayIcon.get(), &QSystemTrayIcon::activated, this, &TrayIcon::statusMenuButtonTouched);
    m_shakeOffset = 0;
    redraw();
    m_systemTrayIcon->show();
    // Reading the icon theme's index costs milliseconds the dock need not wait for: the icon docks
    // with the drawn glyph and takes the theme's own icon, where there is one, right after.
    if (!m_hasLookedUpTheme)
        QTimer::singleShot(0, this, &TrayIcon::lookUpThemeIcon);
    probePanel(panelProbeTries);
    if (m_isMessagePending)
        showTrayMessage(m_lastMessage);
}

void TrayIcon::showMessage(const QString& message)
{
    // The desktop's notification service where there is one (it may start on demand, so it is called rather
    // than looked for), the balloon by the icon otherwise.
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
                                       u"org.freedesktop.Notifications"_s, u"Notify"_s);
    const QString& name = Platform::Paths::bundleIdentifier();
    call << QGuiApplication::applicationDisplayName() << 0u << name << QGuiApplication::applicationDisplayName()
         << message << QStringList()
         << QVariantMap{{u"desktop-entry"_s, name}, {u"urgency"_s, QVariant::fromValue(uchar(1))}} << -1;
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, int(notificationTimeLimit.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, message](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (!reply.isError())
            return;
        if (!m_hasLoggedNoNotifications) {
            qCInfo(Platform::Log::tray) << "No notification service answered:" << reply.error().name()
                                        << "- messages show by the tray icon";
            m_hasLoggedNoNotifications = true;
        }
        showTrayMessage(message);
    });
}

void TrayIcon::showTrayMessage(const QString& message)
{
    m_lastMessage = message;
    m_isMessagePending = !m_systemTrayIcon;
    if (m_systemTrayIcon)
        m_systemTrayIcon->showMessage(QGuiApplication::applicationDisplayName(), message, QSystemTrayIcon::Warning);
}

void TrayIcon::statusMenuButtonTouched(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        emit toggleSideWindowRequested();
        break;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void TrayIcon::updatePauseItem()
{
    const QList<QAction*> actions = m_menu->actions();
    if (actions.isEmpty())
        return;
    QAction* pause = actions.first();
    if (m_settings().enablesTracking) {
        pause->setText(qtTrId("pause"));
        pause->setIcon(Toolcrate::Symbol::icon(u"pause.fill"));
    } else {
        pause->setText(qtTrId("resume"));
        pause->setIcon(Toolcrate::Symbol::icon(u"play.fill"));
    }
}

void TrayIcon::showMenu()
{
    if (!m_systemTrayIcon)
        return;
    const QRect place = m_systemTrayIcon->geometry();
    m_menu->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
}

void TrayIcon::shakeTrayIcon()
{
    if (!m_settings().animatesTrayIconWhenCopy || !m_systemTrayIcon)
        return;
    if (!m_shake) {
        m_shake = new QVariantAnimation(this);
        m_shake->setStartValue(0.0);
        m_shake->setEndValue(1.0);
        m_shake->setDuration(2 * shakeHalfDurationMs);
        connect(m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // Out and back, each way eased in and out.
            const double t = value.toDouble();
            const double way = t < 0.5 ? 2 * t : 2 * (1 - t);
            const int offset = qRound(QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(way) * iconPoints / 2);
            if (offset != m_shakeOffset) {
                m_shakeOffset = offset;
                redraw();
            }
        });
        connect(m_shake, &QVariantAnimation::finished, this, [this] {
            m_shakeOffset = 0;
            redraw();
        });
    }
    m_shake->stop();
    m_shake->start();
}

bool TrayIcon::isShaking() const
{
    return m_shake && m_shake->state() == QAbstractAnimation::Running;
}

void TrayIcon::setPanelColour(std::optional<QColor> colour)
{
    m_panel = std::move(colour);
    redraw();
}

void TrayIcon::probePanel(int triesLeft)
{
    if (!m_systemTrayIcon)
        return;
    // An icon the tray has not embedded yet has no place; one drawn by a tray of its own has none either.
    const QRect place = m_systemTrayIcon->geometry();
    QScreen* screen = place.isValid() ? QGuiApplication::screenAt(place.center()) : nullptr;
    if (!screen || place.topLeft() == QPoint()) {
        if (triesLeft > 0)
            QTimer::singleShot(panelProbeInterval, this, [this, triesLeft] { probePanel(triesLeft - 1); });
        return;
    }
    // The icon's top row is always clear of the glyph, so its ends show the panel through the icon's window.
    const QImage row = screen->grabWindow(0, place.x(), place.y(), place.width(), 1).toImage();
    if (row.isNull() || row.width() < 2)
        return;
    const QColor left = row.pixelColor(0, 0);
    const QColor right = row.pixelColor(row.width() - 1, 0);
    setPanelColour(
        QColor((left.red() + right.red()) / 2, (left.green() + right.green()) / 2, (left.blue() + right.blue()) / 2));
}

QPixmap TrayIcon::iconPixmap(qreal ratio) const
{
    const QPalette palette = QGuiApplication::palette();
    QPixmap canvas(QSize(iconPoints, iconPoints) * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setOpacity(m_opacity);
    if (const std::optional<QIcon>& symbolic = m_themeIcon) {
        symbolic->paint(&painter, QRect(m_shakeOffset, 0, iconPoints, iconPoints));
        return canvas;
    }
    // The glyph is a shape only; its colour comes from the palette: the one of text and background that stands
    // out more on the panel. Where the panel is not known, the text colour with a thin edge in the background
    // colour reads on light and dark panels alike.
    QColor glyphColour = palette.color(QPalette::WindowText);
    const QColor backgroundColour = palette.color(QPalette::Window);
    if (m_panel) {
        const auto contrast = [&](const QColor& colour) {
            return std::abs(qGray(colour.rgb()) - qGray(m_panel->rgb()));
        };
        if (contrast(backgroundColour) > contrast(glyphColour))
            glyphColour = backgroundColour;
    }
    const auto tinted = [&](const QColor& colour) {
        QPixmap shape(QSize(iconPoints, iconPoints) * ratio);
        shape.setDevicePixelRatio(ratio);
        shape.fill(Qt::transparent);
        QPainter shapePainter(&shape);
        drawShape(shapePainter, colour);
        return shape;
    };
    if (!m_panel) {
        const QPixmap edge = tinted(backgroundColour);
        for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            painter.drawPixmap(QPoint(m_shakeOffset, 0) + offset, edge);
    }
    painter.drawPixmap(QPoint(m_shakeOffset, 0), tinted(glyphColour));
    return canvas;
}

void TrayIcon::lookUpThemeIcon()
{
    m_hasLookedUpTheme = true;
    m_themeIcon = symbolicIcon();
    if (!m_themeIcon)
        return;
    m_frames.clear();
    redraw();
}

void TrayIcon::redraw()
{
    if (!m_systemTrayIcon)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Qt keeps every picture an icon has painted in its pixmap cache: a new picture per shake step would fill
    // it with copies of a dozen frames. Each frame is drawn once and handed over as the same icon.
    const FrameLook look{m_opacity, ratio, QGuiApplication::palette().cacheKey(),
                         m_panel ? std::optional(m_panel->rgb()) : std::nullopt};
    if (!(look == m_framesOf)) {
        m_frames.clear();
        m_framesOf = look;
        // A new look may come with a new theme.
        if (m_hasLookedUpTheme)
            m_themeIcon = symbolicIcon();
    }
    auto frame = m_frames.find(m_shakeOffset);
    if (frame == m_frames.end())
        frame = m_frames.insert(m_shakeOffset, QIcon(iconPixmap(ratio)));
    m_systemTrayIcon->setIcon(*frame);
}

} // namespace Clipnest

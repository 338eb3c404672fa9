// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Platform/base/ServiceSlot.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QVariantAnimation;

namespace Clipnest
{

/// The program's lasting presence on the desktop: one icon in the system tray. A left click shows or hides
/// the side window, a right click opens the status menu. The icon exists while the settings ask for it, is
/// drawn at half opacity while capturing is paused, and can shake after a copy. Main thread only; owns the
/// icon and the status menu, which outlives every icon made.
class TrayIcon : public QObject, public Platform::ServiceSlot<TrayIcon>
{
    Q_OBJECT

public:
    using SettingsReader = std::function<Preference()>;

    /// How far and how long a shake moves the icon: out to half its width and back.
    static constexpr int shakeHalfDurationMs = 250;

    explicit TrayIcon(SettingsReader settings, QObject* parent = nullptr);
    ~TrayIcon() override;

    /// Creates or removes the icon as `preference` asks, sets its opacity and refreshes the pause entry.
    void update(const Preference& preference);
    /// The icon; null while the settings hide it.
    QSystemTrayIcon* systemTrayIcon() const { return m_systemTrayIcon.get(); }
    /// The status menu; its entries are filled by the menu's owner, the pause entry first.
    QMenu* menu() const { return m_menu.get(); }

    /// Titles the first entry of the menu "pause" or "resume", as the current settings say.
    void updatePauseItem();
    void showMenu();
    /// Shows a warning through the desktop's notification service (org.freedesktop.Notifications on the
    /// session bus); where none answers, beside the icon, kept until the icon exists when there is none yet.
    void showMessage(const QString& message);
    /// Moves the icon sideways and back, when the settings ask for it; a shake under way starts again.
    void shakeTrayIcon();
    bool isShaking() const;

    /// The icon's opacity: 1 while capturing, 0.5 while paused.
    qreal opacity() const { return m_opacity; }
    /// The status icon as drawn now, at `ratio` device pixels per point: the icon theme's symbolic icon of the
    /// program where the theme has one, else the program's glyph in whichever palette colour stands out on the
    /// panel (light on a dark panel, dark on a light one).
    QPixmap iconPixmap(qreal ratio) const;
    /// The colour of the panel behind the icon, read off the screen once the tray has embedded the icon; none
    /// until then, or where the tray draws the icon elsewhere.
    std::optional<QColor> panelColour() const { return m_panel; }
    void setPanelColour(std::optional<QColor> colour);
    /// How far the icon is moved right now, in pixels.
    int shakeOffset() const { return m_shakeOffset; }

signals:
    /// A left click on the icon: the side window is to show when hidden and hide when shown.
    void toggleSideWindowRequested();

private:
    void makeTrayIcon();
    void showTrayMessage(const QString& message);
    void statusMenuButtonTouched(QSystemTrayIcon::ActivationReason reason);
    void redraw();
    /// Looks the theme's own icon up and draws it where there is one.
    void lookUpThemeIcon();
    /// Reads the panel's colour beside the icon, asking again a little later while the tray has not placed it.
    void probePanel(int triesLeft);

    SettingsReader m_settings;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_systemTrayIcon;
    QString m_lastMessage;
    bool m_isMessagePending = false;
    bool m_hasLoggedNoNotifications = false;
    qreal m_opacity = 1.0;
    std::optional<QColor> m_panel;
    int m_shakeOffset = 0;
    QVariantAnimation* m_shake = nullptr;
    /// The icons drawn so far by shake offset, for the opacity, pixel ratio and palette in `m_framesOf`.
    QHash<int, QIcon> m_frames;
    struct FrameLook
    {
        qreal opacity = 0;
        qreal ratio = 0;
        qint64 palette = 0;
        std::optional<QRgb> panel;
        bool operator==(const FrameLook&) const = default;
    };
    FrameLook m_framesOf;
    /// The icon theme's symbolic icon of the program, once looked up; the glyph is drawn where there is none.
    std::optional<QIcon> m_themeIcon;
    bool m_hasLookedUpTheme = false;
};

} // namespace Clipnest

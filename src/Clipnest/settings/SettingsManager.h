// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/Route.h"
#include "Clipnest/settings/RouteView.h"
#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace Toolcrate
{
class WindowFrame;
}

namespace Clipnest
{

class SettingsManager;
class SettingsView;

/// The settings window: stays above other windows, holds the settings content over the manager's route and
/// saves the settings a second after it was last closed.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{800, 800};

    SettingsWindow(SettingsManager& manager, std::function<void()> save, QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }
    /// The pane shown now.
    QWidget* pane() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_save;
    Toolcrate::Debouncer m_debouncer;
    SettingsView* m_view;
};

/// Every way into the settings goes through `open`: it builds the window once, selects the pane and brings
/// the window forward. Main thread.
class SettingsManager : public QObject, public Platform::ServiceSlot<SettingsManager>
{
    Q_OBJECT

public:
    static constexpr const char* frameName = "Clipnest.SettingsWindow";

    /// `save` writes the settings to disk; `settingsPath` is the file the window's frame is kept in; the panes
    /// are built over `services`.
    SettingsManager(std::function<void()> save, QString settingsPath, PaneServices services = {},
                    QObject* parent = nullptr);
    /// The same over services looked up when the first pane is built: some are assembled after the settings.
    SettingsManager(std::function<void()> save, QString settingsPath, std::function<PaneServices()> services,
                    QObject* parent = nullptr);
    ~SettingsManager() override;

    /// Absent when no sidebar row is selected; the window then shows the general pane. Not kept across launches.
    std::optional<Route> route() const { return m_route; }
    /// The sidebar's side of the selection; `open` is the way in from elsewhere.
    void setRoute(std::optional<Route> route);
    /// None until the first open.
    SettingsWindow* window() const { return m_window; }

    void open(Route route);

    const PaneServices& services() const;

signals:
    void routeChanged(std::optional<Route> route);

private:
    std::function<void()> m_save;
    const QString m_settingsPath;
    std::function<PaneServices()> m_lookUpServices;
    mutable std::optional<PaneServices> m_services;
    std::optional<Route> m_route = Route::settingsGeneral;
    QPointer<SettingsWindow> m_window;
    Toolcrate::WindowFrame* m_frame = nullptr;
};

} // namespace Clipnest

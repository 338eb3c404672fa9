// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/Route.h"
#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace Toolcrate
{
class WindowFrame;
}

namespace Clipnest
{

/// The settings window: stays above other windows, shows the pane of the manager's route and saves the
/// settings a second after it was last closed.
class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize initialSize{800, 800};

    SettingsWindow(std::function<void()> save, QWidget* parent = nullptr);

    /// Puts the pane of `route` in place of the one shown.
    void showRoute(Route route);
    QWidget* pane() const { return m_pane; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_save;
    Toolcrate::Debouncer m_debouncer;
    QWidget* m_pane = nullptr;
};

/// Every way into the settings goes through `open`: it builds the window once, selects the pane and brings
/// the window forward. Main thread.
class SettingsManager : public QObject, public Platform::ServiceSlot<SettingsManager>
{
    Q_OBJECT

public:
    static constexpr const char* frameName = "Clipnest.SettingsWindow";

    /// `save` writes the settings to disk; `settingsPath` is the file the window's frame is kept in.
    SettingsManager(std::function<void()> save, QString settingsPath, QObject* parent = nullptr);
    ~SettingsManager() override;

    Route route() const { return m_route; }
    /// None until the first open.
    SettingsWindow* window() const { return m_window; }

    void open(Route route);

signals:
    void routeChanged(Route route);

private:
    std::function<void()> m_save;
    const QString m_settingsPath;
    Route m_route = Route::settingsGeneral;
    QPointer<SettingsWindow> m_window;
    Toolcrate::WindowFrame* m_frame = nullptr;
};

} // namespace Clipnest

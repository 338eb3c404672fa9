// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SettingsManager.h"

#include "Clipnest/settings/SettingsView.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/workspace/WorkArea.h"
#include "Toolcrate/interface/Screens.h"
#include "Toolcrate/interface/WindowFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Clipnest
{

namespace
{
void fit(QWidget& window, bool centres)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        Toolcrate::Screens::fitIntoArea(window, Platform::WorkArea::of(*screen), centres);
}
} // namespace

SettingsWindow::SettingsWindow(SettingsManager& manager, std::function<void()> save, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_save(std::move(save)),
      m_debouncer(1s, Platform::DispatchQueue::main()), m_view(new SettingsView(manager, this))
{
    setWindowTitle(u"Clipnest"_s);
    setObjectName(u"settingsWindow"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content grows with the window up to its tallest, and stays at the top beyond that.
    layout->addWidget(m_view, 1);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    resize(initialSize);
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
}

QWidget* SettingsWindow::pane() const
{
    return m_view->pane();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Closing, reopening and closing again within the second saves once.
    m_debouncer.run([save = m_save] {
        if (save)
            save();
    });
}

SettingsManager::SettingsManager(std::function<void()> save, QString settingsPath, PaneServices services,
                                 QObject* parent)
    : SettingsManager(
          std::move(save), std::move(settingsPath), [services] { return services; }, parent)
{}

SettingsManager::SettingsManager(std::function<void()> save, QString settingsPath,
                                 std::function<PaneServices()> services, QObject* parent)
    : QObject(parent), m_save(std::move(save)), m_settingsPath(std::move(settingsPath)),
      m_lookUpServices(std::move(services))
{}

const PaneServices& SettingsManager::services() const
{
    if (!m_services)
        m_services = m_lookUpServices();
    return *m_services;
}

SettingsManager::~SettingsManager()
{
    uninstall(this);
    delete m_window;
}

void SettingsManager::setRoute(std::optional<Route> route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged(route);
}

void SettingsManager::open(Route route)
{
    bool centres = false;
    if (!m_window) {
        m_window = new SettingsWindow(*this, m_save);
        m_frame = new Toolcrate::WindowFrame(*m_window, QString::fromLatin1(frameName), m_settingsPath);
        centres = !m_frame->restore();
    }
    // Before the window shows, so it opens on the pane its caller asked for.
    setRoute(route);
    // A window the user placed before comes back where it was; one shown already, or never placed, is centred.
    fit(*m_window, centres || m_window->isVisible());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SettingsManager.h"

#include "Clipnest/settings/GeneralSettingsView.h"
#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/interface/NothingView.h"
#include "Toolcrate/interface/WindowFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Clipnest
{

namespace
{
void centre(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(window.pos(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}
} // namespace

SettingsWindow::SettingsWindow(std::function<void()> save, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_save(std::move(save)),
      m_debouncer(1s, Platform::DispatchQueue::main())
{
    setWindowTitle(u"Clipnest"_s);
    setObjectName(u"settingsWindow"_s);
    resize(initialSize);
    new QVBoxLayout(this);
}

void SettingsWindow::showRoute(Route route)
{
    // The panes come with their own features; until one exists its route shows the empty state.
    QWidget* pane = nullptr;
    if (route == Route::settingsGeneral)
        pane = new GeneralSettingsView(this);
    else
        pane = new Toolcrate::NothingView(routeTitle(route), std::nullopt, u"wrench.fill"_s, this);
    pane->setObjectName(QString::fromLatin1(routeKey(route)));
    if (m_pane)
        delete m_pane;
    m_pane = pane;
    layout()->addWidget(pane);
    if (qobject_cast<Toolcrate::NothingView*>(pane))
        layout()->setAlignment(pane, Qt::AlignCenter);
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

SettingsManager::SettingsManager(std::function<void()> save, QString settingsPath, QObject* parent)
    : QObject(parent), m_save(std::move(save)), m_settingsPath(std::move(settingsPath))
{}

SettingsManager::~SettingsManager()
{
    uninstall(this);
    delete m_window;
}

void SettingsManager::open(Route route)
{
    bool centres = false;
    if (!m_window) {
        m_window = new SettingsWindow(m_save);
        m_frame = new Toolcrate::WindowFrame(*m_window, QString::fromLatin1(frameName), m_settingsPath);
        centres = !m_frame->restore();
    }
    m_route = route;
    m_window->showRoute(route);
    emit routeChanged(route);
    // A window the user placed before comes back where it was; one shown already, or never placed, is centred.
    if (centres || m_window->isVisible())
        centre(*m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrontmostService.h"

#include "Clipnest/model/ClipboardApp.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Paths.h"
#include "Platform/workspace/Workspace.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

namespace Clipnest
{

// Remembers the last activated application that is not this program and derives from it the source
// recorded for a copy. `start` seeds the remembered application and subscribes to activations;
// `activated` replaces it under the mutex, and `frontmostApp` hands out a copy under the same
// mutex. `currentApplication` checks that copy against what the workspace reports now,
// `currentApp` turns the result into a record, and `sourceApp` falls back on it when the owner
// window gives no name.
FrontmostService::FrontmostService(Platform::Workspace* workspace, QObject* parent)
    : QObject(parent), m_workspace(workspace)
{}

bool FrontmostService::isOwnApplication(const Platform::RunningApplication& application)
{
    // Run from a build folder the program has no desktop entry, so its own process is what identifies it.
    return application.processIdentifier == QCoreApplication::applicationPid() ||
           application.bundleIdentifier == Platform::Paths::bundleIdentifier();
}

void FrontmostService::start()
{
    // Without a workspace nothing is ever remembered, so `currentApplication` stays none and
    // `sourceApp` ends at the unknown application.
    if (!m_workspace)
        return;
    if (std::optional<Platform::RunningApplication> current = m_workspace->frontmostApplication()) {
        std::lock_guard lock(m_mutex);
        m_frontmostApp = std::move(current);
    }
    QPointer<FrontmostService> guard(this);
    m_observer = m_workspace->notificationCenter().addObserver(
        Platform::Workspace::didActivateApplicationNotification, &Platform::DispatchQueue::main(),
        [guard](const Platform::Notification& notification) {
            const QVariant value = notification.userInfo.value(Platform::Workspace::applicationKey);
            // The value's type is checked first because a missing or foreign entry would convert
            // to a default-built application and overwrite the remembered one.
            if (guard && value.metaType() == QMetaType::fromType<Platform::RunningApplication>())
                guard->activated(value.value<Platform::RunningApplication>());
        },
        this);
}

void FrontmostService::activated(const Platform::RunningApplication& application)
{
    // Skipping this program keeps the previous application remembered while its own windows are in
    // front.
    if (isOwnApplication(application))
        return;
    std::lock_guard lock(m_mutex);
    m_frontmostApp = application;
}

std::optional<Platform::RunningApplication> FrontmostService::frontmostApp() const
{
    std::lock_guard lock(m_mutex);
    return m_frontmostApp;
}

std::optional<Platform::RunningApplication> FrontmostService::currentApplication() const
{
    const std::optional<Platform::RunningApplication> app = frontmostApp();
    if (!app || !m_workspace)
        return std::nullopt;
    const std::optional<Platform::RunningApplication> active = m_workspace->frontmostApplication();
    // Either match is enough: a second window of the same application differs in `window` but
    // passes `isSameApplication`, and the same window passes even if its identity has changed
    // since activation.
    if (!active || (active->window != app->window && !active->isSameApplication(*app)))
        return std::nullopt;
    // A window may be activated before its program has fully named it (LibreOffice's is, as it starts: by its
    // process first, by its class later); what the active window says now counts over what it said then.
    const Platform::RunningApplication& named = active->isIdentified() ? *active : *app;
    if (!named.isIdentified() || named.localizedName.isEmpty())
        return std::nullopt;
    return named;
}

std::optional<ClipboardApp> FrontmostService::currentApp() const
{
    const std::optional<Platform::RunningApplication> app = currentApplication();
    if (!app)
        return std::nullopt;
    return ClipboardApp{std::nullopt, app->localizedName, app->bundleUrl, app->bundleIdentifier};
}

ClipboardApp FrontmostService::sourceApp(quint32 ownerWindow) const
{
    if (m_workspace && ownerWindow != 0) {
        // An owner without a name is treated like no owner, so the lookup falls through to the
        // frontmost application.
        if (std::optional<Platform::RunningApplication> owner = m_workspace->applicationOfWindow(ownerWindow);
            owner && !owner->localizedName.isEmpty()) {
            if (isOwnApplication(*owner))
                return ClipboardApp::ownApp();
            return ClipboardApp{std::nullopt, owner->localizedName, owner->bundleUrl, owner->bundleIdentifier};
        }
    }
    return currentApp().value_or(ClipboardApp::unknownApp());
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/NotificationCenter.h"
#include "Platform/base/ServiceSlot.h"
#include "Platform/workspace/RunningApplication.h"

#include <QObject>

#include <mutex>
#include <optional>

namespace Platform
{
class Workspace;
}

namespace Clipnest
{

struct ClipboardApp;

/// Follows which application the user works in: the last one other than this program that came to the
/// front. The poll names it as the source of a copy and the paste goes back to it. Activations arrive on the
/// main thread; reads come from any thread.
class FrontmostService : public QObject, public Platform::ServiceSlot<FrontmostService>
{
    Q_OBJECT

public:
    /// `workspace` is borrowed and outlives the service; null means no desktop to follow.
    explicit FrontmostService(Platform::Workspace* workspace, QObject* parent = nullptr);

    /// Takes the current frontmost application and follows activations from then on. Main thread, once.
    void start();
    std::optional<Platform::RunningApplication> frontmostApp() const;
    /// `frontmostApp` while it is still the active application and names itself; none otherwise, and so none
    /// while this program's own windows are in front.
    std::optional<Platform::RunningApplication> currentApplication() const;
    /// `currentApplication` as the source-application record of a new clip.
    std::optional<ClipboardApp> currentApp() const;
    /// The source of a copy whose contents `ownerWindow` owns: the owner's application where the display names
    /// it, else `currentApp`, else the unknown application. Never none, so no copy is dropped for want of one.
    ClipboardApp sourceApp(quint32 ownerWindow) const;

    /// Whether `application` is this program itself.
    static bool isOwnApplication(const Platform::RunningApplication& application);

private:
    void activated(const Platform::RunningApplication& application);

    Platform::Workspace* m_workspace;
    mutable std::mutex m_mutex;
    std::optional<Platform::RunningApplication> m_frontmostApp;
    Platform::NotificationCenter::Observation m_observer;
};

} // namespace Clipnest

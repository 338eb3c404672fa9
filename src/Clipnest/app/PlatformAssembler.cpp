// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "Platform/screencapture/ScreenCaptureService.h"
#include "Platform/workspace/X11Workspace.h"

namespace Clipnest
{

namespace
{

/// Where no X11 display can be typed into: every paste asks for the how-to instead.
class NoKeyboard final : public Platform::SyntheticKeyboard
{
public:
    bool isTrusted() const override { return false; }
    std::optional<Platform::DisplayWindow> activeWindow() override { return std::nullopt; }
    void activate(quint32) override {}
    bool sendPaste() override { return false; }
};

} // namespace

void installDefaultNotificationCenter()
{
    if (!Platform::NotificationCenter::isInstalled())
        Platform::NotificationCenter::install(std::make_unique<Platform::NotificationCenter>());
}

void assemblePlatform(Program& program)
{
    installDefaultNotificationCenter();
    program.workspaceNotifications = std::make_unique<Platform::NotificationCenter>();
    // Without a display the clipboard stays empty, nothing is in front and nothing can be typed.
    std::unique_ptr<Platform::Pasteboard> pasteboard = Platform::X11Pasteboard::open();
    Platform::Pasteboard::install(pasteboard ? std::move(pasteboard) : Platform::Pasteboard::empty());
    program.workspace = Platform::X11Workspace::open();
    std::unique_ptr<Platform::SyntheticKeyboard> keyboard = Platform::X11SyntheticKeyboard::open();
    program.keyboard = keyboard ? std::move(keyboard) : std::make_unique<NoKeyboard>();
    program.shortcuts = std::make_unique<Platform::GlobalShortcutService>();
    Platform::GlobalShortcutService::install(program.shortcuts.get());
    program.screenCapture = std::make_unique<Platform::ScreenCaptureService>();
}

} // namespace Clipnest

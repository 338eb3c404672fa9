// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Clipnest/actions/CaptureTextManager.h"
#include "Clipnest/actions/GlobalActionService.h"
#include "Clipnest/actions/ShortcutHandlers.h"
#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/ExchangeAssembler.h"
#include "Clipnest/app/FixQuitService.h"
#include "Clipnest/app/SessionMonitor.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/exchange/share/PeerShareManager.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/KeepHistoryService.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/ClipJobs.h"
#include "Clipnest/paste/ClipPasting.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/settings/LoginItem.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/tray/StatusMenu.h"
#include "Clipnest/tray/TrayIcon.h"
#include "Clipnest/windows/HotEdgeService.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/PeerShareWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/SignalWatcher.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/events/SyntheticKeyboard.h"
#include "Platform/screencapture/ScreenCaptureService.h"
#include "Platform/workspace/Workspace.h"
#include "Toolcrate/interface/MenuHandler.h"

namespace Clipnest
{

// Gives the composition root its constructor and destructor in a place where the classes it owns
// are fully defined. The header mostly forward-declares them, and a unique_ptr can delete only a
// complete type, so a new owned class needs its header included here. Construction leaves the
// owning pointers null until the assemblers fill them.
Program::Program() = default;
// Destroys the members in reverse order of declaration, so users go before what they borrow: the
// paste stacks go first, then the clip jobs, the stack pasting, the paste service and last the
// copy service. Moving a member in the header changes this order.
Program::~Program() = default;

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <functional>

/// What the module "clipnest-xinput" offers: the global mouse monitor's X side, XInput2 through Xlib, whose
/// libraries only a monitor that runs needs.
namespace Platform::XInputModule
{

inline constexpr auto name = QStringView(u"clipnest-xinput");

/// Raw button presses of every client, on an X connection of its own (no grab is taken). Main thread.
class PressSource
{
public:
    virtual ~PressSource() = default;
    /// Readable when presses may have arrived.
    virtual int fileDescriptor() const = 0;
    /// Reads all that arrived, calling `pressed` with the core button number of each raw press.
    virtual void drain(const std::function<void(int button)>& pressed) = 0;
};

/// A new source on the display named by DISPLAY, owned by the caller; null when there is no display with
/// XInput 2.
using CreateSource = PressSource*();
inline constexpr const char* createSourceSymbol = "clipnest_xinput_create_source";

} // namespace Platform::XInputModule

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace Clipnest
{

/// Where a clip was copied; clips of this program are `mac`.
enum class Device
{
    mac,
    mobile,
};

QString rawValue(Device device);
/// "mac" or "mobile" exactly, else none.
std::optional<Device> deviceFromRawValue(const QString& text);

} // namespace Clipnest

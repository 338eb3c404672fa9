// SPDX-License-Identifier: GPL-3.0-or-later
#include "Device.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Maps a device to its raw text and back; each direction spells the two words itself, so a changed
// spelling belongs in both.
QString rawValue(Device device)
{
    return device == Device::mobile ? u"mobile"_s : u"mac"_s;
}

std::optional<Device> deviceFromRawValue(const QString& text)
{
    if (text == u"mac")
        return Device::mac;
    if (text == u"mobile")
        return Device::mobile;
    return std::nullopt;
}

} // namespace Clipnest

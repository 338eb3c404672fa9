// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"

#include <QString>

#include <chrono>
#include <mutex>
#include <optional>

namespace Clipnest
{

/// The machine's host name, read once off the main thread a while after launch so that start-up never waits
/// on a slow resolver. Nearby sharing shows it as this machine's name. Readable from any thread.
class HostService : public Platform::ServiceSlot<HostService>
{
public:
    static constexpr auto refreshDelay = std::chrono::seconds(5);

    HostService() = default;
    explicit HostService(std::chrono::milliseconds delay) : m_delay(delay) {}
    virtual ~HostService() = default;

    /// Reads the host name `refreshDelay` from now on the service's own queue.
    virtual void refresh();
    /// None until the first refresh has finished.
    std::optional<QString> hostName() const;

private:
    std::chrono::milliseconds m_delay = refreshDelay;
    mutable std::mutex m_mutex;
    std::optional<QString> m_hostName;
    Platform::DispatchQueue m_queue{QStringLiteral("HostService")};
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>

namespace Clipnest
{

/// Gives a service its process-wide `shared()`: the instance the composition root installed, else one made
/// with no arguments on first use. The instance lives until the process ends, so queued work never outlives it.
template <typename T> class SharedInstance
{
public:
    static T& shared()
    {
        std::lock_guard lock(mutex());
        if (!slot())
            slot() = new T;
        return *slot();
    }

    /// Installs the process-wide instance; meant for the composition root, before the first `shared()`.
    /// An instance already handed out stays alive for those who hold it.
    static void install(std::unique_ptr<T> instance)
    {
        std::lock_guard lock(mutex());
        slot() = instance.release();
    }

private:
    static T*& slot()
    {
        static T* instance = nullptr;
        return instance;
    }
    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }
};

} // namespace Clipnest

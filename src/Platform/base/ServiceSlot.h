// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

namespace Platform
{

/// The one way to a process-wide service: derive `class Foo : public ServiceSlot<Foo>`, let the composition
/// root install the instance, and reach it through `Foo::shared()` anywhere. Nothing else creates one, so a
/// service without an installed instance is a wiring fault: `shared()` stops the program and names the type.
/// Tests build the service directly and install it, or install a fake.
template <typename T> class ServiceSlot
{
public:
    /// The installed instance; any thread.
    static T& shared()
    {
        T* instance = slot().load(std::memory_order_acquire);
        if (!instance)
            qFatal("%s: no instance is installed", Q_FUNC_INFO);
        return *instance;
    }

    static bool isInstalled() { return slot().load(std::memory_order_acquire) != nullptr; }

    /// Installs an instance the caller keeps alive while it is installed; null takes it out again.
    static void install(T* instance) { slot().store(instance, std::memory_order_release); }

    /// Installs an instance that lives until the process ends, so work queued on other threads never outlives it.
    static T& install(std::unique_ptr<T> instance)
    {
        T* kept = instance.release();
        install(kept);
        return *kept;
    }

    /// Takes `instance` out when it is the one installed; for destructors of instances the caller owns.
    static void uninstall(const T* instance)
    {
        T* expected = const_cast<T*>(instance);
        slot().compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }

protected:
    ServiceSlot() = default;
    ~ServiceSlot() = default;

private:
    static std::atomic<T*>& slot()
    {
        static std::atomic<T*> instance{nullptr};
        return instance;
    }
};

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <type_traits>
#include <utility>

namespace Toolcrate
{

/// A key of the injection layer: a type that owns one process-wide value, `Key::sharedValue`, of type
/// `Key::Value`. The key type is the identity of the dependency:
///
///     struct ClockKey { using Value = std::function<QDateTime()>; static inline Value sharedValue = ...; };
template <typename Key, typename = void> struct IsInjectionKey : std::false_type
{};
template <typename Key>
struct IsInjectionKey<Key, std::void_t<typename Key::Value, decltype(Key::sharedValue)>>
    : std::is_same<std::remove_cvref_t<decltype(Key::sharedValue)>, typename Key::Value>
{};
template <typename Key> inline constexpr bool isInjectionKey = IsInjectionKey<Key>::value;

/// Reads and replaces injected values by key. Holds no state of its own and takes no lock: whatever a value
/// needs for threads belongs to its key.
struct InjectedValues
{
    template <typename Key> static typename Key::Value& value()
    {
        static_assert(isInjectionKey<Key>, "an injection key has a Value type and a static sharedValue");
        return Key::sharedValue;
    }
    template <typename Key> static void setValue(typename Key::Value value)
    {
        InjectedValues::value<Key>() = std::move(value);
    }
};

/// A member that reads and writes one key's value, so every `Injected` of a key, anywhere, sees the same
/// value and each other's writes at once.
template <typename Key> class Injected
{
public:
    using Value = typename Key::Value;

    const Value& get() const { return InjectedValues::value<Key>(); }
    void set(Value value) { InjectedValues::setValue<Key>(std::move(value)); }
    Injected& operator=(Value value)
    {
        set(std::move(value));
        return *this;
    }
    const Value* operator->() const { return &get(); }
    const Value& operator*() const { return get(); }
};

} // namespace Toolcrate

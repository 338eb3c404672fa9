// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/foundation/Numbers.h"
#include "Toolcrate/interface/Color.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace Toolcrate
{

/// A two-way binding: a getter and a setter over storage kept elsewhere, so a control can edit a value held
/// in another shape. Every adapter reads the source at each get and writes it at once at each set; nothing is
/// cached. Main thread, like the controls that use it.
template <typename T> class Binding
{
public:
    Binding(std::function<T()> get, std::function<void(T)> set) : m_get(std::move(get)), m_set(std::move(set)) {}

    /// Over a variable that outlives the binding.
    static Binding of(T& storage)
    {
        return Binding([&storage] { return storage; }, [&storage](T value) { storage = std::move(value); });
    }

    T get() const { return m_get(); }
    void set(T value) const { m_set(std::move(value)); }

    /// One member: a set reads the whole value, replaces the member and writes the whole value back.
    template <typename Value, typename Root = T> Binding<Value> map(Value Root::*member) const
    {
        return Binding<Value>([source = *this, member] { return source.get().*member; },
                              [source = *this, member](Value value) {
                                  Root whole = source.get();
                                  whole.*member = std::move(value);
                                  source.set(std::move(whole));
                              });
    }

    /// Writes, then hands the value to `action` on a later turn of the main queue, so the action sees it
    /// stored even when the write itself runs on the main thread.
    Binding didSet(std::function<void(T)> action) const
    {
        return Binding(m_get, [source = *this, action = std::move(action)](T value) {
            source.set(value);
            Platform::DispatchQueue::main().async([action, value] { action(value); });
        });
    }

    /// Always present; writing none leaves the source alone.
    Binding<std::optional<T>> toOptional() const
    {
        return Binding<std::optional<T>>([source = *this] { return std::optional<T>(source.get()); },
                                         [source = *this](std::optional<T> value) {
                                             if (value)
                                                 source.set(std::move(*value));
                                         });
    }

    /// The case whose raw value the source holds, `defaultCase` when none has it; a set writes the raw value.
    /// `fromRawValue` gives the case of a raw value, `rawValue` the raw value of a case.
    template <typename E>
    Binding<E> toEnum(E defaultCase, std::function<std::optional<E>(const T&)> fromRawValue,
                      std::function<T(E)> rawValue) const
    {
        return Binding<E>(
            [source = *this, defaultCase, fromRawValue] { return fromRawValue(source.get()).value_or(defaultCase); },
            [source = *this, rawValue](E value) { source.set(rawValue(value)); });
    }

    /// An integer edited as text: a set that is no whole base-10 number in 64 bits stores 0.
    Binding<QString> toString() const requires std::is_same_v<T, qint64>
    {
        return Binding<QString>([source = *this] { return QString::number(source.get()); },
                                [source = *this](QString text) { source.set(Numbers::wholeNumber(text).value_or(0)); });
    }

    /// A colour kept as hex text: a set stores six upper-case digits without "#", and alpha is dropped.
    Binding<QColor> toColor() const requires std::is_same_v<T, QString>
    {
        return Binding<QColor>([source = *this] { return Color::fromHex(source.get()); },
                               [source = *this](QColor color) { source.set(Color::toHex(color, false)); });
    }

private:
    std::function<T()> m_get;
    std::function<void(T)> m_set;
};

/// An optional source read with a default: a get gives the default while the source holds none, and a set
/// stores the value, so afterwards the source holds it.
template <typename T> Binding<T> withDefault(const Binding<std::optional<T>>& source, T defaultValue)
{
    return Binding<T>([source, defaultValue] { return source.get().value_or(defaultValue); },
                      [source](T value) { source.set(std::optional<T>(std::move(value))); });
}

} // namespace Toolcrate

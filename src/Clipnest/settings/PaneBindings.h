// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Clipnest/model/Store.h"
#include "Toolcrate/interface/Binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <functional>
#include <utility>
#include <vector>

// How the settings panes keep their controls on the settings record of the store they are given: every control writes
// the explicit value at once and shows the record as it is now, also after a change made elsewhere (a shortcut, the
// tray menu) while the pane is open.
namespace Clipnest::PaneBindings
{

/// A switch without a text of its own, named for screen readers by `name`, and named `key` when one is given.
QCheckBox* formSwitch(const QString& name, bool on = false, const char* key = nullptr);
/// A section's footer text: the footnote size in the secondary colour.
QLabel* footnote(const QString& text);

/// Runs `refresh` with the record now and after every change of it, for as long as `owner` lives.
void followStore(Store& store, QObject* owner, std::function<void(const Preference&)> refresh);

/// A field of the record through a getter and a setter, as the optional fields are read and written.
template <typename T>
Toolcrate::Binding<T> preference(Store& store, std::function<T(const Preference&)> get,
                                 std::function<void(Preference&, T)> set)
{
    return Toolcrate::Binding<T>([&store, get] { return get(store.preference()); },
                                 [&store, set](T value) { store.update([&](Preference& p) { set(p, value); }); });
}

/// A plain field of the record.
template <typename T> Toolcrate::Binding<T> preference(Store& store, T Preference::*field)
{
    return preference<T>(
        store, [field](const Preference& p) { return p.*field; },
        [field](Preference& p, T value) { p.*field = std::move(value); });
}

/// A switch without a text of its own that follows `binding` for as long as `owner` lives.
QCheckBox* boundSwitch(Store& store, const QString& name, Toolcrate::Binding<bool> binding, QObject* owner,
                       const char* key = nullptr);

/// `cases` in their order, each with the title `titleOf` gives it.
template <typename E, typename Title>
std::vector<std::pair<E, QString>> titledCases(const std::vector<E>& cases, const Title& titleOf)
{
    std::vector<std::pair<E, QString>> options;
    for (const E value : cases)
        options.emplace_back(value, titleOf(value));
    return options;
}

/// Every case of E with its localised title, in declaration order.
template <typename E> std::vector<std::pair<E, QString>> titledCases()
{
    return titledCases(allCases<E>(), [](E value) { return title(value); });
}

/// A picker of `options` in their order, each its value and its title, that follows `binding` for as long as
/// `owner` lives.
template <typename E>
QComboBox* boundPicker(Store& store, const QString& name, const std::vector<std::pair<E, QString>>& options,
                       Toolcrate::Binding<E> binding, QObject* owner, const char* key = nullptr)
{
    auto* picker = new QComboBox;
    if (key)
        picker->setObjectName(QString::fromLatin1(key));
    picker->setAccessibleName(name);
    for (const auto& [value, title] : options)
        picker->addItem(title, static_cast<int>(value));
    QObject::connect(picker, &QComboBox::activated, picker,
                     [picker, binding](int index) { binding.set(static_cast<E>(picker->itemData(index).toInt())); });
    followStore(store, owner, [picker, binding](const Preference&) {
        const QSignalBlocker blocker(picker);
        picker->setCurrentIndex(picker->findData(static_cast<int>(binding.get())));
    });
    return picker;
}

} // namespace Clipnest::PaneBindings

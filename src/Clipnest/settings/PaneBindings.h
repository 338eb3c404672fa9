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

// How the settings panes keep their controls on the shared settings record: every control reads the record at
// each redraw and writes the explicit value at once, so a change made elsewhere (a shortcut, the status menu)
// shows while the pane is open.
namespace Clipnest::PaneBindings
{

/// A switch without a text of its own, named for screen readers by `name`.
QCheckBox* formSwitch(const QString& name, bool on);
/// A section's footer text: the footnote size in the secondary colour.
QLabel* footnote(const QString& text);

/// Runs `refresh` now and after every change of the settings record, for as long as `pane` lives.
void followStore(QWidget* pane, std::function<void()> refresh);

/// A field of the record through a getter and a setter, as the optional fields are read and written.
template <typename T>
Toolcrate::Binding<T> preference(std::function<T(const Preference&)> get, std::function<void(Preference&, T)> set)
{
    return Toolcrate::Binding<T>([get] { return get(Store::shared().preference()); },
                                 [set](T value) { Store::shared().update([&](Preference& p) { set(p, value); }); });
}

/// A plain field of the record.
template <typename T> Toolcrate::Binding<T> preference(T Preference::*field)
{
    return preference<T>([field](const Preference& p) { return p.*field; },
                         [field](Preference& p, T value) { p.*field = std::move(value); });
}

/// A switch without a text of its own, named `name`, that follows `binding`.
QCheckBox* boundSwitch(const QString& name, Toolcrate::Binding<bool> binding, QWidget* pane);

/// Every case of E with its localised title, in declaration order.
template <typename E> std::vector<std::pair<E, QString>> titledCases()
{
    std::vector<std::pair<E, QString>> options;
    for (const E value : allCases<E>())
        options.emplace_back(value, title(value));
    return options;
}

/// A picker of `options` in their order, each its value and its localised title, that follows `binding`.
template <typename E>
QComboBox* boundPicker(const QString& name, const std::vector<std::pair<E, QString>>& options,
                       Toolcrate::Binding<E> binding, QWidget* pane)
{
    auto* picker = new QComboBox;
    picker->setAccessibleName(name);
    for (const auto& [value, title] : options)
        picker->addItem(title, static_cast<int>(value));
    QObject::connect(picker, &QComboBox::activated, picker,
                     [picker, binding](int index) { binding.set(static_cast<E>(picker->itemData(index).toInt())); });
    followStore(pane, [picker, binding] {
        const QSignalBlocker blocker(picker);
        picker->setCurrentIndex(picker->findData(static_cast<int>(binding.get())));
    });
    return picker;
}

} // namespace Clipnest::PaneBindings

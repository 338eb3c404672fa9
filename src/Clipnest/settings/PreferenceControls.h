// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <functional>
#include <vector>

// Controls that edit one field of the shared settings record: each writes the explicit value at once and
// shows the record as it is now, also after a change made elsewhere (a shortcut, the status menu).
namespace Clipnest::PreferenceControls
{

/// A switch without a text of its own, named `key` and for screen readers `name`, whose box stays visible on a
/// section's background in a dark palette too.
QCheckBox* switchBox(const char* key, const QString& name);

/// Runs `refresh` with the record now and after every change of it, for as long as `owner` lives.
void follow(QObject* owner, std::function<void(const Preference&)> refresh);
/// Changes the shared record through `change`.
void write(const std::function<void(Preference&)>& change);

/// A switch without a text of its own, named `key` and for screen readers `name`.
QCheckBox* toggle(const char* key, const QString& name, std::function<bool(const Preference&)> get,
                  std::function<void(Preference&, bool)> set, QObject* owner);
/// The same over a plain field.
QCheckBox* toggle(const char* key, const QString& name, bool Preference::*field, QObject* owner);

/// A picker of `cases` in their order, each shown with its `title`.
template <typename E>
QComboBox* picker(const char* key, const QString& name, const std::vector<E>& cases,
                  const std::function<QString(E)>& title, std::function<E(const Preference&)> get,
                  std::function<void(Preference&, E)> set, QObject* owner)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(key));
    box->setAccessibleName(name);
    for (const E value : cases)
        box->addItem(title(value), static_cast<int>(value));
    QObject::connect(box, &QComboBox::activated, box, [box, set](int index) {
        const auto value = static_cast<E>(box->itemData(index).toInt());
        write([&](Preference& preference) { set(preference, value); });
    });
    follow(owner, [box, get](const Preference& preference) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(box->findData(static_cast<int>(get(preference))));
    });
    return box;
}

} // namespace Clipnest::PreferenceControls

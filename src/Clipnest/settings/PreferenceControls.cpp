// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/PreferenceControls.h"

#include "Clipnest/model/Store.h"

namespace Clipnest::PreferenceControls
{

void follow(QObject* owner, std::function<void(const Preference&)> refresh)
{
    refresh(Store::shared().preference());
    QObject::connect(&Store::shared(), &Store::preferenceChanged, owner,
                     [refresh = std::move(refresh)](const Preference& preference) { refresh(preference); });
}

void write(const std::function<void(Preference&)>& change)
{
    Store::shared().update(change);
}

QCheckBox* toggle(const char* key, const QString& name, std::function<bool(const Preference&)> get,
                  std::function<void(Preference&, bool)> set, QObject* owner)
{
    auto* box = new QCheckBox;
    box->setObjectName(QString::fromLatin1(key));
    box->setAccessibleName(name);
    QObject::connect(box, &QCheckBox::toggled, box,
                     [set = std::move(set)](bool on) { write([&](Preference& preference) { set(preference, on); }); });
    follow(owner, [box, get = std::move(get)](const Preference& preference) {
        const QSignalBlocker blocker(box);
        box->setChecked(get(preference));
    });
    return box;
}

QCheckBox* toggle(const char* key, const QString& name, bool Preference::*field, QObject* owner)
{
    return toggle(
        key, name, [field](const Preference& preference) { return preference.*field; },
        [field](Preference& preference, bool on) { preference.*field = on; }, owner);
}

} // namespace Clipnest::PreferenceControls

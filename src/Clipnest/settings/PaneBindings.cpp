// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/PaneBindings.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/TextStyle.h"

namespace Clipnest::PaneBindings
{

// The box is made without a parent, so the caller owns it until a layout or form takes it in. A
// null `key` leaves the object name empty.
QCheckBox* formSwitch(const QString& name, bool on, const char* key)
{
    auto* toggle = new QCheckBox;
    if (key)
        toggle->setObjectName(QString::fromLatin1(key));
    toggle->setAccessibleName(name);
    toggle->setChecked(on);
    return toggle;
}

QLabel* footnote(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::footnote, label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette));
    label->setPalette(palette);
    return label;
}

// `owner` is the context of the connection, so destroying it ends the calls. Whatever `refresh`
// captures has to live as long as `owner` does.
void followStore(Store& store, QObject* owner, std::function<void(const Preference&)> refresh)
{
    // This first call has to come before the connect, whose capture moves `refresh` away.
    refresh(store.preference());
    QObject::connect(&store, &Store::preferenceChanged, owner,
                     [refresh = std::move(refresh)](const Preference& preference) { refresh(preference); });
}

QCheckBox* boundSwitch(Store& store, const QString& name, Toolcrate::Binding<bool> binding, QObject* owner,
                       const char* key)
{
    QCheckBox* toggle = formSwitch(name, binding.get(), key);
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [binding](bool on) { binding.set(on); });
    followStore(store, owner, [toggle, binding](const Preference&) {
        // Without the blocker, showing a changed record would emit toggled and write the value
        // straight back through the binding.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(binding.get());
    });
    return toggle;
}

} // namespace Clipnest::PaneBindings

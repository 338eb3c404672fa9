// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/PreferenceControls.h"

#include "Clipnest/model/Store.h"
#include "Toolcrate/interface/Color.h"

#include <QApplication>
#include <QEvent>

namespace Clipnest::PreferenceControls
{

namespace
{

/// The style outlines a check box in a shade of the window colour, which vanishes on a dark section; a dark
/// palette gets a lighter window colour for the box alone.
class SwitchBox : public QCheckBox
{
public:
    SwitchBox() { shade(); }

protected:
    void changeEvent(QEvent* event) override
    {
        QCheckBox::changeEvent(event);
        if (event->type() == QEvent::ParentChange || (event->type() == QEvent::PaletteChange && !m_shading))
            shade();
    }

private:
    void shade()
    {
        m_shading = true;
        const QPalette source = parentWidget() ? parentWidget()->palette() : QApplication::palette();
        // Only the one role is set, so the others keep following the window's palette.
        QPalette shades;
        if (Toolcrate::Color::isDark(source))
            shades.setColor(QPalette::Window, source.color(QPalette::WindowText).darker(150));
        setPalette(shades);
        m_shading = false;
    }

    bool m_shading = false;
};

} // namespace

QCheckBox* switchBox(const char* key, const QString& name)
{
    auto* box = new SwitchBox;
    box->setObjectName(QString::fromLatin1(key));
    box->setAccessibleName(name);
    return box;
}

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
    QCheckBox* box = switchBox(key, name);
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

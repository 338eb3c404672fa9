// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaneBindings.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/TextStyle.h"

namespace Clipnest::PaneBindings
{

QCheckBox* formSwitch(const QString& name, bool on)
{
    auto* toggle = new QCheckBox;
    toggle->setAccessibleName(name);
    // The box is filled with the base colour, which is the colour of the group it sits on; the button colour
    // keeps it visible in light and dark palettes alike.
    QPalette palette = toggle->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    toggle->setPalette(palette);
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

void followStore(QWidget* pane, std::function<void()> refresh)
{
    refresh();
    QObject::connect(&Store::shared(), &Store::preferenceChanged, pane, [refresh] { refresh(); });
}

QCheckBox* boundSwitch(const QString& name, Toolcrate::Binding<bool> binding, QWidget* pane)
{
    QCheckBox* toggle = formSwitch(name, binding.get());
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [binding](bool on) { binding.set(on); });
    followStore(pane, [toggle, binding] {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(binding.get());
    });
    return toggle;
}

} // namespace Clipnest::PaneBindings

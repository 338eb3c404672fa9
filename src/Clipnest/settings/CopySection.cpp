// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/CopySection.h"

#include "Clipnest/settings/PreferenceControls.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
using Action = Preference::CopyPasteAction;
using Sound = Preference::Sound;

QString actionTitle(Action action)
{
    return title(action);
}
QString soundTitle(Sound sound)
{
    return title(sound);
}
} // namespace

CopySection::CopySection(QWidget* parent) : Backport::Section(qtTrId("settings.copyAndPaste"), parent)
{
    setObjectName(u"settings.copyAndPaste"_s);
    addRow(qtTrId("settings.playSoundWhenCopy"),
           PreferenceControls::toggle("settings.playSoundWhenCopy", qtTrId("settings.playSoundWhenCopy"),
                                      &Preference::playsSoundWhenCopy, this));
    // Choosing a sound does not play it; the next copy loads it.
    QWidget* sound =
        addRow(qtTrId("sound"), PreferenceControls::picker<Sound>(
                                    "sound", qtTrId("sound"), allCases<Sound>(), soundTitle,
                                    [](const Preference& preference) { return preference.sound(); },
                                    [](Preference& preference, Sound value) { preference.setSound(value); }, this));
    sound->setObjectName(u"soundRow"_s);
    PreferenceControls::follow(
        sound, [sound](const Preference& preference) { sound->setVisible(preference.playsSoundWhenCopy); });
    addRow(qtTrId("settings.animateStatusBarIcon"),
           PreferenceControls::toggle("settings.animateStatusBarIcon", qtTrId("settings.animateStatusBarIcon"),
                                      &Preference::animatesStatusItemWhenCopy, this));
    addRow(qtTrId("settings.hideSideWindowAfterCopy"),
           PreferenceControls::toggle("settings.hideSideWindowAfterCopy", qtTrId("settings.hideSideWindowAfterCopy"),
                                      &Preference::hidesSideWindowAfterCopy, this));
    addRow(qtTrId("settings.hideSideWindowAfterPaste"),
           PreferenceControls::toggle("settings.hideSideWindowAfterPaste", qtTrId("settings.hideSideWindowAfterPaste"),
                                      &Preference::hidesSideWindowAfterPaste, this));

    // The double-click row: its label is the action picker, which stays usable while the switch is off.
    auto* doubleClick = new QWidget;
    doubleClick->setObjectName(u"doubleTapRow"_s);
    auto* layout = new QHBoxLayout(doubleClick);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(qtTrId("settings.doubleClickTo"));
    layout->addWidget(label);
    QComboBox* to = PreferenceControls::picker<Action>(
        "settings.doubleClickTo", qtTrId("settings.doubleClickTo"), allCases<Action>(), actionTitle,
        [](const Preference& preference) { return preference.doubleTapTo(); },
        [](Preference& preference, Action value) { preference.setDoubleTapTo(value); }, this);
    to->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(to);
    layout->addWidget(to);
    layout->addStretch(1);
    layout->addWidget(PreferenceControls::toggle(
        "doubleTap", qtTrId("settings.doubleClickTo"),
        [](const Preference& preference) { return preference.doubleTap(); },
        [](Preference& preference, bool on) { preference.setDoubleTap(on); }, this));
    addRow(doubleClick);

    addRow(qtTrId("settings.useCommandNumberTo"),
           PreferenceControls::picker<Action>(
               "settings.useCommandNumberTo", qtTrId("settings.useCommandNumberTo"), allCases<Action>(), actionTitle,
               [](const Preference& preference) { return preference.cmdNumberAction; },
               [](Preference& preference, Action value) { preference.cmdNumberAction = value; }, this));
}

} // namespace Clipnest

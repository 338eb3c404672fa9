// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/CopySection.h"

#include "Clipnest/settings/PaneBindings.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
using Action = Preference::CopyPasteAction;
using Sound = Preference::Sound;
} // namespace

// Builds the rows of one settings section, each binding a control to a value of the store's
// preference record, so the section holds no state of its own. Two rows differ from the plain
// pattern: the sound row is shown or hidden by the switch above it, and the double-click row is
// put together by hand because it carries both a picker and a switch. Rows appear in the order in
// which they are added.
CopySection::CopySection(Store& store, QWidget* parent) : SettingsForm::Section(qtTrId("settings.copyAndPaste"), parent)
{
    // The object name is the fixed key, not the translated title, so it stays the same in every
    // interface language.
    setObjectName(u"settings.copyAndPaste"_s);
    // A plain field of the record binds through a member pointer; a value behind a getter and a
    // setter, such as the sound below, needs the pair of functions instead.
    addRow(qtTrId("settings.playSoundWhenCopy"),
           PaneBindings::boundSwitch(store, qtTrId("settings.playSoundWhenCopy"),
                                     PaneBindings::preference(store, &Preference::playsSoundWhenCopy), this,
                                     "settings.playSoundWhenCopy"));
    // Choosing a sound does not play it; the next copy loads it.
    QWidget* sound =
        addRow(qtTrId("sound"),
               PaneBindings::boundPicker(store, qtTrId("sound"), PaneBindings::titledCases<Sound>(),
                                         PaneBindings::preference<Sound>(
                                             store, [](const Preference& preference) { return preference.sound(); },
                                             [](Preference& preference, Sound value) { preference.setSound(value); }),
                                         this, "sound"));
    sound->setObjectName(u"soundRow"_s);
    // Shows the whole row, caption included, only while playsSoundWhenCopy is on. Hiding it leaves
    // the stored sound alone, so the same choice is there when the row returns.
    PaneBindings::followStore(
        store, sound, [sound](const Preference& preference) { sound->setVisible(preference.playsSoundWhenCopy); });
    addRow(qtTrId("settings.animateStatusBarIcon"),
           PaneBindings::boundSwitch(store, qtTrId("settings.animateStatusBarIcon"),
                                     PaneBindings::preference(store, &Preference::animatesTrayIconWhenCopy), this,
                                     "settings.animateStatusBarIcon"));
    addRow(qtTrId("settings.hideSideWindowAfterCopy"),
           PaneBindings::boundSwitch(store, qtTrId("settings.hideSideWindowAfterCopy"),
                                     PaneBindings::preference(store, &Preference::hidesSideWindowAfterCopy), this,
                                     "settings.hideSideWindowAfterCopy"));
    addRow(qtTrId("settings.hideSideWindowAfterPaste"),
           PaneBindings::boundSwitch(store, qtTrId("settings.hideSideWindowAfterPaste"),
                                     PaneBindings::preference(store, &Preference::hidesSideWindowAfterPaste), this,
                                     "settings.hideSideWindowAfterPaste"));

    // The double-click row: its label is the action picker, which stays usable while the switch is off.
    auto* doubleClick = new QWidget;
    doubleClick->setObjectName(u"doubleTapRow"_s);
    auto* layout = new QHBoxLayout(doubleClick);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label is made here because this row is added as one ready widget, without a title for
    // addRow to show.
    auto* label = new QLabel(qtTrId("settings.doubleClickTo"));
    layout->addWidget(label);
    QComboBox* to =
        PaneBindings::boundPicker(store, qtTrId("settings.doubleClickTo"), PaneBindings::titledCases<Action>(),
                                  PaneBindings::preference<Action>(
                                      store, [](const Preference& preference) { return preference.doubleTapTo(); },
                                      [](Preference& preference, Action value) { preference.setDoubleTapTo(value); }),
                                  this, "settings.doubleClickTo");
    // The width follows the entries whenever they change, instead of staying as it was at the
    // first show.
    to->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Ties the caption to the picker for keyboard mnemonics and assistive tools; the switch in the
    // same row has to carry its own name.
    label->setBuddy(to);
    layout->addWidget(to);
    // The stretch takes the spare width, which keeps the caption and picker together and pushes
    // the switch to the far end.
    layout->addStretch(1);
    // The switch writes doubleTap and the picker doubleTapTo: whether a double click acts, and
    // what it does, are set through separate accessors.
    layout->addWidget(
        PaneBindings::boundSwitch(store, qtTrId("settings.doubleClickTo"),
                                  PaneBindings::preference<bool>(
                                      store, [](const Preference& preference) { return preference.doubleTap(); },
                                      [](Preference& preference, bool on) { preference.setDoubleTap(on); }),
                                  this, "doubleTap"));
    addRow(doubleClick);

    // Offers the same Action cases as the double click but stores the choice in cmdNumberAction,
    // so the two can differ. This row has no switch.
    addRow(
        qtTrId("settings.useCommandNumberTo"),
        PaneBindings::boundPicker(store, qtTrId("settings.useCommandNumberTo"), PaneBindings::titledCases<Action>(),
                                  PaneBindings::preference<Action>(
                                      store, [](const Preference& preference) { return preference.cmdNumberAction; },
                                      [](Preference& preference, Action value) { preference.cmdNumberAction = value; }),
                                  this, "settings.useCommandNumberTo"));
}

} // namespace Clipnest

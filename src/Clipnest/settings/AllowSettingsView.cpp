// SPDX-License-Identifier: GPL-3.0-or-later
#include "AllowSettingsView.h"

#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/TrackFileList.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Fills a settings pane with two sections: a list of applications bound to the record's allowApps,
// and a switch for each item type. The switches show the reverse of the ignored set in
// IgnoreSettings: a toggle rewrites that set, and the changed signal sets the switches again from
// it. The handlers hold the settings by reference, so that object must outlive the pane.
AllowSettingsView::AllowSettingsView(Store& store, IgnoreSettings& settings, IconService* icons, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new SettingsForm::Form;

    SettingsForm::Section* apps = form->addSection(qtTrId("settings.allow.fromApplications"));
    auto* list = new TrackFileList(PaneBindings::preference(store, &Preference::allowApps),
                                   TrackFileList::configureAppPanel, icons);
    list->setObjectName(u"allowApps"_s);
    list->setListName(qtTrId("settings.allow.fromApplications"));
    apps->addRow(list);
    PaneBindings::followStore(store, this, [list](const Preference&) { list->reload(); });

    // On means the kind is kept: absent from the ignored set, whatever the set held before.
    SettingsForm::Section* kinds = form->addSection(qtTrId("settings.allow.itemTypes"));
    for (const ItemType type : allItemTypes) {
        QCheckBox* toggle = PaneBindings::formSwitch(title(type), !settings.ignoreItemTypes().contains(type));
        toggle->setObjectName(u"itemType."_s + rawValue(type));
        connect(toggle, &QCheckBox::toggled, this, [&settings, type](bool on) {
            // Starts from the current set, so the other ignored types stay: with A and B ignored,
            // switching A on stores only B.
            QSet<ItemType> ignored = settings.ignoreItemTypes();
            ignored.remove(type);
            if (!on)
                ignored.insert(type);
            settings.setIgnoreItemTypes(ignored);
        });
        connect(&settings, &IgnoreSettings::changed, toggle, [&settings, toggle, type] {
            // Without the blocker, setChecked would emit toggled and write the set again from
            // inside its own change signal.
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(!settings.ignoreItemTypes().contains(type));
        });
        kinds->addRow(title(type), toggle);
    }
    SettingsForm::groupedForm(form, this);
}

} // namespace Clipnest

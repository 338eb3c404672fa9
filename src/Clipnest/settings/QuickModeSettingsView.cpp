// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickModeSettingsView.h"

#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Builds the pane in the constructor: a switch with a footnote in the first section, a picker for
// the action in the second. Both edit the store's preference through getter and setter lambdas,
// and a follower of the same store enables the picker's row from the quickMode field, so the
// switch and the row never refer to each other directly.
QuickModeSettingsView::QuickModeSettingsView(Store& store, QWidget* parent) : QWidget(parent)
{
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();
    QCheckBox* toggle = PaneBindings::boundSwitch(store, qtTrId("Quick Mode"),
                                                  PaneBindings::preference<bool>(
                                                      store, [](const Preference& p) { return p.quickMode(); },
                                                      [](Preference& p, bool on) { p.setQuickMode(on); }),
                                                  this);
    toggle->setObjectName(u"quickMode"_s);
    section->addRow(qtTrId("Quick Mode"), toggle);
    section->setFooter(PaneBindings::footnote(qtTrId("settings.quickMode.text")));

    QComboBox* picker = PaneBindings::boundPicker(
        store, qtTrId("settings.quickModeTo"), PaneBindings::titledCases<Preference::CopyPasteAction>(),
        PaneBindings::preference<Preference::CopyPasteAction>(
            store, [](const Preference& p) { return p.quickModeTo(); },
            [](Preference& p, Preference::CopyPasteAction value) { p.setQuickModeTo(value); }),
        this);
    picker->setObjectName(u"quickModeTo"_s);
    // addRow returns the whole row, not the picker, so disabling it greys the title as well. The
    // section of its own places the row below the first section's footnote.
    QWidget* row = form->addSection()->addRow(qtTrId("settings.quickModeTo"), picker);
    // Switching Quick Mode off keeps the choice, greyed.
    PaneBindings::followStore(store, this,
                              [row](const Preference& preference) { row->setEnabled(preference.quickMode()); });
    SettingsForm::groupedForm(form, this);
}

} // namespace Clipnest

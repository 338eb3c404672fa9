// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueueSettingsView.h"

#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/ShortcutsSettingsView.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Builds the whole pane in the constructor; the class has no members and no load or save method.
// The paste stack's shortcut row and two pickers go into one section, and each picker reads and
// writes its field of the preference through the getter and setter lambdas given to its binding.
QueueSettingsView::QueueSettingsView(Store& store, Platform::GlobalShortcutService& shortcuts, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();
    section->addRow(new ShortcutsSettingsView::Row(store, shortcuts, GlobalShortcuts::pasteStack(), qtTrId("queue"),
                                                   qtTrId("queue.hint")));
    QComboBox* pasteMode = PaneBindings::boundPicker(
        store, qtTrId("Paste mode"), PaneBindings::titledCases<Preference::QueuePasteMode>(),
        PaneBindings::preference<Preference::QueuePasteMode>(
            store, [](const Preference& p) { return p.queuePasteMode(); },
            [](Preference& p, Preference::QueuePasteMode value) { p.setQueuePasteMode(value); }),
        this);
    // Set after the picker is built, so this name replaces any it already had.
    pasteMode->setObjectName(u"queuePasteMode"_s);
    section->addRow(qtTrId("Paste mode"), pasteMode);
    QComboBox* insertMode = PaneBindings::boundPicker(
        store, qtTrId("Insert new clip"), PaneBindings::titledCases<Preference::QueueInsertMode>(),
        PaneBindings::preference<Preference::QueueInsertMode>(
            store, [](const Preference& p) { return p.queueInsertMode(); },
            [](Preference& p, Preference::QueueInsertMode value) { p.setQueueInsertMode(value); }),
        this);
    insertMode->setObjectName(u"queueInsertMode"_s);
    section->addRow(qtTrId("Insert new clip"), insertMode);
    // The form has no parent until here. groupedForm gives it to a scroll area owned by this
    // widget and installs the pane's layout, so the pane must not have one already.
    SettingsForm::groupedForm(form, this);
}

} // namespace Clipnest

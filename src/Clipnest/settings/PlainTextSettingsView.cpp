// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainTextSettingsView.h"

#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/model/PlainTextSettings.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/ShortcutsSettingsView.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// The handlers keep references to `store` and `plainText`, so both have to outlive the pane. The
// first switch goes through the store's record, while the second reads and writes
// PlainTextSettings directly.
PlainTextSettingsView::PlainTextSettingsView(Store& store, PlainTextSettings& plainText,
                                             Platform::GlobalShortcutService& shortcuts, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new SettingsForm::Form;
    SettingsForm::Section* section = form->addSection();
    // The row gets a binding made from a getter and a setter, so a change of its switch goes
    // through Store::update and comes back to this pane as preferenceChanged.
    section->addRow(new ShortcutsSettingsView::Row(store, shortcuts, GlobalShortcuts::plainText(),
                                                   qtTrId("settings.plainText"), qtTrId("settings.autoPlainText.hint"),
                                                   PaneBindings::preference<bool>(
                                                       store, [](const Preference& p) { return p.plainText(); },
                                                       [](Preference& p, bool on) { p.setPlainText(on); })));

    // The stored choice is read once, while the pane is built, and set before toggled is
    // connected, so opening the pane writes nothing.
    QCheckBox* clear = PaneBindings::formSwitch(qtTrId("Clear formatting"), plainText.clearClipboardFormatting());
    clear->setObjectName(u"clearClipboardFormatting"_s);
    connect(clear, &QCheckBox::toggled, this, [&plainText](bool on) { plainText.setClearClipboardFormatting(on); });
    // Its own group, so hiding it leaves no stray hairline; the stored choice outlives the hiding.
    SettingsForm::Section* clearSection = form->addSection();
    clearSection->setObjectName(u"clearFormattingSection"_s);
    clearSection->addRow(qtTrId("Clear formatting"), clear,
                         qtTrId("Remove all formatting from current clipboard content"));
    // The callback also runs right here, so the section starts out hidden when plain text is off
    // and then follows each change of the record. It touches visibility alone and leaves the
    // switch as it was.
    PaneBindings::followStore(store, this, [clearSection](const Preference& preference) {
        clearSection->setVisible(preference.plainText());
    });
    SettingsForm::groupedForm(form, this);
}

} // namespace Clipnest

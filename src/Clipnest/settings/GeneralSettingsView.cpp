// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/GeneralSettingsView.h"

#include "Clipnest/model/Store.h"
#include "Clipnest/settings/CopySection.h"
#include "Clipnest/settings/DataSections.h"
#include "Clipnest/settings/DisplaySection.h"
#include "Clipnest/settings/GeneralSection.h"
#include "Clipnest/settings/HistorySection.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/RouteView.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Toolcrate/foundation/Bundle.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

/// The switch that pauses and resumes capturing, with a caption that says which it is doing now.
SettingsForm::Section* trackingBlock(Store& store, QObject* owner)
{
    auto* section = new SettingsForm::Section;
    QCheckBox* toggle = PaneBindings::boundSwitch(
        store, qtTrId("activate"), PaneBindings::preference(store, &Preference::enablesTracking), owner, "activate");
    // The row is created with the "on" caption; the store follower below then picks the text that
    // matches the current setting.
    QWidget* row = section->addRow(qtTrId("activate"), toggle, qtTrId("activate.on"));
    // The lookup relies on addRow naming its hint label "caption", and the label is used straight
    // away. The rename has to come after it; from then on the label is found as
    // "activate.caption".
    auto* caption = row->findChild<QLabel*>(u"caption"_s);
    caption->setObjectName(u"activate.caption"_s);
    PaneBindings::followStore(store, owner, [caption](const Preference& preference) {
        caption->setText(qtTrId(preference.enablesTracking ? "activate.on" : "activate.off"));
    });
    return section;
}

} // namespace

// Builds the sections in the order they appear, hands the finished form to groupedForm, and then
// starts watching the side-window edge.
GeneralSettingsView::GeneralSettingsView(const PaneServices& services, QWidget* parent) : QWidget(parent)
{
    // Both pointers are dereferenced below. Q_ASSERT is compiled out when QT_NO_DEBUG is defined,
    // so the caller has to keep this precondition itself.
    Q_ASSERT(services.store && services.appGroupStore);
    Store& store = *services.store;
    auto* form = new SettingsForm::Form;
    form->addSection(trackingBlock(store, this));
    form->addSection(new GeneralSection(store, services.loginItem, services.updates, this));
    form->addSection(new CopySection(store, this));
    form->addSection(new DisplaySection(store, this));
    form->addSection(new DataSection(store, *services.appGroupStore, this));
    form->addSection(new LinkSection(store, this));
    form->addSection(new SearchSection(store, this));
    form->addSection(new HistorySection(store, services.database, this));

    auto* version = new QLabel(versionLine(Toolcrate::Bundle::main()));
    version->setObjectName(u"version"_s);
    version->setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::footnote, version->font()));
    // Changes the text role in a copy of the label's palette, so its other colours stay as they
    // are; the shade itself is worked out from the pane's palette.
    QPalette shades = version->palette();
    shades.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette()));
    version->setPalette(shades);
    // A section with a footer and no rows places the version line at the end of the form.
    auto* line = new SettingsForm::Section;
    line->setFooter(version);
    form->addSection(line);

    SettingsForm::groupedForm(form, this);

    // Only a new edge hides the side window, even when it is pinned: it shows again at its new place next time.
    connect(&store, &Store::preferenceChanged, this,
            [sideWindow = services.sideWindow,
             position = store.preference().position](const Preference& preference) mutable {
                // The signal reports a change to any preference, so the lambda keeps the last edge
                // it saw and compares. Moving the edge from A to B hides the window once; a later
                // change of, say, the tracking switch still carries B and returns here.
                if (preference.position == position)
                    return;
                // Recorded before hiding, so a preference change raised during hide() is compared
                // with the new edge.
                position = preference.position;
                if (sideWindow)
                    sideWindow->hide(true);
            });
}

// The three values go into one arg() call, so a percent sign inside a version string is not taken
// for a placeholder. With version 1.2.0 and no build number the result is "Version 1.2.0 ()".
QString GeneralSettingsView::versionLine(const Toolcrate::Bundle& bundle)
{
    //: The word "Version", the version and the build number.
    return qtTrId("%1 %2 (%3)")
        .arg(u"Version"_s, bundle.appVersion().value_or(QString()), bundle.buildNumber().value_or(QString()));
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/DataSections.h"

#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/settings/PaneBindings.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Builds three small settings sections whose switches write straight through to where the value is
// kept. Most are bound to the store's preference record through PaneBindings; text recognition is
// the exception, kept in the AppGroupStore and wired by hand in both directions. That suite is
// captured by reference, so it must outlive the section.
DataSection::DataSection(Store& store, AppGroupStore& suite, QWidget* parent)
    : SettingsForm::Section(qtTrId("data"), parent)
{
    setObjectName(u"data"_s);
    addRow(qtTrId("settings.skipTrashBin"),
           PaneBindings::boundSwitch(store, qtTrId("settings.skipTrashBin"),
                                     PaneBindings::preference<bool>(
                                         store, [](const Preference& preference) { return preference.skipTrashBin(); },
                                         [](Preference& preference, bool on) { preference.setSkipTrashBin(on); }),
                                     this, "settings.skipTrashBin"),
           qtTrId("settings.removeInsteadOfTrashBin"));

    // This one lives in the suite the program's helpers share, not in the settings record.
    QCheckBox* recognize =
        PaneBindings::formSwitch(qtTrId("settings.recognizeTextImage"), false, "settings.recognizeTextImage");
    // Set before toggled is connected, so showing the stored value does not write it back.
    recognize->setChecked(suite.recognizeTextImage());
    connect(recognize, &QCheckBox::toggled, this, [&suite](bool on) { suite.setRecognizeTextImage(on); });
    connect(&suite, &AppGroupStore::recognizeTextImageChanged, recognize, [recognize](bool on) {
        // Keeps a change that came from the suite from being sent back to it through toggled.
        const QSignalBlocker blocker(recognize);
        recognize->setChecked(on);
    });
    addRow(qtTrId("settings.recognizeTextImage"), recognize);
}

// qtTrId returns the id itself when no translation is found, so the ids here, "Link" and "Link
// Preview", still read as captions in that case.
LinkSection::LinkSection(Store& store, QWidget* parent) : SettingsForm::Section(qtTrId("Link"), parent)
{
    setObjectName(u"Link"_s);
    // The caption is shown as it stands, untranslated.
    addRow(qtTrId("Link Preview"),
           PaneBindings::boundSwitch(store, qtTrId("Link Preview"),
                                     PaneBindings::preference<bool>(
                                         store, [](const Preference& preference) { return preference.previewsLink(); },
                                         [](Preference& preference, bool on) { preference.setPreviewsLink(on); }),
                                     this, "previewsLink"),
           u"Fetch preview for new link"_s);
}

// usesCaseSensitiveWhenSearch is a plain field, so a member pointer is enough where the other
// record switches here need a getter and a setter.
SearchSection::SearchSection(Store& store, QWidget* parent) : SettingsForm::Section(qtTrId("search"), parent)
{
    setObjectName(u"search"_s);
    addRow(qtTrId("settings.useCaseSensitive"),
           PaneBindings::boundSwitch(store, qtTrId("settings.useCaseSensitive"),
                                     PaneBindings::preference(store, &Preference::usesCaseSensitiveWhenSearch), this,
                                     "settings.useCaseSensitive"),
           qtTrId("settings.useCaseSensitive.hint"));
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/DataSections.h"

#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/settings/PaneBindings.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

DataSection::DataSection(QWidget* parent) : Backport::Section(qtTrId("data"), parent)
{
    setObjectName(u"data"_s);
    addRow(qtTrId("settings.skipTrashBin"),
           PaneBindings::boundSwitch(
               qtTrId("settings.skipTrashBin"),
               PaneBindings::preference<bool>([](const Preference& preference) { return preference.skipTrashBin(); },
                                              [](Preference& preference, bool on) { preference.setSkipTrashBin(on); }),
               this, "settings.skipTrashBin"),
           qtTrId("settings.removeInsteadOfTrashBin"));

    // This one lives in the suite the program's helpers share, not in the settings record.
    QCheckBox* recognize =
        PaneBindings::formSwitch(qtTrId("settings.recognizeTextImage"), false, "settings.recognizeTextImage");
    AppGroupStore& suite = AppGroupStore::shared();
    recognize->setChecked(suite.recognizeTextImage());
    connect(recognize, &QCheckBox::toggled, this, [](bool on) { AppGroupStore::shared().setRecognizeTextImage(on); });
    connect(&suite, &AppGroupStore::recognizeTextImageChanged, recognize, [recognize](bool on) {
        const QSignalBlocker blocker(recognize);
        recognize->setChecked(on);
    });
    addRow(qtTrId("settings.recognizeTextImage"), recognize);
}

LinkSection::LinkSection(QWidget* parent) : Backport::Section(qtTrId("Link"), parent)
{
    setObjectName(u"Link"_s);
    // The caption is shown as it stands, untranslated.
    addRow(qtTrId("Link Preview"),
           PaneBindings::boundSwitch(
               qtTrId("Link Preview"),
               PaneBindings::preference<bool>([](const Preference& preference) { return preference.previewsLink(); },
                                              [](Preference& preference, bool on) { preference.setPreviewsLink(on); }),
               this, "previewsLink"),
           u"Fetch preview for new link"_s);
}

SearchSection::SearchSection(QWidget* parent) : Backport::Section(qtTrId("search"), parent)
{
    setObjectName(u"search"_s);
    addRow(qtTrId("settings.useCaseSensitive"),
           PaneBindings::boundSwitch(qtTrId("settings.useCaseSensitive"),
                                     PaneBindings::preference(&Preference::usesCaseSensitiveWhenSearch), this,
                                     "settings.useCaseSensitive"),
           qtTrId("settings.useCaseSensitive.hint"));
}

} // namespace Clipnest

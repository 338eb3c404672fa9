// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/DataSections.h"

#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/settings/PreferenceControls.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

DataSection::DataSection(QWidget* parent) : Backport::Section(qtTrId("data"), parent)
{
    setObjectName(u"data"_s);
    addRow(qtTrId("settings.skipTrashBin"),
           PreferenceControls::toggle(
               "settings.skipTrashBin", qtTrId("settings.skipTrashBin"),
               [](const Preference& preference) { return preference.skipTrashBin(); },
               [](Preference& preference, bool on) { preference.setSkipTrashBin(on); }, this),
           qtTrId("settings.removeInsteadOfTrashBin"));

    // This one lives in the suite the program's helpers share, not in the settings record.
    QCheckBox* recognize =
        PreferenceControls::switchBox("settings.recognizeTextImage", qtTrId("settings.recognizeTextImage"));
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
           PreferenceControls::toggle(
               "previewsLink", qtTrId("Link Preview"),
               [](const Preference& preference) { return preference.previewsLink(); },
               [](Preference& preference, bool on) { preference.setPreviewsLink(on); }, this),
           u"Fetch preview for new link"_s);
}

SearchSection::SearchSection(QWidget* parent) : Backport::Section(qtTrId("search"), parent)
{
    setObjectName(u"search"_s);
    addRow(qtTrId("settings.useCaseSensitive"),
           PreferenceControls::toggle("settings.useCaseSensitive", qtTrId("settings.useCaseSensitive"),
                                      &Preference::usesCaseSensitiveWhenSearch, this),
           qtTrId("settings.useCaseSensitive.hint"));
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/DisplaySection.h"

#include "Clipnest/model/Store.h"
#include "Clipnest/settings/InterfaceLanguage.h"
#include "Clipnest/settings/PreferenceControls.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/Symbol.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLocale>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
using Appearance = Preference::Appearance;
using FetchLimit = Preference::FetchLimit;
using Language = Preference::Language;

QString appearanceTitle(Appearance appearance)
{
    return title(appearance);
}
QString limitTitle(FetchLimit limit)
{
    return QLocale().toString(rawValue(limit));
}

/// The translations the program carries, after following the system; a stored choice whose catalogue is
/// gone stays listed so the picker never shows something else than what is stored.
QWidget* languageControl(QObject* owner)
{
    std::vector<Language> languages{Language::system};
    for (const Language language : InterfaceLanguage::available())
        languages.push_back(language);
    if (const auto stored = Store::shared().preference()._language;
        stored && std::find(languages.begin(), languages.end(), *stored) == languages.end())
        languages.push_back(*stored);

    auto* control = new QWidget;
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PreferenceControls::picker<Language>(
        "language", qtTrId("language"), languages, InterfaceLanguage::title,
        [](const Preference& preference) { return preference._language.value_or(Language::system); },
        [](Preference& preference, Language value) { preference._language = value; }, owner));
    auto* info = new QToolButton;
    info->setObjectName(u"language.info"_s);
    info->setIcon(Toolcrate::Symbol::icon(u"info.circle"));
    info->setAutoRaise(true);
    info->setAccessibleName(qtTrId("language.help"));
    info->setToolTip(info->accessibleName());
    QObject::connect(info, &QToolButton::clicked, info,
                     [] { QDesktopServices::openUrl(DisplaySection::localizationPage()); });
    layout->addWidget(info);
    return control;
}
} // namespace

QUrl DisplaySection::localizationPage()
{
    const QUrl site = Toolcrate::Config::app().documentationUrl.value_or(QUrl(u"https://quietmill42.com"_s));
    return site.resolved(QUrl(u"/clipnest/Mac/features/localization"_s));
}

DisplaySection::DisplaySection(QWidget* parent) : Backport::Section(qtTrId("display"), parent)
{
    setObjectName(u"display"_s);
    addRow(qtTrId("appearance"),
           PreferenceControls::picker<Appearance>(
               "appearance", qtTrId("appearance"), allCases<Appearance>(), appearanceTitle,
               [](const Preference& preference) { return preference.appearance(); },
               [](Preference& preference, Appearance value) { preference.setAppearance(value); }, this));
    addRow(qtTrId("language"), languageControl(this), qtTrId("language.hint"));
    addRow(qtTrId("settings.focusNewClip"),
           PreferenceControls::toggle(
               "settings.focusNewClip", qtTrId("settings.focusNewClip"),
               [](const Preference& preference) { return preference.focusLatestItemWhenOpen(); },
               [](Preference& preference, bool on) { preference.setFocusLatestItemWhenOpen(on); }, this),
           qtTrId("settings.focusNewClip.hint"));
    addRow(qtTrId("settings.focusRecentClip"),
           PreferenceControls::toggle(
               "settings.focusRecentClip", qtTrId("settings.focusRecentClip"),
               [](const Preference& preference) { return preference.focusRecentCopy(); },
               [](Preference& preference, bool on) { preference.setFocusRecentCopy(on); }, this),
           qtTrId("settings.focusRecentClip.hint"));
    addRow(qtTrId("settings.showMenuButton"),
           PreferenceControls::toggle(
               "settings.showMenuButton", qtTrId("settings.showMenuButton"),
               [](const Preference& preference) { return preference.showMenuButton(); },
               [](Preference& preference, bool on) { preference.setShowMenuButton(on); }, this),
           qtTrId("settings.showMenuButton.hint"));
    // Both pickers offer every size, also the one the other uses.
    addRow(qtTrId("settings.itemsPerPage"),
           PreferenceControls::picker<FetchLimit>(
               "settings.itemsPerPage", qtTrId("settings.itemsPerPage"), allCases<FetchLimit>(), limitTitle,
               [](const Preference& preference) { return preference.fetchLimit; },
               [](Preference& preference, FetchLimit value) { preference.fetchLimit = value; }, this),
           qtTrId("settings.itemsPerPage.hint"));
    addRow(qtTrId("settings.displayItems"),
           PreferenceControls::picker<FetchLimit>(
               "settings.displayItems", qtTrId("settings.displayItems"), allCases<FetchLimit>(), limitTitle,
               [](const Preference& preference) { return preference.fetchLimitCompact; },
               [](Preference& preference, FetchLimit value) { preference.fetchLimitCompact = value; }, this),
           qtTrId("settings.displayItems.hint"));
}

} // namespace Clipnest

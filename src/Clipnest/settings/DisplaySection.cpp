// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/DisplaySection.h"

#include "Clipnest/model/Store.h"
#include "Clipnest/settings/InterfaceLanguage.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/Symbol.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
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

// Builds the rows of the display settings, each binding a picker or switch to one value of the
// store's preference record. Helpers prepare what the plain pattern lacks: number titles for the
// page sizes, a language list that depends on the catalogues present, and a help button that opens
// a web page. The constructor adds the rows in the order they are shown, and puts the help button
// into the language row after that row exists.
QString limitTitle(FetchLimit limit)
{
    // The default locale groups the digits, so a raw value of 1000 would read 1,000 in English and
    // 1.000 in German.
    return QLocale().toString(rawValue(limit));
}

/// The translations the program carries, after following the system; a stored choice whose catalogue is
/// gone stays listed so the picker never shows something else than what is stored.
QComboBox* languageControl(Store& store, QObject* owner)
{
    // The order here is the order in the picker: system first, then the available languages, then
    // a stored one that is missing. With English and German available and French stored, the list
    // is system, English, German, French. It is put together once, when the control is built.
    std::vector<Language> languages{Language::system};
    for (const Language language : InterfaceLanguage::available())
        languages.push_back(language);
    // An unset language adds nothing, and a stored system choice is already found at the front.
    if (const auto stored = store.preference()._language;
        stored && std::find(languages.begin(), languages.end(), *stored) == languages.end())
        languages.push_back(*stored);

    // An unset language reads as system, but picking system stores Language::system and does not
    // empty the optional again.
    return PaneBindings::boundPicker(
        store, qtTrId("language"), PaneBindings::titledCases<Language>(languages, InterfaceLanguage::title),
        PaneBindings::preference<Language>(
            store, [](const Preference& preference) { return preference._language.value_or(Language::system); },
            [](Preference& preference, Language value) { preference._language = value; }),
        owner, "language");
}

/// The button beside the language picker that opens the page on translations.
QToolButton* languageInfoButton()
{
    auto* info = new QToolButton;
    info->setObjectName(u"language.info"_s);
    info->setIcon(Toolcrate::Symbol::icon(u"info.circle"));
    info->setAutoRaise(true);
    info->setAccessibleName(qtTrId("language.help"));
    // The button shows only an icon, so one text serves both the screen reader and the tooltip.
    info->setToolTip(info->accessibleName());
    // The page address is worked out at the click, not when the button is built.
    QObject::connect(info, &QToolButton::clicked, info,
                     [] { QDesktopServices::openUrl(DisplaySection::localizationPage()); });
    return info;
}
} // namespace

QUrl DisplaySection::localizationPage()
{
    // A documentation address from the app's configuration wins; the fixed one is used only when
    // none is set.
    const QUrl site = Toolcrate::Config::app().documentationUrl.value_or(QUrl(u"https://quietmill42.com"_s));
    // The path begins with a slash, so resolving it keeps the scheme and host of the base and
    // drops any path the base had: a base ending in /docs/en would lose that part.
    return site.resolved(QUrl(u"/clipnest/Mac/features/localization"_s));
}

// The section keeps no copy of any value; the controls read and write the record through their
// bindings. Only the language row is touched again after it is added.
DisplaySection::DisplaySection(Store& store, QWidget* parent) : SettingsForm::Section(qtTrId("display"), parent)
{
    setObjectName(u"display"_s);
    addRow(qtTrId("appearance"),
           PaneBindings::boundPicker(
               store, qtTrId("appearance"), PaneBindings::titledCases<Appearance>(),
               PaneBindings::preference<Appearance>(
                   store, [](const Preference& preference) { return preference.appearance(); },
                   [](Preference& preference, Appearance value) { preference.setAppearance(value); }),
               this, "appearance"));
    // The picker is the row's own control, so its title is its buddy; the help button stands beside it.
    QWidget* language = addRow(qtTrId("language"), languageControl(store, this), qtTrId("language.hint"));
    // Relies on addRow laying out a row with a QGridLayout. The cast is not checked at run time,
    // so a change of layout there has to be matched here.
    auto* grid = static_cast<QGridLayout*>(language->layout());
    // Column 2 lies past the columns the row is expected to use, and the span covers every row of
    // the grid. If the caption and the hint take two rows, the button spans both and sits midway
    // between them.
    grid->addWidget(languageInfoButton(), 0, 2, grid->rowCount(), 1, Qt::AlignVCenter);
    // The text key and the value are named differently: focusNewClip stands for
    // focusLatestItemWhenOpen, while focusRecentCopy belongs to the next row. Take care not to
    // swap them.
    addRow(qtTrId("settings.focusNewClip"),
           PaneBindings::boundSwitch(
               store, qtTrId("settings.focusNewClip"),
               PaneBindings::preference<bool>(
                   store, [](const Preference& preference) { return preference.focusLatestItemWhenOpen(); },
                   [](Preference& preference, bool on) { preference.setFocusLatestItemWhenOpen(on); }),
               this, "settings.focusNewClip"),
           qtTrId("settings.focusNewClip.hint"));
    addRow(
        qtTrId("settings.focusRecentClip"),
        PaneBindings::boundSwitch(store, qtTrId("settings.focusRecentClip"),
                                  PaneBindings::preference<bool>(
                                      store, [](const Preference& preference) { return preference.focusRecentCopy(); },
                                      [](Preference& preference, bool on) { preference.setFocusRecentCopy(on); }),
                                  this, "settings.focusRecentClip"),
        qtTrId("settings.focusRecentClip.hint"));
    // The last argument of addRow is the hint shown with the row, while the string given to the
    // switch is its fixed key.
    addRow(
        qtTrId("settings.showMenuButton"),
        PaneBindings::boundSwitch(store, qtTrId("settings.showMenuButton"),
                                  PaneBindings::preference<bool>(
                                      store, [](const Preference& preference) { return preference.showMenuButton(); },
                                      [](Preference& preference, bool on) { preference.setShowMenuButton(on); }),
                                  this, "settings.showMenuButton"),
        qtTrId("settings.showMenuButton.hint"));
    // Both pickers offer every size, also the one the other uses.
    addRow(
        qtTrId("settings.itemsPerPage"),
        PaneBindings::boundPicker(store, qtTrId("settings.itemsPerPage"),
                                  PaneBindings::titledCases<FetchLimit>(allCases<FetchLimit>(), limitTitle),
                                  PaneBindings::preference<FetchLimit>(
                                      store, [](const Preference& preference) { return preference.fetchLimit; },
                                      [](Preference& preference, FetchLimit value) { preference.fetchLimit = value; }),
                                  this, "settings.itemsPerPage"),
        qtTrId("settings.itemsPerPage.hint"));
    // Uses the same cases and number titles as the picker above, but stores into
    // fetchLimitSideWindow, so the two sizes are chosen independently.
    addRow(qtTrId("settings.displayItems"),
           PaneBindings::boundPicker(
               store, qtTrId("settings.displayItems"),
               PaneBindings::titledCases<FetchLimit>(allCases<FetchLimit>(), limitTitle),
               PaneBindings::preference<FetchLimit>(
                   store, [](const Preference& preference) { return preference.fetchLimitSideWindow; },
                   [](Preference& preference, FetchLimit value) { preference.fetchLimitSideWindow = value; }),
               this, "settings.displayItems"),
           qtTrId("settings.displayItems.hint"));
}

} // namespace Clipnest

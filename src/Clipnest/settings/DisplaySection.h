// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/SettingsForm.h"

#include <QUrl>

namespace Clipnest
{

class Store;

/// The "display" section: the appearance, the interface language, where the focus goes in the side window,
/// the clip menu button and how many clips the two windows show. Main thread.
class DisplaySection : public SettingsForm::Section
{
    Q_OBJECT

public:
    explicit DisplaySection(Store& store, QWidget* parent = nullptr);

    /// The documentation page on translations.
    static QUrl localizationPage();
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/SettingsForm.h"

namespace Clipnest
{

class AppGroupStore;
class Store;

/// The "data" section: whether deleting skips the trash, and text recognition in new image clips.
class DataSection : public SettingsForm::Section
{
    Q_OBJECT

public:
    DataSection(Store& store, AppGroupStore& suite, QWidget* parent = nullptr);
};

/// The "Link" section: fetching the title and picture of new link clips.
class LinkSection : public SettingsForm::Section
{
    Q_OBJECT

public:
    explicit LinkSection(Store& store, QWidget* parent = nullptr);
};

/// The "search" section: case-sensitive search.
class SearchSection : public SettingsForm::Section
{
    Q_OBJECT

public:
    explicit SearchSection(Store& store, QWidget* parent = nullptr);
};

} // namespace Clipnest

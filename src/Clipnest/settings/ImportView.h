// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/RouteView.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Clipnest
{

class ImportViewModel;
namespace SettingsForm
{
class Section;
}

/// The import pane: the source to load (the program's own file, the two other managers' histories or the
/// store's mirror), then which of its collections to import, or a copy of all of it saved as the program's
/// own file. Starts with nothing loaded each time the pane is shown. Main thread; owns its model.
class ImportView : public QWidget
{
    Q_OBJECT

public:
    explicit ImportView(const PaneServices& services, QWidget* parent = nullptr);

    ImportViewModel& model() const { return *m_model; }
    QComboBox* sourcePicker() const { return m_source; }
    QLabel* folderHint() const { return m_hint; }
    QPushButton* loadButton() const { return m_load; }
    /// The loaded data's section; hidden while nothing with collections is loaded.
    SettingsForm::Section* dataSection() const { return m_data; }
    QPushButton* foldersButton() const { return m_folders; }
    QPushButton* saveAsButton() const { return m_saveAs; }
    QPushButton* importButton() const { return m_import; }

    /// The popover of the loaded collections, one switch each; opened by the collections button.
    QWidget* showSelectFolders();

private:
    void refresh();

    ImportViewModel* m_model;
    QComboBox* m_source;
    QLabel* m_hint;
    QPushButton* m_load;
    QProgressBar* m_loading;
    SettingsForm::Section* m_data;
    QPushButton* m_folders;
    QPushButton* m_saveAs;
    QPushButton* m_import;
    QProgressBar* m_importing;
};

} // namespace Clipnest

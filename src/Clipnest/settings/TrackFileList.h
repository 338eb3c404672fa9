// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Toolcrate/interface/Binding.h"

#include <QFrame>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QFileDialog;
class QListWidget;
class QToolButton;

namespace Clipnest
{

class IconService;

/// An editable list of applications or folders over one list of the settings record: "+" opens a file
/// dialog on the window the list is in, "−" removes the selected entry, and a file dropped on the list is added.
/// It never holds one URL twice. The selection is a remembered file, not a row, so it outlives the row's
/// removal. Main thread.
class TrackFileList : public QFrame
{
    Q_OBJECT

public:
    using Files = std::vector<Preference::TrackFile>;
    /// Readies a fresh dialog before it is shown.
    using PanelSetup = std::function<void(QFileDialog&)>;

    /// `icons` gives the entries' icons; without it each shows the generic one.
    TrackFileList(Toolcrate::Binding<Files> files, PanelSetup panel, IconService* icons, QWidget* parent = nullptr);

    /// Applications: .desktop entries (or a program), several at once, starting among the installed entries.
    static void configureAppPanel(QFileDialog& panel);

    /// Appends `url` unless it is listed already; reads the list afresh, so repeats in one batch count once.
    void addFile(const QUrl& url);
    void removeSelected();
    std::optional<Preference::TrackFile> selected() const { return m_selected; }
    bool isDropTarget() const { return m_isDrop; }
    /// Shows the current entries when they changed; the pane calls it when the record changes.
    void reload();
    /// What a screen reader calls the list: the title of the section it stands in.
    void setListName(const QString& name);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void openPanel();
    void setDropTarget(bool on);

    Toolcrate::Binding<Files> m_files;
    PanelSetup m_panel;
    IconService* m_icons;
    std::optional<Preference::TrackFile> m_selected;
    std::optional<Files> m_shown;
    bool m_isDrop = false;
    QListWidget* m_list = nullptr;
    QToolButton* m_remove = nullptr;
};

} // namespace Clipnest

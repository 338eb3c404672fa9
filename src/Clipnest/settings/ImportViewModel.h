// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/exchange/Importation.h"
#include "Clipnest/settings/RouteView.h"

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <tl/expected.hpp>
#include <utility>

class QWidget;

namespace Clipnest
{

/// The import pane's state: the chosen source, what its last load gave, which of those collections are
/// ticked, and whether a load or an import runs. Panels are asked on the main thread; loads, imports and saves
/// run on a queue of their own, and a result that arrives after the pane (and this model with it) is gone is
/// dropped. Every failure is reported through a signal the pane turns into an alert. Main thread.
class ImportViewModel : public QObject
{
    Q_OBJECT

public:
    using ManagerApp = Importation::ManagerApp;

    explicit ImportViewModel(const PaneServices& services, QObject* parent = nullptr);

    ManagerApp app() const { return m_app; }
    /// Keeps what was loaded; only the next load changes it.
    void setApp(ManagerApp app);
    const Importation& importation() const { return *m_importation; }
    const QSet<Importation::Folder>& selection() const { return m_selection; }
    void setFolder(const Importation::Folder& folder, bool isSelected);
    bool isLoading() const { return m_isLoading; }
    bool isImporting() const { return m_isImporting; }

    /// Asks the source's panel over `window` (the mirror has none), then loads what was chosen. A cancelled
    /// panel loads nothing and ticks every loaded collection again.
    void load(QWidget* window);
    /// Loads `path` (a file or folder, by source; none for the mirror or a cancelled panel).
    void loadSource(std::optional<QString> path);
    /// Imports the ticked collections and their clips of what was loaded.
    void importSelected();
    /// Writes everything loaded, whatever is ticked, as the program's own file chosen over `window`.
    void saveAs(QWidget* window);

signals:
    void changed();
    void loadFailed(const ExchangeError& error);
    /// A load that gave only part of its source.
    void loadCutShort(const ExchangeError& error);
    /// `added` clips were stored and `kept` left out as already stored; both 0 on an error.
    void importFinished(const std::optional<ExchangeError>& error, int added, int kept);
    void saveFailed(const ExchangeError& error);

private:
    void finishLoad(tl::expected<std::pair<Importation, std::optional<ExchangeError>>, ExchangeError> loaded);
    void tickAll();

    PaneServices m_services;
    ManagerApp m_app = ManagerApp::clipnest;
    std::shared_ptr<const Importation> m_importation = std::make_shared<const Importation>();
    QSet<Importation::Folder> m_selection;
    bool m_isLoading = false;
    bool m_isImporting = false;
};

} // namespace Clipnest

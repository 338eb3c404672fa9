// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QDialog;

namespace Clipnest
{

/// The support pane: a link to the documentation and one that starts a mail to the support address, both
/// handed to the desktop, the feature tour in a sheet over the settings window, and the list of the maker's
/// other applications. Keeps no state. Main thread.
class SupportSettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* supportAddress = "support@quietmill42.com";

    /// Without `showMoreApps` its row is disabled.
    explicit SupportSettingsView(std::function<void()> showMoreApps = {}, QWidget* parent = nullptr);

    /// Shows the feature tour in a sheet over `window`; it closes from its last page or with Escape.
    static QDialog* showFeatureTour(QWidget* window);

    /// "mailto:" and the support address.
    static const QUrl& mailLink();
};

} // namespace Clipnest

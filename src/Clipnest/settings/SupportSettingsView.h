// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>
#include <QWidget>

namespace Clipnest
{

/// The support pane: a link to the documentation and one that starts a mail to the support address, both
/// handed to the desktop. Keeps no state. Main thread.
class SupportSettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* supportAddress = "support@quietmill42.com";

    explicit SupportSettingsView(QWidget* parent = nullptr);

    /// "mailto:" and the support address.
    static const QUrl& mailLink();
};

} // namespace Clipnest

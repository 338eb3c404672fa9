// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace Clipnest
{

namespace SettingsForm
{
class Form;
}
class WindowPresenter;

/// What this desktop gives the program, each read without asking the user.
struct PermissionChecks
{
    /// Typing the paste into other programs: the X server's XTest extension.
    std::function<bool()> canTypeKeys;
    /// Reading the screen for screen text.
    std::function<bool()> canRecordScreen;
    /// Reading the clipboard without a prompt, which an X11 session always allows.
    std::function<bool()> canReadClipboard;

    /// The checks of the running session.
    static PermissionChecks ofThisSession(std::function<bool()> canTypeKeys);
};

/// The permissions pane: one row per grant with its state, a button to its how-to while it is missing, and a
/// link to its documentation page. The grants are read again whenever the program becomes active, so a grant
/// given meanwhile shows when the user comes back. Main thread.
class PermissionSettingsView : public QWidget
{
    Q_OBJECT

public:
    PermissionSettingsView(PermissionChecks checks, WindowPresenter& presenter, QWidget* parent = nullptr);

    void refresh();

    bool canAccessibility() const { return m_canAccessibility; }
    bool canScreenRecording() const { return m_canScreenRecording; }
    bool canPasteboard() const { return m_canPasteboard; }

    /// The documentation page of a row: `path` on the configured documentation address; empty without one.
    static QUrl infoUrl(const QString& path);

private:
    struct Row
    {
        QLabel* granted = nullptr;
        QPushButton* allow = nullptr;
    };
    Row addRow(SettingsForm::Form* form, const char* name, const QString& title, const QString& subtitle,
               const QString& infoPath, std::function<void()> openSettings);
    void showState(const Row& row, bool can);

    PermissionChecks m_checks;
    bool m_canAccessibility = false;
    bool m_canScreenRecording = false;
    bool m_canPasteboard = false;
    Row m_accessibility;
    Row m_screenRecording;
    Row m_pasteboard;
};

} // namespace Clipnest

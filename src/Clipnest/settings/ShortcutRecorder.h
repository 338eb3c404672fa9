// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/events/ShortcutName.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace Platform
{
class GlobalShortcutService;
}

namespace Clipnest
{

/// The control that records, shows and clears the combination of one shortcut name. A click (or Space or
/// Return while it has the focus) starts recording: the next combination typed with Ctrl, Alt or Super (or a function
/// key alone) is handed to the service, which makes it live at once; Escape stops recording, Backspace clears. While
/// recording it holds the keyboard, so a combination that is already live is recorded instead of fired. A combination
/// the service refuses is shown as the reason and changes nothing. Main thread; borrows the service.
class ShortcutRecorder : public QWidget
{
    Q_OBJECT

public:
    ShortcutRecorder(Platform::GlobalShortcutService& shortcuts, Platform::ShortcutName name,
                     QWidget* parent = nullptr);

    bool isRecording() const { return m_recording; }
    /// The reason the last combination was refused; empty after a success.
    QString refusal() const;

signals:
    void combinationChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void startRecording();
    void stopRecording();
    void clear();
    void record(QKeyCombination combination);
    void showCombination();

    Platform::GlobalShortcutService& m_shortcuts;
    const Platform::ShortcutName m_name;
    QPushButton* m_field = nullptr;
    QToolButton* m_clearButton = nullptr;
    QLabel* m_refusal = nullptr;
    bool m_recording = false;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/events/ShortcutName.h"
#include "Toolcrate/interface/Binding.h"

#include <QWidget>

#include <optional>

namespace Platform
{
class GlobalShortcutService;
}

namespace Clipnest
{

class Store;

class ShortcutRecorder;

/// The keyboard-shortcuts pane: a recorder for each global shortcut (two with the switch of the setting they
/// toggle), what the global action does, and the fixed keys of the clip windows. A recorded combination is live
/// at once; one another program holds is refused and shown as such. Main thread.
class ShortcutsSettingsView : public QWidget
{
    Q_OBJECT

public:
    ShortcutsSettingsView(Store& store, Platform::GlobalShortcutService& shortcuts, QWidget* parent = nullptr);

    /// One global shortcut's row: title and caption, then, when `binding` is given, a switch over it, and the
    /// recorder. Titles come in localised. The queue, plain-text and onboarding pages use it too.
    class Row : public QWidget
    {
    public:
        Row(Store& store, Platform::GlobalShortcutService& shortcuts, Platform::ShortcutName key, const QString& title,
            const QString& subtitle = {}, std::optional<Toolcrate::Binding<bool>> binding = std::nullopt,
            QWidget* parent = nullptr);

        ShortcutRecorder* recorder() const { return m_recorder; }

    private:
        ShortcutRecorder* m_recorder = nullptr;
    };
};

} // namespace Clipnest

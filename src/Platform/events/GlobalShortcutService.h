// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Platform/events/ShortcutName.h"

#include <QKeyCombination>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>

namespace Platform
{

enum class ShortcutError
{
    /// Another program holds the combination.
    takenByAnotherProgram,
    /// Another of our names already has the combination.
    usedByAnotherShortcut,
    /// The key has no place on the current keyboard, or the combination has no key.
    unsupportedKey,
    /// No X11 display to grab keys on.
    unavailable,
};

/// Global keyboard shortcuts: each name's combination is grabbed on the X11 root window through Qt's own
/// connection, so it fires whichever application has the focus, with or without NumLock and CapsLock.
/// Combinations live in "shortcuts.ini" under the config folder, one key per name, and are grabbed again
/// at construction. Lives on the main thread; handlers run there, key-down on the press and key-up when the
/// key is released (auto-repeat neither repeats key-down nor fires key-up early).
class GlobalShortcutService : public QObject, public ServiceSlot<GlobalShortcutService>
{
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    explicit GlobalShortcutService(QObject* parent = nullptr);
    ~GlobalShortcutService() override;

    /// Records and grabs `combination` for `name`, replacing its previous one; on failure nothing changes.
    [[nodiscard]] tl::expected<void, ShortcutError> setCombination(const ShortcutName& name,
                                                                   QKeyCombination combination);
    void clearCombination(const ShortcutName& name);
    std::optional<QKeyCombination> combination(const ShortcutName& name) const;
    bool hasCombination(const ShortcutName& name) const { return combination(name).has_value(); }

    void onKeyDown(const ShortcutName& name, Handler handler);
    void onKeyUp(const ShortcutName& name, Handler handler);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform

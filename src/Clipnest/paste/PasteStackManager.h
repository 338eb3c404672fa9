// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Clipnest/paste/PasteStack.h"
#include "Platform/pasteboard/PasteboardItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>

namespace Clipnest
{

class StackPasting;

/// The floating window as the manager sees it; the window module provides it. A window deletes itself once
/// closed and tells the manager through `PasteStackManager::windowWillClose` first.
class PasteStackWindowHandle
{
public:
    virtual ~PasteStackWindowHandle() = default;
    /// Centres the window on its screen and brings it to the front.
    virtual void present() = 0;
    virtual bool isVisible() const = 0;
    virtual void close() = 0;
    /// Gives the window the keyboard, as a click on it does.
    virtual void takeKeyboard() {}
};

/// Owns the ten paste stacks, the selected one, and the paste-stack window while it is open. While the window
/// is open the manager is active and new copies land in the selected stack instead of the history. Lives on
/// the main thread; only `isActive` (read by the poll) and `addCopiedItems` may be used from the poll's queue.
class PasteStackManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int stackCount = 10;

    /// The current settings record, read at the moment of each insert and paste.
    using SettingsReader = std::function<Preference()>;
    using WindowFactory = std::function<PasteStackWindowHandle*(PasteStackManager&)>;

    /// `pasting` must outlive the manager.
    PasteStackManager(StackPasting& pasting, SettingsReader settings, WindowFactory windowFactory,
                      QObject* parent = nullptr);
    ~PasteStackManager() override;

    /// The ten stacks, numbered 1 to 10; never replaced.
    const QList<PasteStack*>& stacks() const { return m_stacks; }
    PasteStack* selectedStack() const { return m_selectedStack; }
    void setSelectedStack(PasteStack* stack);

    bool isActive() const { return m_isActive.load(std::memory_order_acquire); }
    void setActive(bool active) { m_isActive.store(active, std::memory_order_release); }

    PasteStackWindowHandle* window() const { return m_window; }
    /// Builds the window when there is none, then centres it and brings it to the front. Leaves `isActive`.
    void showWindow();
    /// The window is closing: the manager stops collecting copies and forgets the window.
    void windowWillClose();

    /// Called by the poll, on its queue, with the entries of a copy that passed the capture rules and the
    /// detections (so switched-off kinds and plain-text mode hold here too): adds them on the main thread.
    void addCopiedItems(QList<PasteStack::Item> entries);

    /// Adds entries to the selected stack, at the front or the back as the insert mode says, and selects the
    /// one nearest the edge they went in at; no entries (a copied file) clear the selection. Without a selected
    /// stack nothing changes.
    void addItems(const QList<PasteStack::Item>& items);

    /// With the window visible: pastes the selected stack whole, or its selected entry and then selects the
    /// next one (wrapping to the first). A selection that names no entry selects the first one and pastes
    /// nothing, so the next call pastes it.
    void pasteNext();
    /// Writes one entry and pastes it; the selection stays.
    void pasteItem(const PasteStack::Item& item);
    /// Puts `text` on the pasteboard as it is.
    void copyText(const QString& text);
    /// Gives the keyboard back to the application the user was in before the window took it.
    void giveFocusBack();

signals:
    void selectedStackChanged();
    void windowChanged();

private:
    StackPasting& m_pasting;
    SettingsReader m_settings;
    WindowFactory m_windowFactory;
    QList<PasteStack*> m_stacks;
    QPointer<PasteStack> m_selectedStack;
    // Written on the main thread, read by the poll on its own queue.
    std::atomic_bool m_isActive{false};
    PasteStackWindowHandle* m_window = nullptr;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteStackManager.h"

#include "Clipnest/paste/StackPasting.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/pasteboard/UniformType.h"

#include <QBuffer>
#include <QImageReader>

namespace Clipnest
{

// Collects copied entries into the selected stack and pastes from it. Pasting takes two steps: the
// pasteboard is written first, and the keystroke is asked for only in the write's completion.
// Completions may run after the manager has gone, so they hold a QPointer and then do nothing. The
// stacks are QObject children and die with the manager, while the window is a bare pointer that
// stays valid only because `windowWillClose` clears it before the window is deleted.
PasteStackManager::PasteStackManager(StackPasting& pasting, SettingsReader settings, WindowFactory windowFactory,
                                     QObject* parent)
    : QObject(parent), m_pasting(pasting), m_settings(std::move(settings)), m_windowFactory(std::move(windowFactory))
{
    for (int id = 1; id <= stackCount; ++id)
        m_stacks.append(new PasteStack(id, this));
}

PasteStackManager::~PasteStackManager()
{
    // Closing from the destructor body lets the window call `windowWillClose` while the members
    // are still alive.
    if (m_window)
        m_window->close();
}

void PasteStackManager::setSelectedStack(PasteStack* stack)
{
    if (m_selectedStack == stack)
        return;
    m_selectedStack = stack;
    emit selectedStackChanged();
}

void PasteStackManager::showWindow()
{
    if (!m_window && m_windowFactory) {
        m_window = m_windowFactory(*this);
        emit windowChanged();
    }
    if (m_window)
        m_window->present();
}

void PasteStackManager::windowWillClose()
{
    // Comes before the check for a window, so collecting stops even when no window is recorded.
    setActive(false);
    if (!m_window)
        return;
    // Cleared before the signal, so that a listener reading `window()` already finds none.
    m_window = nullptr;
    emit windowChanged();
}

namespace
{} // namespace

void PasteStackManager::addCopiedItems(QList<PasteStack::Item> entries)
{
    // The target stack is looked up when the queued call runs, not when the copy was made. If the
    // manager is gone by then, the entries are dropped.
    Platform::DispatchQueue::main().async([self = QPointer(this), entries = std::move(entries)] {
        if (self)
            self->addItems(entries);
    });
}

void PasteStackManager::addItems(const QList<PasteStack::Item>& items)
{
    if (!m_selectedStack)
        return;
    PasteStack& stack = *m_selectedStack;
    // A copy that yields no entry (a file, other data) still moves the place: to none.
    if (items.isEmpty()) {
        stack.select(std::nullopt);
        return;
    }
    QList<PasteStack::Item> all = stack.items();
    if (m_settings().queueInsertMode() == Preference::QueueInsertMode::last) {
        all.append(items);
        // The entries go in before the selection is set, so the selected id already names an entry
        // when `selectionChanged` fires. Appending a and b to x gives x, a, b with b selected.
        stack.setItems(std::move(all));
        stack.select(items.last());
    } else {
        for (const PasteStack::Item& item : items)
            all.prepend(item);
        stack.setItems(std::move(all));
        stack.select(items.first());
    }
}

void PasteStackManager::pasteNext()
{
    // Checked before any write, so a call with the window hidden leaves the pasteboard as it was.
    if (!m_window || !m_window->isVisible() || !m_selectedStack)
        return;
    PasteStack* stack = m_selectedStack;
    if (m_settings().queuePasteMode() == Preference::QueuePasteMode::all) {
        // The entries and the selection stay untouched, so the next call pastes the whole stack
        // again.
        m_pasting.copyStack(stack->items(), [self = QPointer(this)] {
            if (self)
                self->m_pasting.paste();
        });
        return;
    }
    const std::optional<PasteStack::Item> entry = stack->selectedItem();
    if (!entry) {
        // Nothing chosen: the first entry becomes the next one, and what the clipboard holds is pasted.
        stack->selectFirstIfNeeded();
        m_pasting.paste();
        return;
    }
    // Follows the stack the paste began with; if another stack is selected meanwhile, the step to
    // the next entry still happens in this one.
    QPointer<PasteStack> guard(stack);
    m_pasting.writeItem(*entry, [self = QPointer(this), guard, id = entry->id] {
        if (!self)
            return;
        self->m_pasting.paste([guard, id](bool sent) {
            // An entry that reached no window is still the next one. The stack may have changed meanwhile, so
            // the entry is found again by id.
            if (!sent || !guard)
                return;
            // With three entries, index 2 leads to (2 + 1) % 3 = 0, the first; a single entry
            // selects itself again. Finding the id proves the list is not empty, so the remainder
            // is defined. If the entry was removed, the selection stays.
            if (const std::optional<qsizetype> index = guard->indexOf(id))
                guard->select(guard->items().at((*index + 1) % guard->items().size()));
        });
    });
}

void PasteStackManager::pasteItem(const PasteStack::Item& item)
{
    m_pasting.writeItem(item, [self = QPointer(this)] {
        if (self)
            self->m_pasting.paste();
    });
}

void PasteStackManager::copyText(const QString& text)
{
    m_pasting.copyText(text);
}

void PasteStackManager::giveFocusBack()
{
    m_pasting.giveFocusBack();
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactManager.h"

#include "Clipnest/model/Store.h"
#include "Platform/base/DispatchQueue.h"

#include <QPointer>

#include <atomic>

using Platform::DispatchQueue;

namespace Clipnest
{

CompactManager::CompactManager(Store& settings, QObject* parent) : QObject(parent), m_settings(settings) {}

CompactManager::~CompactManager() = default;

void CompactManager::setShowsSideWindow(bool shows)
{
    if (m_showsSideWindow == shows)
        return;
    m_showsSideWindow = shows;
    emit showsSideWindowChanged(shows);
}

ListQuery::CompactSelection CompactManager::selection() const
{
    std::lock_guard lock(m_selectionMutex);
    return m_selection;
}

void CompactManager::setSelection(const ListQuery::CompactSelection& selection)
{
    std::lock_guard lock(m_selectionMutex);
    m_selection = selection;
}

std::optional<Folder> CompactManager::selectedCollection() const
{
    std::lock_guard lock(m_selectionMutex);
    if (const Folder* folder = m_selection.folderValue())
        return *folder;
    return std::nullopt;
}

void CompactManager::hide(bool force)
{
    QPointer<CompactManager> guard(this);
    const auto request = [guard, force] {
        if (!guard || !guard->m_showsSideWindow)
            return;
        if (!force && guard->m_settings.preference().pinSideWindow)
            return;
        // Unconditional when it runs: a show in between is overruled, as with any later writer.
        DispatchQueue::main().asyncAfter(hideDelay, [guard] {
            if (guard)
                guard->setShowsSideWindow(false);
        });
    };
    // The switch is read where it lives.
    if (DispatchQueue::main().isCurrent())
        request();
    else
        DispatchQueue::main().async(request);
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipPasting.h"

#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"

namespace Clipnest
{

// Forwards the paste stacks' writes and pastes to the copy service and the paste service. It keeps
// no state but the two borrowed references, so both services must outlive it; each `done` is
// handed on, and `copyText` reports no end.
ClipPasting::ClipPasting(CopyService& copyService, PasteService& pasteService)
    : m_copyService(copyService), m_pasteService(pasteService)
{}

void ClipPasting::writeItem(const PasteStack::Item& item, Done done)
{
    m_copyService.copyStackItem(item, std::move(done));
}

void ClipPasting::copyStack(const QList<PasteStack::Item>& items, Done done)
{
    m_copyService.copyStack(items, std::move(done));
}

void ClipPasting::copyText(const QString& text)
{
    m_copyService.copyText(text);
}

void ClipPasting::paste(std::function<void(bool sent)> done)
{
    m_pasteService.paste(std::move(done));
}

void ClipPasting::giveFocusBack()
{
    m_pasteService.giveFocusBack();
}

} // namespace Clipnest

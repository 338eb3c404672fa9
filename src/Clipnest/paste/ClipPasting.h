// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/paste/StackPasting.h"

namespace Clipnest
{

class CopyService;
class PasteService;

/// The paste stacks' writes and pastes, done by the copy service and the synthetic paste. Borrows both.
class ClipPasting final : public StackPasting
{
public:
    ClipPasting(CopyService& copyService, PasteService& pasteService);

    void writeItem(const PasteStack::Item& item, Done done) override;
    void copyStack(const QList<PasteStack::Item>& items, Done done) override;
    void copyText(const QString& text) override;
    void paste(std::function<void(bool sent)> done = {}) override;
    void giveFocusBack() override;

private:
    CopyService& m_copyService;
    PasteService& m_pasteService;
};

} // namespace Clipnest

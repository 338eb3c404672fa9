// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/paste/PasteStack.h"

#include <QList>
#include <QString>

#include <functional>

namespace Clipnest
{

/// What the paste stacks need of the pasteboard writer and of the synthetic paste. Every write clears the
/// pasteboard first and ends with the program's own marker type, so the poll does not take it for a copy.
/// Called on the main thread; each `done` runs on the main thread once the pasteboard holds the write.
class StackPasting
{
public:
    using Done = std::function<void()>;

    virtual ~StackPasting() = default;

    /// The entry's pasteboard writers (its text after the copy-and-paste transforms, then its image), in one write.
    virtual void writeItem(const PasteStack::Item& item, Done done) = 0;
    /// The texts of all entries joined by line feeds, through the copy-and-paste transforms once, as one string.
    virtual void copyStack(const QList<PasteStack::Item>& items, Done done) = 0;
    /// One string, untransformed.
    virtual void copyText(const QString& text) = 0;
    /// Pastes the pasteboard into the application that was active before; `done` learns whether the keystroke
    /// went out.
    virtual void paste(std::function<void(bool sent)> done = {}) = 0;
    /// Brings the application that was active before to the front again, pasting nothing.
    virtual void giveFocusBack() {}
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/Detection.h"

#include <QtGlobal>

#include <optional>

namespace Clipnest
{

/// What the poll remembers between ticks: the change count seen last and the detection stored last. Used on
/// the poll's queue only.
class ClipboardChecker
{
public:
    /// Records `changeCount` and answers whether the pasteboard changed since the last tick. The first tick only
    /// records the count, so what the pasteboard holds at start is never captured.
    bool takeChangeCount(qint64 changeCount)
    {
        const qint64 last = m_lastChangeCount;
        m_lastChangeCount = changeCount;
        return last != -1 && last != changeCount;
    }
    /// Takes `changeCount` as seen without looking at it: what was copied during a pause stays out.
    void skipTo(qint64 changeCount) { m_lastChangeCount = changeCount; }
    qint64 lastChangeCount() const { return m_lastChangeCount; }

    /// Whether `detection` equals the one stored last.
    bool isRepeat(const Detection& detection) const;
    void setPreviousDetection(const Detection& detection);

private:
    /// A detection with a long text, kept without it: the text alone would hold another copy of a large
    /// clip until the next copy. Its canonical form's digest stands in for it.
    struct Kept
    {
        Detection detection;
        QByteArray textDigest;
    };
    static Kept withDigest(const Detection& detection);

    qint64 m_lastChangeCount = -1;
    std::optional<Kept> m_previous;
};

} // namespace Clipnest

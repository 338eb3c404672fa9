// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/ServiceSlot.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <deque>
#include <functional>

namespace Clipnest
{

class CopyService;
class PasteService;

/// The clip lists' copies and pastes, run one after another from one queue: a paste of several clips writes
/// the pasteboard several times, and a second copy or paste started meanwhile waits for it to end instead of
/// slipping its own write in between. Main thread.
class ClipJobs : public QObject, public Platform::ServiceSlot<ClipJobs>
{
    Q_OBJECT

public:
    using Done = std::function<void()>;

    /// The pause between a write and the paste key, so the pasteboard is taken before the target asks.
    static constexpr std::chrono::milliseconds beforePaste{10};
    /// The pause on either side of the line break between two pasted clips.
    static constexpr std::chrono::milliseconds aroundSeparator{100};

    /// What the jobs write and paste with, and how they wait.
    struct Road
    {
        std::function<void(const QList<ClipboardItem>& items, bool raw, Done done)> copy;
        std::function<void(const QString& text, Done done)> copyText;
        std::function<void(Done done)> paste;
        std::function<void(std::chrono::milliseconds pause, Done done)> wait;
    };

    /// The program's road: the copy service, the synthetic paste and the main loop's timers. Borrows both.
    static Road road(CopyService& copyService, PasteService& pasteService);

    explicit ClipJobs(Road road, QObject* parent = nullptr);
    ~ClipJobs() override;

    /// Writes the clips with one pasteboard write, in full or as plain text.
    void copy(QList<ClipboardItem> items, bool raw, Done done = {});
    /// Types the clips one after another into the previous application, a line break between each two; the
    /// last clip stays on the pasteboard.
    void paste(QList<ClipboardItem> items, bool raw, Done done = {});

    bool isBusy() const { return m_running; }

private:
    void enqueue(std::function<void(Done next)> job);
    void runNext();
    void pasteFrom(std::shared_ptr<const QList<ClipboardItem>> items, qsizetype index, bool raw, Done done);

    Road m_road;
    std::deque<std::function<void(Done next)>> m_jobs;
    bool m_running = false;
};

} // namespace Clipnest

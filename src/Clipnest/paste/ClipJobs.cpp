// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipJobs.h"

#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"

#include <QPointer>
#include <QTimer>

namespace Clipnest
{

// Runs copy and paste requests one at a time. copy() and paste() queue a job, and runNext starts
// the front one with a callback that the job calls when it has finished, which starts the next.
// Jobs reach the clipboard and the timer through the functions in Road, bound here to services
// captured by reference, so the services must outlive their use. pasteFrom works through a list by
// calling itself for the next index once a clip is pasted.
ClipJobs::Road ClipJobs::road(CopyService& copyService, PasteService& pasteService)
{
    Road road;
    road.copy = [&copyService](const QList<ClipboardItem>& items, bool raw, Done done) {
        if (raw)
            copyService.copyRaw(items, std::move(done));
        else
            copyService.copy(items, std::move(done));
    };
    road.copyText = [&copyService](const QString& text, Done done) { copyService.copyText(text, std::move(done)); };
    // The result is dropped, so a paste that reports false still lets the queue go on.
    road.paste = [&pasteService](Done done) { pasteService.paste([done = std::move(done)](bool) { done(); }); };
    road.wait = [&copyService](std::chrono::milliseconds pause, Done done) {
        // The service is the timer's context, so a pending callback is discarded if the service is
        // destroyed first.
        QTimer::singleShot(pause, &copyService, std::move(done));
    };
    return road;
}

ClipJobs::ClipJobs(Road road, QObject* parent) : QObject(parent), m_road(std::move(road)) {}

ClipJobs::~ClipJobs()
{
    uninstall(this);
}

void ClipJobs::enqueue(std::function<void(Done next)> job)
{
    m_jobs.push_back(std::move(job));
    if (!m_running)
        runNext();
}

void ClipJobs::runNext()
{
    if (m_jobs.empty()) {
        m_running = false;
        return;
    }
    m_running = true;
    // Taken off the queue before it runs, because a job may finish at once and re-enter runNext.
    // m_running is already set, so a job added meanwhile waits its turn.
    std::function<void(Done)> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    job([self = QPointer(this)] {
        if (self)
            self->runNext();
    });
}

void ClipJobs::copy(QList<ClipboardItem> items, bool raw, Done done)
{
    enqueue([this, items = std::move(items), raw, done = std::move(done)](Done next) {
        m_road.copy(items, raw, [done, next = std::move(next)] {
            // The caller hears first; a job it adds from here goes to the end of the queue.
            if (done)
                done();
            next();
        });
    });
}

void ClipJobs::paste(QList<ClipboardItem> items, bool raw, Done done)
{
    enqueue([this, items = std::make_shared<const QList<ClipboardItem>>(std::move(items)), raw,
             done = std::move(done)](Done next) {
        pasteFrom(items, 0, raw, [done, next = std::move(next)] {
            if (done)
                done();
            next();
        });
    });
}

// For clips A and B the steps are copy A, paste, copy the line break, paste, copy B, paste, with a
// beforePaste wait ahead of each paste and an aroundSeparator wait on both sides of the line
// break.
void ClipJobs::pasteFrom(std::shared_ptr<const QList<ClipboardItem>> items, qsizetype index, bool raw, Done done)
{
    // Also ends an empty list at once, without touching the clipboard.
    if (index >= items->size()) {
        done();
        return;
    }
    const QPointer self(this);
    // Each step goes on only while the queue lives; a queue torn down mid-paste drops the rest.
    const auto step = [self](auto body) {
        return [self, body = std::move(body)] {
            // When the queue is gone, the final done isn't called either.
            if (self)
                body();
        };
    };
    const auto pasteClip = step([this, items, index, raw, done, step] {
        m_road.copy({items->at(index)}, raw, step([this, items, index, raw, done, step] {
                        m_road.wait(beforePaste, step([this, items, index, raw, done, step] {
                                        m_road.paste(step([this, items, index, raw, done] {
                                            pasteFrom(items, index + 1, raw, done);
                                        }));
                                    }));
                    }));
    });
    if (index == 0) {
        pasteClip();
        return;
    }
    // A line break between two clips, typed the same way as the clips.
    m_road.wait(aroundSeparator, step([this, pasteClip, step] {
                    m_road.copyText(QStringLiteral("\n"), step([this, pasteClip, step] {
                                        m_road.wait(beforePaste, step([this, pasteClip, step] {
                                                        m_road.paste(step([this, pasteClip] {
                                                            m_road.wait(aroundSeparator, pasteClip);
                                                        }));
                                                    }));
                                    }));
                }));
}

} // namespace Clipnest

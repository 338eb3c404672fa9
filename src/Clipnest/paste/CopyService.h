// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/paste/CopySources.h"
#include "Clipnest/paste/PasteStack.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"
#include "Platform/pasteboard/PasteboardItem.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>

namespace Platform
{
class Pasteboard;
}

namespace Clipnest
{

class DragPasteboardItem;

/// The one place that puts stored clips, paste-stack text and single strings back on the pasteboard. Each
/// write gathers all its data first, on the service's own queue ("CopyService.Queue"), and then replaces the
/// pasteboard's contents in one step on the main thread, ending with the program's own marker type so that
/// the poll passes over it. Writes run one after another in the order they were asked for, so the last one
/// asked for is the one left on the pasteboard and two never mix. Methods may be called from any thread;
/// `done` runs on the main thread once the pasteboard holds the write.
class CopyService : public QObject, public Platform::ServiceSlot<CopyService>
{
    Q_OBJECT

public:
    using Done = std::function<void()>;

    /// `pasteboard` is written on the main thread and must outlive the service.
    CopyService(Platform::Pasteboard& pasteboard, TextTransform transform, CopySources sources,
                QObject* parent = nullptr);
    ~CopyService() override;

    /// The full clips: every recorded type of each, answered on request, and the files of file clips after
    /// their clip.
    void copy(const QList<ClipboardItem>& items, Done done = {});
    /// Plain text only: each clip's transformed text, and the first clip's application as the source.
    void copyRaw(const QList<ClipboardItem>& items, Done done = {});
    /// The texts of the entries joined by line feeds, through the transforms once.
    void copyStack(const QList<PasteStack::Item>& items, Done done = {});
    /// One string, untransformed.
    void copyText(const QString& text, Done done = {});
    /// One paste-stack entry: its transformed text, then its image.
    void copyStackItem(const PasteStack::Item& item, Done done = {});

    /// Gathers the drag item of `item` and hands it to `done` on the main thread, unless `context` is gone.
    void makeDragItem(const ClipboardItem& item, QObject* context, std::function<void(DragPasteboardItem)> done);
    /// The drag item of `item` at once, for a drag starting now: what it carries at once answers from the clip,
    /// and its promised types wait, at most `dragDataWait`, for the data the service's queue starts gathering
    /// now (a drop target asks only once the pointer has reached it). Any thread.
    Platform::PasteboardItem dragPasteboardItem(const ClipboardItem& item);
    static constexpr std::chrono::milliseconds dragDataWait{2000};

private:
    void write(std::function<QList<Platform::PasteboardItem>()> gather, Done done);

    Platform::Pasteboard& m_pasteboard;
    TextTransform m_transform;
    CopySources m_sources;
    // Last, so that it stops before the members its tasks use go.
    Platform::DispatchQueue m_queue{QStringLiteral("CopyService.Queue")};
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace Clipnest
{

/// Turns the text of a screen region into a clip: the user picks the region, its text is recognised, put on
/// the clipboard with our own marker type and stored as a new clip. The flow runs on the serial queue
/// "CaptureTextManager"; picking the region and the how-to window run on the main queue. What it tells the
/// program to do goes out as signals; what it asks are its collaborators, borrowed from the composition root,
/// which outlives it.
class CaptureTextManager : public QObject
{
    Q_OBJECT

public:
    using PictureDone = std::function<void(std::optional<QImage>)>;

    /// What the flow asks; each hands back an answer.
    struct Collaborators
    {
        /// Whether the session lets us read the screen.
        std::function<bool()> canRecordScreen;
        /// Lets the user pick a region; hands its picture, or none when cancelled, to the callback. Main queue.
        std::function<void(PictureDone)> captureRegion;
        /// The text in a picture, else a barcode's payload, else none.
        std::function<std::optional<QString>(const QImage&)> recognizeText;
    };

    /// How long the side window takes to leave the screen before the screen is grabbed.
    static constexpr auto sideWindowLeavePause = std::chrono::milliseconds(300);

    explicit CaptureTextManager(Collaborators collaborators, QObject* parent = nullptr);
    ~CaptureTextManager() override;

    /// The whole flow; returns at once. `done`, when given, runs on the manager's queue when the flow ends,
    /// whether or not a clip was made.
    void captureText(std::function<void()> done = {});
    std::optional<QString> recognizeText(const QImage& image) const;
    /// Puts `text` on the clipboard, then stores it as a clip; `done` as for captureText.
    void copyText(const QString& text, std::function<void()> done = {});

    /// The clipboard writer to use until the program's own pasteboard writer exists: the text as plain
    /// text and "1" under "com.quietmill42.fromClipnest", so the pasteboard poll skips the change. Main thread.
    static void writeToClipboard(const QString& text);

signals:
    /// The screen-recording how-to window is to open; main queue.
    void screenCaptureAccessRequested();
    /// The side window is to hide even when it is pinned, before the screen is grabbed; main queue.
    void hideSideWindowRequested();
    /// The clipboard is to hold `text` and our own marker type; main queue, before `clipAddRequested`.
    void clipboardWriteRequested(const QString& text);
    /// `text` is to be stored as a new clip (no image, no collection, no name). Emitted on the manager's
    /// queue and before the flow's `done`: connect it directly to a receiver that may be called there.
    void clipAddRequested(const QString& text);

private:
    void finishCapture(std::optional<QImage> picture, const std::function<void()>& done);

    Collaborators m_collaborators;
    // Last, so that it is joined while everything its tasks use is still alive.
    Platform::DispatchQueue m_queue{QStringLiteral("CaptureTextManager")};
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureTextManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Carries a text capture back and forth between the manager's serial queue and the main queue.
// `captureText` checks for screen access, asks for the side window to hide and lets the user pick
// a region; `finishCapture` then recognises the text on the manager's queue. `copyText` requests
// the clipboard write on the main queue before it returns to the manager's queue to request the
// clip. `done` is handed along this chain and called by the step that ends it.
CaptureTextManager::CaptureTextManager(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_collaborators(std::move(collaborators))
{}

CaptureTextManager::~CaptureTextManager() = default;

void CaptureTextManager::captureText(std::function<void()> done)
{
    m_queue.async([this, done = std::move(done)]() mutable {
        auto& main = Platform::DispatchQueue::main();
        QPointer<CaptureTextManager> guard(this);
        // Asked anew on every call, so access granted in the meantime counts at the next capture.
        if (!m_collaborators.canRecordScreen()) {
            main.async([guard] {
                if (guard)
                    emit guard->screenCaptureAccessRequested();
            });
            if (done)
                done();
            return;
        }
        main.async([guard] {
            if (guard)
                emit guard->hideSideWindowRequested();
        });
        main.asyncAfter(sideWindowLeavePause, [guard, done = std::move(done)]() mutable {
            if (!guard)
                return;
            guard->m_collaborators.captureRegion([guard, done = std::move(done)](std::optional<QImage> picture) {
                if (!guard)
                    return;
                // Recognition goes back to the serial queue and so doesn't hold up the main queue.
                // `done` is copied because this callback isn't mutable and its captures are const.
                guard->m_queue.async([manager = guard.data(), picture = std::move(picture), done] {
                    manager->finishCapture(picture, done);
                });
            });
        });
    });
}

void CaptureTextManager::finishCapture(std::optional<QImage> picture, const std::function<void()>& done)
{
    // A cancelled pick gives no picture: nothing is copied and no clip is made.
    if (picture && !picture->isNull()) {
        // Without recognised text the flow falls through to `done`. With text, `copyText` takes
        // over `done`, and the return keeps it from running twice.
        if (const auto text = recognizeText(*picture)) {
            copyText(*text, done);
            return;
        }
    }
    if (done)
        done();
}

std::optional<QString> CaptureTextManager::recognizeText(const QImage& image) const
{
    return m_collaborators.recognizeText(image);
}

void CaptureTextManager::copyText(const QString& text, std::function<void()> done)
{
    // Written before the clip is added, so the poll already sees our marker when the clip appears.
    QPointer<CaptureTextManager> guard(this);
    Platform::DispatchQueue::main().async([guard, text, done = std::move(done)] {
        if (!guard)
            return;
        emit guard->clipboardWriteRequested(text);
        guard->m_queue.async([manager = guard.data(), text, done] {
            emit manager->clipAddRequested(text);
            if (done)
                done();
        });
    });
}

void CaptureTextManager::writeToClipboard(const QString& text)
{
    // Not deleted here: the clipboard takes ownership in `setMimeData`.
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(u"com.quietmill42.fromClipnest"_s, QByteArrayLiteral("1"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

} // namespace Clipnest

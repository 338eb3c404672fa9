// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/TransformManager.h"

#include "Clipnest/paste/TransformService.h"
#include "Platform/base/DispatchQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Keeps the list of transforms behind a mutex and runs the activated ones over a text, in list
// order. Each run works on a filtered copy of the list, so no lock is held while transforms
// execute and later edits do not disturb it. The overloads without a context block the calling
// thread; those with one work on the service's queue and deliver on the main queue. An empty list
// is replaced by the built-in defaults when settings are loaded through `keptList`.
const QString removeTabsScript = uR"(function transform(clip) {
    return clip.text.replace(/\t/g, '');
})"_s;

// Every line gets a bullet and CRLF becomes a plain line feed: "a\r\nb" turns into "• a\n• b". A
// trailing line break yields a last bullet with nothing after it.
const QString bulletListScript = uR"(function transform(clip) {
    const bullet = '•';
    return `${bullet} ` + clip.text.split(/\r?\n/).join(`\n${bullet} `);
})"_s;

// The values are positional and must follow the field order of `Transform`. A built-in entry has
// an empty script and `builtIn` set, a script entry the reverse. The name is translated once,
// here, and stored; qtTrId returns the key itself when it finds no translation.
Transform builtInEntry(const char* nameKey, BuiltInTransform builtIn)
{
    return {QUuid::createUuid(), qtTrId(nameKey), false, false, true, QString(), builtIn};
}

Transform scriptEntry(const char* nameKey, const QString& script)
{
    return {QUuid::createUuid(), qtTrId(nameKey), false, false, false, script, std::nullopt};
}

/// Runs `task` on `queue`, then `done(result)` on the main queue, unless `context` is gone by then.
template <typename Task, typename Done>
void runThen(Platform::DispatchQueue& queue, QObject* context, Task task, Done done)
{
    // Tested only on the main queue, just before `done`, so `context` must be destroyed on the
    // main thread for the test to hold. The task itself runs even if `context` has gone. A null
    // `context` counts as gone, and `done` is then never called.
    QPointer<QObject> guard(context);
    queue.async([guard, task = std::move(task), done = std::move(done)]() mutable {
        auto result = task();
        Platform::DispatchQueue::main().async([guard, done = std::move(done), result = std::move(result)]() mutable {
            if (guard)
                done(std::move(result));
        });
    });
}

/// Each transform sees the output of the one before; one without a result leaves the text as it was.
QString run(const TransformService& service, const std::vector<Transform>& chain, QString text)
{
    // A transform without a result does not end the chain: if the second of three gives none, the
    // third receives the first one's output.
    for (const Transform& transform : chain) {
        if (std::optional<QString> result = service.transform(transform, text))
            text = std::move(*result);
    }
    return text;
}

} // namespace

TransformManager::TransformManager(TransformService& service, QObject* parent) : QObject(parent), m_service(service) {}

std::vector<Transform> TransformManager::transforms() const
{
    // Returns a copy made under the lock, so callers can iterate while another thread replaces the
    // list.
    const std::lock_guard lock(m_mutex);
    return m_transforms;
}

void TransformManager::setTransforms(std::vector<Transform> transforms)
{
    {
        const std::lock_guard lock(m_mutex);
        if (transforms == m_transforms)
            return;
        m_transforms = std::move(transforms);
    }
    // Emitted after the inner scope has released the lock, because a directly connected slot may
    // call `transforms()`, which takes the same mutex.
    emit transformsChanged();
}

// Both functions capture `this`, so the manager must outlive the returned list.
PreferenceManager::TransformList TransformManager::keptList()
{
    return {[this] { return transforms(); },
            [this](std::vector<Transform> loaded) {
                // Set before seeding, so a loaded list that is empty ends up as the defaults. If
                // the old list had entries, `transformsChanged` then fires twice, first for the
                // empty list.
                setTransforms(std::move(loaded));
                seedDefaults();
            }};
}

void TransformManager::seedDefaults()
{
    if (transforms().empty())
        setTransforms(defaultTransforms());
}

std::vector<Transform> TransformManager::defaultTransforms()
{
    // The English names of all but the first three are their keys.
    return {
        builtInEntry("transform.builtIn.uppercase", BuiltInTransform::uppercase),
        builtInEntry("transform.builtIn.lowercase", BuiltInTransform::lowercase),
        builtInEntry("transform.builtIn.capitalizeWords", BuiltInTransform::capitalizeWords),
        builtInEntry("Trim trailing whitespaces", BuiltInTransform::trimTrailingWhitespaces),
        builtInEntry("Trim trailing newlines", BuiltInTransform::trimTrailingNewlines),
        builtInEntry("Remove empty lines", BuiltInTransform::removeEmptyLines),
        builtInEntry("Remove extra whitespaces", BuiltInTransform::removeExtraWhitespaces),
        builtInEntry("Remove whitespaces", BuiltInTransform::removeWhitespaces),
        builtInEntry("Remove trackings in URL", BuiltInTransform::removeTrackingsInUrl),
        scriptEntry("Remove tabs", removeTabsScript),
        scriptEntry("Make bullet list", bulletListScript),
    };
}

// The member pointer names the flag that must be set besides `activated`, so one filter serves
// both copy-and-paste and new clips.
std::vector<Transform> TransformManager::chain(bool Transform::*appliesHere) const
{
    std::vector<Transform> kept;
    for (const Transform& transform : transforms()) {
        if (transform.activated && transform.*appliesHere)
            kept.push_back(transform);
    }
    return kept;
}

QString TransformManager::applyCopyPasteTransforms(const QString& text) const
{
    return run(m_service, chain(&Transform::applyWhenCopyPaste), text);
}

void TransformManager::applyCopyPasteTransforms(const QString& text, QObject* context,
                                                std::function<void(QString)> done) const
{
    // The chain is copied in the capture, on the calling thread, so edits made while the task
    // waits do not affect it. The service is held by reference and must outlive the queued work.
    runThen(
        m_service.queue(), context,
        [&service = m_service, chain = chain(&Transform::applyWhenCopyPaste), text] {
            return run(service, chain, text);
        },
        std::move(done));
}

std::optional<QString> TransformManager::applyNewClipTransforms(const QString& text) const
{
    // Taken once, so the test for emptiness and the run see the same list. No value means that no
    // transform applies, which differs from a chain that happened to leave the text unchanged.
    const std::vector<Transform> kept = chain(&Transform::applyNewClip);
    if (kept.empty())
        return std::nullopt;
    return run(m_service, kept, text);
}

bool TransformManager::hasNewClipTransforms() const
{
    return !chain(&Transform::applyNewClip).empty();
}

void TransformManager::applyNewClipTransforms(const QString& text, QObject* context,
                                              std::function<void(std::optional<QString>)> done) const
{
    // An empty chain still goes through the queue, so `done` is called with no value instead of
    // not at all, as long as `context` lives.
    runThen(
        m_service.queue(), context,
        [&service = m_service, chain = chain(&Transform::applyNewClip), text]() -> std::optional<QString> {
            if (chain.empty())
                return std::nullopt;
            return run(service, chain, text);
        },
        std::move(done));
}

} // namespace Clipnest

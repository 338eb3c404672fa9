// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Transform.h"
#include "Platform/base/ServiceSlot.h"

#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace Clipnest
{

class TransformService;

/// The user's ordered transform list for the whole process, and the two chains that run it: over the text that
/// copy and paste put on the pasteboard, and over the text of every new clip. The list is changed on the main
/// thread only; readers on other threads get a copy. The chains run their transforms one after another through
/// the borrowed `TransformService`; their blocking forms may run on any thread but the main one, their
/// callback forms answer on the main queue.
class TransformManager : public QObject, public Platform::ServiceSlot<TransformManager>
{
    Q_OBJECT

public:
    explicit TransformManager(TransformService& service, QObject* parent = nullptr);

    /// A copy of the list, in the order the chains run it; any thread.
    std::vector<Transform> transforms() const;
    /// Main thread; emits `transformsChanged` when the list differs.
    void setTransforms(std::vector<Transform> transforms);

    /// Fills an empty list with `defaultTransforms()`; leaves any other list alone and saves nothing.
    void seedDefaults();
    /// This list as the settings keep it on disk: saved from here, and loaded into here with the built-ins
    /// seeded. The manager must outlive what it is handed to.
    PreferenceManager::TransformList keptList();
    /// The nine built-ins, activated, then the inactive scripts "Remove tabs" and "Make bullet list"; every
    /// entry with a new id, its name in the current language, and both apply flags off.
    static std::vector<Transform> defaultTransforms();

    /// The text after every activated copy-and-paste transform, in list order; a transform without a result is
    /// skipped. The text itself when none applies.
    QString applyCopyPasteTransforms(const QString& text) const;
    void applyCopyPasteTransforms(const QString& text, QObject* context, std::function<void(QString)> done) const;
    /// The same over the activated new-clip transforms, but no text at all when none applies, so the caller
    /// leaves the clip as it was captured.
    std::optional<QString> applyNewClipTransforms(const QString& text) const;
    /// Whether any new-clip transform is activated, so a caller can spare itself decoding a long text for none.
    bool hasNewClipTransforms() const;
    void applyNewClipTransforms(const QString& text, QObject* context,
                                std::function<void(std::optional<QString>)> done) const;

signals:
    void transformsChanged();

private:
    std::vector<Transform> chain(bool Transform::*appliesHere) const;

    TransformService& m_service;
    mutable std::mutex m_mutex;
    std::vector<Transform> m_transforms;
};

} // namespace Clipnest

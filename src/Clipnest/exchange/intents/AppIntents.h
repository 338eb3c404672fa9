// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Folder.h"
#include "Clipnest/model/Transform.h"
#include "Platform/pasteboard/Pasteboard.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Clipnest
{

class Database;
class TransformService;

/// What the intents run on: the running program's services, or those the command line makes for itself. A
/// missing collaborator makes its intent do nothing.
struct IntentServices
{
    Database* database = nullptr;
    /// Whether a store built on demand mirrors; read only then.
    std::function<bool()> enablesSync;
    TransformService* transformService = nullptr;
    Platform::Pasteboard* pasteboard = nullptr;
    /// The clip writer's entry for handed-in content: image, text, collection, name. Returns at once.
    std::function<void(std::optional<QImage>, QString, std::optional<Folder>, std::optional<QString>)> addItem;
    /// Brings the running program forward.
    std::function<void()> openApp;
    /// The most bytes a handed-in text or picture may hold, as for one type of a copy.
    qint64 contentByteLimit = Platform::Pasteboard::defaultItemSizeLimit;
};

// The five things scripts ask of the program. Each is a value the caller fills in and performs once; none
// keeps anything between runs, and none fails: what cannot be done yields the empty or the unchanged result.

struct OpenAppIntent
{
    static QString title();
    void perform(const IntentServices& services) const;
};

struct GetItemIntent
{
    static QString title();

    std::optional<QString> searchText;
    std::optional<Folder> folder;
    std::optional<QString> name;
    qint64 limit = 4;

    /// The clips' texts, newest first; empty ones included.
    QStringList perform(const IntentServices& services) const;
};

struct AddItemIntent
{
    static QString title();

    std::optional<QString> text;
    /// The bytes of an image file; bytes that decode to no image add the text alone.
    std::optional<QByteArray> imageFile;
    std::optional<Folder> folder;
    std::optional<QString> name;

    /// Hands the content to the clip writer and returns without waiting for the store.
    void perform(const IntentServices& services) const;
};

struct TransformIntent
{
    static QString title();

    QString input;
    std::optional<Transform> transform;

    /// The transformed text; the input itself without a transform or when the transform gives nothing. Whether
    /// the transform is activated does not matter, and no clip or clipboard changes.
    QString perform(const IntentServices& services) const;
};

struct ClearClipboardIntent
{
    static QString title();
    /// Leaves the clipboard with no contents at all; false when the clipboard could not be cleared.
    bool perform(const IntentServices& services) const;
};

} // namespace Clipnest

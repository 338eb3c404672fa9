// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Folder.h"
#include "Clipnest/model/Transform.h"

#include <optional>

namespace Clipnest
{

/// One command on a clip of a list, as its menu and its mouse give it; the list state runs it. A plain value.
struct ClipAction
{
    enum class Kind
    {
        toggleFolder,
        transform,
        copy,
        copyRaw,
        paste,
        pasteRaw,
        tap,
        doubleTap,
        restore,
        deleteItem,
        view,
        viewRaw,
        detail,
        edit,
        toggleLock,
        moveUp,
        moveDown,
        moveTop,
        peerShare,
    };

    Kind kind = Kind::tap;
    /// The collection of `toggleFolder`.
    std::optional<Folder> folder;
    /// The transform of `transform`.
    std::optional<Transform> transform;

    static ClipAction of(Kind kind) { return {kind, std::nullopt, std::nullopt}; }
    static ClipAction toggling(Folder folder) { return {Kind::toggleFolder, std::move(folder), std::nullopt}; }
    static ClipAction transforming(Transform transform)
    {
        return {Kind::transform, std::nullopt, std::move(transform)};
    }
};

} // namespace Clipnest

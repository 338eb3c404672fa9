// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace Clipnest
{

class BookmarkService;
class ClipboardManager;
class ClipJobs;
class CopyService;
class FrontmostService;
class ImageService;
class SaveFileService;
class TransformManager;
class TransformService;

/// The program's services that a clip list's actions, menus and drags act through. The composition root owns
/// one for the program's life and hands it by reference to each list state; the module that owns a service
/// fills its member when it is assembled, before any window can open. A member left empty turns off what
/// needs it, and the first list to miss it says so once in the log; the program's own set must be complete once
/// assembled (see `missing`), so only a test's list runs without some. Main thread.
struct ClipListServices
{
    ClipJobs* jobs = nullptr;
    TransformService* transformService = nullptr;
    /// The stored transforms, as the clip menu lists them.
    TransformManager* transforms = nullptr;
    ImageService* images = nullptr;
    BookmarkService* bookmarks = nullptr;
    SaveFileService* saving = nullptr;
    CopyService* copy = nullptr;
    /// The capture path a drop on the list goes through.
    ClipboardManager* clipboard = nullptr;
    FrontmostService* frontmost = nullptr;

    /// `service`, or none with one log line the first time `name` is missed.
    template <typename T> static T* available(T* service, const char* name)
    {
        if (!service)
            logMissing(name);
        return service;
    }

    /// The services of a list that acts through none: only its own store.
    static const ClipListServices& none();

    /// The names of the members left empty, in declaration order.
    QStringList missing() const;

private:
    static void logMissing(const char* name);
};

} // namespace Clipnest

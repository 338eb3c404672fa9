// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Clipnest
{

class BookmarkService;
class Database;
class IconService;
class ImageService;

/// The services the previews read clips through. Any may be missing (a test that needs only some, a service
/// whose set-up failed); a preview without its service shows nothing rather than failing. Borrowed: the
/// services outlive every window.
struct PreviewServices
{
    Database* database = nullptr;
    ImageService* images = nullptr;
    BookmarkService* bookmarks = nullptr;
    IconService* icons = nullptr;
};

} // namespace Clipnest

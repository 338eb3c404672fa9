// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"
#include "Platform/base/ServiceSlot.h"

#include <QString>

#include <functional>
#include <optional>
#include <tl/expected.hpp>

namespace Clipnest
{

/// Saves an image clip's stored picture, or a clip's text, where the user chooses: the name proposed ends in the stored
/// format's extension, the bytes are copied as stored, and a file already there is replaced in one step, so a
/// failed save leaves it as it was. Main thread for `saveImage`; `copyFile` runs anywhere.
class SaveFileService : public Platform::ServiceSlot<SaveFileService>
{
public:
    /// Asks the user where to save, proposing a file name; none when cancelled. An existing file has been
    /// confirmed by then.
    using ChooseDestination = std::function<std::optional<QString>(const QString& proposedName)>;

    explicit SaveFileService(ChooseDestination choose);

    /// "Untitled" with the extension of the format the picture is stored in ("png" when unknown).
    static QString proposedName(const ItemContent::Image& image);
    /// Asks where, then copies; a cancelled choice is no error. The error is a sentence for the user.
    [[nodiscard]] tl::expected<void, QString> saveImage(const ItemContent::Image& image) const;
    /// Asks where, proposing "Untitled.txt", then writes the text in UTF-8.
    [[nodiscard]] tl::expected<void, QString> saveText(const QString& text) const;
    [[nodiscard]] static tl::expected<void, QString> copyFile(const QString& destination,
                                                              const ItemContent::Image& image);

private:
    ChooseDestination m_choose;
};

} // namespace Clipnest

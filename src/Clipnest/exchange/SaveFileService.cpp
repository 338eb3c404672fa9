// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveFileService.h"

#include <QFile>
#include <QMimeDatabase>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Gives a path only for a local file URL. It does not look at the disk, so the file may still be
// missing when it is opened.
std::optional<QString> storedPath(const ItemContent::Image& image)
{
    if (!image.imageFileUrl || !image.imageFileUrl->isLocalFile())
        return std::nullopt;
    return image.imageFileUrl->toLocalFile();
}

} // namespace

SaveFileService::SaveFileService(ChooseDestination choose) : m_choose(std::move(choose)) {}

// Falls back to "png" when there is no stored path, the content is not recognised as an image, or
// its type has no preferred suffix. GIF bytes in a file without extension give "Untitled.gif".
QString SaveFileService::proposedName(const ItemContent::Image& image)
{
    QString suffix = u"png"_s;
    if (const std::optional<QString> path = storedPath(image)) {
        // The bytes say what the picture is; the stored file's own name may carry no extension.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(*path, QMimeDatabase::MatchContent);
        if (type.name().startsWith(u"image/"_s) && !type.preferredSuffix().isEmpty())
            suffix = type.preferredSuffix();
    }
    return u"Untitled."_s + suffix;
}

tl::expected<void, QString> SaveFileService::saveImage(const ItemContent::Image& image) const
{
    // Checked before the destination is asked for, so nobody picks a place for a picture that
    // cannot be saved.
    if (!storedPath(image))
        return tl::unexpected(u"This image has no stored picture to save."_s);
    const std::optional<QString> destination = m_choose ? m_choose(proposedName(image)) : std::nullopt;
    // No destination, whether the chooser returned none or no chooser was set, counts as success
    // with nothing written. Callers cannot tell it from a finished save.
    if (!destination)
        return {};
    return copyFile(*destination, image);
}

tl::expected<void, QString> SaveFileService::saveText(const QString& text) const
{
    const std::optional<QString> destination = m_choose ? m_choose(u"Untitled.txt"_s) : std::nullopt;
    if (!destination)
        return {};
    QSaveFile target(*destination);
    const QByteArray bytes = text.toUtf8();
    // The order matters, as each step needs the one before. The count compared is of UTF-8 bytes,
    // not characters: "é" is 2. On failure the target is destroyed uncommitted, which leaves an
    // existing file as it was.
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return tl::unexpected(u"“%1” cannot be written: %2"_s.arg(*destination, target.errorString()));
    return {};
}

tl::expected<void, QString> SaveFileService::copyFile(const QString& destination, const ItemContent::Image& image)
{
    const std::optional<QString> path = storedPath(image);
    if (!path)
        return tl::unexpected(u"This image has no stored picture to save."_s);
    // The source is opened before the target, so an unreadable picture fails before anything is
    // created at the destination.
    QFile source(*path);
    if (!source.open(QIODevice::ReadOnly))
        return tl::unexpected(u"The stored picture cannot be read: %1"_s.arg(source.errorString()));
    // Written aside and renamed over the old file only once complete.
    QSaveFile target(destination);
    if (!target.open(QIODevice::WriteOnly))
        return tl::unexpected(u"“%1” cannot be written: %2"_s.arg(destination, target.errorString()));
    while (!source.atEnd()) {
        // Copies at most 1 MiB at a time, so memory use does not grow with the picture: 2.5 MiB
        // take three full or partial reads.
        const QByteArray chunk = source.read(1 << 20);
        // read() returns an empty array on failure too, so the error state has to tell the two
        // apart.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            target.cancelWriting();
            return tl::unexpected(u"The stored picture cannot be read: %1"_s.arg(source.errorString()));
        }
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return tl::unexpected(u"“%1” cannot be written: %2"_s.arg(destination, target.errorString()));
        }
    }
    // Only here does the new content take the destination's name. Write errors held back until the
    // final flush also surface at this point, so the result must be checked.
    if (!target.commit())
        return tl::unexpected(u"“%1” cannot be written: %2"_s.arg(destination, target.errorString()));
    return {};
}

} // namespace Clipnest

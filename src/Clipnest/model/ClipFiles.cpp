// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipFiles.h"

#include "Platform/cloud/CloudAccount.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/Url.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace Clipnest::ClipFiles
{

namespace
{

constexpr qsizetype idTextLength = 36;

std::unique_ptr<Snugstore::Storage> store(const QString& folder, std::optional<QString> directory = std::nullopt)
{
    Snugstore::Options options;
    options.folder = folder;
    options.directoryUrl = std::move(directory);
    auto storage = Snugstore::Storage::make(options);
    return storage ? std::move(*storage) : nullptr;
}

void removeImages(Snugstore::Storage* storage, const QList<QUuid>& ids)
{
    if (!storage)
        return;
    for (const QUuid& id : ids) {
        // A picture that was never stored, or is already gone, is nothing to remove.
        (void)storage->remove(imageFileName(id));
    }
}

} // namespace

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString rawDataKey(const QString& idText, const QString& type)
{
    return idText + u'-' + type;
}

QString imageFileName(const QUuid& id)
{
    return idText(id) + u".png"_s;
}

QString linkPreviewFileName(const QUrl& link)
{
    return Toolcrate::Url::sha256(link);
}

void removeLinkPreviews(const QList<QUrl>& links)
{
    if (links.isEmpty())
        return;
    if (const auto images = store(u"Images"_s)) {
        for (const QUrl& link : links)
            (void)images->remove(linkPreviewFileName(link)); // never fetched, or gone already: nothing to do
    }
}

void remove(const QList<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    QSet<QString> texts;
    for (const QUuid& id : ids)
        texts.insert(idText(id));
    if (const auto rawData = store(u"ItemMetaService"_s)) {
        // Which types a clip stored is known only to its record, so its entries are found by their prefix.
        // A file left behind costs disk space only; it is tried again with the next deletion of its clip.
        (void)rawData->removeFiles(
            [&texts](const Snugstore::File& file) -> tl::expected<bool, Snugstore::StorageError> {
                return file.name.size() > idTextLength && file.name.at(idTextLength) == u'-' &&
                       texts.contains(file.name.left(idTextLength));
            });
    }
    removeImages(store(u"Images"_s).get(), ids);
    if (const std::optional<QString> synced = Platform::CloudAccount::folder())
        removeImages(store(u"Images"_s, synced).get(), ids);
}

} // namespace Clipnest::ClipFiles

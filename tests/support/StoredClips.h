// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/store/Context.h"

#include <QDateTime>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

/// Stored clips for the loader and deletion tests, written through the database's background context.
namespace StoredClips
{

// `secondsAgo` backdates createdAt, the key stored() sorts by, so clips whose order matters need
// different values: one made with 0 is listed before one made with 60.
inline Clipnest::StoredClip text(const QString& string, qint64 secondsAgo = 0)
{
    Clipnest::StoredClip item;
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
    item.itemType = u"Text"_s;
    item.string = string;
    item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
    item.appName = u"Editor"_s;
    item.appBundleId = u"org.example.Editor"_s;
    item.device = u"mac"_s;
    return item;
}

inline Platform::ObjectId insert(Clipnest::Database& database, const Clipnest::StoredClip& item)
{
    Platform::ObjectId id;
    const auto context = database.backgroundContext();
    // The lambda captures by reference and `id` is returned right after, so both rely on
    // performAndWait returning only once the lambda has run.
    context->performAndWait([&] {
        id = *context->insert(Clipnest::StoredClip::entityName, item.values());
        (void)context->save();
    });
    return id;
}

/// The texts of the stored clips, newest first.
inline QStringList stored(Clipnest::Database& database)
{
    QStringList texts;
    const auto context = database.backgroundContext();
    context->performAndWait([&] {
        Platform::FetchRequest request(Clipnest::StoredClip::entityName);
        // The false asks for descending order, which puts the latest createdAt first.
        request.sortDescriptors = {{u"createdAt"_s, false}};
        // A failed fetch yields an empty list, the same as an empty store, so an empty result
        // alone does not prove that the clips were deleted.
        const auto objects = context->fetch(request);
        for (const auto& object : objects.value_or(std::vector<Platform::ManagedObject>()))
            texts.append(object.value(u"string"_s).toString());
    });
    return texts;
}

} // namespace StoredClips

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipListServices.h"

#include "Platform/base/Log.h"

#include <QSet>

namespace Clipnest
{

// Keeps the fallback set of services, lists which members of a set are empty, and logs a missing
// service once per name. The header's available() calls logMissing() when it is handed a null
// pointer and passes that null on to its caller.
const ClipListServices& ClipListServices::none()
{
    static const ClipListServices empty;
    return empty;
}

QStringList ClipListServices::missing() const
{
    // Members are listed by hand, so a service added to the struct is reported only once it has
    // its own check here.
    QStringList names;
    const auto check = [&names](const void* service, const char* name) {
        if (!service)
            names.append(QString::fromLatin1(name));
    };
    check(jobs, "jobs");
    check(transformService, "transformService");
    check(transforms, "transforms");
    check(images, "images");
    check(bookmarks, "bookmarks");
    check(saving, "saving");
    check(copy, "copy");
    check(clipboard, "clipboard");
    check(frontmost, "frontmost");
    return names;
}

void ClipListServices::logMissing(const char* name)
{
    static QSet<QByteArray> logged;
    const QByteArray key(name);
    if (logged.contains(key))
        return;
    logged.insert(key);
    qCInfo(Platform::Log::list) << "No" << name << "service: the clip lists work without it";
}

} // namespace Clipnest

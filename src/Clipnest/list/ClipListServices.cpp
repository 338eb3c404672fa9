// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipListServices.h"

#include "Platform/base/Log.h"

#include <QSet>

namespace Clipnest
{

const ClipListServices& ClipListServices::none()
{
    static const ClipListServices empty;
    return empty;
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

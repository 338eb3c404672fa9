// SPDX-License-Identifier: GPL-3.0-or-later
#include "Config.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::Config
{

App& app()
{
    static App value;
    return value;
}

Onboard& onboard()
{
    static Onboard value;
    return value;
}

Review& review()
{
    static Review value;
    return value;
}

QString storeHost()
{
    return u"apps.quietmill42.com"_s;
}

QUrl Review::writeReviewURL() const
{
    return QUrl(u"https://"_s + storeHost() + u"/app/"_s + app().id + u"?action=write-review"_s);
}

std::size_t qHash(const Onboard::Page& page, std::size_t seed) noexcept
{
    return qHashMulti(seed, page.imageName, page.title, page.subtitle);
}

} // namespace Toolcrate::Config

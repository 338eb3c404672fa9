// SPDX-License-Identifier: GPL-3.0-or-later
#include "Config.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::Config
{

// Keeps the host's settings in function-local statics, each built at its first call and returned
// by reference, so a change made through one call is seen by the next.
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

QUrl& storeAddress()
{
    static QUrl value(u"https://apps.quietmill42.com"_s);
    return value;
}

QUrl Review::writeReviewURL() const
{
    // Works on a copy, so the shared address keeps its own path. The identifier is read at each
    // call: 42 appends /app/42 to the path.
    QUrl url = storeAddress();
    url.setPath(url.path() + u"/app/"_s + app().id);
    url.setQuery(u"action=write-review"_s);
    return url;
}

std::size_t qHash(const Onboard::Page& page, std::size_t seed) noexcept
{
    return qHashMulti(seed, page.imageName, page.title, page.subtitle);
}

} // namespace Toolcrate::Config

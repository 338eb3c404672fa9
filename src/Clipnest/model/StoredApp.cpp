// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredApp.h"

#include "Clipnest/model/StoredValues.h"

using namespace Qt::Literals::StringLiterals;
using Platform::AttributeType;

namespace Clipnest
{

// Maps a source application between the typed struct and the store's generic values. entity()
// names the columns, fromObject fills a struct through a Reader built on that description, and
// values() gives name and value pairs for writing. The numbers in fromObject are positions in
// entity(), so the two must change together.
const QString StoredApp::entityName = u"CDClipboardApp"_s;

const Platform::EntityDescription& StoredApp::entity()
{
    static const Platform::EntityDescription description{
        entityName,
        {
            {u"bundleId"_s, AttributeType::string},
            {u"name"_s, AttributeType::string},
            {u"url"_s, AttributeType::url},
        },
    };
    return description;
}

StoredApp StoredApp::fromObject(const Platform::ManagedObject& object)
{
    using namespace StoredValues;
    const Reader r(object, entity());
    StoredApp app;
    app.objectId = object.objectId();
    app.bundleId = text(r[0]);
    app.name = text(r[1]);
    // Qualified because inside the class the member url hides the function of that name.
    app.url = StoredValues::url(r[2]);
    return app;
}

Platform::Values StoredApp::values() const
{
    using StoredValues::variant;
    return {{u"bundleId"_s, variant(bundleId)}, {u"name"_s, variant(name)}, {u"url"_s, variant(url)}};
}

} // namespace Clipnest

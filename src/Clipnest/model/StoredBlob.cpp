// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredBlob.h"

using namespace Qt::Literals::StringLiterals;
using Platform::AttributeType;

namespace Clipnest
{

// Describes the table of binary data entries to the store, as a function-local static built on the
// first call and shared by reference from then on.
const QString StoredBlob::entityName = u"CDBlob"_s;

const Platform::EntityDescription& StoredBlob::entity()
{
    static const Platform::EntityDescription description{
        entityName,
        {
            {u"data"_s, AttributeType::bytes, true},
            {u"item"_s, AttributeType::reference},
        },
    };
    return description;
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Category.h"

namespace Clipnest
{

// Mixes a number for the kind with the payload, if there is one; an application counts by name and
// bundle id only. The payload pointers need no null check because the factories pair each kind
// with its payload.
size_t qHash(const Category& category, size_t seed)
{
    switch (category.kind()) {
    case Category::Kind::all:
        return qHashMulti(seed, 0);
    case Category::Kind::trash:
        return qHashMulti(seed, 1);
    case Category::Kind::app:
        return qHashMulti(seed, 2, category.appValue()->name, category.appValue()->bundleId);
    case Category::Kind::folder:
        return qHashMulti(seed, 3, *category.folderValue());
    case Category::Kind::itemType:
        return qHashMulti(seed, 4, rawValue(*category.itemTypeValue()));
    }
    return seed;
}

} // namespace Clipnest

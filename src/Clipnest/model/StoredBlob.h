// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"

#include <QString>

namespace Clipnest
{

/// Part of the stored schema so older files and mirrors keep their shape; nothing creates or reads one.
struct StoredBlob
{
    static const QString entityName;
    static const Platform::EntityDescription& entity();
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Platform
{

struct StoreError
{
    enum class Kind
    {
        /// The file could not be opened as a database, or failed its integrity check.
        unreadable,
        /// The file was written by a newer schema than this program knows.
        newerSchema,
        /// A migration step failed; the file was left as it was.
        migration,
        /// A statement failed (disk full, busy beyond the timeout ...).
        sql,
        /// The object no longer exists, or the identifier names another entity or store.
        notFound,
        /// The request names an entity or attribute the model does not have, or compares a value it cannot.
        invalidRequest,
    };

    Kind kind = Kind::sql;
    QString message;
};

} // namespace Platform

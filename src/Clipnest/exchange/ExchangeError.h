// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Clipnest
{

/// Why an export, an import or the load of an import source failed; `message` is for the user.
struct ExchangeError
{
    enum class Kind
    {
        /// The clip store is not set up.
        noStore,
        /// The file or folder could not be read.
        unreadable,
        /// The file is larger than an import reads.
        tooLarge,
        /// The file was read but does not hold what its source writes.
        undecodable,
        /// The export file could not be written.
        writeFailed,
        /// The store refused a read or the save of an import.
        store,
        /// The mirror is not set up (sync off, or no folder chosen).
        noAccount,
        /// Another program holds the source locked for writing.
        busy,
    };

    Kind kind = Kind::undecodable;
    QString message;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipnestImporter.h"

#include "Clipnest/exchange/ImportationJson.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Opens the file, has ImportationJson decode it within the size limit, and rewords too-large and
// unreadable errors so that they name the path; other errors pass through unchanged.
tl::expected<Importation, ExchangeError> ClipnestImporter::load(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(ExchangeError{ExchangeError::Kind::unreadable,
                                            u"%1 could not be read: %2"_s.arg(path, file.errorString())});
    const auto tooLarge = [&] {
        // The limit is shown in whole megabytes: 268435456 / 1048576 gives 256.
        return tl::unexpected(ExchangeError{
            ExchangeError::Kind::tooLarge,
            u"%1 is larger than %2 MB, more than an import reads."_s.arg(path).arg(maximumFileSize / (1024 * 1024))});
    };
    // A file of exactly the limit passes; one byte more is refused before decoding.
    if (file.size() > maximumFileSize)
        return tooLarge();
    auto decoded = ImportationJson::decode(file, maximumFileSize);
    // The size of a pipe or a growing file says nothing, so the read itself stops past the limit as well.
    if (!decoded && decoded.error().kind == ExchangeError::Kind::tooLarge)
        return tooLarge();
    // The decoder read from this same file object, so its errorString() can still tell the reason.
    if (!decoded && decoded.error().kind == ExchangeError::Kind::unreadable)
        return tl::unexpected(ExchangeError{ExchangeError::Kind::unreadable,
                                            u"%1 could not be read: %2"_s.arg(path, file.errorString())});
    return decoded;
}

} // namespace Clipnest

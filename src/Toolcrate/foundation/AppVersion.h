// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QStringView>

#include <compare>

namespace Toolcrate
{

/// A three-part version number read from text such as "1.10.2"; ordered part by part, numerically.
struct AppVersion
{
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;

    AppVersion() = default;
    AppVersion(qint64 majorPart, qint64 minorPart, qint64 patchPart)
        : major{majorPart}, minor{minorPart}, patch{patchPart}
    {}
    /// Pieces between dots, empty ones skipped; a missing piece or one that is no decimal number counts as 0,
    /// pieces after the third are ignored.
    explicit AppVersion(QStringView text);
    /// Lets a literal stand where a version is expected: `version >= "1.2"`.
    AppVersion(const char* text);

    friend bool operator==(const AppVersion&, const AppVersion&) = default;
    friend std::strong_ordering operator<=>(const AppVersion&, const AppVersion&) = default;
};

/// The same three-part number under the name the rest of the library knows it by.
using Version = AppVersion;

inline size_t qHash(const AppVersion& version, size_t seed = 0)
{
    return qHashMulti(seed, version.major, version.minor, version.patch);
}

} // namespace Toolcrate

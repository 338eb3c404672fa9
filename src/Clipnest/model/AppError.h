// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace Clipnest
{

enum class AppError
{
    parsing,
    unknown,
};

/// Why a stored object gave no record: `AppError::parsing` when a required attribute is missing, or the
/// generic error (no AppError) when a part that is built from several attributes could not be made.
struct RecordError
{
    std::optional<AppError> appError;

    bool isGeneric() const { return !appError; }
    static RecordError parsing() { return {AppError::parsing}; }
    static RecordError generic() { return {}; }
    friend bool operator==(const RecordError&, const RecordError&) = default;
};

} // namespace Clipnest

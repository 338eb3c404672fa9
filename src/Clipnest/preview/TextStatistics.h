// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>
#include <QString>

namespace Clipnest
{

/// The counts and size texts of the detail sheet. Pure; any thread.
namespace TextStatistics
{

struct Count
{
    qint64 character = 0; // user-perceived characters
    qint64 line = 0;
    qint64 word = 0;
    qint64 sentence = 0;
    qint64 paragraph = 0; // never counted
    friend bool operator==(const Count&, const Count&) = default;
};

/// The characters, words, lines and sentences of `text`.
Count count(const QString& text);

/// "W x H" of a picture's size with the fractions dropped; "" when both sides are 0, or when a side is not a
/// finite number a 64-bit count can hold.
QString dimensionText(QSizeF size);

} // namespace TextStatistics

} // namespace Clipnest

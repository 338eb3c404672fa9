// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace Clipnest
{

/// The date and size texts of the clip views, in the user's locale.
namespace DateText
{

/// The date of a clip header: "just now" within 5 s of `now`, the abbreviated distance ("5 min. ago",
/// "in 2 days") within 90 days, else the date alone.
QString relativeText(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTime());
/// Date and time, for the detail view.
QString dateTimeText(const QDateTime& date);
/// A file size in decimal units ("1.2 MB"), as file managers show it.
QString byteCountText(qint64 bytes);

} // namespace DateText

} // namespace Clipnest

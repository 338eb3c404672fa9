// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateText.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace Clipnest::DateText
{

namespace
{

constexpr qint64 farAway = 90LL * 24 * 60 * 60;
constexpr qint64 closeBy = 5;

struct Unit
{
    qint64 seconds;
    const char* past;
    const char* future;
};

// qtTrId finds the text of an id in the catalogue; the marks let the catalogue test find these ids.
constexpr std::array<Unit, 6> units{{
    {7LL * 24 * 60 * 60 * 4, QT_TRID_NOOP("%n mo. ago"), QT_TRID_NOOP("in %n mo.")},
    {7LL * 24 * 60 * 60, QT_TRID_NOOP("%n wk. ago"), QT_TRID_NOOP("in %n wk.")},
    {24LL * 60 * 60, QT_TRID_NOOP("%n day(s) ago"), QT_TRID_NOOP("in %n day(s)")},
    {60LL * 60, QT_TRID_NOOP("%n hr. ago"), QT_TRID_NOOP("in %n hr.")},
    {60, QT_TRID_NOOP("%n min. ago"), QT_TRID_NOOP("in %n min.")},
    {1, QT_TRID_NOOP("%n sec. ago"), QT_TRID_NOOP("in %n sec.")},
}};

QString withCount(const char* id, qint64 count)
{
    QString text = qtTrId(id, static_cast<int>(count));
    // An id without a catalogue entry comes back as it is; its plural marker then reads badly.
    text.replace(QStringLiteral("(s)"), count == 1 ? QString() : QStringLiteral("s"));
    return text;
}

} // namespace

QString relativeText(const QDateTime& date, const QDateTime& now)
{
    const qint64 distance = now.secsTo(date);
    const qint64 magnitude = std::llabs(distance);
    if (magnitude > farAway)
        return QLocale().toString(date.date(), QLocale::ShortFormat);
    if (magnitude < closeBy)
        return qtTrId("just now");
    for (const Unit& unit : units) {
        if (magnitude >= unit.seconds)
            return withCount(distance < 0 ? unit.past : unit.future, magnitude / unit.seconds);
    }
    return qtTrId("just now");
}

QString dateTimeText(const QDateTime& date)
{
    const QLocale locale;
    return locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(date.time(), QLocale::ShortFormat);
}

QString byteCountText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace Clipnest::DateText

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dates.h"

#include "Toolcrate/foundation/Numbers.h"

#include <algorithm>
#include <cmath>

namespace Toolcrate
{

namespace
{

using Component = Calendar::Component;

/// Foundation-style weekday numbers, 1 for Sunday to 7 for Saturday, from Qt's Monday-first ones.
int weekdayNumber(int qtDayOfWeek)
{
    // Qt counts Monday as 1 to Sunday as 7, so the remainder turns Sunday into 0 before one is
    // added: Sunday 7 gives 1, Monday 1 gives 2, Saturday 6 gives 7.
    return qtDayOfWeek % 7 + 1;
}

} // namespace

Calendar Calendar::current()
{
    Calendar calendar;
    // The other fields already start out with usable defaults; this one defaults to Sunday
    // whatever the locale, so it has to be read from the locale here.
    calendar.firstWeekday = calendar.locale.firstDayOfWeek();
    return calendar;
}

// The calendar day an instant falls on depends on the zone: 23:30 UTC is already the next day at
// UTC+1. Every day comparison in DateExt goes through here, so both sides are reckoned in the
// calendar's zone.
QDate Calendar::localDate(const QDateTime& date) const
{
    return date.toTimeZone(timeZone).date();
}

QStringList Calendar::orderedShortWeekdaySymbols() const
{
    QStringList sundayFirst;
    // QLocale numbers Sunday 7, not 0, so the loop's day 0 is swapped for Qt::Sunday; days 1 to 6
    // agree with Qt's numbers.
    for (int day = 0; day < 7; ++day)
        sundayFirst.append(locale.dayName(day == 0 ? Qt::Sunday : day, QLocale::ShortFormat));
    // The Sunday-first list is rotated by this index. With Monday first, weekdayNumber gives 2 and
    // the index is 1, so Monday to Saturday come first and Sunday is put at the end.
    const int first = weekdayNumber(firstWeekday) - 1;
    return sundayFirst.mid(first) + sundayFirst.mid(0, first);
}

std::optional<Calendar::DateInterval> Calendar::weekInterval(const QDateTime& date) const
{
    if (!date.isValid())
        return std::nullopt;
    const QDate day = localDate(date);
    // Days to step back to reach the first weekday, 0 to 6; adding 7 keeps the remainder from
    // going negative. For a Wednesday (3) with weeks from Sunday (7), (3 - 7 + 7) % 7 is 3, so the
    // week starts three days earlier and ends four days later.
    const int offset = (day.dayOfWeek() - static_cast<int>(firstWeekday) + 7) % 7;
    return DateInterval{day.addDays(-offset).startOfDay(timeZone), day.addDays(7 - offset).startOfDay(timeZone)};
}

std::optional<Calendar::DateInterval> Calendar::interval(Component unit, const QDateTime& date) const
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime local = date.toTimeZone(timeZone);
    const QDate day = local.date();
    const QTime time = local.time();
    switch (unit) {
    case Component::year: {
        const int year = day.year(system);
        return DateInterval{QDate(year, 1, 1, system).startOfDay(timeZone),
                            QDate(year + 1, 1, 1, system).startOfDay(timeZone)};
    }
    case Component::month: {
        // The first of the month exists in every month, so stepping from it by one month needs no
        // day clamping, and December rolls over into the next year.
        const QDate first(day.year(system), day.month(system), 1, system);
        return DateInterval{first.startOfDay(timeZone), first.addMonths(1, system).startOfDay(timeZone)};
    }
    case Component::weekday:
        return weekInterval(date);
    case Component::day:
        // The end is the next day's own start rather than 24 hours later, since a day on which the
        // clocks change is shorter or longer. startOfDay also copes with zones where midnight
        // itself is skipped.
        return DateInterval{day.startOfDay(timeZone), day.addDays(1).startOfDay(timeZone)};
    case Component::hour: {
        const QDateTime start(day, QTime(time.hour(), 0), timeZone);
        return DateInterval{start, start.addSecs(3600)};
    }
    case Component::minute: {
        const QDateTime start(day, QTime(time.hour(), time.minute()), timeZone);
        return DateInterval{start, start.addSecs(60)};
    }
    case Component::second: {
        const QDateTime start(day, QTime(time.hour(), time.minute(), time.second()), timeZone);
        return DateInterval{start, start.addSecs(1)};
    }
    }
    return std::nullopt;
}

// Walks the local days from start to end, drops those whose month, day or weekday differ, and
// tries each wanted time on the rest. Days and times both run upwards, which gives the ordered
// result and lets the first candidate at or past the end finish the search.
QList<QDateTime> Calendar::dates(const DateInterval& interval, const DateComponents& components) const
{
    // The start is put in whether or not it matches the components, and it is the sole element
    // when either bound is invalid.
    QList<QDateTime> result{interval.start};
    if (!interval.start.isValid() || !interval.end.isValid())
        return result;
    // Parts below the largest given one are 0; above it, every value matches.
    const auto range = [](std::optional<int> given, bool isFree, int last) {
        QList<int> values;
        if (given)
            values.append(*given);
        else if (isFree)
            for (int value = 0; value <= last; ++value)
                values.append(value);
        else
            values.append(0);
        return values;
    };
    // A unit runs through all its values only if it is unset and a smaller one is set. With just
    // minute = 30 this gives hours 0 to 23, minute 30 and second 0, so one date per hour; with no
    // time part at all it gives midnight.
    const QList<int> hours = range(components.hour, !components.hour && (components.minute || components.second), 23);
    const QList<int> minutes = range(components.minute, !components.minute && components.second.has_value(), 59);
    const QList<int> seconds = range(components.second, false, 59);

    const QDate last = localDate(interval.end);
    for (QDate day = localDate(interval.start); day.isValid() && day <= last; day = day.addDays(1)) {
        if ((components.month && day.month(system) != *components.month) ||
            (components.day && day.day(system) != *components.day) ||
            (components.weekday && weekdayNumber(day.dayOfWeek()) != *components.weekday))
            continue;
        for (int hour : hours) {
            for (int minute : minutes) {
                for (int second : seconds) {
                    const QTime time(hour, minute, second);
                    // A component outside its range, such as hour 25, matches nothing instead of
                    // failing.
                    if (!time.isValid())
                        continue;
                    const QDateTime candidate(day, time, timeZone);
                    // The start is already in the list, so a candidate equal to it would be a
                    // duplicate.
                    if (!candidate.isValid() || candidate <= interval.start)
                        continue;
                    if (candidate >= interval.end)
                        return result;
                    result.append(candidate);
                }
            }
        }
    }
    return result;
}

QDateTime DateExt::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

// Turns the missing interval of an invalid host into distantPast(), so the start and end methods
// below need no check of their own.
QDateTime DateExt::bound(std::optional<Calendar::DateInterval> interval, bool isStart) const
{
    if (!interval)
        return distantPast();
    return isStart ? interval->start : interval->end;
}

QDateTime DateExt::nextDay() const
{
    // Adding a day in the calendar's zone keeps the clock time, so this is the same time tomorrow
    // and not tomorrow's midnight.
    const QDateTime next = m_host.toTimeZone(m_calendar.timeZone).addDays(1);
    return next.isValid() ? next : distantPast();
}

QDateTime DateExt::startOfDay() const
{
    return bound(m_calendar.interval(Component::day, m_host), true);
}

QDateTime DateExt::endOfDay() const
{
    return bound(m_calendar.interval(Component::day, m_host), false);
}

QDateTime DateExt::startOfWeek() const
{
    return bound(m_calendar.weekInterval(m_host), true);
}

QDateTime DateExt::endOfWeek() const
{
    return bound(m_calendar.weekInterval(m_host), false);
}

QDateTime DateExt::startOfMonth() const
{
    return bound(m_calendar.interval(Component::month, m_host), true);
}

QDateTime DateExt::endOfMonth() const
{
    return bound(m_calendar.interval(Component::month, m_host), false);
}

QDateTime DateExt::startOfYear() const
{
    return bound(m_calendar.interval(Component::year, m_host), true);
}

QDateTime DateExt::endOfYear() const
{
    return bound(m_calendar.interval(Component::year, m_host), false);
}

bool DateExt::isToday() const
{
    return m_host.isValid() && m_calendar.localDate(m_host) == m_calendar.localDate(QDateTime::currentDateTime());
}

bool DateExt::isTomorrow() const
{
    // The day is added to the date and not to the instant, so a 23 or 25 hour day cannot shift the
    // answer.
    return m_host.isValid() &&
           m_calendar.localDate(m_host) == m_calendar.localDate(QDateTime::currentDateTime()).addDays(1);
}

bool DateExt::isYesterday() const
{
    return m_host.isValid() &&
           m_calendar.localDate(m_host) == m_calendar.localDate(QDateTime::currentDateTime()).addDays(-1);
}

int DateExt::daysInMonth() const
{
    if (!m_host.isValid())
        return 0;
    const QDate day = m_calendar.localDate(m_host);
    // The year matters for leap years: February has 29 days in 2024 and 28 in 2023.
    return m_calendar.system.daysInMonth(day.month(m_calendar.system), day.year(m_calendar.system));
}

int DateExt::weeksInYear() const
{
    const std::optional<Calendar::DateInterval> year = m_calendar.interval(Component::year, m_host);
    if (!year)
        return 0;
    // Integer division drops the days left over: 365 / 7 and 366 / 7 both give 52.
    return static_cast<int>(m_calendar.localDate(year->start).daysTo(m_calendar.localDate(year->end)) / 7);
}

QList<QDateTime> DateExt::days(const QDateTime& start, int count) const
{
    QList<QDateTime> result;
    const QDateTime local = start.toTimeZone(m_calendar.timeZone);
    for (int i = 0; i < count; ++i) {
        // Each day is counted from the start rather than from the day before, so a clock time
        // moved by a change of offset on one day does not carry over to the later ones.
        const QDateTime day = start.isValid() ? local.addDays(i) : QDateTime();
        result.append(day.isValid() ? day : distantPast());
    }
    return result;
}

QList<QDateTime> DateExt::daysOfMonth() const
{
    // For an invalid host the count is 0, so the list is empty.
    return days(startOfMonth(), daysInMonth());
}

QList<QDateTime> DateExt::daysOfWeek() const
{
    return days(startOfWeek(), 7);
}

int DateExt::component(Calendar::Component component) const
{
    if (!m_host.isValid())
        return 0;
    const QDateTime local = m_host.toTimeZone(m_calendar.timeZone);
    const QCalendar& system = m_calendar.system;
    switch (component) {
    case Component::year:
        return local.date().year(system);
    case Component::month:
        return local.date().month(system);
    case Component::day:
        return local.date().day(system);
    case Component::hour:
        return local.time().hour();
    case Component::minute:
        return local.time().minute();
    case Component::second:
        return local.time().second();
    case Component::weekday:
        return weekdayNumber(local.date().dayOfWeek());
    }
    return 0;
}

// Days and larger units move the calendar date and keep the clock time, while hours and smaller
// ones move the instant. Across a clock change, adding 24 hours can therefore end at another clock
// time than adding 1 day.
QDateTime DateExt::adding(Calendar::Component component, int value) const
{
    const QDateTime local = m_host.toTimeZone(m_calendar.timeZone);
    QDateTime result;
    switch (component) {
    case Component::year:
        result = local.addYears(value);
        break;
    case Component::month:
        result = local.addMonths(value);
        break;
    case Component::day:
    case Component::weekday:
        result = local.addDays(value);
        break;
    case Component::hour:
        // Widened before multiplying, because an int overflows from about 600,000 hours on.
        result = local.addSecs(qint64(value) * 3600);
        break;
    case Component::minute:
        result = local.addSecs(qint64(value) * 60);
        break;
    case Component::second:
        result = local.addSecs(value);
        break;
    }
    return result.isValid() ? result : m_host;
}

QDateTime DateExt::setting(Calendar::Component component, int value) const
{
    if (!m_host.isValid())
        return m_host;
    const QDateTime local = m_host.toTimeZone(m_calendar.timeZone);
    const QCalendar& system = m_calendar.system;
    QDate day = local.date();
    QTime time = local.time();
    int year = day.year(system), month = day.month(system), dayOfMonth = day.day(system);
    switch (component) {
    case Component::year:
        year = value;
        break;
    case Component::month:
        month = value;
        break;
    case Component::day:
        dayOfMonth = value;
        break;
    case Component::hour:
        time = QTime(value, time.minute(), time.second(), time.msec());
        break;
    case Component::minute:
        time = QTime(time.hour(), value, time.second(), time.msec());
        break;
    case Component::second:
        time = QTime(time.hour(), time.minute(), value, time.msec());
        break;
    case Component::weekday:
        if (value < 1 || value > 7)
            return m_host;
        // Moves by the difference of the weekday numbers: from a Wednesday (4), value 6 goes two
        // days on to Friday and value 1 three days back to Sunday.
        return local.addDays(value - weekdayNumber(day.dayOfWeek()));
    }
    day = QDate(year, month, dayOfMonth, system);
    // Nothing is clamped or carried over: setting month 2 on the 31st, or hour 24, gives an
    // invalid date or time and leaves the host unchanged.
    if (!day.isValid() || !time.isValid())
        return m_host;
    const QDateTime result(day, time, m_calendar.timeZone);
    return result.isValid() ? result : m_host;
}

bool DateExt::isSameDay(const QDateTime& other) const
{
    return isSame(other, Component::day);
}

bool DateExt::isSame(const QDateTime& other, Calendar::Component granularity) const
{
    // For a weekday, interval() gives the whole week, which would make any two days of one week
    // the same; the day is compared instead.
    const Component unit = granularity == Component::weekday ? Component::day : granularity;
    const auto mine = m_calendar.interval(unit, m_host);
    const auto theirs = m_calendar.interval(unit, other);
    // Equal starts imply that the larger units agree too, so March 2023 and March 2024 are not the
    // same month. An invalid date on either side has no interval and is never the same.
    return mine && theirs && mine->start == theirs->start;
}

bool DateExt::isSame(const QDateTime& other, const QList<Calendar::Component>& granularities) const
{
    return std::all_of(granularities.cbegin(), granularities.cend(),
                       [&](Calendar::Component granularity) { return isSame(other, granularity); });
}

namespace DateRawValue
{

namespace
{

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

QString rawValue(const QDateTime& date)
{
    // The text carries whole milliseconds: 1500 ms after the reference date becomes 1.5, and
    // earlier dates give negative numbers.
    return Numbers::roundTripText(static_cast<double>(referenceDate().msecsTo(date)) / 1000.0);
}

QDateTime fromRawValue(const QString& text)
{
    double seconds = Numbers::exactDouble(text).value_or(0);
    // llround has no defined result for an infinity or NaN, so these fall back to the reference
    // date like unreadable text.
    if (!std::isfinite(seconds))
        seconds = 0;
    // Rounded, not cut off, so that rawValue's text reads back to the same millisecond: 1.001 *
    // 1000.0 comes out just below 1001 and would otherwise lose one.
    return referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

} // namespace DateRawValue

} // namespace Toolcrate

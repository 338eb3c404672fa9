// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace Toolcrate
{

/// The rules dates are reckoned by: Qt's calendar system, a time zone, the first day of the week and the
/// locale that names the days. Day and month arithmetic is Qt's own (QDateTime, QCalendar); nothing here
/// hard-codes a rule. A plain value, any thread.
struct Calendar
{
    enum class Component
    {
        year,
        month,
        day,
        hour,
        minute,
        second,
        /// 1 for Sunday to 7 for Saturday.
        weekday,
    };

    /// The parts a generated date must match; unset parts below the largest set one are 0, above it any.
    struct DateComponents
    {
        std::optional<int> month;
        std::optional<int> day;
        std::optional<int> weekday;
        std::optional<int> hour;
        std::optional<int> minute;
        std::optional<int> second;
    };

    struct DateInterval
    {
        QDateTime start;
        QDateTime end;
    };

    QCalendar system;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    Qt::DayOfWeek firstWeekday = Qt::Sunday;
    QLocale locale;

    /// The Gregorian calendar in the system's time zone and locale, weeks starting where the locale starts them.
    static Calendar current();

    /// The short day names, starting at the first day of the week.
    QStringList orderedShortWeekdaySymbols() const;
    /// The interval's start, then every later date before its end that matches `components`, in order.
    QList<QDateTime> dates(const DateInterval& interval, const DateComponents& components) const;

    /// The interval of the unit (year, month, week, day, hour, minute or second) holding `date`; the end is
    /// the first instant after it. None for an invalid date.
    std::optional<DateInterval> interval(Component unit, const QDateTime& date) const;
    /// A week, not a weekday: the week holding `date`, from its first weekday on.
    std::optional<DateInterval> weekInterval(const QDateTime& date) const;
    QDate localDate(const QDateTime& date) const;
};

/// Calendar arithmetic on one date. Where the calendar gives no answer the result is `distantPast()` (bounds,
/// the next day, the day lists), the date itself (adding, setting) or 0 (counts). A plain value, any thread.
class DateExt
{
public:
    DateExt(QDateTime host, Calendar calendar) : m_host(std::move(host)), m_calendar(std::move(calendar)) {}

    /// 0001-01-01 00:00 UTC.
    static QDateTime distantPast();

    const QDateTime& host() const { return m_host; }
    void setHost(QDateTime host) { m_host = std::move(host); }

    QDateTime nextDay() const;
    QDateTime startOfDay() const;
    QDateTime endOfDay() const;
    QDateTime startOfWeek() const;
    QDateTime endOfWeek() const;
    QDateTime startOfMonth() const;
    QDateTime endOfMonth() const;
    QDateTime startOfYear() const;
    QDateTime endOfYear() const;

    bool isToday() const;
    bool isTomorrow() const;
    bool isYesterday() const;

    int daysInMonth() const;
    /// Whole weeks between the start of the year and the start of the next.
    int weeksInYear() const;
    QList<QDateTime> daysOfMonth() const;
    QList<QDateTime> daysOfWeek() const;

    int component(Calendar::Component component) const;
    QDateTime adding(Calendar::Component component, int value) const;
    QDateTime setting(Calendar::Component component, int value) const;

    bool isSameDay(const QDateTime& other) const;
    bool isSame(const QDateTime& other, Calendar::Component granularity) const;
    /// True when every granularity agrees, and for none.
    bool isSame(const QDateTime& other, const QList<Calendar::Component>& granularities) const;

private:
    QDateTime bound(std::optional<Calendar::DateInterval> interval, bool isStart) const;
    QList<QDateTime> days(const QDateTime& start, int count) const;

    QDateTime m_host;
    Calendar m_calendar;
};

/// A date as raw text: seconds since 2001-01-01 00:00 UTC in the shortest decimal that reads back exactly
/// ("1.5", "0.0"). Text that does not read as a number gives that reference date itself.
namespace DateRawValue
{
QString rawValue(const QDateTime& date);
QDateTime fromRawValue(const QString& text);
} // namespace DateRawValue

} // namespace Toolcrate

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Dates.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Calendar;
using Toolcrate::DateExt;
namespace DateRawValue = Toolcrate::DateRawValue;
using Component = Calendar::Component;

namespace
{

// Checks the calendar arithmetic of Calendar and DateExt, and the text form of dates in
// DateRawValue, against fixed dates. This helper pins the time zone, the locale and the first
// weekday, so results do not depend on the machine. Expected dates come from at(), which uses the
// same zone. Intervals end at the start of the next unit, and a request that cannot be met gives a
// defined fallback, which the tests pin as well.
Calendar utcCalendar(Qt::DayOfWeek firstWeekday = Qt::Monday)
{
    Calendar calendar;
    calendar.timeZone = QTimeZone::utc();
    calendar.firstWeekday = firstWeekday;
    calendar.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return calendar;
}

// Without a time this is midnight in UTC, which is the start of a day in the test calendar.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void ordersWeekdaysFromTheFirstOne();
    void countsAndListsTheDaysOfAMonth_data();
    void countsAndListsTheDaysOfAMonth();
    void boundsUnitsOfTime();
    void addsAndSetsComponents();
    void comparesByGranularity();
    void generatesMatchingDates();
    void roundTripsRawValues_data();
    void roundTripsRawValues();
    void fallsBackWithoutADate();
};

void TestDates::ordersWeekdaysFromTheFirstOne()
{
    // The first weekday only rotates the list; the symbols themselves come from the locale.
    const QStringList monday = utcCalendar(Qt::Monday).orderedShortWeekdaySymbols();
    QCOMPARE(monday.first(), u"Mon"_s);
    QCOMPARE(monday.last(), u"Sun"_s);
    const QStringList sunday = utcCalendar(Qt::Sunday).orderedShortWeekdaySymbols();
    QCOMPARE(sunday, (QStringList{u"Sun"_s, u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s}));
}

void TestDates::countsAndListsTheDaysOfAMonth_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<int>("days");
    // The dates differ in day and hour on purpose: the result must depend on the month alone.
    QTest::newRow("February of a leap year") << at(2024, 2, 17, 13) << 29;
    QTest::newRow("January") << at(2023, 1, 31, 23, 59) << 31;
    QTest::newRow("February of a common year") << at(2023, 2, 1) << 28;
}

void TestDates::countsAndListsTheDaysOfAMonth()
{
    QFETCH(QDateTime, date);
    QFETCH(int, days);
    const DateExt ext(date, utcCalendar());
    QCOMPARE(ext.daysInMonth(), days);
    const QList<QDateTime> list = ext.daysOfMonth();
    QCOMPARE(list.size(), days);
    // The listed days begin at midnight, although a source date may be at 13:00 or 23:59.
    QCOMPARE(list.first(), at(date.date().year(), date.date().month(), 1));
    QCOMPARE(list.last(), at(date.date().year(), date.date().month(), days));
    QCOMPARE(ext.weeksInYear(), 52);
}

void TestDates::boundsUnitsOfTime()
{
    const DateExt wednesday(at(2024, 5, 15, 10, 30), utcCalendar(Qt::Monday));
    QCOMPARE(wednesday.startOfDay(), at(2024, 5, 15));
    // The end of a day is the midnight that starts the next one, not the last moment before it.
    // Week, month and year ends below follow the same rule.
    QCOMPARE(wednesday.endOfDay(), DateExt(wednesday.nextDay(), utcCalendar()).startOfDay());
    QCOMPARE(wednesday.startOfWeek(), at(2024, 5, 13));
    QCOMPARE(wednesday.endOfWeek(), at(2024, 5, 20));
    QCOMPARE(wednesday.startOfMonth(), at(2024, 5, 1));
    QCOMPARE(wednesday.endOfMonth(), at(2024, 6, 1));
    QCOMPARE(wednesday.startOfYear(), at(2024, 1, 1));
    QCOMPARE(wednesday.endOfYear(), at(2025, 1, 1));
    QCOMPARE(wednesday.daysOfWeek().first(), at(2024, 5, 13));
    QCOMPARE(wednesday.daysOfWeek().size(), 7);
    // The same Wednesday falls in a week that starts a day earlier when Sunday comes first.
    QCOMPARE(DateExt(at(2024, 5, 15), utcCalendar(Qt::Sunday)).startOfWeek(), at(2024, 5, 12));

    // These predicates measure against the current clock, so the input cannot be a fixed date.
    const DateExt now(QDateTime::currentDateTimeUtc(), utcCalendar());
    QVERIFY(now.isToday());
    QVERIFY(DateExt(now.adding(Component::day, 1), utcCalendar()).isTomorrow());
    QVERIFY(DateExt(now.adding(Component::day, -1), utcCalendar()).isYesterday());
}

void TestDates::addsAndSetsComponents()
{
    const DateExt date(at(2024, 1, 31, 8), utcCalendar());
    // February has no 31st, so adding a month stops at its last day, the 29th in 2024.
    QCOMPARE(date.adding(Component::month, 1), at(2024, 2, 29, 8));
    // 8 + 20 = 28 hours, which carries over to 04:00 on the next day and so into the next month.
    QCOMPARE(date.adding(Component::hour, 20), at(2024, 2, 1, 4));
    QCOMPARE(date.setting(Component::day, 10), at(2024, 1, 10, 8));
    QCOMPARE(date.setting(Component::hour, 23), at(2024, 1, 31, 23));
    // No such date: the date itself.
    QCOMPARE(date.setting(Component::month, 2), date.host());
    QCOMPARE(date.setting(Component::hour, 25), date.host());
    // Weekdays count from Sunday as 1, whatever the first weekday of the calendar is.
    QCOMPARE(date.component(Component::weekday), 4); // a Wednesday
    // Weekday 2 is Monday; the date moves within its own week, back from the 31st to the 29th, and
    // keeps its time.
    QCOMPARE(date.setting(Component::weekday, 2), at(2024, 1, 29, 8));
    QCOMPARE(date.component(Component::month), 1);
}

void TestDates::comparesByGranularity()
{
    const DateExt date(at(2024, 3, 10, 9, 15), utcCalendar());
    QVERIFY(date.isSameDay(at(2024, 3, 10, 23, 59)));
    QVERIFY(!date.isSameDay(at(2024, 3, 11)));
    QVERIFY(date.isSame(at(2024, 3, 10, 9, 59), Component::hour));
    QVERIFY(!date.isSame(at(2024, 3, 10, 10, 0), Component::hour));
    // Only the listed components are compared, so the different day and time do not matter.
    QVERIFY(date.isSame(at(2024, 3, 1), QList<Component>{Component::year, Component::month}));
    // The months agree but the years do not, and one difference is enough.
    QVERIFY(!date.isSame(at(2025, 3, 1), QList<Component>{Component::month, Component::year}));
    // With no components listed nothing can differ, so any two dates count as the same.
    QVERIFY(date.isSame(at(1999, 1, 1), QList<Component>{}));
}

void TestDates::generatesMatchingDates()
{
    const Calendar calendar = utcCalendar(Qt::Monday);
    const auto week = calendar.weekInterval(at(2024, 5, 15));
    QVERIFY(week);
    Calendar::DateComponents nineOClock;
    nineOClock.hour = 9;
    nineOClock.minute = 0;
    const QList<QDateTime> dates = calendar.dates(*week, nineOClock);
    // The start of the interval always heads the list, followed by the seven matches at nine
    // o'clock.
    QCOMPARE(dates.size(), 8);
    QCOMPARE(dates.first(), at(2024, 5, 13));
    for (int day = 0; day < 7; ++day)
        QCOMPARE(dates.at(day + 1), at(2024, 5, 13 + day, 9));

    Calendar::DateComponents fridays;
    // With Sunday as 1, Friday is 6.
    fridays.weekday = 6;
    const QList<QDateTime> inMay = calendar.dates({at(2024, 5, 1), at(2024, 6, 1)}, fridays);
    // 1 May 2024 is a Wednesday and is listed only as the start of the interval; the five Fridays
    // follow.
    QCOMPARE(inMay, (QList<QDateTime>{at(2024, 5, 1), at(2024, 5, 3), at(2024, 5, 10), at(2024, 5, 17), at(2024, 5, 24),
                                      at(2024, 5, 31)}));
}

void TestDates::roundTripsRawValues_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("raw");
    // The raw text is the number of seconds since the start of 2001 in UTC, and whole numbers keep
    // their ".0".
    QTest::newRow("the reference date") << at(2001, 1, 1) << u"0.0"_s;
    QTest::newRow("a second and a half") << at(2001, 1, 1).addMSecs(1500) << u"1.5"_s;
    // One minute before the reference gives a negative number.
    QTest::newRow("before the reference") << at(2000, 12, 31, 23, 59) << u"-60.0"_s;
    // 8535 days of 86400 seconds, plus 37800 seconds for 10:30, make 737461800.
    QTest::newRow("a recent date") << at(2024, 5, 15, 10, 30) << u"737461800.0"_s;
}

void TestDates::roundTripsRawValues()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, raw);
    QCOMPARE(DateRawValue::rawValue(date), raw);
    QCOMPARE(DateRawValue::fromRawValue(raw), date);
}

void TestDates::fallsBackWithoutADate()
{
    // Text that is no number gives the reference date, not an invalid one.
    QCOMPARE(DateRawValue::fromRawValue(u"letters"_s), at(2001, 1, 1));
    // The leading space makes the text unreadable; if it were trimmed, the result would lie 1.5
    // seconds later.
    QCOMPARE(DateRawValue::fromRawValue(u" 1.5"_s), at(2001, 1, 1));
    const DateExt invalid(QDateTime(), utcCalendar());
    // An invalid date gives the distant past, so callers still get a valid date to work with.
    QCOMPARE(invalid.startOfMonth(), DateExt::distantPast());
    QCOMPARE(invalid.nextDay(), DateExt::distantPast());
    QCOMPARE(invalid.daysInMonth(), 0);
    // The list keeps its seven entries, while the day count above drops to 0.
    QCOMPARE(invalid.daysOfWeek().size(), 7);
    QCOMPARE(invalid.daysOfWeek().first(), DateExt::distantPast());
    // Adding passes the invalid date on, unlike nextDay, so its result has to be checked by the
    // caller.
    QVERIFY(!invalid.adding(Component::day, 1).isValid());
}

QTEST_GUILESS_MAIN(TestDates)
#include "TestDates.moc"

/*
 * Checks a calendar date and time type that converts to and from text, to and from a count of
 * ticks since 0001/01/01, and does arithmetic that clamps at both ends of its range. Ticks are the
 * common ground: the tests go from fields to ticks and back, and compare the results with known
 * values and a day by day walk. The last test replaces the current time with a fake clock, which
 * is static state and has to be cleared again.
 */
#include "engine/platform/LocalDateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <ostream>
#include <string>

namespace engine {

// Failure messages show dates, not bytes.
static void PrintTo(const LocalDateTime& t, std::ostream* out) {
    *out << t.format() << " +" << t.subSecondTicks;
}

namespace {

// Fills the fields as given without checking them. The last argument counts ticks of 100 ns, so it
// runs from 0 to 9,999,999 within a second.
LocalDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int sub = 0) {
    LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.subSecondTicks = sub;
    return t;
}

TEST(LocalDateTimeTest, FormatParseAndTicksRoundTrip) {
    for (const char* text : {"0001/01/01 00:00:00", "9999/12/31 23:59:59", "2000/02/29 12:34:56", "1900/02/28 23:59:59",
                             "1970/01/01 00:00:00", "2024/12/31 23:59:59", "2025/03/01 00:00:01", "0400/02/29 08:09:10"}) {
        SCOPED_TRACE(text);
        const auto parsed = LocalDateTime::parse(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->format(), text);
        EXPECT_EQ(LocalDateTime::fromTicks(parsed->ticks()), *parsed);
    }
    // The sub-second part is about 0.457 s. It survives the trip through ticks, but the text form
    // has no place for it and drops it.
    const LocalDateTime precise = at(2023, 7, 14, 1, 2, 3, 4'567'891);
    EXPECT_EQ(LocalDateTime::fromTicks(precise.ticks()), precise);
    EXPECT_EQ(precise.format(), "2023/07/14 01:02:03");
}

TEST(LocalDateTimeTest, TicksOfKnownMoments) {
    EXPECT_EQ(at(1, 1, 1).ticks(), 0);
    // 719,162 days after 0001/01/01, at 864,000,000,000 ticks a day.
    EXPECT_EQ(at(1970, 1, 1).ticks(), 621'355'968'000'000'000); // the Unix epoch
    EXPECT_EQ(at(2000, 1, 1).ticks(), 630'822'816'000'000'000);
    EXPECT_EQ(at(1, 1, 2).ticks(), LocalDateTime::TicksPerDay);
    EXPECT_EQ(at(1, 1, 1, 0, 0, 1, 1).ticks(), LocalDateTime::TicksPerSecond + 1);
    // The last tick before year 10000: 3,652,059 whole days less one tick.
    EXPECT_EQ(at(9999, 12, 31, 23, 59, 59, 9'999'999).ticks(), LocalDateTime::MaxTicks);
    EXPECT_EQ(LocalDateTime::fromTicks(-5), at(1, 1, 1)) << "out of range clamps";
    // INT64_MAX is about 9.2e18, well past the last valid tick at about 3.2e18.
    EXPECT_EQ(LocalDateTime::fromTicks(INT64_MAX), at(9999, 12, 31, 23, 59, 59, 9'999'999));
}

// Walks every day from 0001/01/01 to 9999/12/31 with a plain calendar stepper: the day numbers must
// agree both ways for the whole range, leap rules included.
TEST(LocalDateTimeTest, EveryDayMapsToTheNextCalendarDay) {
    LocalDateTime expected = at(1, 1, 1);
    // The loop has no end condition of its own. It leaves at the break below, after the last day
    // has been compared too.
    for (int64_t dayNumber = 0;; ++dayNumber) {
        const LocalDateTime actual = LocalDateTime::fromTicks(dayNumber * LocalDateTime::TicksPerDay);
        // One plain test per day keeps millions of passes quick, and FAIL returns from the test at
        // the first wrong day instead of reporting every later one as well.
        if (actual != expected || expected.ticks() != dayNumber * LocalDateTime::TicksPerDay) {
            FAIL() << "day " << dayNumber << ": expected " << expected.format() << ", got " << actual.format();
        }
        if (expected.year == 9999 && expected.month == 12 && expected.day == 31) break;
        ++expected.day;
        // Month lengths come from isValid: 2023/02/29 is refused, so the walk goes on at 03/01.
        // After 12/31, day 32 is refused, month 13 wraps to 1 and the year goes up.
        if (!expected.isValid()) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
}

TEST(LocalDateTimeTest, ParseAcceptsLooseAndIsoForms) {
    const LocalDateTime expected = at(2025, 1, 2, 3, 4, 5);
    // Month, day and hour may have one digit, while the year keeps four and minutes and seconds
    // two. The T separator goes with the dashed date only; with slashes it is refused in the next
    // test.
    for (const char* text : {"2025/01/02 03:04:05", "2025/1/2 3:04:05", "2025-01-02 03:04:05", "2025-01-02T03:04:05",
                             "2025-1-2T3:04:05"}) {
        const auto parsed = LocalDateTime::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, expected) << text;
    }
    EXPECT_EQ(LocalDateTime::parseFakeNowArgument("2030/12/24 18:00:00"), at(2030, 12, 24, 18));
}

TEST(LocalDateTimeTest, ParseRejectsMalformedAndImpossibleDates) {
    // Besides dates that do not exist, the list covers times that would need a carry (24:00:00,
    // 12:60:00), wrong digit counts, missing parts, mixed separators, signs, and extra characters
    // at either end. Nothing is rounded, carried or trimmed into a valid date.
    for (const char* text : {"",
                             "2025/02/29 00:00:00", // not a leap year
                             "1900/02/29 00:00:00", // century, not a leap year
                             "2024/02/30 00:00:00",
                             "2025/04/31 00:00:00",
                             "2025/13/01 00:00:00",
                             "2025/00/10 00:00:00",
                             "2025/01/00 00:00:00",
                             "2025/01/32 00:00:00",
                             "2025/01/01 24:00:00",
                             "2025/01/01 12:60:00",
                             "2025/01/01 12:00:60",
                             "0000/01/01 00:00:00",
                             "25/01/01 00:00:00",
                             "20250/01/01 00:00:00",
                             "2025/001/01 00:00:00",
                             "2025/01/01",
                             "2025/01/01 00:00",
                             "2025/01/01 0:0:0",
                             "2025/01/01 00:00:00.5",
                             "2025/01/01 00:00:00 ",
                             " 2025/01/01 00:00:00",
                             "2025/01/01  00:00:00",
                             "2025/01-01 00:00:00",
                             "2025.01.01 00:00:00",
                             "2025/01/01T00:00:00",
                             "2025/+1/01 00:00:00",
                             "2025/-1/01 00:00:00",
                             "abcd/01/01 00:00:00",
                             "2025-01-01T00:00:00Z"}) {
        EXPECT_EQ(LocalDateTime::parse(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(LocalDateTimeTest, ArithmeticAndDifferences) {
    const LocalDateTime newYearsEve = at(2023, 12, 31, 23, 59, 30);
    // 45.25 s after 23:59:30 is 00:00:15.25 on the next day, and the quarter second is 2,500,000
    // ticks.
    EXPECT_EQ(newYearsEve.addSeconds(45.25), at(2024, 1, 1, 0, 0, 15, 2'500'000));
    EXPECT_EQ(newYearsEve.addSeconds(-86400.0 * 365), at(2022, 12, 31, 23, 59, 30));
    EXPECT_EQ(at(2024, 2, 28, 12).addDays(1), at(2024, 2, 29, 12));
    EXPECT_EQ(at(2024, 3, 1).addDays(-1), at(2024, 2, 29));
    EXPECT_EQ(at(2023, 3, 1).addDays(-1), at(2023, 2, 28));
    // A century of 365-day years is 36,500 days, and 2000 to 2099 has 25 leap days, 2000 itself
    // included.
    EXPECT_EQ(at(2000, 1, 1).addDays(36525), at(2100, 1, 1));
    EXPECT_EQ(at(1, 1, 1).addSeconds(-1.0), at(1, 1, 1)) << "clamped at the start of the range";
    // INT32_MAX days come to about 1.9e21 ticks, more than 64 bits hold, so the result must clamp
    // and not wrap around. The same goes for 1e300 seconds below.
    EXPECT_EQ(at(9000, 1, 1).addDays(INT32_MAX), LocalDateTime::fromTicks(LocalDateTime::MaxTicks));
    EXPECT_EQ(at(2000, 1, 1).addSeconds(1e300), LocalDateTime::fromTicks(LocalDateTime::MaxTicks));

    const LocalDateTime a = at(2024, 5, 1, 12);
    // The result is the second argument minus the first, so swapping them flips the sign.
    EXPECT_DOUBLE_EQ(LocalDateTime::secondsBetween(a, a.addSeconds(90.5)), 90.5);
    EXPECT_DOUBLE_EQ(LocalDateTime::secondsBetween(a.addSeconds(90.5), a), -90.5);
    EXPECT_DOUBLE_EQ(LocalDateTime::secondsBetween(at(1, 1, 1), at(1, 1, 1, 0, 0, 0, 1)), 1e-7);
    EXPECT_EQ(LocalDateTime::totalDaysBetween(a, a.addSeconds(1.5 * 86400)), 1) << "truncated";
    // Minus one and a half days gives -1; rounding down would give -2.
    EXPECT_EQ(LocalDateTime::totalDaysBetween(a, a.addSeconds(-1.5 * 86400)), -1) << "truncated toward zero";
    EXPECT_EQ(LocalDateTime::totalDaysBetween(at(2024, 1, 1), at(2025, 1, 1)), 366);
    // One less than the 3,652,059 days in the range, since this is the gap between the first day
    // and the last.
    EXPECT_EQ(LocalDateTime::totalDaysBetween(at(1, 1, 1), at(9999, 12, 31)), 3'652'058);
}

TEST(LocalDateTimeTest, OrderFollowsTime) {
    // Sorted by time. The first pair has the larger month, day and clock fields on the earlier
    // date, so the year must be compared first. The later values raise one field at a time.
    const LocalDateTime values[] = {at(1999, 12, 31, 23, 59, 59, 9'999'999), at(2000, 1, 1), at(2000, 1, 1, 0, 0, 0, 1),
                                    at(2000, 1, 1, 0, 0, 1), at(2000, 1, 2), at(2000, 2, 1), at(2001, 1, 1)};
    for (size_t i = 0; i + 1 < std::size(values); ++i) {
        EXPECT_LT(values[i], values[i + 1]) << i;
        // The comparison operators and the tick counts must give the same order.
        EXPECT_LT(values[i].ticks(), values[i + 1].ticks()) << i;
        EXPECT_NE(values[i], values[i + 1]);
    }
}

TEST(LocalDateTimeTest, FakeClockRunsWithTheSuppliedReader) {
    double elapsed = 0.0;
    const LocalDateTime start = at(2030, 6, 15, 23, 59, 0);
    // The reader holds a reference to the local variable, so setting elapsed moves the clock. The
    // fake clock has to be cleared before this function returns, or the reader would refer to a
    // variable that is gone.
    LocalDateTime::setFakeNow(start, [&elapsed] { return elapsed; });
    EXPECT_TRUE(LocalDateTime::hasFakeNow());
    EXPECT_EQ(LocalDateTime::now(), start);
    elapsed = 90.5;
    EXPECT_EQ(LocalDateTime::now(), at(2030, 6, 16, 0, 0, 30, 5'000'000));
    elapsed = 86400.0 * 3;
    // Elapsed time is counted from the start moment, not from the last reading: three days after
    // June 15 is June 18 at the same time of day.
    EXPECT_EQ(LocalDateTime::now(), at(2030, 6, 18, 23, 59, 0));

    LocalDateTime::clearFakeNow();
    EXPECT_FALSE(LocalDateTime::hasFakeNow());
    const time_t seconds = time(nullptr);
    tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900 and months from 0. Its seconds can reach 60 on a leap
    // second, which this type does not accept, hence the cap at 59.
    const LocalDateTime expected = at(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                      local.tm_min, std::min(local.tm_sec, 59));
    // The C time has whole seconds only, and the clock runs on between the two readings, so an
    // exact match cannot be expected.
    EXPECT_LT(std::abs(LocalDateTime::secondsBetween(expected, LocalDateTime::now())), 2.0);
}

} // namespace
} // namespace engine

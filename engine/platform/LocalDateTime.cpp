/*
 * Converts between calendar fields and a count of 100 ns ticks since 0001-01-01, and reads the
 * current local time. Arithmetic goes through ticks: add to ticks(), then fromTicks() clamps the
 * result to the supported range and splits it into fields again. The date part rests on two
 * inverse day-count functions whose constants are checked at compile time. now() takes the system
 * clock unless a fake clock is set; that clock is shared by the process and guarded by its mutex.
 */
#include "engine/platform/LocalDateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

// Days from 1970-01-01 to y-m-d, proleptic Gregorian (exact for any year; counts eras of 400 years).
constexpr int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end.
    y -= m <= 2 ? 1 : 0;
    // Division truncates towards zero; the -399 turns it into rounding down for negative years.
    // Year -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March. For 1 May, m - 3 is 2 and (306 + 2) / 5 is 61, the 31 days of March plus
    // the 30 of April.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and the last term moves day 0 to 1970-01-01. That date has era 4 and
    // doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Inverse of daysFromCivil.
constexpr Civil civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing, so the last day of an era stays in year 399: 146096
    // - 100 + 4 - 1 = 145999, and 145999 / 365 is 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. Day 61 gives 307 / 153 = 2, which is May.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

constexpr int64_t EpochDay = daysFromCivil(1, 1, 1); // 0001-01-01 relative to 1970-01-01
static_assert(EpochDay == -719162);
static_assert((daysFromCivil(2000, 1, 1) - EpochDay) * LocalDateTime::TicksPerDay == 630822816000000000);
static_assert((daysFromCivil(10000, 1, 1) - EpochDay) * LocalDateTime::TicksPerDay - 1 == LocalDateTime::MaxTicks);

constexpr bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
constexpr int daysInMonth(int y, int m) {
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

struct FakeClock {
    std::mutex mutex;
    bool active = false;
    LocalDateTime start;
    // May be empty, in which case the fake time stands still at `start`.
    std::function<double()> secondsSinceStart;
};

FakeClock& fakeClock() {
    static FakeClock clock;
    return clock;
}

LocalDateTime realNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const time_t seconds = ts.tv_sec;
    tm local{};
    // If the conversion fails, the caller gets a default-constructed value.
    if (!localtime_r(&seconds, &local)) return {};
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = std::min(local.tm_sec, 59); // a leap second shows as :59
    // Nanoseconds to 100 ns ticks: 999999999 becomes 9999999, still below one second.
    t.subSecondTicks = static_cast<int>(ts.tv_nsec / 100);
    return t;
}

} // namespace

LocalDateTime LocalDateTime::now() {
    LocalDateTime start;
    std::function<double()> reader;
    {
        auto& clock = fakeClock();
        std::lock_guard lock(clock.mutex);
        if (!clock.active) return realNow();
        start = clock.start;
        reader = clock.secondsSinceStart;
    }
    // Called outside the lock: the reader is game code and may itself ask for the time.
    return start.addSeconds(reader ? reader() : 0.0);
}

void LocalDateTime::setFakeNow(LocalDateTime start, std::function<double()> secondsSinceStart) {
    auto& clock = fakeClock();
    std::lock_guard lock(clock.mutex);
    clock.active = true;
    clock.start = start;
    clock.secondsSinceStart = std::move(secondsSinceStart);
}

void LocalDateTime::clearFakeNow() {
    auto& clock = fakeClock();
    std::lock_guard lock(clock.mutex);
    clock.active = false;
    // Dropping the reader also releases whatever it captured.
    clock.secondsSinceStart = nullptr;
}

bool LocalDateTime::hasFakeNow() {
    auto& clock = fakeClock();
    std::lock_guard lock(clock.mutex);
    return clock.active;
}

bool LocalDateTime::isValid() const {
    // The month range is tested before daysInMonth runs; && stops at the first failure, so the
    // table is never indexed out of bounds.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59 && subSecondTicks >= 0 && subSecondTicks < TicksPerSecond;
}

int64_t LocalDateTime::ticks() const {
    // Expects a valid date, as nothing is checked here. 0001-01-02 00:00:01 gives 864000000000 +
    // 10000000 ticks.
    const int64_t days = daysFromCivil(year, month, day) - EpochDay;
    const int64_t seconds = int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
    return days * TicksPerDay + seconds * TicksPerSecond + subSecondTicks;
}

LocalDateTime LocalDateTime::fromTicks(int64_t ticks) {
    // Results outside the range stop at its first or last tick instead of wrapping, which
    // addSeconds and addDays rely on.
    ticks = std::clamp<int64_t>(ticks, 0, MaxTicks);
    const Civil date = civilFromDays(ticks / TicksPerDay + EpochDay);
    const int64_t inDay = ticks % TicksPerDay;
    const int64_t seconds = inDay / TicksPerSecond;
    LocalDateTime t;
    t.year = static_cast<int>(date.year);
    t.month = date.month;
    t.day = date.day;
    t.hour = static_cast<int>(seconds / 3600);
    // 3725 seconds split into 1 hour, 62 % 60 = 2 minutes and 5 seconds.
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    t.subSecondTicks = static_cast<int>(inDay % TicksPerSecond);
    return t;
}

std::string LocalDateTime::format() const {
    // Large enough even for invalid fields: six ints of up to 11 characters, five separators and
    // the terminator make 72. Sub-second ticks are not written.
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
    size_t pos = 0;
    // Reads up to maxDigits digits from pos and succeeds if there were at least minDigits. The cap
    // keeps `value` far from overflow.
    auto number = [&](int minDigits, int maxDigits, int& out) {
        int digits = 0;
        int value = 0;
        while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        out = value;
        return digits >= minDigits;
    };
    auto literal = [&](char c) {
        if (pos >= text.size() || text[pos] != c) return false;
        ++pos;
        return true;
    };

    LocalDateTime t;
    if (!number(4, 4, t.year) || pos >= text.size()) return std::nullopt;
    const char dateSeparator = text[pos];
    if (dateSeparator != '/' && dateSeparator != '-') return std::nullopt;
    ++pos;
    // The second separator must match the first, so 2024/01-05 is refused.
    if (!number(1, 2, t.month) || !literal(dateSeparator) || !number(1, 2, t.day)) return std::nullopt;
    // The 'T' form is accepted only with dashes.
    if (!literal(' ') && !(dateSeparator == '-' && literal('T'))) return std::nullopt;
    if (!number(1, 2, t.hour) || !literal(':') || !number(2, 2, t.minute) || !literal(':') ||
        !number(2, 2, t.second) || pos != text.size())
        return std::nullopt;
    // Catches what the digit counts let through, such as 2023-02-29 or hour 24.
    if (!t.isValid()) return std::nullopt;
    return t;
}

LocalDateTime LocalDateTime::addSeconds(double seconds) const {
    if (std::isnan(seconds)) return *this;
    // Clamp before converting: anything past the whole range lands on an end anyway.
    const double limit = static_cast<double>(MaxTicks) + 1.0;
    const double delta = std::clamp(seconds * static_cast<double>(TicksPerSecond), -limit, limit);
    // Both terms are at most about 3.2e18 in size, so the sum fits in 64 bits before fromTicks
    // clamps it.
    return fromTicks(ticks() + std::llround(delta));
}

LocalDateTime LocalDateTime::addDays(int days) const {
    // One day more than the range holds, enough to reach either end from anywhere. Without this
    // clamp a large `days` would overflow when multiplied by TicksPerDay.
    constexpr int64_t maxDays = MaxTicks / TicksPerDay + 1;
    const int64_t clamped = std::clamp<int64_t>(days, -maxDays, maxDays);
    return fromTicks(ticks() + clamped * TicksPerDay);
}

// Negative when b is before a. Quotient and remainder share the sign: -1.5 s gives -1 and -0.5.
double LocalDateTime::secondsBetween(const LocalDateTime& a, const LocalDateTime& b) {
    const int64_t delta = b.ticks() - a.ticks();
    // Whole seconds and the remainder apart, so large spans keep their sub-second part.
    return static_cast<double>(delta / TicksPerSecond) +
           static_cast<double>(delta % TicksPerSecond) / static_cast<double>(TicksPerSecond);
}

int LocalDateTime::totalDaysBetween(const LocalDateTime& a, const LocalDateTime& b) {
    // Counts full 24-hour spans, not calendar dates: 23:00 to 01:00 the next day is 0. Truncation
    // is towards zero, so -36 hours gives -1.
    return static_cast<int>((b.ticks() - a.ticks()) / TicksPerDay);
}

} // namespace engine

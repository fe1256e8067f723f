#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A wall-clock date and time in local time (no zone), proleptic Gregorian, years 1..9999.
/// Saved as text "yyyy/MM/dd HH:mm:ss" or as ticks: 100 ns units since 0001/01/01 00:00:00.
class LocalDateTime {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
    /// Ticks of 9999/12/31 23:59:59.9999999, the latest representable moment.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    int year = 1;
    int month = 1;           // 1..12
    int day = 1;             // 1..31
    int hour = 0;            // 0..23
    int minute = 0;          // 0..59
    int second = 0;          // 0..59
    int subSecondTicks = 0;  // 0..9'999'999, in 100 ns units

    /// The current local time from the real clock, or from the fake clock when one is set.
    static LocalDateTime now();
    /// Makes now() return start + secondsSinceStart() (seconds); the reader is called on each now().
    static void setFakeNow(LocalDateTime start, std::function<double()> secondsSinceStart);
    /// Goes back to the real local clock.
    static void clearFakeNow();
    /// True while setFakeNow is in effect.
    static bool hasFakeNow();

    /// True when every field is in range and the day exists in its month.
    bool isValid() const;
    /// 100 ns units since 0001/01/01 00:00:00; the fields must be valid.
    int64_t ticks() const;
    /// The moment `ticks` 100 ns units after 0001/01/01; out-of-range values clamp to [0, MaxTicks].
    static LocalDateTime fromTicks(int64_t ticks);

    /// "yyyy/MM/dd HH:mm:ss" (zero-padded; sub-second ticks are dropped).
    std::string format() const;
    /// Parses "yyyy/MM/dd HH:mm:ss" (month, day and hour may have one digit), or the same with '-'
    /// between date parts and ' ' or 'T' before the time; nullopt for anything else or a date that
    /// does not exist.
    static std::optional<LocalDateTime> parse(std::string_view text);
    /// Parses the value of a fake-clock command-line argument (same forms as parse).
    static std::optional<LocalDateTime> parseFakeNowArgument(std::string_view text) { return parse(text); }

    /// This moment moved by `seconds` (may be negative), rounded to the nearest tick, clamped to range.
    LocalDateTime addSeconds(double seconds) const;
    /// This moment moved by whole days (may be negative), clamped to range.
    LocalDateTime addDays(int days) const;

    /// Seconds from a to b (positive when b is later).
    static double secondsBetween(const LocalDateTime& a, const LocalDateTime& b);
    /// Whole days from a to b, truncated toward zero (positive when b is later).
    static int totalDaysBetween(const LocalDateTime& a, const LocalDateTime& b);

    // Field order is year..subSecondTicks, so member-wise order is chronological order.
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
    friend std::strong_ordering operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

} // namespace engine

// The date and time text parser (saved reward and ad times, the fake clock argument): any text must
// give nothing or a valid moment that formats back to text parsing to the same moment, and the tick
// arithmetic on it must stay in range.
#include "engine/platform/LocalDateTime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    using engine::LocalDateTime;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const auto parsed = LocalDateTime::parse(text);
    if (!parsed) return 0;
    if (!parsed->isValid()) std::abort();
    const auto again = LocalDateTime::parse(parsed->format());
    if (!again || *again != *parsed) std::abort();
    if (LocalDateTime::fromTicks(parsed->ticks()) != *parsed) std::abort();

    // The input's own bytes, read as a span of seconds and of days, move it within range.
    double seconds = 0;
    int days = 0;
    if (size >= sizeof seconds + sizeof days) {
        std::memcpy(&seconds, bytes + size - sizeof seconds, sizeof seconds);
        std::memcpy(&days, bytes, sizeof days);
    }
    for (const LocalDateTime& moved : {parsed->addSeconds(seconds), parsed->addDays(days)}) {
        if (!moved.isValid()) std::abort();
        (void)LocalDateTime::secondsBetween(*parsed, moved);
        (void)LocalDateTime::totalDaysBetween(*parsed, moved);
    }
    return 0;
}

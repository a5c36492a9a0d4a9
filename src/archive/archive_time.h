#pragma once
// The times the archive commands read and write: ISO 8601 UTC with milliseconds in their output
// ("2026-12-13T10:00:00.000Z"), and for --from and --to ISO 8601 UTC ("2026-12-13T10:00:00Z",
// "2026-12-13 10:00", "2026-12-13"), the stored form ("13.12.2026 10:00:00 UTC") or a time
// relative to now ("-7d", "-24h", "-30m", "-90s", "now").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvella::archive {

// Milliseconds since 1970 as "YYYY-MM-DDThh:mm:ss.mmmZ".
std::string IsoMilliseconds(std::int64_t ms);

// Milliseconds since 1970 of text, nowMs being the present; nothing for any other text.
std::optional<std::int64_t> ParseQueryTime(std::string_view text, std::int64_t nowMs);

// floor(value / divisor) for a positive divisor.
constexpr std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace orvella::archive

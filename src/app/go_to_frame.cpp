#include "app/go_to_frame.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_time.h"
#include "input/timestamp.h"

namespace orvella::app {

namespace {

constexpr std::int64_t MsPerSecond = 1000;
constexpr std::int64_t MsPerMinute = 60 * MsPerSecond;
constexpr std::int64_t MsPerDay = 86400 * MsPerSecond;

struct StampedFrame {
    std::int64_t Ms;  // since 1970
    int Slot;
};

// A clock time as typed: its instant (or second of the day) and how finely it was given, so
// that "10:14" still names a first frame received at 10:14:07.
struct TypedTime {
    std::int64_t Ms;
    std::int64_t PrecisionMs;
};

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<int> Number(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!AllDigits(digits) || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Days since 1970 of an instant, rounded down.
std::int64_t DayOf(std::int64_t ms) {
    return ms >= 0 ? ms / MsPerDay : -((-ms + MsPerDay - 1) / MsPerDay);
}

std::vector<StampedFrame> StampedFrames(const model::FrameStore& store) {
    std::vector<StampedFrame> frames;
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        if (const auto ms = input::TimestampMilliseconds(store.Slot(slot).Timestamp))
            frames.push_back({*ms, slot});
    }
    return frames;
}

// The earliest frame for which accepts holds, the lower slot of two of the same time.
template <typename Accepts>
std::optional<StampedFrame> EarliestFrame(const std::vector<StampedFrame>& frames,
                                          Accepts accepts) {
    const StampedFrame* best = nullptr;
    for (const StampedFrame& frame : frames) {
        if (accepts(frame) && (best == nullptr || frame.Ms < best->Ms))
            best = &frame;
    }
    return best ? std::optional(*best) : std::nullopt;
}

GoToTarget SlotTarget(std::string_view digits, int frameCount) {
    const std::optional<int> slot = Number(digits);
    if (slot && *slot >= 1 && *slot <= frameCount)
        return {*slot, {}};
    if (frameCount == 0)
        return {std::nullopt, "no frames have been read"};
    std::string problem = "there is no frame ";
    problem.append(digits).append(": the frames are 1 to ").append(std::to_string(frameCount));
    return {std::nullopt, std::move(problem)};
}

GoToTarget NoFrameAtOrAfter(std::string_view asTyped) {
    std::string problem = "no frame was received at or after ";
    problem.append(asTyped);
    return {std::nullopt, std::move(problem)};
}

GoToTarget TimeOfDayTarget(TypedTime time, std::string_view asTyped,
                           const std::vector<StampedFrame>& frames) {
    const std::int64_t first = frames.front().Ms;
    const auto clockOnDayOf = [&](std::int64_t ms) { return DayOf(ms) * MsPerDay + time.Ms; };
    // The first day from the first frame's date on that has a frame at or after the clock
    // time, leaving out a first day whose clock time lies before the first frame.
    const std::optional<StampedFrame> sameDay = EarliestFrame(frames, [&](const StampedFrame& f) {
        const std::int64_t clock = clockOnDayOf(f.Ms);
        return f.Ms >= clock && clock + time.PrecisionMs > first && DayOf(f.Ms) >= DayOf(first);
    });
    const std::int64_t onFirstDay = clockOnDayOf(first);
    if (onFirstDay + time.PrecisionMs <= first) {
        // The time lies before the first frame on its date: that frame, unless a later day's
        // frame follows the clock time sooner (the pass that ran past midnight).
        if (!sameDay || sameDay->Ms - clockOnDayOf(sameDay->Ms) >= first - onFirstDay) {
            const auto next =
                EarliestFrame(frames, [&](const StampedFrame& f) { return f.Ms >= onFirstDay; });
            return {next->Slot, {}};
        }
    }
    if (!sameDay)
        return NoFrameAtOrAfter(asTyped);
    return {sameDay->Slot, {}};
}

GoToTarget InstantTarget(std::int64_t instant, std::string_view asTyped,
                         const std::vector<StampedFrame>& frames) {
    const auto next =
        EarliestFrame(frames, [&](const StampedFrame& frame) { return frame.Ms >= instant; });
    if (!next)
        return NoFrameAtOrAfter(asTyped);
    return {next->Slot, {}};
}

std::optional<TypedTime> TimeOfDay(std::string_view text) {
    const auto second = ParseTimeOfDay(text);
    if (!second)
        return std::nullopt;
    const bool withSeconds = text.find(':') != text.rfind(':');
    return TypedTime{*second * MsPerSecond, withSeconds ? MsPerSecond : MsPerMinute};
}

// A date and time as typed; without a year until the first frame gives it one.
struct TypedDateTime {
    input::DateTime Date;  // its time fields unused
    bool YearGiven = true;
    TypedTime Time;
};

// "13.12." (no year), "13.12.2026" or "2026-12-13".
std::optional<TypedDateTime> ParseDate(std::string_view text) {
    const bool iso = text.find('-') != std::string_view::npos;
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(iso ? '-' : '.', at);
        parts.push_back(text.substr(at, next - at));
        if (next == std::string_view::npos)
            break;
        at = next + 1;
    }
    if (parts.size() != 3)
        return std::nullopt;
    const std::string_view year = iso ? parts[0] : parts[2];
    const std::string_view day = iso ? parts[2] : parts[0];
    const bool yearGiven = !year.empty();
    if (parts[1].size() > 2 || day.size() > 2 || (yearGiven && year.size() != 4))
        return std::nullopt;
    const std::optional<int> numbers[] = {yearGiven ? Number(year) : 0, Number(parts[1]),
                                          Number(day)};
    if (!numbers[0] || !numbers[1] || !numbers[2])
        return std::nullopt;
    return TypedDateTime{{*numbers[0], *numbers[1], *numbers[2], 0, 0, 0}, yearGiven, {}};
}

// "date time", or a whole time stamp as the window shows it.
std::optional<TypedDateTime> ParseDateAndTime(std::string_view text) {
    if (const auto stamp = input::ParseTimestamp(text)) {
        const TypedTime instant{stamp->Milliseconds, stamp->HasMilliseconds ? 1 : MsPerSecond};
        return TypedDateTime{{1970, 1, 1, 0, 0, 0}, true, instant};
    }
    const std::size_t blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos)
        return std::nullopt;
    auto date = ParseDate(text.substr(0, blank));
    const auto time = TimeOfDay(Trimmed(text.substr(blank)));
    if (!date || !time)
        return std::nullopt;
    date->Time = *time;
    // An impossible date (31.04.) is no date, whatever year it gets.
    input::DateTime leapYear = date->Date;
    leapYear.Year = date->YearGiven ? leapYear.Year : 2000;
    if (!input::CivilSeconds(leapYear))
        return std::nullopt;
    return date;
}

// The instant of typed; a date without a year is in the year of the first frame, or the next
// when that date lies before the first frame's.
std::optional<std::int64_t> InstantOf(TypedDateTime typed, std::int64_t firstFrame) {
    if (typed.YearGiven) {
        const auto seconds = input::CivilSeconds(typed.Date);
        return seconds ? std::optional(*seconds * MsPerSecond + typed.Time.Ms) : std::nullopt;
    }
    const std::int64_t firstSecond = std::max<std::int64_t>(firstFrame, 0) / MsPerSecond;
    typed.Date.Year = input::UnixSecondsToDate(static_cast<std::uint64_t>(firstSecond)).Year;
    auto seconds = input::CivilSeconds(typed.Date);
    if (!seconds || DayOf(*seconds * MsPerSecond) < DayOf(firstFrame)) {
        ++typed.Date.Year;  // also 29.02. of a common year: the next leap year is too far
        seconds = input::CivilSeconds(typed.Date);
    }
    return seconds ? std::optional(*seconds * MsPerSecond + typed.Time.Ms) : std::nullopt;
}

}  // namespace

GoToTarget FindFrame(std::string_view request, const model::FrameStore& store) {
    const std::string_view text = Trimmed(request);
    if (AllDigits(text))
        return SlotTarget(text, store.FrameCount());
    const auto timeOfDay = TimeOfDay(text);
    const auto dateAndTime = timeOfDay ? std::nullopt : ParseDateAndTime(text);
    if (!timeOfDay && !dateAndTime) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "literal" +
        // std::string.
        std::string problem = "\"";
        problem.append(text).append(
            "\" is neither a frame number nor a time (hh:mm or hh:mm:ss, after a date such as "
            "13.12. or 2026-12-13 if wanted)");
        return {std::nullopt, std::move(problem)};
    }
    const std::vector<StampedFrame> frames = StampedFrames(store);
    if (frames.empty())
        return {std::nullopt, store.FrameCount() == 0 ? "no frames have been read"
                                                      : "the frames have no time stamps"};
    if (timeOfDay)
        return TimeOfDayTarget(*timeOfDay, text, frames);
    const auto instant = InstantOf(*dateAndTime, frames.front().Ms);
    if (!instant)
        return NoFrameAtOrAfter(text);
    return InstantTarget(*instant, text, frames);
}

}  // namespace orvella::app

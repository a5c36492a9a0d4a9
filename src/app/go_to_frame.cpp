#include "app/go_to_frame.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "app/frame_time.h"

namespace orvella::app {

namespace {

constexpr int SecondsPerDay = 86400;

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

GoToTarget SlotTarget(std::string_view digits, int frameCount) {
    int slot = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
    if (error == std::errc() && end == digits.data() + digits.size() && slot >= 1 &&
        slot <= frameCount)
        return {slot, {}};
    if (frameCount == 0)
        return {std::nullopt, "no frames have been read"};
    std::string problem = "there is no frame ";
    problem.append(digits).append(": the frames are 1 to ").append(std::to_string(frameCount));
    return {std::nullopt, std::move(problem)};
}

GoToTarget TimeTarget(int secondOfDay, std::string_view asTyped, const model::FrameStore& store) {
    bool anyStamp = false;
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        const auto instant = TimestampSeconds(store.Slot(slot).Timestamp);
        if (!instant)
            continue;
        anyStamp = true;
        const double frameSecond = std::fmod(std::floor(*instant), SecondsPerDay);
        if (frameSecond >= secondOfDay)
            return {slot, {}};
    }
    if (!anyStamp)
        return {std::nullopt, "the frames have no time stamps"};
    std::string problem = "no frame was received at or after ";
    problem.append(asTyped);
    return {std::nullopt, std::move(problem)};
}

}  // namespace

GoToTarget FindFrame(std::string_view request, const model::FrameStore& store) {
    const std::string_view text = Trimmed(request);
    if (AllDigits(text))
        return SlotTarget(text, store.FrameCount());
    if (const auto secondOfDay = ParseTimeOfDay(text))
        return TimeTarget(*secondOfDay, text, store);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string.
    std::string problem = "\"";
    problem.append(text).append(
        "\" is neither a frame number nor a time of day (hh:mm or hh:mm:ss)");
    return {std::nullopt, std::move(problem)};
}

}  // namespace orvella::app

#pragma once
// Decoded frames as InfluxDB line protocol, one point per frame:
//   orvella,frame_type=0 <field>=<value>,... <milliseconds since 1970>
// A frame carries only the parameters of its own type's layout (and the frame type); the other
// layout's parameters were not measured in it and are not written. Field keys are the
// catalogue's names without trailing blanks, UTF-8, escaped as the line protocol asks; values are
// the exact doubles in shortest round-trip form (a number without "i" is a float to InfluxDB).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/limits.h"
#include "app/ordered_lines.h"
#include "model/telemetry_frame.h"

namespace orvella::app {

inline constexpr std::string_view InfluxMeasurement = "orvella";
inline constexpr std::string_view InfluxLimitsMeasurement = "orvella_limits";

// The parameters a frame of frameType (0 or 1) carries, in index order.
std::span<const int> MeasuredParameters(int frameType);

// A parameter's field key: the name without its trailing blanks, with "\" before every blank,
// "," and "=".
std::string InfluxFieldKey(std::string_view name);
// The longest field key a line makes room for; every key of the catalogue is shorter.
inline constexpr std::size_t MaxInfluxKeyLength = 64;

// Appends the frame's line, ended by "\n", stamped timeMs. A value that is not finite cannot be
// stored by InfluxDB and is left out.
void AppendInfluxLine(std::string& out, const model::TelemetryFrame& frame, std::int64_t timeMs);
// The line of a frame whose time in milliseconds is the number.
class InfluxLineFormat final : public LineFormat {
public:
    void Write(LineText& out, const model::TelemetryFrame& frame,
               std::int64_t timeMs) const override;
};

// Appends a limit event's point, ended by "\n", stamped timeMs (its frame's time):
//   orvella_limits,parameter=Main\ Bus\ Curr,state=red-high value=434.1876,limit=434,index=14i <ms>
// A return to green has no limit field. Two events of one frame differ in their parameter tag,
// so neither replaces the other.
void AppendInfluxLimitLine(std::string& out, const LimitEvent& event, std::int64_t timeMs);

}  // namespace orvella::app

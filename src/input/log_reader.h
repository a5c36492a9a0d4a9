#pragma once
// Hex log files: one received frame per line as hexadecimal digits, optionally behind the label
// "RAWFRAME:" with the satellite's AX.25 header or behind "RST(0BITS):". Lines end at CR LF, CR
// or LF. Every line, an empty one too, becomes one record. The format carries no time stamps, so
// its records carry the empty time stamp.

#include <cstddef>
#include <string>
#include <string_view>

#include "decode/frame_bits.h"
#include "input/byte_source.h"
#include "input/load_observer.h"
#include "input/read_result.h"
#include "model/app_state.h"

namespace orvella::input {

// Characters of one line kept for decoding; the rest of a longer line is read and dropped. A
// frame holds 408 digits, so only pathological lines reach it.
inline constexpr std::size_t MaxLogLineLength = std::size_t{1} << 20;

// Removes blanks, upper-cases, then removes every header label, then every "RST(0BITS):".
std::string CleanLogLine(std::string_view line);

// Builds the bits of one cleaned line: four per character, 0000 for a non-hexadecimal one.
void LogLineToBits(std::string_view cleanedLine, decode::FrameBits& bits);

// Whether a cleaned line holds nothing but hexadecimal digits (an empty line does).
bool HoldsOnlyHexDigits(std::string_view cleanedLine);

// Reads path line by line into state.Store, counting the lines that hold other characters; gives
// observer.FileLoaded(33) at the end.
ReadResult LoadLogFile(model::AppState& state, const std::string& path, LoadObserver& observer,
                       const ReadAhead& ahead = {});

}  // namespace orvella::input

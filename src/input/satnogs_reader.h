#pragma once
// SatNOGS frame exports: one received frame per line as "YYYY-MM-DD HH:MM:SS|HEX", the time in
// UTC and whole seconds, the hex (either case) the AX.25 frame without KISS byte. A frame of 220
// bytes is a telemetry frame whose last 204 bytes are the payload; it carries the line's time in
// the form of the KISS time stamps ("02.01.2023 23:14:07.000 UTC"). Frames of other lengths are
// passed over, and lines of another form are counted, both without stopping the file. Blank
// lines are skipped; lines end at LF, CR LF or CR, the last one may have no end. The file is
// UTF-8 (ASCII), with or without a byte-order mark, or UTF-16 with one, as editors save it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/byte_source.h"
#include "input/load_observer.h"
#include "input/read_result.h"
#include "model/app_state.h"

namespace orvella::input {

inline constexpr std::size_t SatnogsFrameLength = 220;
inline constexpr std::size_t SatnogsPayloadOffset = 16;
// Characters of one line kept; a longer line cannot be a telemetry frame and is malformed.
inline constexpr std::size_t MaxSatnogsLineLength = 4096;

struct SatnogsLine {
    std::string Timestamp;  // "DD.MM.YYYY hh:mm:ss.000 UTC"
    std::string_view Hex;   // the frame's digits, an even number of them
};

// The characters of an export read from source: a UTF-8 byte-order mark is passed over, one of
// UTF-16 (either byte order) makes every two bytes one character. A character past ASCII comes
// as NotAscii, which no line of an export holds.
class SatnogsCharacters {
public:
    static constexpr int NotAscii = 0x80;

    explicit SatnogsCharacters(ByteSource& source) : m_source(source) {}
    // The next character, -1 at the end.
    int Next();

private:
    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };
    void ReadByteOrderMark();

    ByteSource& m_source;
    Encoding m_encoding = Encoding::Unknown;
    std::array<int, 3> m_held{-1, -1, -1};  // bytes read in looking for a byte-order mark
    int m_heldCount = 0;
};

// The parts of one line without its line end, or nothing when it has not the SatNOGS form.
// Blanks around the line are allowed.
std::optional<SatnogsLine> ParseSatnogsLine(std::string_view line);

// Whether the start of a line has the SatNOGS form: date, time, "|" and a hexadecimal digit.
// Decides the reader of a file by its first non-empty line.
bool StartsLikeSatnogs(std::string_view line);

// Reads path line by line; gives observer.FileLoaded(3) at the end, as after a KISS capture,
// since both carry time stamps.
ReadResult LoadSatnogsFile(model::AppState& state, const std::string& path, LoadObserver& observer,
                           const ReadAhead& ahead = {});

}  // namespace orvella::input

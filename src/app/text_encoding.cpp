/*
 * Converts between Windows-1252 and UTF-8. Each Windows-1252 byte becomes a code point, the byte
 * itself outside 0x80..0x9F and a HighControls entry inside it, encoded in one to three UTF-8
 * bytes. The reverse decodes each UTF-8 sequence and looks its code point up, writing '?' for a
 * malformed sequence or a character with no byte. Cp1252Holds checks that a round trip loses
 * nothing, and IsUtf8 validates strictly on its own.
 */
#include "app/text_encoding.h"

#include <array>
#include <cstdint>

namespace orvella::app {

namespace {

// Code points of the bytes 0x80..0x9F; the unassigned ones map to themselves.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ByteToCodePoint(unsigned char byte) {
    // Bytes 0xA0..0xFF equal their code points, so only the 0x80..0x9F range needs the table.
    return (byte >= 0x80 && byte <= 0x9F) ? HighControls[byte - 0x80] : byte;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two-byte form with five and six payload bits: byte 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Every code point from ByteToCodePoint is below 0x10000, so no four-byte form is ever
        // needed.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char CodePointToByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // A linear search of the 32 entries. Because the unassigned entries hold their own values, a
    // C1 control such as 0x81 maps back to its own byte.
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char c : cp1252)
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The sequence length is read from the lead byte's high bits. A continuation byte, or a
        // byte of 0xF8 or above, in lead position gives 0.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        // A bad lead byte, or a sequence cut off at the end, yields one '?' and decoding resumes
        // at the very next byte.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // 0x7F >> length keeps the lead byte's payload bits: five for a two-byte sequence, four
        // for three bytes, three for four bytes.
        char32_t cp = length == 1 ? lead : (lead & (0x7F >> length));
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) |
                 (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += CodePointToByte(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool Cp1252Holds(std::string_view utf8) {
    // True when converting to Windows-1252 and back returns the input unchanged. Any character
    // replaced by '?' makes the comparison fail.
    return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8;
}

bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code point each length may encode; anything below it is an overlong form.
        // For example, C0 80 decodes to 0, which is below 0x80, so it fails.
        constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Code points beyond 0x10FFFF and UTF-16 surrogate halves are rejected even when their
        // bytes are well formed.
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace orvella::app

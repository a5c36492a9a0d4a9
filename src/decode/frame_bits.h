#pragma once
// The payload of the frame being decoded as a string of bits, position 1 being the most
// significant bit of the first payload byte. Readers append whole bytes (KISS) or hexadecimal
// digits of four bits (hex logs); the length is always a multiple of 4.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvella::decode {

class FrameBits {
public:
    FrameBits();

    void Clear();
    void AppendByte(std::uint8_t byte);
    void AppendBytes(std::span<const std::uint8_t> bytes);
    // A character that is not a hexadecimal digit adds four zero bits.
    void AppendHexDigit(char digit);

    std::size_t BitLength() const { return m_bitLength; }
    // The packed bits, whole bytes; a last half byte has zeros in its low four bits.
    std::span<const std::uint8_t> PackedBytes() const {
        return {m_bytes.data(), (m_bitLength + 7) / 8};
    }

    // The bits from position start (counted from 1), width of them or as many as exist before the
    // end, read as one number whose last existing bit has weight 1. A 32-bit field is read as a
    // signed 32-bit integer. A field that starts beyond the end gives 0. width is 1..32.
    std::int32_t ExtractField(std::size_t start, int width) const noexcept;

    // The bits as a text of "0" and "1".
    std::string ToText() const;

private:
    // Four bits, the value's lowest, most significant first.
    void AppendNibble(std::uint8_t nibble);

    // Packed bits, most significant first, followed by at least 8 zero bytes so that a field can
    // be read with one unaligned 64-bit load.
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_bitLength = 0;
};

}  // namespace orvella::decode

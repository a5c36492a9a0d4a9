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

// The value 0..15 of a hexadecimal digit in either case, -1 for any other character.
int HexDigitValue(char c);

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
    std::int32_t ExtractField(std::size_t start, int width) const noexcept {
        if (start == 0 || width <= 0 || width > 32 || start > m_bitLength)
            return 0;
        const std::size_t available = m_bitLength - start + 1;
        const int count =
            static_cast<std::size_t>(width) < available ? width : static_cast<int>(available);
        return static_cast<std::int32_t>(ReadBits(m_bytes.data(), start - 1, count));
    }

    // The packed bits, most significant first, for reading with ReadBits; at least
    // BitLength() / 8 + 8 bytes.
    const std::uint8_t* Bytes() const { return m_bytes.data(); }

    // count (1..32) bits of packed bytes from bit firstBit (counted from 0), the first the most
    // significant, without any check: the eight bytes from firstBit's byte on must exist.
    [[gnu::always_inline]] static std::uint32_t ReadBits(const std::uint8_t* bytes,
                                                         std::size_t firstBit, int count) noexcept {
        const std::uint8_t* b = bytes + firstBit / 8;
        // The compiler makes one load and a byte swap of these eight bytes.
        const std::uint64_t window = std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 |
                                     std::uint64_t{b[2]} << 40 | std::uint64_t{b[3]} << 32 |
                                     std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
                                     std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
        return static_cast<std::uint32_t>((window << (firstBit % 8)) >> (64 - count));
    }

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

/*
 * Builds the packed bit string of a frame from hex digits or whole bytes, and renders it as text.
 * Each append grows the buffer so that at least LoadSlack bytes follow the last written byte,
 * which lets ReadBits load eight bytes at any field start without a bounds check.
 */
#include "decode/frame_bits.h"

#include <algorithm>

namespace orvella::decode {

namespace {

constexpr std::size_t LoadSlack = 8;

}  // namespace

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

FrameBits::FrameBits() {
    m_bytes.assign(256 + LoadSlack, 0);
}

// Bytes past the length may keep old bits: a field never reads beyond the length.
void FrameBits::Clear() {
    m_bitLength = 0;
}

void FrameBits::AppendHexDigit(char digit) {
    // A non-hex character gives -1, which max turns into a zero nibble.
    AppendNibble(static_cast<std::uint8_t>(std::max(HexDigitValue(digit), 0)));
}

void FrameBits::AppendNibble(std::uint8_t nibble) {
    const std::size_t byteIndex = m_bitLength / 8;
    if (byteIndex + LoadSlack >= m_bytes.size())
        m_bytes.resize(m_bytes.size() * 2, 0);
    // A nibble at a byte boundary overwrites the whole byte, which clears bits left over from
    // before Clear; the second nibble is ORed into the low half.
    if (m_bitLength % 8 == 0) {
        m_bytes[byteIndex] = static_cast<std::uint8_t>(nibble << 4);
    } else {
        m_bytes[byteIndex] = static_cast<std::uint8_t>(m_bytes[byteIndex] | nibble);
    }
    m_bitLength += 4;
}

void FrameBits::AppendByte(std::uint8_t byte) {
    // At a half-byte position the byte spans two stored bytes, so it goes in as two nibbles.
    if (m_bitLength % 8 != 0) {
        AppendNibble(static_cast<std::uint8_t>(byte >> 4));
        AppendNibble(static_cast<std::uint8_t>(byte & 0x0F));
        return;
    }
    const std::size_t byteIndex = m_bitLength / 8;
    if (byteIndex + LoadSlack >= m_bytes.size())
        m_bytes.resize(m_bytes.size() * 2, 0);
    m_bytes[byteIndex] = byte;
    m_bitLength += 8;
}

void FrameBits::AppendBytes(std::span<const std::uint8_t> bytes) {
    if (m_bitLength % 8 == 0) {
        const std::size_t byteIndex = m_bitLength / 8;
        // The extra one keeps the slack after the last copied byte. For example, copying 300 bytes
        // at byteIndex 0 needs 309 bytes; from 264 bytes the buffer grows to max(309, 528) = 528.
        const std::size_t needed = byteIndex + bytes.size() + LoadSlack + 1;
        if (needed > m_bytes.size())
            m_bytes.resize(std::max(needed, m_bytes.size() * 2), 0);
        std::copy(bytes.begin(), bytes.end(),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(byteIndex));
        m_bitLength += bytes.size() * 8;
        return;
    }
    for (std::uint8_t b : bytes)
        AppendByte(b);
}

std::string FrameBits::ToText() const {
    std::string text(m_bitLength, '0');
    for (std::size_t n = 0; n < m_bitLength; ++n) {
        // Bit n sits in byte n/8 at shift 7 - n%8; for example, n = 10 reads shift 5 of byte 1.
        if ((m_bytes[n / 8] >> (7 - n % 8)) & 1U)
            text[n] = '1';
    }
    return text;
}

}  // namespace orvella::decode

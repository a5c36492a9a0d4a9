/*
 * Text conversions between bits, hexadecimal digits and 32-bit patterns, worked one character at a
 * time. BitMask looks up a table of powers of two that is built at compile time. BinaryTextToInt
 * uses BitMask for each '1' it reads, and so inherits its range check.
 */
#include "bit_text_reference.h"

#include <array>

#include "decode/frame_bits.h"

namespace orvella::decode {

namespace {

// Doubling from 1 reaches 2^30 = 1073741824 at index 30. 2^31 does not fit an int32, so index 31
// holds INT32_MIN, the pattern with only the top bit set.
constexpr std::array<std::int32_t, 32> MakeBitWeights() {
    std::array<std::int32_t, 32> weights{};
    weights[0] = 1;
    for (int k = 1; k <= 30; ++k) {
        weights[k] = weights[k - 1] * 2;
    }
    weights[31] = INT32_MIN;
    return weights;
}

constexpr std::array<std::int32_t, 32> BitWeights = MakeBitWeights();

bool HasPrefix(std::string_view text, char second) {
    if (text.size() < 2)
        return false;
    const char first = text[0];
    // Clearing bit 0x20 turns 'x' into 'X' and 'h' into 'H', so the prefix letter matches in
    // either case.
    const char next = static_cast<char>(text[1] & ~0x20);  // upper-case a letter
    return ((second == 'X' && first == '0') || (second == 'H' && first == '&')) && next == second;
}

}  // namespace

std::int32_t BitMask(int n) {
    if (n < 0 || n > 31)
        throw InvalidArgument();
    return BitWeights[static_cast<std::size_t>(n)];
}

std::int32_t BinaryTextToInt(std::string_view text) {
    std::uint32_t result = 0;
    int weightIndex = 0;
    // Weights count from the rightmost character, so "101" gives 1 | 4 = 5 and empty text gives 0.
    // A '1' at weight index 32 or beyond makes BitMask throw, while extra leading '0's pass.
    for (auto it = text.rbegin(); it != text.rend(); ++it, ++weightIndex) {
        if (*it == '1') {
            result |= static_cast<std::uint32_t>(BitMask(weightIndex));
        } else if (*it != '0') {
            throw InvalidArgument();
        }
    }
    return static_cast<std::int32_t>(result);
}

std::string IntToBinaryText(std::int32_t value, int& bits) {
    // Only positive values can outgrow the width; results above 31 characters are never asked for.
    while (bits < 31 && value > 0 &&
           static_cast<std::int64_t>(value) > (std::int64_t{1} << bits) - 1) {
        // With value 300 and bits 8: 300 > 255, so bits becomes 16, and 300 <= 65535 ends the
        // loop. The caller sees the new width through the reference. Negative values never widen
        // and show their low bits, so -1 with 8 bits gives "11111111".
        bits += 8;
    }
    std::string text(static_cast<std::size_t>(bits), '0');
    const auto pattern = static_cast<std::uint32_t>(value);
    // Character k-1 holds bit bits-k, most significant first. Positions at or past bit 32 stay
    // '0', because shifting a 32-bit value that far is not defined.
    for (int k = 1; k <= bits; ++k) {
        const int bit = bits - k;
        if (bit < 32 && ((pattern >> bit) & 1U) != 0)
            text[static_cast<std::size_t>(k - 1)] = '1';
    }
    return text;
}

std::int32_t HexTextToInt(std::string_view text) {
    std::string_view digits = text;
    if (HasPrefix(text, 'X') || HasPrefix(text, 'H'))
        digits.remove_prefix(2);
    std::uint32_t result = 0;
    for (char c : digits) {
        const int value = HexDigitValue(c);
        // Reading stops at the first character for which HexDigitValue is negative, and the digits
        // before it are kept.
        if (value < 0)
            break;
        result = (result << 4) | static_cast<std::uint32_t>(value);
    }
    return static_cast<std::int32_t>(result);
}

std::string ByteToHex(std::uint8_t b) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[b >> 4], Digits[b & 0x0F]};
}

}  // namespace orvella::decode

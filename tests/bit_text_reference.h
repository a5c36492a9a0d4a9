#pragma once
// The text forms of bits and hexadecimal digits that a frame's bit string is built from, with
// their exact results at the edges. FrameBits holds the same bits packed; these slow text
// operations are the reference that the packed extraction is tested against, so they live with
// the tests and not in the program.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvella::decode {

// The invalid-argument error (number 5) of the bit operations.
class InvalidArgument : public std::invalid_argument {
public:
    InvalidArgument() : std::invalid_argument("invalid argument (5)") {}
    static constexpr int Number = 5;
};

// 2^n for n in 0..31; n = 31 gives the pattern with only the top bit set (-2147483648).
std::int32_t BitMask(int n);

// Text of "0" and "1" read with its last character as weight 1; the 32-bit pattern is read as
// signed. Throws InvalidArgument on another character or a "1" further left than the 32nd place.
std::int32_t BinaryTextToInt(std::string_view text);

// value as bits characters, most significant first. bits grows by 8 while value does not fit.
std::string IntToBinaryText(std::int32_t value, int& bits);

// Leading hexadecimal digits of text after an optional "0x" or "&h" prefix; 0 when there are none.
std::int32_t HexTextToInt(std::string_view text);

// Two upper-case hexadecimal digits.
std::string ByteToHex(std::uint8_t b);

}  // namespace orvella::decode

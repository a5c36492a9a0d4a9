/*
 * Turns a double into whole-number, upper-case hexadecimal and general text; the whole and
 * hexadecimal forms both go through RoundToInt32's clamped rounding.
 */
#include "app/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/digit_writers.h"

namespace orvella::app {

int RoundToInt32(double value) {
    if (std::isnan(value))
        return 0;
    // NaN gives 0, and values beyond int's range clamp to its ends: 3e9 gives 2147483647.
    const double rounded = std::nearbyint(value);
    if (rounded <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (rounded >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

std::string WholeNumberText(double value) {
    return std::to_string(RoundToInt32(value));
}

std::string HexadecimalText(double value) {
    char text[16];
    // A negative value keeps its 32-bit two's-complement pattern, so -1 gives "FFFFFFFF".
    const auto pattern = static_cast<std::uint32_t>(RoundToInt32(value));
    const auto result = std::to_chars(text, text + sizeof text, pattern, 16);
    std::string hex(text, result.ptr);
    for (char& c : hex) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return hex;
}

std::string GeneralNumberText(double value, std::string_view decimalSign) {
    // -0.0 compares equal to 0.0, so this stores positive zero.
    if (value == 0.0)
        value = 0.0;  // no "-0"
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                                      SignificantDigits);
    std::string general;
    // Only '.' and 'e' are rewritten: "1.5e-07" with decimal sign "," becomes "1.5E-07", and
    // "1025.64" becomes "1025,64".
    for (const char* p = text; p < result.ptr; ++p) {
        if (*p == '.') {
            general += decimalSign;
        } else {
            general += *p == 'e' ? 'E' : *p;
        }
    }
    return general;
}

}  // namespace orvella::app

/*
 * Each writer puts characters at out, which must have room for them, and returns the position just
 * past them. WriteUnsigned counts the digits against PowersOfTen first, then fills from the right,
 * two digits per copy from DigitPairs.
 */
#pragma once
// The digit writers that the two-decimal and the shortest forms share. Only the number forms'
// own files include it.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvella::app {

inline constexpr int SignificantDigits = 15;

// "00" to "99", so that two digits take one copy.
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char* WriteDigitPair(char* out, unsigned pair) {
    // pair must be 0 to 99; 47 copies the two characters at offset 94, "47".
    std::memcpy(out, DigitPairs + 2 * pair, 2);
    return out + 2;
}

inline constexpr std::uint64_t PowersOfTen[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000,
                                                1000000000000000000,
                                                10000000000000000000u};

// The decimal digits of n (below 10^19), without leading zeros.
inline char* WriteUnsigned(char* out, std::uint64_t n) {
    // Most whole parts of the exports have one or two digits.
    if (n < 10) {
        *out = static_cast<char>('0' + n);
        return out + 1;
    }
    if (n < 100)
        return WriteDigitPair(out, static_cast<unsigned>(n));
    // Starts at 3 since n is at least 100 here; for 12345 it rises to 5 and stops at 10^5.
    int digits = 3;
    while (digits < 19 && n >= PowersOfTen[digits])
        ++digits;
    char* const end = out + digits;
    char* next = end;
    // For 12345, "45" goes at end-2 and "23" at end-4, leaving n at 1, written alone as "1".
    while (n >= 100) {
        next -= 2;
        WriteDigitPair(next, static_cast<unsigned>(n % 100));
        n /= 100;
    }
    if (n >= 10) {
        WriteDigitPair(next - 2, static_cast<unsigned>(n));
    } else {
        next[-1] = static_cast<char>('0' + n);
    }
    return end;
}

inline char* WriteText(char* out, std::string_view text) {
    // A single character is stored directly, without a copy call.
    if (text.size() == 1) {
        *out = text.front();
        return out + 1;
    }
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace orvella::app

#pragma once
// The exports are written in Windows-1252, the code page of the stations' desktops; time stamps
// arrive in it from the capture files.

#include <string>
#include <string_view>

namespace orvella::app {

// UTF-8 to Windows-1252; a character without a Windows-1252 byte becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);

// Whether every character of utf8 has a Windows-1252 byte.
bool Cp1252Holds(std::string_view utf8);

// A strict UTF-8 check: well-formed sequences of 1 to 4 bytes, no overlong forms or surrogates.
// The settings and limits files are read as UTF-8 when they pass it, else as Windows-1252.
bool IsUtf8(std::string_view bytes);

// Windows-1252 to UTF-8; the five unassigned bytes map to the C1 controls of the same number.
std::string Cp1252ToUtf8(std::string_view cp1252);

}  // namespace orvella::app

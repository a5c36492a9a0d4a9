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

// Windows-1252 to UTF-8; the five unassigned bytes map to the C1 controls of the same number.
std::string Cp1252ToUtf8(std::string_view cp1252);

}  // namespace orvella::app

#pragma once
// The decimal sign of the user's locale, as the window's Qt gives it, for orvella-decode. QtCore
// took longer to load than a whole CSV export of 10000 frames takes to run, so the program does
// not link it: the C locale, which a script or cron job mostly has, needs no Qt, and any other
// locale asks Qt through a small helper library that is loaded only then.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvella::cli {

// The locale name that decides how numbers are written: the first of LC_ALL, LC_NUMERIC and LANG
// that is set and not empty, or the empty text. getenv reads one variable (nullptr when unset).
std::string NumberLocaleName(const char* (*getenv)(const char*));

// The decimal sign when the name means the C locale (no name, C, POSIX, C.UTF-8 and the like),
// whose sign is always "."; otherwise nothing, and the locale's data decide.
std::optional<std::string> CLocaleDecimalSign(std::string_view localeName);

struct DecimalSignProblem {
    std::string Message;
};

// The user's decimal sign; for a locale other than C, from the helper library found beside the
// program or in its installed place.
std::variant<std::string, DecimalSignProblem> SystemDecimalSign();

}  // namespace orvella::cli

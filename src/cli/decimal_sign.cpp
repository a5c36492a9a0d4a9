/*
 * Finds the decimal sign for writing numbers without linking Qt. The locale name from the
 * environment is checked first, and a C locale answers "." at once; any other locale makes it load
 * a helper shared library with dlopen and call one exported function that fills a buffer with the
 * sign. Every failure comes back as a DecimalSignProblem whose message names what went wrong.
 */
#include "cli/decimal_sign.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "cli/helper_path.h"

namespace orvella::cli {

namespace {

// Written by the build: the helper's folder relative to the installed program's folder.
#ifndef ORVELLA_LOCALE_HELPER_DIR
#define ORVELLA_LOCALE_HELPER_DIR "../libexec/orvella"
#endif
constexpr const char* HelperName = "liborvella-locale.so";
constexpr const char* HelperFunction = "OrvellaSystemDecimalSign";

using DecimalSignFunction = int (*)(char*, int);

// Installed, the helper lies in its own library folder; in the build tree, beside the program.
void* OpenHelper(std::string& problems) {
    // Candidates are tried in order and the first that loads wins; each failure adds its dlerror
    // text, so the message names every place tried.
    for (const std::filesystem::path& candidate :
         HelperCandidates(HelperName, ORVELLA_LOCALE_HELPER_DIR)) {
        if (void* helper = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return helper;
        // The separator goes only between messages, so a single failure gives no leading "; ".
        problems += problems.empty() ? "" : "; ";
        problems += ::dlerror();
    }
    return nullptr;
}

// Adapts std::getenv to the function pointer that NumberLocaleName takes.
const char* StandardGetenv(const char* name) {
    return std::getenv(name);
}

}  // namespace

std::string NumberLocaleName(const char* (*getenv)(const char*)) {
    // LC_ALL outranks LC_NUMERIC, which outranks LANG; an empty value counts as unset, so
    // LC_ALL="" with LANG=de_DE.UTF-8 gives de_DE.UTF-8.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::optional<std::string> CLocaleDecimalSign(std::string_view localeName) {
    // "C.UTF-8" matches by its "C." prefix; "en_US" matches nothing and leaves the choice to the
    // helper.
    const bool isC = localeName.empty() || localeName == "C" || localeName == "POSIX" ||
                     localeName.starts_with("C.");
    if (isC)
        return ".";
    return std::nullopt;
}

std::variant<std::string, DecimalSignProblem> SystemDecimalSign() {
    if (auto sign = CLocaleDecimalSign(NumberLocaleName(&StandardGetenv)))
        return *sign;
    std::string problems;
    void* helper = OpenHelper(problems);
    if (helper == nullptr)
        return DecimalSignProblem{"cannot load the locale helper " + std::string(HelperName) +
                                  ": " + problems};
    const auto function = reinterpret_cast<DecimalSignFunction>(::dlsym(helper, HelperFunction));
    if (function == nullptr)
        return DecimalSignProblem{std::string(HelperName) + " lacks " + HelperFunction};
    // The function gets the capacity, 16, and returns the number of bytes written; zero or less
    // means no sign.
    std::array<char, 16> sign{};
    const int length = function(sign.data(), static_cast<int>(sign.size()));
    // The helper stays loaded: QtCore does not expect to be unloaded while the process runs.
    if (length <= 0)
        return DecimalSignProblem{"the locale's decimal sign is unusable"};
    // Exactly length bytes are taken, so a sign of several bytes is kept whole.
    return std::string(sign.data(), static_cast<std::size_t>(length));
}

}  // namespace orvella::cli

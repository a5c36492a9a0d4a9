#pragma once
// What a test does when a real part it runs against is missing: it exits with CTest's
// SKIP_RETURN_CODE, so that the run counts it skipped and not passed. On a CI machine (CI=true)
// tools/install-deps has installed every such part, so a missing one fails the run there.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orvella::test {

inline constexpr int SkipReturnCode = 77;

inline bool MissingPartsMustFail() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// Says that part (named with the package that brings it) is missing, and gives the exit status.
inline int MissingPartExitStatus(const char* part) {
    if (MissingPartsMustFail()) {
        std::fprintf(
            stderr, "FAIL: %s is not installed, and CI=true needs it (tools/install-deps)\n", part);
        return 1;
    }
    std::fprintf(stderr, "SKIPPED: %s is not installed (tools/install-deps)\n", part);
    return SkipReturnCode;
}

}  // namespace orvella::test

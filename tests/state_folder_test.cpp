// Where the program's state lives: a service's StateDirectory= before the user's folders, and
// never a path that doubles its slashes when the home is "/".

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/state_folder.h"

namespace {

// The three environment values handed to StateFolderOf, empty when unset, and the folder it must
// give, empty when none can be had.
struct StateFolderCase {
    const char* Name;
    const char* StateDirectory;
    const char* XdgStateHome;
    const char* Home;
    const char* Expected;
};

// An absolute StateDirectory wins and is used as it stands, taking the first of a colon-separated
// list and dropping a trailing slash. An absolute XDG state home gets orvella appended, and
// otherwise the home gets .local/state/orvella. Relative values are passed over.
constexpr StateFolderCase StateFolderCases[] = {
    {"service", "/var/lib/orvella", "", "/", "/var/lib/orvella"},
    {"service over the user's", "/var/lib/orvella", "/home/u/.state", "/home/u",
     "/var/lib/orvella"},
    {"several state directories", "/var/lib/orvella:/var/lib/other", "", "/", "/var/lib/orvella"},
    {"trailing slash", "/var/lib/orvella/", "", "", "/var/lib/orvella"},
    {"relative state directory", "orvella", "", "/home/u", "/home/u/.local/state/orvella"},
    {"XDG state home", "", "/home/u/.state", "/home/u", "/home/u/.state/orvella"},
    {"relative XDG state home", "", "state", "/home/u", "/home/u/.local/state/orvella"},
    {"home", "", "", "/home/u", "/home/u/.local/state/orvella"},
    {"home is the root", "", "", "/", "/.local/state/orvella"},
    {"nothing usable", "", "", "", ""},
};

class StateFolderTest : public testing::TestWithParam<StateFolderCase> {};

TEST_P(StateFolderTest, FromTheEnvironmentsValues) {
    const StateFolderCase& c = GetParam();
    EXPECT_EQ(orvella::app::StateFolderOf(c.StateDirectory, c.XdgStateHome, c.Home), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StateFolderTest, testing::ValuesIn(StateFolderCases),
                         [](const testing::TestParamInfo<StateFolderCase>& info) {
                             std::string name = info.param.Name;
                             // gtest names take only letters, digits and underscores; the cast
                             // keeps isalnum defined for bytes past ASCII.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace

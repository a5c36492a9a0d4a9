/*
 * Tests, without a window, how configuration text becomes settings and how snapshot files are
 * named. Configuration lines are checked through a table of cases applied to one fixed set of
 * defaults. The file loader is checked against real files written into a scratch folder that each
 * test gets. Snapshot names come from a second table that maps an image folder and an input file
 * to a bitmap path and a PNG path. Both parameterised suites name their instances after each
 * case's Name, so a failing case reports by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/configuration.h"
#include "app/snapshot_name.h"

namespace {

using orvella::app::ApplyConfigurationText;
using orvella::app::Configuration;
using orvella::app::LoadConfiguration;
using orvella::app::SnapshotPathsFor;
using orvella::app::WithTrailingSeparator;

// The settings that every case applying nothing must keep: image path "/opt/orvella/" and the
// snapshot button shown.
const Configuration Defaults{"/opt/orvella/", true};

struct ConfigurationCase {
    const char* Name;
    std::string Text;
    std::string ImagePath;
    bool ShowSnapshotButton;
};

// gtest finds this overload by argument lookup, so a failing parameter prints as its name instead
// of raw bytes.
void PrintTo(const ConfigurationCase& c, std::ostream* os) {
    *os << c.Name;
}

class ConfigurationTextTest : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(ConfigurationTextTest, GivesSettings) {
    const ConfigurationCase& c = GetParam();
    const Configuration result = ApplyConfigurationText(c.Text, Defaults);
    EXPECT_EQ(result.ImagePath, c.ImagePath);
    EXPECT_EQ(result.ShowSnapshotButton, c.ShowSnapshotButton);
}

// The cases fix these rules. Keys match in any letter case, but values keep their case. Only outer
// blanks are trimmed. Only a non-empty image path gains a "/". Everything after the first "=" is
// the value. SCREENSHOT stays on only for "yes" in any case, and any other value, even an empty
// one, turns it off. A line starting with "#", even after blanks, changes nothing. A line without
// "=" is skipped. The last occurrence wins. CR, LF and CR LF all end a line, and the last line
// needs no line end.
const ConfigurationCase ConfigurationCases[] = {
    {"Empty", "", "/opt/orvella/", true},
    {"LowerCaseKeyKeepsValueCase", "image_path = /home/Ops/Shots/\r\n", "/home/Ops/Shots/", true},
    {"MixedCaseKey", "Image_Path=/srv/pics/", "/srv/pics/", true},
    {"MissingSeparatorAdded", "IMAGE_PATH=/srv/pics", "/srv/pics/", true},
    {"EmptyImagePathStaysEmpty", "IMAGE_PATH=   ", "", true},
    {"ValueWithEquals", "IMAGE_PATH=/srv/a=b/", "/srv/a=b/", true},
    {"InnerBlanksKept", "IMAGE_PATH=  /srv/my pics/  ", "/srv/my pics/", true},
    {"ScreenshotYesLowerCase", "screenshot=yes", "/opt/orvella/", true},
    {"ScreenshotNo", "SCREENSHOT=NO", "/opt/orvella/", false},
    {"ScreenshotEmpty", "SCREENSHOT=", "/opt/orvella/", false},
    {"ScreenshotYesPlease", "SCREENSHOT=YES PLEASE", "/opt/orvella/", false},
    {"CommentIgnored", "#SCREENSHOT=NO\n", "/opt/orvella/", true},
    {"BlankBeforeHashIsASetting", "  #SCREENSHOT=NO", "/opt/orvella/", true},
    {"BlanksThenHashWithoutEqualsIgnored", "  # a note\nSCREENSHOT=NO", "/opt/orvella/", false},
    {"UnknownKeyIgnored", "COLOUR=RED\nNOTHING HERE", "/opt/orvella/", true},
    {"LastOccurrenceWins", "SCREENSHOT=NO\nSCREENSHOT=Yes\n", "/opt/orvella/", true},
    {"LfLineEnds", "IMAGE_PATH=/a/\nSCREENSHOT=NO\n", "/a/", false},
    {"CrLineEnds", "IMAGE_PATH=/a/\rSCREENSHOT=NO\r", "/a/", false},
    {"CrLfLineEnds", "IMAGE_PATH=/a/\r\nSCREENSHOT=NO\r\n", "/a/", false},
    {"EmptyLinesBetween", "\r\n\r\nIMAGE_PATH=/a/\n\n\rSCREENSHOT=NO", "/a/", false},
    {"LastLineWithoutLineEnd", "SCREENSHOT=YES\nIMAGE_PATH=/last", "/last/", true},
};

// The lambda gives each instance its case name, e.g.
// "Lines/ConfigurationTextTest.GivesSettings/Empty".
INSTANTIATE_TEST_SUITE_P(Lines, ConfigurationTextTest, testing::ValuesIn(ConfigurationCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WithTrailingSeparator, AddsOnlyWhenMissing) {
    EXPECT_EQ(WithTrailingSeparator("/srv/pics"), "/srv/pics/");
    EXPECT_EQ(WithTrailingSeparator("/srv/pics/"), "/srv/pics/");
    // An empty path stays empty rather than becoming "/", which is why an empty IMAGE_PATH stays
    // empty above.
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

class ConfigurationFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so each test of a run
        // writes into its own folder; TearDown deletes it again.
        m_folder =
            std::filesystem::temp_directory_path() /
            ("orvella-conf-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Write(const std::string& bytes) {
        const std::string path = (m_folder / "conf.ini").string();
        // Binary mode writes the bytes unchanged, so CR LF and bytes that are not UTF-8 reach the
        // loader exactly as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path m_folder;
};

TEST_F(ConfigurationFileTest, MissingFileKeepsDefaults) {
    const Configuration result = LoadConfiguration((m_folder / "absent.ini").string(), Defaults);
    EXPECT_EQ(result.ImagePath, Defaults.ImagePath);
    EXPECT_TRUE(result.ShowSnapshotButton);
}

TEST_F(ConfigurationFileTest, FolderInsteadOfFileKeepsDefaults) {
    // Passing a folder where a file is expected must leave the defaults, just as a missing file
    // does.
    const Configuration result = LoadConfiguration(m_folder.string(), Defaults);
    EXPECT_EQ(result.ImagePath, Defaults.ImagePath);
}

TEST_F(ConfigurationFileTest, Utf8FolderNameKept) {
    const Configuration result =
        LoadConfiguration(Write("IMAGE_PATH=/srv/M\xC3\xBCnchen\r\n"), Defaults);
    EXPECT_EQ(result.ImagePath, "/srv/M\xC3\xBCnchen/");
}

TEST_F(ConfigurationFileTest, Windows1252FolderNameConverted) {
    const Configuration result =
        LoadConfiguration(Write("IMAGE_PATH=/srv/M\xFCnchen\r\n"), Defaults);
    EXPECT_EQ(result.ImagePath, "/srv/M\xC3\xBCnchen/");
}

struct SnapshotCase {
    const char* Name;
    std::string ImagePath;
    std::string InputPath;
    std::string Bitmap;
    std::string Png;
};

void PrintTo(const SnapshotCase& c, std::ostream* os) {
    *os << c.Name;
}

class SnapshotNameTest : public testing::TestWithParam<SnapshotCase> {};

TEST_P(SnapshotNameTest, NamesBothFiles) {
    const SnapshotCase& c = GetParam();
    const auto paths = SnapshotPathsFor(c.ImagePath, c.InputPath);
    EXPECT_EQ(paths.Bitmap, c.Bitmap);
    EXPECT_EQ(paths.Png, c.Png);
}

// The cases fix the name as image path + "orvella_" + the input's base name + ".bmp" or ".png".
// Only the last extension is dropped, so "pass.2021.kss" gives "orvella_pass.2021". The base name
// keeps its case. Dots in folder names are ignored. With no input file the name is
// "orvella_snapshot", and an empty image path leaves a bare file name.
const SnapshotCase SnapshotCases[] = {
    {"Kiss", "/shots/", "/data/pass.kss", "/shots/orvella_pass.bmp", "/shots/orvella_pass.png"},
    {"UpperCaseExtension", "/shots/", "/data/PASS.KSS", "/shots/orvella_PASS.bmp",
     "/shots/orvella_PASS.png"},
    {"HexLog", "/shots/", "/data/pass1.txt", "/shots/orvella_pass1.bmp",
     "/shots/orvella_pass1.png"},
    {"LongExtension", "/shots/", "/data/pass.capture", "/shots/orvella_pass.bmp",
     "/shots/orvella_pass.png"},
    {"NoExtension", "/shots/", "/data/pass", "/shots/orvella_pass.bmp", "/shots/orvella_pass.png"},
    {"DotInFolderOnly", "/shots/", "/data.v2/pass", "/shots/orvella_pass.bmp",
     "/shots/orvella_pass.png"},
    {"TwoDots", "/shots/", "/data/pass.2021.kss", "/shots/orvella_pass.2021.bmp",
     "/shots/orvella_pass.2021.png"},
    {"KssFolderLeftAlone", "/kss/shots/", "/kss/pass.kss", "/kss/shots/orvella_pass.bmp",
     "/kss/shots/orvella_pass.png"},
    {"DotInImageFolder", "/my.shots/", "/data/pass", "/my.shots/orvella_pass.bmp",
     "/my.shots/orvella_pass.png"},
    {"BeforeAnyFile", "/shots/", "", "/shots/orvella_snapshot.bmp", "/shots/orvella_snapshot.png"},
    {"EmptyImagePath", "", "/data/pass.kss", "orvella_pass.bmp", "orvella_pass.png"},
    {"NonAsciiName", "/shots/",
     "/data/\xC3\xBC"
     "ber.kss",
     "/shots/orvella_\xC3\xBC"
     "ber.bmp",
     "/shots/orvella_\xC3\xBC"
     "ber.png"},
};

INSTANTIATE_TEST_SUITE_P(Paths, SnapshotNameTest, testing::ValuesIn(SnapshotCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

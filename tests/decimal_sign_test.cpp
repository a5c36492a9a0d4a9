#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "cli/decimal_sign.h"
#include "test_support.h"

namespace orvella::cli {
namespace {

struct LocaleCase {
    std::string Name;
    std::map<std::string, std::string> Environment;
    std::string LocaleName;
    std::optional<std::string> CSign;  // the sign known without Qt, if any
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.Name;
}

// The environment of the case, read as getenv reads the process's.
const std::map<std::string, std::string>* g_environment = nullptr;

const char* CaseGetenv(const char* name) {
    const auto found = g_environment->find(name);
    return found == g_environment->end() ? nullptr : found->second.c_str();
}

class LocaleChoice : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleChoice, FirstSetVariableDecidesAndOnlyTheCLocaleNeedsNoQt) {
    const LocaleCase& c = GetParam();
    g_environment = &c.Environment;
    const std::string name = NumberLocaleName(&CaseGetenv);
    g_environment = nullptr;
    EXPECT_EQ(name, c.LocaleName);
    EXPECT_EQ(CLocaleDecimalSign(name), c.CSign);
}

INSTANTIATE_TEST_SUITE_P(
    DecimalSign, LocaleChoice,
    ::testing::Values(
        LocaleCase{"Nothing", {}, "", "."}, LocaleCase{"LangC", {{"LANG", "C"}}, "C", "."},
        LocaleCase{"LangPosix", {{"LANG", "POSIX"}}, "POSIX", "."},
        LocaleCase{"LangCUtf8", {{"LANG", "C.UTF-8"}}, "C.UTF-8", "."},
        LocaleCase{"LangGerman", {{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8", std::nullopt},
        LocaleCase{
            "NumericBeatsLang", {{"LANG", "C"}, {"LC_NUMERIC", "de_DE"}}, "de_DE", std::nullopt},
        LocaleCase{"AllBeatsNumeric", {{"LC_NUMERIC", "de_DE"}, {"LC_ALL", "C"}}, "C", "."},
        LocaleCase{"EmptyAllIsUnset", {{"LC_ALL", ""}, {"LANG", "fr_FR"}}, "fr_FR", std::nullopt},
        // Names that merely start with C are other locales.
        LocaleCase{"Catalan", {{"LANG", "ca_ES.UTF-8"}}, "ca_ES.UTF-8", std::nullopt},
        LocaleCase{"English", {{"LANG", "en_US.UTF-8"}}, "en_US.UTF-8", std::nullopt}),
    [](const auto& info) { return info.param.Name; });

struct ProcessRun {
    int Status;
    std::string Out;
};

// Runs a command through the shell and returns its exit status and output (both streams).
ProcessRun RunCommand(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct ProgramCase {
    std::string Name;
    std::string Environment;
    char Sign;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.Name;
}

class ProgramSign : public ::testing::TestWithParam<ProgramCase> {};

// The real program, with the locale helper beside it as the build leaves it: the C locale answers
// without Qt, the others through the helper with Qt's locale data (no system locale needed).
TEST_P(ProgramSign, CsvUsesTheLocalesDecimalSign) {
    const ProgramCase& c = GetParam();
    const ProcessRun run = RunCommand("env -u LC_ALL -u LC_NUMERIC -u LANG " + c.Environment +
                                      " '" ORVELLA_DECODE "' csv -o - '" ORVELLA_SAMPLES
                                      "/orvella-pass.kss' | sed -n 2p");
    ASSERT_EQ(run.Status, 0) << run.Out;
    // Frame type 0 of the first frame: "0" and two decimals.
    EXPECT_NE(run.Out.find(std::string(";0") + c.Sign + "00;"), std::string::npos) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(DecimalSign, ProgramSign,
                         ::testing::Values(ProgramCase{"NoLocale", "", '.'},
                                           ProgramCase{"CUtf8", "LANG=C.UTF-8", '.'},
                                           ProgramCase{"German", "LC_ALL=de_DE.UTF-8", ','},
                                           ProgramCase{"SouthAfricanEnglish", "LANG=en_ZA", ','},
                                           ProgramCase{"AmericanEnglish", "LC_NUMERIC=en_US", '.'}),
                         [](const auto& info) { return info.param.Name; });

// Which program runs a command follows from the parsed options: a file named --influx-url is a
// file of a plain csv export, written in this process with the locale's sign.
TEST(DecimalSign, FileNamedLikeTheDatabaseOptionStaysAPlainExport) {
    const test::TempDir dir;
    std::filesystem::copy_file(ORVELLA_SAMPLES "/orvella-pass.kss", dir.Path() / "--influx-url");
    const ProcessRun run = RunCommand("cd '" + dir.Path().string() +
                                      "' && LC_ALL=de_DE.UTF-8 '" ORVELLA_DECODE
                                      "' csv --format kiss -o - -- --influx-url | sed -n 2p");
    ASSERT_EQ(run.Status, 0) << run.Out;
    EXPECT_NE(run.Out.find(";0,00;"), std::string::npos) << run.Out;
}

// A program copied without its helper cannot learn a German sign: it says so and writes nothing,
// rather than writing numbers with the wrong sign.
TEST(DecimalSign, MissingHelperIsAClearError) {
    const test::TempDir dir;
    const std::filesystem::path copy = dir.Path() / "orvella-decode";
    std::filesystem::copy_file(ORVELLA_DECODE, copy);
    const std::string output = dir.File("out.csv");
    const ProcessRun run = RunCommand("LC_ALL=de_DE.UTF-8 '" + copy.string() + "' csv -o '" +
                                      output + "' '" ORVELLA_SAMPLES "/orvella-pass.kss'");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Out.find("cannot load the locale helper liborvella-locale.so"), std::string::npos)
        << run.Out;
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace orvella::cli

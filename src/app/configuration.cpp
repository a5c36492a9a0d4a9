/*
 * Reads settings text into a Configuration and finds the settings and limits files. ForEachSetting
 * splits text into trimmed key and value pairs for both ApplyConfigurationText and
 * LimitsFileSetting. LoadConfiguration and LimitsFilePath read the file through ReadSmallFile and
 * convert bytes that are not UTF-8 from Windows-1252 before parsing. Pairs are applied in order,
 * so a later line for the same key overrides an earlier one.
 */
#include "app/configuration.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/text_encoding.h"

namespace orvella::app {

namespace {

constexpr char Separator = std::filesystem::path::preferred_separator;

// Only spaces are trimmed, not tabs; a value of nothing but spaces becomes empty, so "IMAGE_PATH =
// " sets an empty path.
std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// upperCaseWord must already be upper case; only ASCII a to z are folded, so "yes" matches "YES"
// while bytes above 127 must match exactly.
bool EqualsIgnoringCase(std::string_view text, std::string_view upperCaseWord) {
    if (text.size() != upperCaseWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != upperCaseWord[i])
            return false;
    }
    return true;
}

// Calls use(key, value) for each setting line of text, in order.
template <typename Use>
void ForEachSetting(std::string_view text, Use use) {
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        const std::size_t equals = line.find('=');
        // The "#" test looks at the untrimmed first character, so "  #x=1" is not a comment but a
        // setting with key "#x"; lines without "=" are skipped.
        if (!line.empty() && line.front() != '#' && equals != std::string_view::npos)
            use(TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)));
        if (end == std::string_view::npos)
            break;
        // A lone CR or LF ends a line, and CR followed by LF is skipped as one ending, so
        // "a=1\r\nb=2" gives two settings with no empty line between them.
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
}

// The whole file, or nothing when it cannot be read (missing, a folder, no permission). A
// settings file is a few lines; anything beyond MaxConfigurationBytes is not read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    constexpr std::size_t MaxConfigurationBytes = 1 << 20;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return std::nullopt;
    // One fread of at most 1 MiB, then shrunk to the count read; a longer file is cut at that
    // size.
    std::string bytes(MaxConfigurationBytes, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    // A read error discards even the bytes already read.
    if (std::ferror(file.get()) != 0)
        return std::nullopt;
    return bytes;
}

}  // namespace

Configuration ApplyConfigurationText(std::string_view text, Configuration settings) {
    ForEachSetting(text, [&](std::string_view key, std::string_view value) {
        if (EqualsIgnoringCase(key, "IMAGE_PATH")) {
            settings.ImagePath = WithTrailingSeparator(std::string(value));
        } else if (EqualsIgnoringCase(key, "SCREENSHOT")) {
            // Any value but YES in some case, an empty one included, turns the button off.
            settings.ShowSnapshotButton = EqualsIgnoringCase(value, "YES");
        }
    });
    return settings;
}

Configuration LoadConfiguration(const std::string& path, Configuration settings) {
    const std::optional<std::string> bytes = ReadSmallFile(path);
    if (!bytes)
        return settings;
    return ApplyConfigurationText(IsUtf8(*bytes) ? *bytes : Cp1252ToUtf8(*bytes), settings);
}

std::string SettingsFilePath(const std::string& programFolder,
                             const std::string& userSettingsFile) {
    const std::filesystem::path besideProgram = std::filesystem::path(programFolder) / "conf.ini";
    std::error_code error;
    // With the error_code overload a failed check counts as absent instead of throwing.
    return std::filesystem::exists(besideProgram, error) ? besideProgram.string()
                                                         : userSettingsFile;
}

std::string UserSettingsFilePath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and falls through to HOME.
    if (configHome != nullptr && configHome[0] == '/')
        return (std::filesystem::path(configHome) / "orvella" / "conf.ini").string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return {};
    return (std::filesystem::path(home) / ".config" / "orvella" / "conf.ini").string();
}

std::string LimitsFileSetting(std::string_view text) {
    std::string setting;
    ForEachSetting(text, [&](std::string_view key, std::string_view value) {
        // With several LIMITS_FILE lines the last one wins.
        if (EqualsIgnoringCase(key, "LIMITS_FILE"))
            setting = std::string(value);
    });
    return setting;
}

std::string LimitsFilePath(const std::string& settingsFile) {
    const std::filesystem::path folder = std::filesystem::path(settingsFile).parent_path();
    const std::optional<std::string> bytes = ReadSmallFile(settingsFile);
    const std::string setting =
        bytes ? LimitsFileSetting(IsUtf8(*bytes) ? *bytes : Cp1252ToUtf8(*bytes)) : "";
    // An unreadable file gives an empty setting and so limits.csv; an empty settingsFile leaves
    // folder empty, giving a bare "limits.csv".
    if (setting.empty())
        return (folder / "limits.csv").string();
    const std::filesystem::path named(setting);
    // For "/etc/orvella/conf.ini" with "lim/a.csv", a relative setting becomes
    // "/etc/orvella/lim/a.csv".
    return named.is_absolute() ? named.string() : (folder / named).string();
}

std::string WithTrailingSeparator(std::string folder) {
    // "img" becomes "img/" where the separator is "/".
    if (!folder.empty() && folder.back() != Separator)
        folder += Separator;
    return folder;
}

}  // namespace orvella::app

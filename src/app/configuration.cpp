#include "app/configuration.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/text_encoding.h"

namespace orvella::app {

namespace {

constexpr char Separator = std::filesystem::path::preferred_separator;

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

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

void ApplyLine(std::string_view line, Configuration& settings) {
    if (line.empty() || line.front() == '#')
        return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    if (EqualsIgnoringCase(key, "IMAGE_PATH")) {
        settings.ImagePath = WithTrailingSeparator(std::string(value));
    } else if (EqualsIgnoringCase(key, "SCREENSHOT")) {
        settings.ShowSnapshotButton = EqualsIgnoringCase(value, "YES");
    }
}

// A strict UTF-8 check: well-formed sequences of 1 to 4 bytes, no overlong forms or surrogates.
bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The whole file, or nothing when it cannot be read (missing, a folder, no permission). A
// settings file is a few lines; anything beyond MaxConfigurationBytes is not read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    constexpr std::size_t MaxConfigurationBytes = 1 << 20;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return std::nullopt;
    std::string bytes(MaxConfigurationBytes, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get()) != 0)
        return std::nullopt;
    return bytes;
}

}  // namespace

Configuration ApplyConfigurationText(std::string_view text, Configuration settings) {
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        ApplyLine(text.substr(0, end), settings);
        if (end == std::string_view::npos)
            break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    return settings;
}

Configuration LoadConfiguration(const std::string& path, Configuration settings) {
    const std::optional<std::string> bytes = ReadSmallFile(path);
    if (!bytes)
        return settings;
    return ApplyConfigurationText(IsUtf8(*bytes) ? *bytes : Cp1252ToUtf8(*bytes), settings);
}

std::string WithTrailingSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != Separator)
        folder += Separator;
    return folder;
}

}  // namespace orvella::app

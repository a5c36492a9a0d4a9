/*
 * Turns a command-line word into a parameter index. A word that is wholly a decimal number is
 * taken as the index itself and must lie in 0..ParameterCount-1. Any other word is compared with
 * each catalogue name after trailing blanks are cut and letters are lowered.
 */
#include "cli/parameter_choice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "model/parameter_catalogue.h"

namespace orvella::cli {

namespace {

std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<int> FindParameter(const std::string& word) {
    int index = -1;
    // A number with anything after it, such as "5x" or "5 ", is no index and falls through to the
    // names; "-1" or "300" parse fully and give nothing without trying the names.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), index);
    if (error == std::errc() && end == word.data() + word.size())
        return index >= 0 && index < model::ParameterCount ? std::optional(index) : std::nullopt;
    for (int i = 0; i < model::ParameterCount; ++i) {
        if (Lower(Trimmed(model::ParameterCatalogue[i].Name)) == Lower(Trimmed(word)))
            return i;
    }
    return std::nullopt;
}

}  // namespace orvella::cli

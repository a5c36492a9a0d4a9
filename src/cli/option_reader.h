#pragma once
// The one way the commands of orvella-decode (the exports, live, plot) read their words: one
// word at a time, an option taking the word after it as its value.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvella::cli {

class OptionReader {
public:
    // Reads args from index first on (the words before it name the command).
    OptionReader(const std::vector<std::string>& args, std::size_t first)
        : m_args(args), m_next(first) {}

    // Moves to the next word; false after the last.
    bool Next() {
        if (m_next >= m_args.size())
            return false;
        m_index = m_next++;
        return true;
    }
    const std::string& Word() const { return m_args[m_index]; }
    // The current word's index in args.
    std::size_t Index() const { return m_index; }
    // The word after the current option, which it then takes as its value; nothing at the end.
    std::optional<std::string> Value() {
        if (!Next())
            return std::nullopt;
        return Word();
    }

private:
    const std::vector<std::string>& m_args;
    std::size_t m_next;
    std::size_t m_index = 0;
};

}  // namespace orvella::cli

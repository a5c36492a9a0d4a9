/*
 * Reads, checks and rewrites per-parameter alarm limits, and judges decoded frames against them. A
 * CSV text, with an optional BOM, UTF-8 or CP1252, comma or semicolon cells and an optional
 * header, is parsed row by row into a LimitsTable plus line-numbered problems. Parsing goes on
 * past a problem. EditedLimitsFileText parses the original again and rewrites only the cells whose
 * values changed, so comments, order and layout survive. LimitsMonitor walks the table's indices
 * that a frame's layout carries and counts consecutive frames in a new state. It emits a
 * LimitEvent once that count reaches the parameter's persistence.
 */
#include "app/limits.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "app/exports.h"
#include "app/number_forms.h"
#include "app/text_encoding.h"
#include "decode/frame_layouts.h"
#include "model/parameter_catalogue.h"
#include "model/parameter_indices.h"

namespace orvella::app {

namespace {

// m_indices stores indices as std::uint8_t, so values up to 255 fit.
static_assert(model::ParameterCount <= 256, "LimitsTable keeps its indices in bytes");

// LimitStateName indexes this array with a state's numeric value, so the order of the names
// follows LimitState's.
constexpr std::array<std::string_view, 5> StateNames = {"green", "yellow-low", "yellow-high",
                                                        "red-low", "red-high"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The form two names are compared in: trimmed, each run of blanks one blank, lower case.
std::string NameKey(std::string_view name) {
    std::string key;
    bool blankPending = false;
    for (char c : Trim(name)) {
        if (IsBlank(c)) {
            blankPending = true;
            continue;
        }
        if (blankPending)
            key += ' ';
        blankPending = false;
        key += LowerAscii(c);
    }
    return key;
}

// Only one to three ASCII digits are accepted, so "+5", "-1" and "0014" are not indices. "14"
// gives 14. The digit check and the three-digit cap leave from_chars nothing to fail on.
std::optional<int> IndexText(std::string_view text) {
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int index = 0;
    std::from_chars(text.data(), text.data() + text.size(), index);
    if (index >= model::ParameterCount)
        return std::nullopt;
    return index;
}

// A leading BOM is dropped. Text that is not valid UTF-8 is taken as CP1252 and converted, so a
// spreadsheet export in either encoding reads the same.
std::string AsUtf8(std::string_view bytes) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (bytes.substr(0, Bom.size()) == Bom)
        bytes.remove_prefix(Bom.size());
    return IsUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

// Example: "a\r\n\nb\n" gives {"a", "", "b"}. Empty lines in the middle are kept, so a line's
// number is its position plus one. A final newline adds no empty line, because the loop ends once
// the text is used up.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The cells of one line; a cell in double quotes may hold the separator and "" for a quote, as
// spreadsheets write them.
std::vector<std::string> SplitCells(std::string_view line, char separator) {
    // The list starts with one empty cell, so even an empty line yields cells.front().
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                cells.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                cells.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"' && Trim(cells.back()).empty()) {
            quoted = true;
            cells.back().clear();
        } else if (c == separator) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    // Trimming runs after unquoting, so blanks at the edges of a quoted cell are removed too.
    for (std::string& cell : cells)
        cell = std::string(Trim(cell));
    return cells;
}

// "#", "# note", "#,x" and "#;x" are comments. "#note" is not, and is read as a row.
bool IsComment(std::string_view line) {
    const std::string_view text = Trim(line);
    return text == "#" || (text.size() > 1 && text[0] == '#' && IsBlank(text[1])) ||
           (text.size() > 1 && text[0] == '#' && (text[1] == ',' || text[1] == ';'));
}

// A row of only blanks and separators, such as a spreadsheet's ",,,,," or an empty line, holds
// nothing and is skipped.
bool IsBlankRow(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return IsBlank(c) || c == ',' || c == ';'; });
}

// ';' when the first row that holds anything uses it: a German spreadsheet separates with ';'
// because its decimal sign is the comma.
char SeparatorOf(const std::vector<std::string_view>& lines) {
    for (std::string_view line : lines) {
        if (IsComment(line) || IsBlankRow(line))
            continue;
        // A ';' anywhere in the row, even inside a quoted cell, selects ';'.
        return line.find(';') != std::string_view::npos ? ';' : ',';
    }
    return ',';
}

// These values index CellOf and ColumnNames. ColumnNames holds the header names in the lower-case
// form NameKey produces.
enum Column {
    ParameterColumn,
    RedLowColumn,
    YellowLowColumn,
    YellowHighColumn,
    RedHighColumn,
    PersistenceColumn,
    ColumnCount
};
constexpr std::array<std::string_view, ColumnCount> ColumnNames = {
    "parameter", "red_low", "yellow_low", "yellow_high", "red_high", "persistence"};

// CellOf maps each column to its cell position and starts in the header's canonical order, which a
// file without a header keeps. LineOf records the line a parameter was first named on, so that a
// repeat can be reported.
struct Reader {
    char Separator = ',';
    std::array<int, ColumnCount> CellOf = {0, 1, 2, 3, 4, 5};  // -1: the column is not there
    std::array<int, model::ParameterCount> LineOf{};           // 0: not given yet
    LimitsFile Result;

    void Problem(int line, std::string reason) {
        Result.Problems.push_back({line, std::move(reason)});
    }
};

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Examples: beside ';', "1,5" becomes 1.5 and "1.5" is refused. Beside ',', "+2.5" is 2.5, because
// the '+' from_chars would refuse is stripped first. "1e3" gives 1000. "inf", "nan" and "-inf"
// fail the first-character or finiteness check.
std::optional<std::string> ParseNumber(std::string_view cell, char separator, double& value) {
    std::string text(cell);
    if (separator == ';') {
        if (text.find('.') != std::string::npos)
            return Quoted(cell) +
                   " is not a number: this file separates cells with ';', so its "
                   "numbers take a decimal comma";
        std::replace(text.begin(), text.end(), ',', '.');
    }
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    const bool plain = !digits.empty() && (digits.front() == '-' || digits.front() == '.' ||
                                           (digits.front() >= '0' && digits.front() <= '9'));
    if (!plain || error != std::errc() || last != end || !std::isfinite(value))
        return Quoted(cell) + " is not a number";
    return std::nullopt;
}

// "3" gives 3. "+3", " 3", "2.5", "0" and "-1" are all refused.
std::optional<std::string> ParsePersistence(std::string_view cell, int& persistence) {
    const char* end = cell.data() + cell.size();
    const auto [last, error] = std::from_chars(cell.data(), end, persistence);
    if (cell.empty() || error != std::errc() || last != end || persistence < 1)
        return "persistence " + Quoted(cell) + " is not a whole number of frames, 1 or more";
    return std::nullopt;
}

// All columns are marked absent first, so the header alone decides which columns exist. An unknown
// or repeated name is reported and skipped; a repeated column keeps its first cell. Cells under a
// blank header name are reported later by ExtraCells if filled.
void ReadHeader(Reader& reader, const std::vector<std::string>& cells, int line) {
    reader.CellOf.fill(-1);
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const std::string key = NameKey(cells[cell]);
        if (key.empty())
            continue;
        const auto column = std::find(ColumnNames.begin(), ColumnNames.end(), key);
        if (column == ColumnNames.end()) {
            reader.Problem(line, "unknown column " + Quoted(cells[cell]) +
                                     "; the columns are parameter, red_low, yellow_low, "
                                     "yellow_high, red_high and persistence");
            continue;
        }
        int& place = reader.CellOf[static_cast<std::size_t>(column - ColumnNames.begin())];
        if (place >= 0)
            reader.Problem(line, "column " + Quoted(cells[cell]) + " given twice");
        else
            place = static_cast<int>(cell);
    }
}

// The limits of one row, or the reason they are not.
std::optional<std::string> ReadLimits(const Reader& reader, const std::vector<std::string>& cells,
                                      ParameterLimits& limits) {
    // Maps each column to the member it fills. The parameter and persistence columns have none;
    // the loop skips the first and handles persistence before any dereference.
    const std::array<std::optional<double>*, ColumnCount> sides = {
        nullptr, &limits.RedLow, &limits.YellowLow, &limits.YellowHigh, &limits.RedHigh, nullptr};
    for (int column = RedLowColumn; column < ColumnCount; ++column) {
        const int cell = reader.CellOf[static_cast<std::size_t>(column)];
        // An absent column, a row shorter than the header, or an empty cell leaves that value as
        // ParameterLimits starts it.
        if (cell < 0 || static_cast<std::size_t>(cell) >= cells.size() ||
            cells[static_cast<std::size_t>(cell)].empty()) {
            continue;
        }
        const std::string& text = cells[static_cast<std::size_t>(cell)];
        if (column == PersistenceColumn) {
            if (auto problem = ParsePersistence(text, limits.Persistence))
                return problem;
            continue;
        }
        double value = 0;
        if (auto problem = ParseNumber(text, reader.Separator, value))
            return std::string(ColumnNames[static_cast<std::size_t>(column)]) + " " + *problem;
        *sides[static_cast<std::size_t>(column)] = value;
    }
    // The order check runs only after every cell has parsed; the first bad cell returns alone.
    return LimitsOrderProblem(limits);
}

// Example: with a three-column header, a row "X,1,2,oops" gives "cell 4 "oops" belongs to no
// column" (cells counted from 1).
std::optional<std::string> ExtraCells(const Reader& reader, const std::vector<std::string>& cells) {
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const bool known = std::find(reader.CellOf.begin(), reader.CellOf.end(),
                                     static_cast<int>(cell)) != reader.CellOf.end();
        if (!known && !cells[cell].empty())
            return "cell " + std::to_string(cell + 1) + " " + Quoted(cells[cell]) +
                   " belongs to no column";
    }
    return std::nullopt;
}

void ReadRow(Reader& reader, const std::vector<std::string>& cells, int line) {
    const int nameCell = reader.CellOf[ParameterColumn];
    const std::string name =
        nameCell >= 0 && static_cast<std::size_t>(nameCell) < cells.size() ? cells[nameCell] : "";
    // The parameter cell may hold a name or an index; see FindParameter.
    const std::optional<int> index = FindParameter(name);
    if (!index) {
        reader.Problem(line,
                       name.empty() ? "no parameter named" : "unknown parameter " + Quoted(name));
        return;
    }
    ParameterLimits limits;
    std::optional<std::string> problem = ReadLimits(reader, cells, limits);
    if (!problem)
        problem = ExtraCells(reader, cells);
    // A parameter's first row claims it even when its cells are bad. A later row is then reported
    // as a repeat and cannot replace it, and the bad row is never Set, so the table has no limits
    // for that parameter.
    int& firstLine = reader.LineOf[static_cast<std::size_t>(*index)];
    if (firstLine > 0) {
        reader.Problem(line, "parameter " + Quoted(name) + " (index " + std::to_string(*index) +
                                 ") was given already at line " + std::to_string(firstLine));
        return;
    }
    firstLine = line;
    if (problem) {
        reader.Problem(line, Quoted(name) + ": " + *problem);
        return;
    }
    reader.Result.Table.Set(*index, limits);
}

// Quotes are added only when the text holds ',' or '"', with inner quotes doubled: a"b,c becomes
// "a""b,c".
void AppendCsvCell(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The comma is always written, so an absent limit leaves an empty cell, as in "Bus V,,10".
void AppendOptionalNumber(std::string& out, const std::optional<double>& value) {
    out += ',';
    if (value)
        AppendShortestRoundTrip(out, *value);
}

// Where each cell of a line begins and ends, quotes included, as SplitCells divides it.
std::vector<std::pair<std::size_t, std::size_t>> CellSpans(std::string_view line, char separator) {
    // Spans cover the raw bytes, including quotes and blanks, and end before the separator.
    // Example: a,"x,y",b gives (0,1), (2,7) and (8,9).
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, 0}};
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            spans.back().second = i;
            spans.emplace_back(i + 1, i + 1);
        }
    }
    spans.back().second = line.size();
    return spans;
}

// A limit as the file writes it: shortest form, with a decimal comma beside ';'.
std::string LimitCellText(const std::optional<double>& value, char separator) {
    std::string text;
    if (value)
        AppendShortestRoundTrip(text, *value);
    if (separator == ';')
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The cells of a row in column order, as the file's header places them.
std::array<std::string, ColumnCount> LimitCells(const ParameterLimits& limits, char separator,
                                                std::string_view name) {
    // EditRow passes an empty name and never writes the parameter cell. NewRow passes the name
    // already quoted as a CSV cell.
    return {std::string(name),
            LimitCellText(limits.RedLow, separator),
            LimitCellText(limits.YellowLow, separator),
            LimitCellText(limits.YellowHigh, separator),
            LimitCellText(limits.RedHigh, separator),
            std::to_string(limits.Persistence)};
}

// Whether a cell's text already says what the edited table holds.
bool CellSays(std::string_view cell, int column, const ParameterLimits& limits, char separator) {
    // Values are compared, not text, so "5.0" stays when the table holds 5. An empty persistence
    // cell counts as 1. A cell that does not parse never matches, so it is rewritten.
    if (column == PersistenceColumn) {
        int persistence = 1;
        if (!cell.empty() && ParsePersistence(cell, persistence))
            return false;
        return persistence == limits.Persistence;
    }
    const std::array<const std::optional<double>*, ColumnCount> sides = {
        nullptr, &limits.RedLow, &limits.YellowLow, &limits.YellowHigh, &limits.RedHigh, nullptr};
    const std::optional<double>& wanted = *sides[static_cast<std::size_t>(column)];
    if (cell.empty())
        return !wanted;
    double value = 0;
    return wanted && !ParseNumber(cell, separator, value) && value == *wanted;
}

// The row line with the cells that differ from limits written anew; its other bytes stay.
std::string EditRow(std::string_view line, const Reader& reader, const ParameterLimits& limits) {
    // Example: "Bus V,10,12,,,2" with yellow_high now 30 has one change, cell 3, spanning (12,12),
    // and becomes "Bus V,10,12,30,,2".
    const std::vector<std::string> cells = SplitCells(line, reader.Separator);
    const std::array<std::string, ColumnCount> wanted = LimitCells(limits, reader.Separator, "");
    std::vector<std::pair<int, int>> changes;  // cell, column
    for (int column = RedLowColumn; column < ColumnCount; ++column) {
        const int cell = reader.CellOf[static_cast<std::size_t>(column)];
        if (cell < 0)
            continue;
        const std::string_view text = static_cast<std::size_t>(cell) < cells.size()
                                          ? cells[static_cast<std::size_t>(cell)]
                                          : std::string_view();
        if (!CellSays(text, column, limits, reader.Separator))
            changes.emplace_back(cell, column);
    }
    std::string edited(line);
    if (changes.empty())
        return edited;
    // From the last cell to the first, so that the cells before stay where they are; a row
    // shorter than its header gets its missing cells first.
    std::sort(changes.rbegin(), changes.rend());
    const auto needed = static_cast<std::size_t>(changes.front().first) + 1;
    if (cells.size() < needed)
        edited.append(needed - cells.size(), reader.Separator);
    const std::vector<std::pair<std::size_t, std::size_t>> spans =
        CellSpans(edited, reader.Separator);
    for (const auto& [cell, column] : changes) {
        const auto [begin, end] = spans[static_cast<std::size_t>(cell)];
        edited.replace(begin, end - begin, wanted[static_cast<std::size_t>(column)]);
    }
    return edited;
}

bool SameLimits(const ParameterLimits* a, const ParameterLimits* b) {
    // Two absent entries are equal; one absent and one present are not. Otherwise all five fields
    // must match.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->RedLow == b->RedLow && a->YellowLow == b->YellowLow &&
           a->YellowHigh == b->YellowHigh && a->RedHigh == b->RedHigh &&
           a->Persistence == b->Persistence;
}

// No limits, the persistence kept: removing a parameter's limits empties only its limit cells.
ParameterLimits Cleared(const ParameterLimits* before) {
    // With no earlier entry, persistence stays at ParameterLimits' default.
    ParameterLimits cleared;
    if (before != nullptr)
        cleared.Persistence = before->Persistence;
    return cleared;
}

// A new row for a parameter the file did not name, in the file's column order.
std::string NewRow(int index, const Reader& reader, const ParameterLimits& limits) {
    std::string name;
    AppendCsvCell(name, ParameterJsonName(index));
    const std::array<std::string, ColumnCount> wanted = LimitCells(limits, reader.Separator, name);
    // The row is as wide as the highest column position plus one; positions no column claims stay
    // empty. Example: header "red_high,parameter" gives "<red_high>,<name>".
    int cells = 0;
    for (const int cell : reader.CellOf)
        cells = std::max(cells, cell + 1);
    std::vector<std::string> row(static_cast<std::size_t>(cells));
    for (int column = 0; column < ColumnCount; ++column) {
        const int cell = reader.CellOf[static_cast<std::size_t>(column)];
        if (cell >= 0)
            row[static_cast<std::size_t>(cell)] = wanted[static_cast<std::size_t>(column)];
    }
    std::string line;
    for (std::size_t cell = 0; cell < row.size(); ++cell) {
        if (cell > 0)
            line += reader.Separator;
        line += row[cell];
    }
    return line;
}

}  // namespace

std::string_view LimitStateName(LimitState state) {
    // The state is used unchecked as an index, so it must be one of the five enumerators.
    return StateNames[static_cast<std::size_t>(state)];
}

int LimitSeverity(LimitState state) {
    switch (state) {
        case LimitState::Green:
            return 0;
        case LimitState::YellowLow:
        case LimitState::YellowHigh:
            return 1;
        case LimitState::RedLow:
        case LimitState::RedHigh:
            return 2;
    }
    return 0;
}

// Red is checked before yellow and low before high. Comparisons are strict, so a value equal to a
// limit is inside it. Example: with yellow_high 400 and red_high 434, 434.1876 is red-high, while
// 434 and 420 are yellow-high. A NaN fails every comparison and is green.
LimitState JudgeValue(const ParameterLimits& limits, double value) {
    if (limits.RedLow && value < *limits.RedLow)
        return LimitState::RedLow;
    if (limits.RedHigh && value > *limits.RedHigh)
        return LimitState::RedHigh;
    if (limits.YellowLow && value < *limits.YellowLow)
        return LimitState::YellowLow;
    if (limits.YellowHigh && value > *limits.YellowHigh)
        return LimitState::YellowHigh;
    return LimitState::Green;
}

// Green has no crossed bound, which is why a return to green carries a JSON null limit.
std::optional<double> CrossedLimit(const ParameterLimits& limits, LimitState state) {
    switch (state) {
        case LimitState::Green:
            return std::nullopt;
        case LimitState::YellowLow:
            return limits.YellowLow;
        case LimitState::YellowHigh:
            return limits.YellowHigh;
        case LimitState::RedLow:
            return limits.RedLow;
        case LimitState::RedHigh:
            return limits.RedHigh;
    }
    return std::nullopt;
}

// Only the first problem found is reported. Each low present must be strictly below each high
// present: red_low 5 with red_high 5 gives "red_low 5 is not below red_high 5". A red_low equal to
// yellow_low passes, because that check is '>'.
std::optional<std::string> LimitsOrderProblem(const ParameterLimits& limits) {
    const auto text = [](double value) {
        std::string out;
        AppendShortestRoundTrip(out, value);
        return out;
    };
    if (limits.Persistence < 1)
        return "persistence " + std::to_string(limits.Persistence) + " is less than 1";
    if (limits.RedLow && limits.YellowLow && *limits.RedLow > *limits.YellowLow)
        return "red_low " + text(*limits.RedLow) + " is above yellow_low " +
               text(*limits.YellowLow);
    if (limits.YellowHigh && limits.RedHigh && *limits.YellowHigh > *limits.RedHigh)
        return "yellow_high " + text(*limits.YellowHigh) + " is above red_high " +
               text(*limits.RedHigh);
    const std::array<std::pair<std::string_view, const std::optional<double>*>, 2> lows = {
        {{"red_low", &limits.RedLow}, {"yellow_low", &limits.YellowLow}}};
    const std::array<std::pair<std::string_view, const std::optional<double>*>, 2> highs = {
        {{"yellow_high", &limits.YellowHigh}, {"red_high", &limits.RedHigh}}};
    for (const auto& [lowName, low] : lows) {
        for (const auto& [highName, high] : highs) {
            if (*low && *high && !(**low < **high))
                return std::string(lowName) + " " + text(**low) + " is not below " +
                       std::string(highName) + " " + text(**high);
        }
    }
    return std::nullopt;
}

// An index is tried first, so "14" is always index 14. Names match through NameKey on both sides,
// so case and runs of blanks do not matter. A blank text finds nothing. The first catalogue name
// that matches wins.
std::optional<int> FindParameter(std::string_view nameOrIndex) {
    const std::string_view text = Trim(nameOrIndex);
    if (const std::optional<int> index = IndexText(text))
        return index;
    const std::string key = NameKey(text);
    if (key.empty())
        return std::nullopt;
    for (int index = 0; index < model::ParameterCount; ++index) {
        if (NameKey(model::ParameterCatalogue[static_cast<std::size_t>(index)].Name) == key)
            return index;
    }
    return std::nullopt;
}

// The index is used unchecked, so it must lie in 0 to ParameterCount - 1. Only trailing spaces are
// removed, not tabs.
std::string_view ParameterJsonName(int index) {
    std::string_view name = model::ParameterCatalogue[static_cast<std::size_t>(index)].Name;
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

const ParameterLimits* LimitsTable::Of(int index) const {
    // Out of range, or no limits stored, yields nullptr.
    if (index < 0 || index >= model::ParameterCount)
        return nullptr;
    const auto& limits = m_limits[static_cast<std::size_t>(index)];
    return limits ? &*limits : nullptr;
}

void LimitsTable::Set(int index, const ParameterLimits& limits) {
    if (index < 0 || index >= model::ParameterCount)
        return;
    // Storing a value for which Any() is false clears the entry, so the table never holds an empty
    // entry. m_indices stays sorted and free of repeats through lower_bound insertion.
    if (!limits.Any()) {
        Clear(index);
        return;
    }
    m_limits[static_cast<std::size_t>(index)] = limits;
    const auto at = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    if (at == m_indices.end() || *at != index)
        m_indices.insert(at, static_cast<std::uint8_t>(index));
}

void LimitsTable::Clear(int index) {
    if (index < 0 || index >= model::ParameterCount)
        return;
    m_limits[static_cast<std::size_t>(index)].reset();
    const auto at = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    // Clearing an index that has no entry changes nothing.
    if (at != m_indices.end() && *at == index)
        m_indices.erase(at);
}

bool LimitsTable::Empty() const {
    return m_indices.empty();
}

// Numbered lines count every line, comments and blanks included, from 1. The first row that holds
// anything is a header only when its first cell reads "parameter". Otherwise the default column
// order applies and that row is data.
LimitsFile ParseLimits(std::string_view bytes) {
    const std::string text = AsUtf8(bytes);
    const std::vector<std::string_view> lines = SplitLines(text);
    Reader reader;
    reader.Separator = SeparatorOf(lines);
    bool firstRow = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        if (IsComment(lines[i]) || IsBlankRow(lines[i]))
            continue;
        const std::vector<std::string> cells = SplitCells(lines[i], reader.Separator);
        if (firstRow && NameKey(cells.front()) == "parameter")
            ReadHeader(reader, cells, line);
        else
            ReadRow(reader, cells, line);
        firstRow = false;
    }
    return reader.Result;
}

LimitsFile LoadLimits(const std::string& path) {
    // A limits file is a few hundred lines; anything larger is not one.
    constexpr std::size_t MaxLimitsBytes = 1 << 20;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    LimitsFile unread;
    if (!file) {
        unread.Problems.push_back({0, "cannot read " + path + ": " + std::strerror(errno)});
        return unread;
    }
    std::string bytes(MaxLimitsBytes + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get()) != 0) {
        unread.Problems.push_back({0, "cannot read " + path + ": " + std::strerror(errno)});
        return unread;
    }
    if (bytes.size() > MaxLimitsBytes) {
        unread.Problems.push_back({0, path + " is larger than 1 MiB: no limits file"});
        return unread;
    }
    return ParseLimits(bytes);
}

std::string LimitsFileText(const LimitsTable& table) {
    // This is the canonical form: comma cells, '.' decimals, and rows in index order for
    // parameters with limits only, with persistence always written.
    std::string text = "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n";
    for (int index = 0; index < model::ParameterCount; ++index) {
        const ParameterLimits* limits = table.Of(index);
        if (limits == nullptr)
            continue;
        AppendCsvCell(text, ParameterJsonName(index));
        AppendOptionalNumber(text, limits->RedLow);
        AppendOptionalNumber(text, limits->YellowLow);
        AppendOptionalNumber(text, limits->YellowHigh);
        AppendOptionalNumber(text, limits->RedHigh);
        text += ',';
        text += std::to_string(limits->Persistence);
        text += '\n';
    }
    return text;
}

// A BOM is kept, but AsUtf8 means a CP1252 original is written back as UTF-8. If any CRLF appears,
// every line ends in CRLF. A final newline is kept only if the original had one.
std::string EditedLimitsFileText(std::string_view original, const LimitsTable& edited) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    const bool hasBom = original.substr(0, Bom.size()) == Bom;
    const std::string text = AsUtf8(original);
    const std::vector<std::string_view> lines = SplitLines(text);
    // A bad first row is absent from before.Table, so it is rewritten only if the edit gives that
    // parameter limits.
    const LimitsFile before = ParseLimits(original);
    Reader reader;
    reader.Separator = SeparatorOf(lines);
    std::string out(hasBom ? Bom : std::string_view());
    std::array<bool, model::ParameterCount> hasRow{};
    bool firstRow = true;
    bool anyRow = false;
    const bool crlf = text.find("\r\n") != std::string::npos;
    const std::string_view lineEnd = crlf ? "\r\n" : "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        std::string written(line);
        if (!IsComment(line) && !IsBlankRow(line)) {
            const std::vector<std::string> cells = SplitCells(line, reader.Separator);
            // This header test matches ParseLimits', so both agree on which row is the header.
            // Problems ReadHeader reports here are discarded with the reader.
            const bool header = firstRow && NameKey(cells.front()) == "parameter";
            firstRow = false;
            anyRow = true;
            if (header) {
                ReadHeader(reader, cells, static_cast<int>(i + 1));
            } else {
                const int nameCell = reader.CellOf[ParameterColumn];
                const std::optional<int> index =
                    nameCell >= 0 && static_cast<std::size_t>(nameCell) < cells.size()
                        ? FindParameter(cells[static_cast<std::size_t>(nameCell)])
                        : std::nullopt;
                // A parameter's first row is the one that counts; a later one is left as it is.
                if (index && !hasRow[static_cast<std::size_t>(*index)]) {
                    hasRow[static_cast<std::size_t>(*index)] = true;
                    const ParameterLimits* limits = edited.Of(*index);
                    // A row the edit left alone stays as written, a bad one too.
                    const ParameterLimits* read = before.Table.Of(*index);
                    if (!SameLimits(limits, read))
                        written = EditRow(line, reader, limits ? *limits : Cleared(read));
                }
            }
        }
        out += written;
        // SplitLines removed the line ends; lines are joined here, and the final one is restored
        // below.
        if (i + 1 < lines.size())
            out += lineEnd;
    }
    if (!text.empty() && text.back() == '\n')
        out += lineEnd;
    // When the original lacks a final newline, this starts appended rows on a line of their own.
    const auto startLine = [&out, lineEnd] {
        if (!out.empty() && out.back() != '\n')
            out += lineEnd;
    };
    // Indices() is ascending, so appended rows follow index order. Set only lists indices that
    // have an entry, so Of below is non-null.
    for (const std::uint8_t index : edited.Indices()) {
        if (hasRow[index])
            continue;
        startLine();
        // A header is written only when the file had no row at all, just comments or blanks. A
        // file with rows but no header keeps the default order, which NewRow follows.
        if (!std::exchange(anyRow, true)) {
            out += "parameter,red_low,yellow_low,yellow_high,red_high,persistence";
            out += lineEnd;
        }
        out += NewRow(index, reader, *edited.Of(index));
        out += lineEnd;
    }
    return out;
}

// Writes one object per line. The timestamp is converted from CP1252 to UTF-8.
void AppendLimitEventJson(std::string& out, const LimitEvent& event) {
    out += "{\"slot\":";
    out += std::to_string(event.Slot);
    out += ",\"timestamp\":";
    AppendJsonString(out, Cp1252ToUtf8(event.Timestamp));
    out += ",\"parameter\":";
    AppendJsonString(out, ParameterJsonName(event.Index));
    out += ",\"index\":";
    out += std::to_string(event.Index);
    out += ",\"value\":";
    AppendShortestRoundTrip(out, event.Value);
    out += ",\"state\":\"";
    out += LimitStateName(event.State);
    out += "\",\"limit\":";
    if (event.Limit)
        AppendShortestRoundTrip(out, *event.Limit);
    else
        out += "null";
    out += ",\"previous\":\"";
    out += LimitStateName(event.Previous);
    out += "\"}\n";
}

LimitsMonitor::LimitsMonitor(const LimitsTable& table) : m_table(table) {}

// Per layout, caches the table's indices that the layout carries, in ascending order. It
// recomputes only when the table's index list differs from the last copy. Changed limit values
// need no recompute, because Judge reads them through m_table.Of on each frame.
void LimitsMonitor::FollowTableIndices() {
    if (m_tableIndices == m_table.Indices())
        return;
    m_tableIndices = m_table.Indices();
    for (int layout = 0; layout < 2; ++layout) {
        std::vector<std::uint8_t>& indices = m_indicesOfLayout[static_cast<std::size_t>(layout)];
        indices.clear();
        for (const std::uint8_t index : m_tableIndices) {
            if (decode::LayoutCarries(layout, index))
                indices.push_back(index);
        }
    }
}

// Example with persistence 3 and green reported: red, red, red gives counts 1, 2, 3 and an event
// on the third, with previous green. Red, yellow, red never gets past 1. Returning to the reported
// state clears the count. Parameters the frame's layout does not carry keep their counts
// untouched.
void LimitsMonitor::Judge(std::int64_t slot, const model::TelemetryFrame& frame,
                          std::vector<LimitEvent>& events) {
    FollowTableIndices();
    // The frame type is a single bit: 0 or 1.
    const std::size_t layout = frame.Values[model::FrameTypeIndex] != 0.0 ? 1 : 0;
    for (const int index : m_indicesOfLayout[layout]) {
        const ParameterLimits* limits = m_table.Of(index);
        const double value = frame.Values[static_cast<std::size_t>(index)];
        // FollowTableIndices has just matched the cached indices to the table, so limits is
        // non-null here.
        const LimitState state = JudgeValue(*limits, value);
        Follow& follow = m_follow[static_cast<std::size_t>(index)];
        if (state == follow.Reported) {
            follow.Candidate = state;
            follow.Seen = 0;
            continue;
        }
        follow.Seen = state == follow.Candidate ? follow.Seen + 1 : 1;
        follow.Candidate = state;
        if (follow.Seen < limits->Persistence)
            continue;
        events.push_back({slot, frame.Timestamp, index, value, state, CrossedLimit(*limits, state),
                          follow.Reported});
        follow.Reported = state;
        follow.Seen = 0;
    }
}

void LimitsMonitor::Reset() {
    // Forgets every count and reported state, so the next frame is judged as if none came before.
    m_follow.fill(Follow{});
}

LimitState LimitsMonitor::Reported(int index) const {
    // Out-of-range indices report green.
    if (index < 0 || index >= model::ParameterCount)
        return LimitState::Green;
    return m_follow[static_cast<std::size_t>(index)].Reported;
}

}  // namespace orvella::app

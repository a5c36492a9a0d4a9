/*
 * Renders a RunSummary as CSV, JSON or Markdown, building each document in one string and handing
 * it to the sink in a single Write. All three forms walk the parameter indices from 0 to
 * ParameterCount and read each ParameterSummary with summary.Of. A parameter with zero frames
 * counts as not carried and gives empty cells, null or no row. Limit columns and sections appear
 * only when the summary has limits, and each parameter's limit details only where LimitsOf finds
 * limits for its index. Timestamps are held in Windows-1252 and are converted to UTF-8 for JSON
 * and Markdown, while CSV converts names and units to Windows-1252.
 */
#include "app/summary_exports.h"

#include <initializer_list>
#include <string>

#include "app/exports.h"
#include "app/number_forms.h"
#include "app/text_encoding.h"
#include "model/parameter_catalogue.h"
#include "model/parameter_indices.h"

namespace orvella::app {

namespace {

// Fixes the order of the CSV state columns and the keys of the JSON states object.
constexpr std::array<LimitState, 5> States = {LimitState::Green, LimitState::YellowLow,
                                              LimitState::YellowHigh, LimitState::RedLow,
                                              LimitState::RedHigh};

std::string_view UnitOf(int index) {
    return model::ParameterCatalogue[static_cast<std::size_t>(index)].Unit;
}

// Null both when the summary has no limits and when this index has none; callers use it only as a
// presence test.
const ParameterLimits* LimitsOf(const RunSummary& summary, int index) {
    return summary.Limits() != nullptr ? summary.Limits()->Of(index) : nullptr;
}

// CSV

void AppendCsvAt(std::string& out, const ValueAt* at, std::string_view sign, bool withValue) {
    // Each call adds the value (only when withValue is set), the slot and the time, each closed by
    // ';'. A null ValueAt still adds the separators, so the column count holds: ";;;" or ";;".
    if (withValue) {
        if (at != nullptr)
            out += GeneralNumberText(at->Value, sign);
        out += ';';
    }
    if (at != nullptr)
        out += std::to_string(at->Slot);
    out += ';';
    if (at != nullptr)
        out += at->Timestamp;
    out += ';';
}

// Writes ten columns: five state counts, the worst state (empty when nothing was carried), and the
// slot and time of the first and last offending values. This matches the ten empty fields that
// WriteSummaryCsv writes for a parameter without limits.
void AppendCsvLimits(std::string& out, const ParameterSummary& parameter, bool carried) {
    for (LimitState state : States) {
        out += std::to_string(parameter.FramesIn[static_cast<std::size_t>(state)]);
        out += ';';
    }
    if (carried)
        out += LimitStateName(parameter.Worst);
    out += ';';
    // Pointing into the optional, or null when it is empty, gives AppendCsvAt the null that it
    // treats as an absent value.
    const auto first = parameter.FirstOffending ? &*parameter.FirstOffending : nullptr;
    const auto last = parameter.LastOffending ? &*parameter.LastOffending : nullptr;
    AppendCsvAt(out, first, "", false);
    AppendCsvAt(out, last, "", false);
}

// JSON

void AppendJsonAt(std::string& out, std::string_view key, const ValueAt* at) {
    out += ",\"";
    out += key;
    out += "\":";
    // An absent value is written as the key with null, so every key is present in every object.
    if (at == nullptr) {
        out += "null";
        return;
    }
    out += "{\"value\":";
    // The shortest text that reads back as the same double, so scripts get the value exactly.
    AppendShortestRoundTrip(out, at->Value);
    out += ",\"slot\":" + std::to_string(at->Slot) + ",\"timestamp\":";
    AppendJsonString(out, Cp1252ToUtf8(at->Timestamp));
    out += '}';
}

void AppendJsonLimits(std::string& out, const ParameterSummary& parameter) {
    out += ",\"states\":{";
    for (LimitState state : States) {
        // The comma goes before every state except Green, which comes first in States.
        if (state != LimitState::Green)
            out += ',';
        out += '"';
        out += LimitStateName(state);
        out += "\":" + std::to_string(parameter.FramesIn[static_cast<std::size_t>(state)]);
    }
    out += "},\"worst\":";
    // worst is null when no frames were carried, and Worst is then not written at all.
    if (parameter.Frames > 0)
        AppendJsonString(out, LimitStateName(parameter.Worst));
    else
        out += "null";
    AppendJsonAt(out, "first_offending",
                 parameter.FirstOffending ? &*parameter.FirstOffending : nullptr);
    AppendJsonAt(out, "last_offending",
                 parameter.LastOffending ? &*parameter.LastOffending : nullptr);
}

void AppendJsonParameter(std::string& out, const RunSummary& summary, int index) {
    const ParameterSummary& parameter = summary.Of(index);
    // Min, max, mean, first and last are only meaningful when at least one frame was seen;
    // otherwise they are written as null.
    const bool carried = parameter.Frames > 0;
    out += "{\"index\":" + std::to_string(index) + ",\"parameter\":";
    AppendJsonString(out, ParameterJsonName(index));
    out += ",\"unit\":";
    AppendJsonString(out, UnitOf(index));
    out += ",\"frames\":" + std::to_string(parameter.Frames);
    AppendJsonAt(out, "min", carried ? &parameter.Min : nullptr);
    AppendJsonAt(out, "max", carried ? &parameter.Max : nullptr);
    out += ",\"mean\":";
    if (carried)
        AppendShortestRoundTrip(out, parameter.Mean());
    else
        out += "null";
    AppendJsonAt(out, "first", carried ? &parameter.First : nullptr);
    AppendJsonAt(out, "last", carried ? &parameter.Last : nullptr);
    // Only indices with limits get the states block, so objects in the same array can differ in
    // their keys.
    if (LimitsOf(summary, index) != nullptr)
        AppendJsonLimits(out, parameter);
    out += '}';
}

// Markdown

std::string MarkdownCell(std::string_view text) {
    std::string cell;
    for (char c : text) {
        // Escapes the characters that would close a table cell or start emphasis or code: "a|b_c"
        // becomes "a\|b\_c".
        if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`')
            cell += '\\';
        cell += c;
    }
    return cell;
}

std::string MarkdownAt(const ValueAt& at) {
    std::string text = "slot " + std::to_string(at.Slot);
    // An empty timestamp leaves just "slot 12", without the trailing comma.
    if (!at.Timestamp.empty())
        text += ", " + MarkdownCell(Cp1252ToUtf8(at.Timestamp));
    return text;
}

void AppendMarkdownLimits(std::string& out, const RunSummary& summary, std::string_view sign) {
    out +=
        "\n## Limits\n\n"
        "| Parameter | Worst | Green | Yellow | Red | First outside | Last outside |\n"
        "|---|---|--:|--:|--:|---|---|\n";
    for (int index = 0; index < model::ParameterCount; ++index) {
        const ParameterSummary& parameter = summary.Of(index);
        // Rows appear only for parameters that have limits and carried at least one frame.
        if (LimitsOf(summary, index) == nullptr || parameter.Frames == 0)
            continue;
        // The Yellow and Red columns add the low and high states together, so 3 YellowLow frames
        // and 2 YellowHigh frames show as 5.
        const auto count = [&](std::initializer_list<LimitState> states) {
            std::int64_t frames = 0;
            for (LimitState state : states)
                frames += parameter.FramesIn[static_cast<std::size_t>(state)];
            return std::to_string(frames);
        };
        const auto at = [&](const std::optional<ValueAt>& value) {
            return value ? GeneralNumberText(value->Value, sign) + " (" + MarkdownAt(*value) + ")"
                         : std::string();
        };
        // Any worst state other than Green is bolded so that offending parameters stand out.
        const bool bad = parameter.Worst != LimitState::Green;
        out += "| " + MarkdownCell(ParameterJsonName(index)) + " | " + (bad ? "**" : "") +
               std::string(LimitStateName(parameter.Worst)) + (bad ? "**" : "") + " | " +
               count({LimitState::Green}) + " | " +
               count({LimitState::YellowLow, LimitState::YellowHigh}) + " | " +
               count({LimitState::RedLow, LimitState::RedHigh}) + " | " +
               at(parameter.FirstOffending) + " | " + at(parameter.LastOffending) + " |\n";
    }
}

void AppendMarkdownValues(std::string& out, const RunSummary& summary, std::string_view sign) {
    out +=
        "\n## Values\n\n"
        "| # | Parameter | Unit | Frames | Min | Min at | Max | Max at | Mean | First | "
        "Last |\n"
        "|--:|---|---|--:|--:|---|--:|---|--:|--:|--:|\n";
    for (int index = 0; index < model::ParameterCount; ++index) {
        const ParameterSummary& parameter = summary.Of(index);
        // Parameters that carried no frames get no row in the Markdown values table, unlike the
        // CSV and JSON forms.
        if (parameter.Frames == 0)
            continue;
        out += "| " + std::to_string(index) + " | " + MarkdownCell(ParameterJsonName(index)) +
               " | " + MarkdownCell(UnitOf(index)) + " | " + std::to_string(parameter.Frames) +
               " | " + GeneralNumberText(parameter.Min.Value, sign) + " | " +
               MarkdownAt(parameter.Min) + " | " + GeneralNumberText(parameter.Max.Value, sign) +
               " | " + MarkdownAt(parameter.Max) + " | " +
               GeneralNumberText(parameter.Mean(), sign) + " | " +
               GeneralNumberText(parameter.First.Value, sign) + " | " +
               GeneralNumberText(parameter.Last.Value, sign) + " |\n";
    }
}

}  // namespace

void WriteSummaryCsv(const RunSummary& summary, std::string_view decimalSign, OutputSink& sink) {
    // Decides once whether the header and every row carry the ten limit columns.
    const bool withLimits = summary.Limits() != nullptr;
    std::string text =
        "index;parameter;unit;frames;min;min_slot;min_time;max;max_slot;max_time;mean;first;last;";
    if (withLimits)
        text +=
            "green;yellow_low;yellow_high;red_low;red_high;worst;first_offending_slot;"
            "first_offending_time;last_offending_slot;last_offending_time;";
    // CR LF row endings, as in the csv export.
    text += "\r\n";
    for (int index = 0; index < model::ParameterCount; ++index) {
        const ParameterSummary& parameter = summary.Of(index);
        const bool carried = parameter.Frames > 0;
        text += std::to_string(index) + ';' + Utf8ToCp1252(ParameterJsonName(index)) + ';' +
                Utf8ToCp1252(UnitOf(index)) + ';' + std::to_string(parameter.Frames) + ';';
        AppendCsvAt(text, carried ? &parameter.Min : nullptr, decimalSign, true);
        AppendCsvAt(text, carried ? &parameter.Max : nullptr, decimalSign, true);
        // One loop writes the mean, first and last columns. The null entry selects Mean(), and the
        // two pointers supply First and Last. A parameter with no frames gets only the three
        // separators.
        for (const ValueAt* at :
             {static_cast<const ValueAt*>(nullptr), &parameter.First, &parameter.Last}) {
            if (carried)
                text += GeneralNumberText(at ? at->Value : parameter.Mean(), decimalSign);
            text += ';';
        }
        // In a summary with limits, a parameter that has none still gets ten empty fields, so
        // every row has as many columns as the header.
        if (withLimits && LimitsOf(summary, index) != nullptr)
            AppendCsvLimits(text, parameter, carried);
        else if (withLimits)
            text += ";;;;;;;;;;";
        text += "\r\n";
    }
    sink.Write(text);
}

void WriteSummaryJson(const RunSummary& summary, OutputSink& sink) {
    // The limits flag lets readers know whether any parameter object can have the states block.
    std::string text = "{\"frames\":" + std::to_string(summary.FrameCount()) +
                       ",\"limits\":" + (summary.Limits() != nullptr ? "true" : "false") +
                       ",\"parameters\":[\n";
    for (int index = 0; index < model::ParameterCount; ++index) {
        AppendJsonParameter(text, summary, index);
        // No comma after the last element, which JSON would reject.
        text += index + 1 < model::ParameterCount ? ",\n" : "\n";
    }
    text += "]}\n";
    sink.Write(text);
}

void WriteSummaryMarkdown(const RunSummary& summary, std::string_view decimalSign,
                          OutputSink& sink) {
    std::string text =
        "# Orvella telemetry summary\n\n" + std::to_string(summary.FrameCount()) + " frames";
    // The entry at FrameTypeIndex supplies the run's time span. The span is left out when that
    // entry carried no frames or has no first timestamp.
    const ParameterSummary& all = summary.Of(model::FrameTypeIndex);
    if (all.Frames > 0 && !all.First.Timestamp.empty())
        text += ", " + MarkdownCell(Cp1252ToUtf8(all.First.Timestamp)) + " to " +
                MarkdownCell(Cp1252ToUtf8(all.Last.Timestamp));
    text += ".\n";
    if (summary.Limits() != nullptr)
        AppendMarkdownLimits(text, summary, decimalSign);
    // The Values section always follows; the Limits section comes before it only when limits
    // exist.
    AppendMarkdownValues(text, summary, decimalSign);
    sink.Write(text);
}

}  // namespace orvella::app

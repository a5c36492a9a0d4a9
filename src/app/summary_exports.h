#pragma once
// The summary of a run in three forms: CSV for a spreadsheet (';'-separated, Windows-1252, CR LF,
// the user's decimal sign, as the csv export), JSON for scripts (shortest round-trip numbers,
// UTF-8) and Markdown for a pass report sent by mail (UTF-8).

#include <string_view>

#include "app/output_sink.h"
#include "app/run_summary.h"

namespace orvella::app {

enum class SummaryForm { Csv, Json, Markdown };

// Every one of the 248 parameters, one row each; with limits the columns of the states.
void WriteSummaryCsv(const RunSummary& summary, std::string_view decimalSign, OutputSink& sink);
// One JSON object: the frame count and an array of the 248 parameters.
void WriteSummaryJson(const RunSummary& summary, OutputSink& sink);
// The parameters with limits first, then the values of every parameter the run carried.
void WriteSummaryMarkdown(const RunSummary& summary, std::string_view decimalSign,
                          OutputSink& sink);

}  // namespace orvella::app

#pragma once
// The menu commands "Write CSV File" and "Write TLM File": the export beside the current input
// file, and the status text that reports it.

#include <QString>
#include <array>
#include <string>
#include <string_view>

#include "model/app_state.h"

namespace orvella::ui {

// Every frame of the load run as CSV; returns "<path> has been written", "no input file" or
// "<path> could not be written: <reason>".
QString WriteCsvFile(const model::AppState& state, std::string_view decimalSign);

// The report of the texts the 248 value cells show; status texts as for the CSV file.
QString WriteTlmFile(const model::AppState& state,
                     const std::array<std::string, model::ParameterCount>& valueTexts);

}  // namespace orvella::ui

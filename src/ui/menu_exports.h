#pragma once
// The menu commands "Write CSV File" and "Write TLM File": the export beside the current input
// file, and the status text that reports it. An export that would replace one of the run's
// inputs is refused; a decimal sign that Windows-1252 cannot hold is written as ".".

#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/app_state.h"

namespace orvella::ui {

// Every frame of the load run as CSV; returns "<path> has been written", "no input file",
// "<path> is an input of this run ..." or "<path> could not be written: <reason>". runInputs are
// the files of the load run.
QString WriteCsvFile(const model::AppState& state, std::string_view decimalSign,
                     const std::vector<std::string>& runInputs);

// The report of the texts the 248 value cells show, written with decimalSign; status texts as for
// the CSV file.
QString WriteTlmFile(const model::AppState& state,
                     const std::array<std::string, model::ParameterCount>& valueTexts,
                     std::string_view decimalSign, const std::vector<std::string>& runInputs);

}  // namespace orvella::ui

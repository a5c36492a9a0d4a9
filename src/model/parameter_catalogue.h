#pragma once
// Display name and unit of each of the 248 parameters, indexed like TelemetryFrame::Values.
// Names keep their trailing blanks: they reach the CSV header, the report and the chart caption
// exactly as listed. Texts are UTF-8; every character is also in Windows-1252.

#include <array>
#include <string_view>

#include "model/telemetry_frame.h"

namespace orvella::model {

struct CatalogueEntry {
    std::string_view Name;
    std::string_view Unit;
};

extern const std::array<CatalogueEntry, ParameterCount> ParameterCatalogue;

}  // namespace orvella::model

#pragma once
// Where every control of the main window lies. Places are in twips (1/1440 inch) relative to the
// control's container, as the window was drawn; 15 twips make one logical pixel. The tab pages
// share the coordinates of the tab control itself, so a frame at top 480 lies below the tabs.

#include <QRect>
#include <array>
#include <span>
#include <string_view>

#include "model/telemetry_frame.h"

namespace orvella::ui {

inline constexpr int TwipsPerPixel = 15;

struct Twips {
    int Left;
    int Top;
    int Width;
    int Height;
};

constexpr QRect ToPixels(Twips place) {
    return {place.Left / TwipsPerPixel, place.Top / TwipsPerPixel, place.Width / TwipsPerPixel,
            place.Height / TwipsPerPixel};
}

inline constexpr Twips ClientArea{0, 0, 10800, 10440};

// ---- Tabs ---------------------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 7> TabCaptions{
    "Power", "Solar Panel", "ADCS", "Magnetometer", "OBC", "T3\u00b5PS", "IV curve",
};
enum TabIndex {
    PowerTab,
    SolarPanelTab,
    AdcsTab,
    MagnetometerTab,
    ObcTab,
    PropulsionTab,
    IvCurveTab
};
// Height of the row of tabs in pixels; page contents start below it.
inline constexpr int TabBarHeight = 22;

// ---- Parameter rows -----------------------------------------------------------------------------

// Markers in a frame's cell list beside the parameter indices.
inline constexpr int EmptyRow = -1;      // one empty row between groups
inline constexpr int HalfEmptyRow = -2;  // half an empty row
inline constexpr int NextColumn = -3;    // the following cells form the second column
inline constexpr int UptimeRow = -4;     // the row of the "since boot" box

inline constexpr int FirstRowTop = 360;
inline constexpr int RowPitch = 240;

// The four controls of a row: selector, name, value cell, unit.
struct RowColumnPlaces {
    int OptionLeft;
    int NameLeft;
    int CellLeft;
    int UnitLeft;
};
inline constexpr std::array<RowColumnPlaces, 2> RowColumns{{
    {120, 480, 2040, 2880},
    {3600, 3960, 5520, 6360},
}};
inline constexpr int OptionSize = 255;
inline constexpr int NameWidth = 1455;
inline constexpr int NameHeight = 255;
inline constexpr int CellWidth = 735;
inline constexpr int CellHeight = 285;
inline constexpr int UnitWidth = 375;
inline constexpr int UnitHeight = 255;

// Rows that depart from the common widths and places (the "Status" frame); 0 keeps the common one.
struct RowException {
    int Parameter;
    int NameWidth;
    int CellLeft;
    int CellWidth;
};
inline constexpr std::array<RowException, 3> RowExceptions{{
    {0, 1095, 1560, 1215},
    {213, 1095, 5160, 1095},
    {168, 0, 5160, 1095},
}};

// ---- Frames -------------------------------------------------------------------------------------

struct FrameSpec {
    int Tab;
    std::string_view Name;
    std::string_view Caption;
    Twips Place;
    std::span<const int> Cells;  // top to bottom, with the markers above
};

namespace cells {
// clang-format off
inline constexpr int Frame9[] = {43, 44, 45, 46, 47, EmptyRow, 48, 49, 50, 51, 52, EmptyRow, 14, 15, 16};
inline constexpr int Frame10[] = {53, 54, 55, 56, 57, EmptyRow, 58, 59, 60, 61, 62, EmptyRow, EmptyRow, 4, 149};
inline constexpr int Frame3[] = {5, 6, 7, 8, 9, 10, 11, EmptyRow, 150, 151, 152, 153, 154, 155, 156};
inline constexpr int Frame5[] = {18, 19, 20, 21, 22, 23, 24, 25};
inline constexpr int Frame6[] = {26, 27, 28, 29, 30, 31, 32, 33};
inline constexpr int Frame7[] = {34, 35, 36, 37, 38, 39, 40, 41};
inline constexpr int Frame8[] = {12, 17, 157, 13};
inline constexpr int Frame12[] = {160, 159, 162, 161};
inline constexpr int Frame13[] = {130, 129, 148, 147};
inline constexpr int Frame4[] = {181, 182, 183, 184, 185, 186, 187, 188};
inline constexpr int Frame14[] = {190, 189, 191, 192, 193, 194, 195, 196};
inline constexpr int Frame15[] = {197, 198, 199, 200, 201, 202, 203, 204};
inline constexpr int Frame17[] = {163, 164, 165, 167};
inline constexpr int Frame18[] = {205, 206, 207, 212, NextColumn, 208, 209, 210, 211};
inline constexpr int Frame16[] = {169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 241, 242, 243};
inline constexpr int Frame19[] = {214, 215, 216, 217, 227, 228, 229, 230, 231, 232, 233, 166, 245, 246, 247};
inline constexpr int Frame20[] = {218, 219, 220, 221, 222, 223, 224, 225, 226, 240, 239, 238, 237, 236, 235};
inline constexpr int Frame2[] = {0, 1, 2, 3, EmptyRow, UptimeRow, NextColumn, 213, 168, 244, 234};
inline constexpr int Frame11[] = {65, 64, 63, HalfEmptyRow, 42, 67, 66};
// clang-format on
}  // namespace cells

inline constexpr std::array<FrameSpec, 19> Frames{{
    {PowerTab, "Frame9", "Battery 1+2", {120, 480, 3375, 4095}, cells::Frame9},
    {PowerTab, "Frame10", "Battery 3+4", {3600, 480, 3375, 4095}, cells::Frame10},
    {PowerTab, "Frame3", "Transceiver", {7080, 480, 3375, 4095}, cells::Frame3},
    {SolarPanelTab, "Frame5", "Current", {120, 480, 3375, 2415}, cells::Frame5},
    {SolarPanelTab, "Frame6", "Voltage", {3600, 480, 3375, 2415}, cells::Frame6},
    {SolarPanelTab, "Frame7", "Temperature", {7080, 480, 3375, 2415}, cells::Frame7},
    {SolarPanelTab, "Frame8", "DAB", {120, 3000, 3375, 1575}, cells::Frame8},
    {SolarPanelTab, "Frame12", "T3\u00b5PS", {3600, 3000, 3375, 1575}, cells::Frame12},
    {SolarPanelTab, "Frame13", "SDM", {7080, 3000, 3375, 1575}, cells::Frame13},
    {AdcsTab, "Frame4", "X", {120, 480, 3375, 2415}, cells::Frame4},
    {AdcsTab, "Frame14", "Y", {3600, 480, 3375, 2415}, cells::Frame14},
    {AdcsTab, "Frame15", "Z", {7080, 480, 3375, 2415}, cells::Frame15},
    {AdcsTab, "Frame17", "ADCS", {120, 3000, 3375, 1575}, cells::Frame17},
    {AdcsTab, "Frame18", "Reaction Wheel", {3600, 3000, 6855, 1575}, cells::Frame18},
    {MagnetometerTab, "Frame16", "ADCS1", {120, 480, 3375, 4095}, cells::Frame16},
    {MagnetometerTab, "Frame19", "ADCS2", {3600, 480, 3375, 4095}, cells::Frame19},
    {MagnetometerTab, "Frame20", "Sun", {7080, 480, 3375, 4095}, cells::Frame20},
    {ObcTab, "Frame2", "Status", {120, 480, 10335, 1935}, cells::Frame2},
    {PropulsionTab, "Frame11", "T3\u00b5PS", {120, 480, 3375, 2055}, cells::Frame11},
}};

// Rows in no frame: the plenum pressures, the I-V curve identifier and points, and the latest
// file number. They lie right of the client area and are never seen; they exist so that every
// parameter has its four controls. Listed in columns of OutsideRowsPerColumn rows.
inline constexpr int OutsideRowsLeft = 11160;
inline constexpr int OutsideColumnPitch = 3600;
inline constexpr int OutsideRowsPerColumn = 20;
struct IndexRange {
    int First;
    int Last;
};
inline constexpr std::array<IndexRange, 3> OutsideRows{{{68, 128}, {131, 146}, {158, 158}}};

// ---- Single controls ----------------------------------------------------------------------------

// The container a single control lies in.
enum class Container { Client, HistoryFrame, StatusFrame, PropulsionPage, IvCurvePage };

struct ControlPlace {
    std::string_view Name;
    Container In;
    Twips Place;
};

inline constexpr std::array<ControlPlace, 19> ControlPlaces{{
    {"SSTab1", Container::Client, {120, 120, 10575, 4695}},
    {"Frame1", Container::Client, {120, 4920, 10575, 4935}},
    {"MSChart1", Container::HistoryFrame, {120, 240, 10335, 4575}},
    {"Check1", Container::HistoryFrame, {9960, 4560, 375, 255}},
    {"Command1", Container::Client, {120, 9960, 495, 315}},
    // The counter is wide enough for "#10000 / 10000", a full store; the message line gives way.
    {"Text4", Container::Client, {720, 9960, 6855, 285}},
    {"Text2", Container::Client, {7680, 9960, 1575, 285}},
    {"HScroll1", Container::Client, {9360, 9960, 1335, 375}},
    {"List3", Container::Client, {11640, 120, 2295, 450}},
    {"Label3", Container::StatusFrame, {480, 1560, 855, 255}},
    {"Text3", Container::StatusFrame, {1560, 1560, 1215, 285}},
    {"List1", Container::PropulsionPage, {120, 2640, 3375, 1740}},
    {"Command2", Container::PropulsionPage, {120, 4320, 735, 255}},
    {"MSChart2", Container::PropulsionPage, {3480, 360, 6975, 4215}},
    {"List2", Container::IvCurvePage, {120, 480, 2655, 3840}},
    {"Command3", Container::IvCurvePage, {120, 4320, 855, 255}},
    {"Picture4", Container::IvCurvePage, {2880, 360, 495, 3735}},
    {"Picture1", Container::IvCurvePage, {3360, 480, 6855, 3735}},
    {"Picture3", Container::IvCurvePage, {3240, 4200, 6855, 255}},
}};

constexpr Twips PlaceOf(std::string_view name) {
    for (const ControlPlace& control : ControlPlaces) {
        if (control.Name == name)
            return control.Place;
    }
    return {0, 0, 0, 0};
}

// ---- Consistency of the tables ------------------------------------------------------------------

// Every parameter has exactly one row: in one frame or among the rows outside.
constexpr bool EveryParameterHasOneRow() {
    std::array<int, model::ParameterCount> rows{};
    for (const FrameSpec& frame : Frames) {
        for (int cell : frame.Cells) {
            if (cell >= 0)
                ++rows[cell];
        }
    }
    for (const IndexRange& range : OutsideRows) {
        for (int index = range.First; index <= range.Last; ++index)
            ++rows[index];
    }
    for (int count : rows) {
        if (count != 1)
            return false;
    }
    return true;
}
static_assert(EveryParameterHasOneRow());

}  // namespace orvella::ui

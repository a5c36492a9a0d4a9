#pragma once
// The field tables of the two frame types: for each value the bits that feed it and its
// calibration. Bit 80 (the frame type value) tells the types apart and is read by the decoder
// itself.

#include <array>
#include <cstdint>

#include "decode/calibration.h"
#include "model/parameter_indices.h"
#include "model/telemetry_frame.h"

namespace orvella::decode {

struct LayoutField {
    std::uint8_t ValueIndex;  // 0..247
    std::uint16_t FirstBit;   // counted from 1
    std::uint8_t Width;       // 1..32
    Calibration Calib;
};

inline constexpr std::size_t FrameTypeBit = 80;

// One table row: the value, its first bit, its width and its calibration.
constexpr LayoutField Field(int index, int firstBit, int width, Calibration calibration) {
    return {static_cast<std::uint8_t>(index), static_cast<std::uint16_t>(firstBit),
            static_cast<std::uint8_t>(width), calibration};
}

// The tables are visible to the decoder at compile time, which turns every row into its own few
// instructions: a fixed shift of the frame's bytes and a fixed calibration.
// clang-format off
// Type 0: frame header, PTRX transceiver, power system, batteries, propulsion and the I-V curve.
// Bits 1..79 and 81..1632 except 1357 and 1358.
inline constexpr std::array<LayoutField, 148> FrameType0Layout = {{
    // index first width calibration                          parameter
    Field(  0,    1, 32, Scale(0.1)),                          // Elapsed Time
    Field(  1,   33, 16, Raw()),                               // Bootcounter
    Field(  2,   49, 31, Raw()),                               // Framecounter
    Field(  4,   81, 12, Scale(3.226)),                        // PTRX Doppler Volt
    Field(  5,   93, 12, Scale(3.226)),                        // PTRX RSSI
    Field(  6,  105, 12, Square(0.000239)),                    // PTRX Power refl
    Field(  7,  117, 12, Square(0.000239)),                    // PTRX Power forw
    Field(  8,  129, 12, Scale(0.395)),                        // PTRX TX Curr
    Field(  9,  141, 12, Scale(0.395)),                        // PTRX RX Curr
    Field( 10,  153, 12, ScaleOffset(0.322, -50)),             // PTRX PA Temp
    Field( 11,  165, 12, Scale(0.0161)),                       // PTRX Bus Volt
    Field( 12,  177,  8, Raw()),                               // Deployment Status
    Field( 13,  185,  8, ScaleOffset(0.3922, -23.2)),          // DAB Temp
    Field( 14,  193, 12, Scale(0.4884)),                       // Main Bus Curr
    Field( 15,  205, 12, Scale(0.0034)),                       // Main Bus Volt
    Field( 16,  217,  8, Scale(0.1176)),                       // Var. Bus Volt
    Field( 17,  225,  8, Raw()),                               // Power Status
    Field( 18,  233,  8, Doubled()),                           // Solar  X+Z+ Curr
    Field( 19,  241,  8, Doubled()),                           // Solar  X+Z- Curr
    Field( 20,  249,  8, Doubled()),                           // Solar  X-Z+ Curr
    Field( 21,  257,  8, Doubled()),                           // Solar  X-Z- Curr
    Field( 22,  265,  8, Doubled()),                           // Solar  Y+Z+ Curr
    Field( 23,  273,  8, Doubled()),                           // Solar  Y+Z- Curr
    Field( 24,  281,  8, Doubled()),                           // Solar  Y-Z+ Curr
    Field( 25,  289,  8, Doubled()),                           // Solar  Y-Z- Curr
    Field( 26,  297,  8, Scale(0.1)),                          // Solar  X+Z+ Volt
    Field( 27,  305,  8, Scale(0.1)),                          // Solar  X+Z- Volt
    Field( 28,  313,  8, Scale(0.1)),                          // Solar  X-Z+ Volt
    Field( 29,  321,  8, Scale(0.1)),                          // Solar  X-Z- Volt
    Field( 30,  329,  8, Scale(0.1)),                          // Solar  Y+Z+ Volt
    Field( 31,  337,  8, Scale(0.1)),                          // Solar  Y+Z- Volt
    Field( 32,  345,  8, Scale(0.1)),                          // Solar  Y-Z+ Volt
    Field( 33,  353,  8, Scale(0.1)),                          // Solar  Y-Z- Volt
    Field( 34,  361,  8, Quadratic(0.0011, 0.7281, -98.6)),    // Solar  X+Z+ Temp
    Field( 35,  369,  8, Quadratic(0.0011, 0.7281, -101.3)),   // Solar  X+Z- Temp
    Field( 36,  377,  8, Quadratic(0.0011, 0.7281, -100.2)),   // Solar  X-Z+ Temp
    Field( 37,  385,  8, Quadratic(0.0011, 0.7281, -99.6)),    // Solar  X-Z- Temp
    Field( 38,  393,  8, Quadratic(0.0011, 0.7281, -98.5)),    // Solar  Y+Z+ Temp
    Field( 39,  401,  8, Quadratic(0.0011, 0.7281, -100.9)),   // Solar  Y+Z- Temp
    Field( 40,  409,  8, Quadratic(0.0011, 0.7281, -98.83)),   // Solar  Y-Z+ Temp
    Field( 41,  417,  8, Quadratic(0.0011, 0.7281, -101.4)),   // Solar  Y-Z- Temp
    Field( 42,  425,  8, ScaleOffset(0.3922, -22)),            // Reg. Board Temp
    Field( 43,  433,  8, Discharge()),                         // #1 Discharge
    Field( 44,  441,  8, Scale(19.6078)),                      // #1 Char Curr
    Field( 45,  449,  8, Scale(12.0784)),                      // #1 DisChar Curr
    Field( 46,  457,  8, Scale(16.8627)),                      // #1 Voltage
    Field( 47,  465,  8, Quadratic(0.0017, -0.7353, 60.7)),    // #1 Temp
    Field( 48,  473,  8, Discharge()),                         // #2 Discharge
    Field( 49,  481,  8, Scale(19.6078)),                      // #2 Char Curr
    Field( 50,  489,  8, Scale(12.0784)),                      // #2 DisChar Curr
    Field( 51,  497,  8, Scale(16.8627)),                      // #2 Voltage
    Field( 52,  505,  8, Quadratic(0.0017, -0.7353, 60.7)),    // #2 Temp
    Field( 53,  513,  8, Discharge()),                         // #3 Discharge
    Field( 54,  521,  8, Scale(19.6078)),                      // #3 Char Curr
    Field( 55,  529,  8, Scale(12.0784)),                      // #3 DisChar Curr
    Field( 56,  537,  8, Scale(16.8627)),                      // #3 Voltage
    Field( 57,  545,  8, Quadratic(0.0017, -0.7353, 60.7)),    // #3 Temp
    Field( 58,  553,  8, Discharge()),                         // #4 Discharge
    Field( 59,  561,  8, Scale(19.6078)),                      // #4 Char Curr
    Field( 60,  569,  8, Scale(12.0784)),                      // #4 DisChar Curr
    Field( 61,  577,  8, Scale(16.8627)),                      // #4 Voltage
    Field( 62,  585,  8, Quadratic(0.0017, -0.7353, 60.7)),    // #4 Temp
    Field( 63,  593,  8, Scale(4.3294)),                       // Valve Current
    Field( 64,  601,  8, Scale(11.7647)),                      // Igniter Current
    Field( 65,  609,  8, Scale(19.6078)),                      // Igniter Voltage
    Field( 66,  617,  8, ScaleOffset(0.4902, -40)),            // Plenum Temp
    Field( 67,  625,  8, ScaleOffset(0.4902, -40)),            // µController Temp
    Field( 68,  633, 12, Scale(1.4652)),                       // Plenum Press 1
    Field( 69,  645, 12, Scale(1.4652)),                       // Plenum Press 2
    Field( 70,  657, 12, Scale(1.4652)),                       // Plenum Press 3
    Field( 71,  669, 12, Scale(1.4652)),                       // Plenum Press 4
    Field( 72,  681, 12, Scale(1.4652)),                       // Plenum Press 5
    Field( 73,  693, 12, Scale(1.4652)),                       // Plenum Press 6
    Field( 74,  705, 12, Scale(1.4652)),                       // Plenum Press 7
    Field( 75,  717, 12, Scale(1.4652)),                       // Plenum Press 8
    Field( 76,  729, 12, Scale(1.4652)),                       // Plenum Press 9
    Field( 77,  741, 12, Scale(1.4652)),                       // Plenum Press 10
    Field( 78,  753, 12, Scale(1.4652)),                       // Plenum Press 11
    Field( 79,  765, 12, Scale(1.4652)),                       // Plenum Press 12
    Field( 80,  777, 12, Scale(1.4652)),                       // Plenum Press 13
    Field( 81,  789, 12, Scale(1.4652)),                       // Plenum Press 14
    Field( 82,  801, 12, Scale(1.4652)),                       // Plenum Press 15
    Field( 83,  813, 12, Scale(1.4652)),                       // Plenum Press 16
    Field( 84,  825, 12, Scale(1.4652)),                       // Plenum Press 17
    Field( 85,  837, 12, Scale(1.4652)),                       // Plenum Press 18
    Field( 86,  849, 12, Scale(1.4652)),                       // Plenum Press 19
    Field( 87,  861, 12, Scale(1.4652)),                       // Plenum Press 20
    Field( 88,  873, 12, Scale(1.4652)),                       // Plenum Press 21
    Field( 89,  885, 12, Scale(1.4652)),                       // Plenum Press 22
    Field( 90,  897, 12, Scale(1.4652)),                       // Plenum Press 23
    Field( 91,  909, 12, Scale(1.4652)),                       // Plenum Press 24
    Field( 92,  921, 12, Scale(1.4652)),                       // Plenum Press 25
    Field( 93,  933, 12, Scale(1.4652)),                       // Plenum Press 26
    Field( 94,  945, 12, Scale(1.4652)),                       // Plenum Press 27
    Field( 95,  957, 12, Scale(1.4652)),                       // Plenum Press 28
    Field( 96,  969, 12, Scale(1.4652)),                       // Plenum Press 29
    Field( 97,  981, 12, Scale(1.4652)),                       // Plenum Press 30
    Field( 98,  993, 12, Scale(1.4652)),                       // Plenum Press 31
    Field( 99, 1005, 12, Scale(1.4652)),                       // Plenum Press 32
    Field(100, 1017, 12, Scale(1.4652)),                       // Plenum Press 33
    Field(101, 1029, 12, Scale(1.4652)),                       // Plenum Press 34
    Field(102, 1041, 12, Scale(1.4652)),                       // Plenum Press 35
    Field(103, 1053, 12, Scale(1.4652)),                       // Plenum Press 36
    Field(104, 1065, 12, Scale(1.4652)),                       // Plenum Press 37
    Field(105, 1077, 12, Scale(1.4652)),                       // Plenum Press 38
    Field(106, 1089, 12, Scale(1.4652)),                       // Plenum Press 39
    Field(107, 1101, 12, Scale(1.4652)),                       // Plenum Press 40
    Field(108, 1113, 12, Scale(1.4652)),                       // Plenum Press 41
    Field(109, 1125, 12, Scale(1.4652)),                       // Plenum Press 42
    Field(110, 1137, 12, Scale(1.4652)),                       // Plenum Press 43
    Field(111, 1149, 12, Scale(1.4652)),                       // Plenum Press 44
    Field(112, 1161, 12, Scale(1.4652)),                       // Plenum Press 45
    Field(113, 1173, 12, Scale(1.4652)),                       // Plenum Press 46
    Field(114, 1185, 12, Scale(1.4652)),                       // Plenum Press 47
    Field(115, 1197, 12, Scale(1.4652)),                       // Plenum Press 48
    Field(116, 1209, 12, Scale(1.4652)),                       // Plenum Press 49
    Field(117, 1221, 12, Scale(1.4652)),                       // Plenum Press 50
    Field(118, 1233, 12, Scale(1.4652)),                       // Plenum Press 51
    Field(119, 1245, 12, Scale(1.4652)),                       // Plenum Press 52
    Field(120, 1257, 12, Scale(1.4652)),                       // Plenum Press 53
    Field(121, 1269, 12, Scale(1.4652)),                       // Plenum Press 54
    Field(122, 1281, 12, Scale(1.4652)),                       // Plenum Press 55
    Field(123, 1293, 12, Scale(1.4652)),                       // Plenum Press 56
    Field(124, 1305, 12, Scale(1.4652)),                       // Plenum Press 57
    Field(125, 1317, 12, Scale(1.4652)),                       // Plenum Press 58
    Field(126, 1329, 12, Scale(1.4652)),                       // Plenum Press 59
    Field(127, 1341, 12, Scale(1.4652)),                       // Plenum Press 60
    Field(128, 1353,  4, Raw()),                               // I-V curve ID
    Field(129, 1359,  1, Raw()),                               // Stat Cell Temp Y-
    Field(130, 1360,  1, Raw()),                               // Stat Cell Temp Y+
    Field(131, 1361, 16, Scale(0.09766)),                      // I-V Curve: Curr 1
    Field(132, 1377, 16, Scale(0.09766)),                      // I-V Curve: Curr 2
    Field(133, 1393, 16, Scale(0.09766)),                      // I-V Curve: Curr 3
    Field(134, 1409, 16, Scale(0.09766)),                      // I-V Curve: Curr 4
    Field(135, 1425, 16, Scale(0.09766)),                      // I-V Curve: Curr 5
    Field(136, 1441, 16, Scale(0.09766)),                      // I-V Curve: Curr 6
    Field(137, 1457, 16, Scale(0.09766)),                      // I-V Curve: Curr 7
    Field(138, 1473, 16, Scale(0.09766)),                      // I-V Curve: Curr 8
    Field(139, 1489, 16, Scale(0.01563)),                      // I-V Curve: Volt 1
    Field(140, 1505, 16, Scale(0.01563)),                      // I-V Curve: Volt 2
    Field(141, 1521, 16, Scale(0.01563)),                      // I-V Curve: Volt 3
    Field(142, 1537, 16, Scale(0.01563)),                      // I-V Curve: Volt 4
    Field(143, 1553, 16, Scale(0.01563)),                      // I-V Curve: Volt 5
    Field(144, 1569, 16, Scale(0.01563)),                      // I-V Curve: Volt 6
    Field(145, 1585, 16, Scale(0.01563)),                      // I-V Curve: Volt 7
    Field(146, 1601, 16, Scale(0.01563)),                      // I-V Curve: Volt 8
    Field(147, 1617,  8, ScaleOffset(0.8328, -46.34)),         // Cell Temp Y-
    Field(148, 1625,  8, ScaleOffset(0.8328, -39.74)),         // Cell Temp Y+
}};

// Type 1: ITRX transceiver, structure, attitude control, sun sensors and magnetometers.
// Bits 81..1248 except 241, 242, 397..400, 871, 872 and 1221..1224.
inline constexpr std::array<LayoutField, 99> FrameType1Layout = {{
    Field(149,   81, 12, Scale(3.226)),                        // ITRX Doppler Volt
    Field(150,   93, 12, Scale(3.226)),                        // ITRX RSSI
    Field(151,  105, 12, Square(0.000239)),                    // ITRX Power refl
    Field(152,  117, 12, Square(0.000239)),                    // ITRX Power forw
    Field(153,  129, 12, Scale(0.395)),                        // ITRX TX Curr
    Field(154,  141, 12, Scale(0.395)),                        // ITRX RX Curr
    Field(155,  153, 12, ScaleOffset(0.322, -50)),             // ITRX PA Temp
    Field(156,  165, 12, Scale(0.0161)),                       // ITRX Bus Volt
    Field(157,  177,  8, ScaleOffset(1.646, -319.6)),          // STX Temp
    Field(158,  185, 24, Raw()),                               // Latest File No.
    Field(159,  209,  8, ScaleOffset(0.5, -30)),               // Struct Temp X-
    Field(160,  217,  8, ScaleOffset(0.5, -30)),               // Struct Temp X+
    Field(161,  225,  8, ScaleOffset(0.5, -30)),               // Struct Temp Y-
    Field(162,  233,  8, ScaleOffset(0.5, -30)),               // Struct Temp Y+
    Field(163,  243,  1, Raw()),                               // ADCS Par Upl Stor
    Field(164,  244,  1, Raw()),                               // ADCS Last RX Cmd
    Field(165,  245,  2, Raw()),                               // ADCS Last Par Upl
    Field(166,  247,  1, Raw()),                               // Magnetometer Stat
    Field(167,  248,  1, Raw()),                               // ADCS Status
    Field(168,  249,  4, Raw()),                               // ADCS Mode
    Field(169,  253, 12, ScaleOffset(0.1515, -310.3)),         // Mag F X (MTQ Off)
    Field(170,  265, 12, ScaleOffset(0.1515, -310.3)),         // Mag F Y (MTQ Off)
    Field(171,  277, 12, ScaleOffset(0.1515, -310.3)),         // Mag F Z (MTQ Off)
    Field(172,  289, 12, ScaleOffset(0.1515, -310.3)),         // Mag F X (MTQ On)
    Field(173,  301, 12, ScaleOffset(0.1515, -310.3)),         // Mag F Y (MTQ On)
    Field(174,  313, 12, ScaleOffset(0.1515, -310.3)),         // Mag F Z (MTQ On)
    Field(175,  325, 12, ScaleOffset(0.1515, -310.3)),         // Mag Bias X
    Field(176,  337, 12, ScaleOffset(0.1515, -310.3)),         // Mag Bias Y
    Field(177,  349, 12, ScaleOffset(0.1515, -310.3)),         // Mag Bias Z
    Field(178,  361, 12, ScaleOffset(0.0293, -60)),            // Mag X Cmd Dipole
    Field(179,  373, 12, ScaleOffset(0.0293, -60)),            // Mag Y Cmd Dipole
    Field(180,  385, 12, ScaleOffset(0.0293, -60)),            // Mag Z Cmd Dipole
    Field(181,  401, 16, Scale(0.0313)),                       // Sunsensor X+ Q1
    Field(182,  417, 16, Scale(0.0313)),                       // Sunsensor X+ Q2
    Field(183,  433, 16, Scale(0.0313)),                       // Sunsensor X+ Q3
    Field(184,  449, 16, Scale(0.0313)),                       // Sunsensor X+ Q4
    Field(185,  465, 16, Scale(0.0313)),                       // Sunsensor X- Q1
    Field(186,  481, 16, Scale(0.0313)),                       // Sunsensor X- Q2
    Field(187,  497, 16, Scale(0.0313)),                       // Sunsensor X- Q3
    Field(188,  513, 16, Scale(0.0313)),                       // Sunsensor X- Q4
    Field(189,  529, 16, Scale(0.0313)),                       // Sunsensor Y+ Q1
    Field(190,  545, 16, Scale(0.0313)),                       // Sunsensor Y+ Q2
    Field(191,  561, 16, Scale(0.0313)),                       // Sunsensor Y+ Q3
    Field(192,  577, 16, Scale(0.0313)),                       // Sunsensor Y+ Q4
    Field(193,  593, 16, Scale(0.0313)),                       // Sunsensor Y- Q1
    Field(194,  609, 16, Scale(0.0313)),                       // Sunsensor Y- Q2
    Field(195,  625, 16, Scale(0.0313)),                       // Sunsensor Y- Q3
    Field(196,  641, 16, Scale(0.0313)),                       // Sunsensor Y- Q4
    Field(197,  657, 16, Scale(0.0313)),                       // Sunsensor Z+ Q1
    Field(198,  673, 16, Scale(0.0313)),                       // Sunsensor Z+ Q2
    Field(199,  689, 16, Scale(0.0313)),                       // Sunsensor Z+ Q3
    Field(200,  705, 16, Scale(0.0313)),                       // Sunsensor Z+ Q4
    Field(201,  721, 16, Scale(0.0313)),                       // Sunsensor Z- Q1
    Field(202,  737, 16, Scale(0.0313)),                       // Sunsensor Z- Q2
    Field(203,  753, 16, Scale(0.0313)),                       // Sunsensor Z- Q3
    Field(204,  769, 16, Scale(0.0313)),                       // Sunsensor Z- Q4
    Field(205,  785, 16, IntegerOffset(32768)),                // RW X Act Rate
    Field(206,  801, 16, IntegerOffset(32768)),                // RW Y Act Rate
    Field(207,  817, 16, IntegerOffset(32768)),                // RW Z Act Rate
    Field(208,  833, 12, IntegerOffset(2048)),                 // RW X Cmd Torque
    Field(209,  845, 12, IntegerOffset(2048)),                 // RW Y Cmd Torque
    Field(210,  857, 12, IntegerOffset(2048)),                 // RW Z Cmd Torque
    Field(211,  869,  1, Raw()),                               // RW Unload Stat
    Field(212,  870,  1, Raw()),                               // Sun Presence
    Field(213,  873, 32, Raw()),                               // ADCS Time
    Field(214,  905, 12, ScaleOffset(0.00049, -1)),            // Point Quater 1
    Field(215,  917, 12, ScaleOffset(0.00049, -1)),            // Point Quater 2
    Field(216,  929, 12, ScaleOffset(0.00049, -1)),            // Point Quater 3
    Field(217,  941, 12, ScaleOffset(0.00049, -1)),            // Point Quater 4
    Field(218,  953,  8, ScaleOffset(0.00784, -1)),            // Sun Vector X
    Field(219,  961,  8, ScaleOffset(0.00784, -1)),            // Sun Vector Y
    Field(220,  969,  8, ScaleOffset(0.00784, -1)),            // Sun Vector Z
    Field(221,  977, 12, Scale(0.08791)),                      // Angl EIRF-SAT1
    Field(222,  989, 12, Scale(0.08791)),                      // Angl EIRF-SAT2
    Field(223, 1001, 12, Scale(0.08791)),                      // Angl EIRF-SAT3
    Field(224, 1013, 12, ScaleOffset(0.08791, -180)),          // Rot Rate X
    Field(225, 1025, 12, ScaleOffset(0.08791, -180)),          // Rot Rate Y
    Field(226, 1037, 12, ScaleOffset(0.08791, -180)),          // Rot Rate Z
    Field(227, 1049, 16, Scale(1.525e-7)),                     // Covar Quater 1
    Field(228, 1065, 16, Scale(1.525e-7)),                     // Covar Quater 2
    Field(229, 1081, 16, Scale(1.525e-7)),                     // Covar Quater 3
    Field(230, 1097, 16, Scale(1.525e-7)),                     // Covar Quater 4
    Field(231, 1113, 16, Scale(1.526e-11)),                    // Covar Rot Rate X
    Field(232, 1129, 16, Scale(1.526e-11)),                    // Covar Rot Rate Y
    Field(233, 1145, 16, Scale(1.526e-11)),                    // Covar Rot Rate Z
    Field(234, 1161,  8, Raw()),                               // OBC Op Mode
    Field(235, 1169,  8, ScaleOffset(0.25, -15)),              // Sensor X+ Temp
    Field(236, 1177,  8, ScaleOffset(0.25, -15)),              // Sensor X- Temp
    Field(237, 1185,  8, ScaleOffset(0.25, -15)),              // Sensor Y+ Temp
    Field(238, 1193,  8, ScaleOffset(0.25, -15)),              // Sensor Y- Temp
    Field(239, 1201,  8, ScaleOffset(0.25, -15)),              // Sensor Z+ Temp
    Field(240, 1209,  8, ScaleOffset(0.25, -15)),              // Sensor Z- Temp
    Field(241, 1217,  1, Raw()),                               // Magquer X Switch
    Field(242, 1218,  1, Raw()),                               // Magquer Y Switch
    Field(243, 1219,  1, Raw()),                               // Magquer Z Switch
    Field(244, 1220,  1, Raw()),                               // I2C Int Watchdog
    Field(245, 1225,  8, Scale(0.2549)),                       // Magquer X Curr
    Field(246, 1233,  8, Scale(0.2549)),                       // Magquer Y Curr
    Field(247, 1241,  8, Scale(0.2549)),                       // Magquer Z Curr
}};
// clang-format on

// Whether the layout of frameType (0 or 1) carries value index; the frame type itself belongs to
// both. A value the layout does not carry holds 0 in every frame of that type, which is no
// measurement, so the window greys it and the history leaves such frames out. Computed at compile
// time from the two tables above.
bool LayoutCarries(int frameType, int index) noexcept;

// Whether frame's own layout (chosen by its value 3) carries value index.
bool FrameCarries(const model::TelemetryFrame& frame, int index) noexcept;

}  // namespace orvella::decode

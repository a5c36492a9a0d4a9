#include "model/parameter_catalogue.h"

namespace orvella::model {

// clang-format off
const std::array<CatalogueEntry, ParameterCount> ParameterCatalogue = {{
    // name                 unit          index
    {"Elapsed Time     ", "s"},       // 0
    {"Bootcounter      ", ""},        // 1
    {"Framecounter     ", ""},        // 2
    {"Frame Type ID    ", ""},        // 3
    {"PTRX Doppler Volt", "mV"},      // 4
    {"PTRX RSSI        ", "mV"},      // 5
    {"PTRX Power refl  ", "mW"},      // 6
    {"PTRX Power forw  ", "mW"},      // 7
    {"PTRX TX Curr     ", "mA"},      // 8
    {"PTRX RX Curr     ", "mA"},      // 9
    {"PTRX PA Temp     ", "°C"},      // 10
    {"PTRX Bus Volt    ", "V"},       // 11
    {"Deployment Status", ""},        // 12
    {"DAB Temp         ", "°C"},      // 13
    {"Main Bus Curr    ", "mA"},      // 14
    {"Main Bus Volt    ", "V"},       // 15
    {"Var. Bus Volt    ", "V"},       // 16
    {"Power Status     ", ""},        // 17
    {"Solar  X+Z+ Curr",  "mA"},      // 18
    {"Solar  X+Z- Curr",  "mA"},      // 19
    {"Solar  X-Z+ Curr",  "mA"},      // 20
    {"Solar  X-Z- Curr",  "mA"},      // 21
    {"Solar  Y+Z+ Curr",  "mA"},      // 22
    {"Solar  Y+Z- Curr",  "mA"},      // 23
    {"Solar  Y-Z+ Curr",  "mA"},      // 24
    {"Solar  Y-Z- Curr",  "mA"},      // 25
    {"Solar  X+Z+ Volt",  "mV"},      // 26
    {"Solar  X+Z- Volt",  "mV"},      // 27
    {"Solar  X-Z+ Volt",  "mV"},      // 28
    {"Solar  X-Z- Volt",  "mV"},      // 29
    {"Solar  Y+Z+ Volt",  "mV"},      // 30
    {"Solar  Y+Z- Volt",  "mV"},      // 31
    {"Solar  Y-Z+ Volt",  "mV"},      // 32
    {"Solar  Y-Z- Volt",  "mV"},      // 33
    {"Solar  X+Z+ Temp",  "°C"},      // 34
    {"Solar  X+Z- Temp",  "°C"},      // 35
    {"Solar  X-Z+ Temp",  "°C"},      // 36
    {"Solar  X-Z- Temp",  "°C"},      // 37
    {"Solar  Y+Z+ Temp",  "°C"},      // 38
    {"Solar  Y+Z- Temp",  "°C"},      // 39
    {"Solar  Y-Z+ Temp",  "°C"},      // 40
    {"Solar  Y-Z- Temp",  "°C"},      // 41
    {"Reg. Board Temp ",  "°C"},      // 42
    {"#1 Discharge    ",  "%"},       // 43
    {"#1 Char Curr    ",  "mA"},      // 44
    {"#1 DisChar Curr ",  "mA"},      // 45
    {"#1 Voltage      ",  "mV"},      // 46
    {"#1 Temp         ",  "°C"},      // 47
    {"#2 Discharge    ",  "%"},       // 48
    {"#2 Char Curr    ",  "mA"},      // 49
    {"#2 DisChar Curr ",  "mA"},      // 50
    {"#2 Voltage      ",  "mV"},      // 51
    {"#2 Temp         ",  "°C"},      // 52
    {"#3 Discharge    ",  "%"},       // 53
    {"#3 Char Curr    ",  "mA"},      // 54
    {"#3 DisChar Curr ",  "mA"},      // 55
    {"#3 Voltage      ",  "mV"},      // 56
    {"#3 Temp         ",  "°C"},      // 57
    {"#4 Discharge    ",  "%"},       // 58
    {"#4 Char Curr    ",  "mA"},      // 59
    {"#4 DisChar Curr ",  "mA"},      // 60
    {"#4 Voltage      ",  "mV"},      // 61
    {"#4 Temp         ",  "°C"},      // 62
    {"Valve Current   ",  "mA"},      // 63
    {"Igniter Current ",  "mA"},      // 64
    {"Igniter Voltage ",  "mV"},      // 65
    {"Plenum Temp     ",  "°C"},      // 66
    {"µController Temp",  "°C"},      // 67
    {"Plenum Press 1  ",  "mbar"},    // 68
    {"Plenum Press 2  ",  "mbar"},    // 69
    {"Plenum Press 3  ",  "mbar"},    // 70
    {"Plenum Press 4  ",  "mbar"},    // 71
    {"Plenum Press 5  ",  "mbar"},    // 72
    {"Plenum Press 6  ",  "mbar"},    // 73
    {"Plenum Press 7  ",  "mbar"},    // 74
    {"Plenum Press 8  ",  "mbar"},    // 75
    {"Plenum Press 9  ",  "mbar"},    // 76
    {"Plenum Press 10 ",  "mbar"},    // 77
    {"Plenum Press 11 ",  "mbar"},    // 78
    {"Plenum Press 12 ",  "mbar"},    // 79
    {"Plenum Press 13 ",  "mbar"},    // 80
    {"Plenum Press 14 ",  "mbar"},    // 81
    {"Plenum Press 15 ",  "mbar"},    // 82
    {"Plenum Press 16 ",  "mbar"},    // 83
    {"Plenum Press 17 ",  "mbar"},    // 84
    {"Plenum Press 18 ",  "mbar"},    // 85
    {"Plenum Press 19 ",  "mbar"},    // 86
    {"Plenum Press 20 ",  "mbar"},    // 87
    {"Plenum Press 21 ",  "mbar"},    // 88
    {"Plenum Press 22 ",  "mbar"},    // 89
    {"Plenum Press 23 ",  "mbar"},    // 90
    {"Plenum Press 24 ",  "mbar"},    // 91
    {"Plenum Press 25 ",  "mbar"},    // 92
    {"Plenum Press 26 ",  "mbar"},    // 93
    {"Plenum Press 27 ",  "mbar"},    // 94
    {"Plenum Press 28 ",  "mbar"},    // 95
    {"Plenum Press 29 ",  "mbar"},    // 96
    {"Plenum Press 30 ",  "mbar"},    // 97
    {"Plenum Press 31 ",  "mbar"},    // 98
    {"Plenum Press 32 ",  "mbar"},    // 99
    {"Plenum Press 33 ",  "mbar"},    // 100
    {"Plenum Press 34 ",  "mbar"},    // 101
    {"Plenum Press 35 ",  "mbar"},    // 102
    {"Plenum Press 36 ",  "mbar"},    // 103
    {"Plenum Press 37 ",  "mbar"},    // 104
    {"Plenum Press 38 ",  "mbar"},    // 105
    {"Plenum Press 39 ",  "mbar"},    // 106
    {"Plenum Press 40 ",  "mbar"},    // 107
    {"Plenum Press 41 ",  "mbar"},    // 108
    {"Plenum Press 42 ",  "mbar"},    // 109
    {"Plenum Press 43 ",  "mbar"},    // 110
    {"Plenum Press 44 ",  "mbar"},    // 111
    {"Plenum Press 45 ",  "mbar"},    // 112
    {"Plenum Press 46 ",  "mbar"},    // 113
    {"Plenum Press 47 ",  "mbar"},    // 114
    {"Plenum Press 48 ",  "mbar"},    // 115
    {"Plenum Press 49 ",  "mbar"},    // 116
    {"Plenum Press 50 ",  "mbar"},    // 117
    {"Plenum Press 51 ",  "mbar"},    // 118
    {"Plenum Press 52 ",  "mbar"},    // 119
    {"Plenum Press 53 ",  "mbar"},    // 120
    {"Plenum Press 54 ",  "mbar"},    // 121
    {"Plenum Press 55 ",  "mbar"},    // 122
    {"Plenum Press 56 ",  "mbar"},    // 123
    {"Plenum Press 57 ",  "mbar"},    // 124
    {"Plenum Press 58 ",  "mbar"},    // 125
    {"Plenum Press 59 ",  "mbar"},    // 126
    {"Plenum Press 60 ",  "mbar"},    // 127
    {"I-V curve ID    ",  ""},        // 128
    {"Stat Cell Temp Y-", ""},        // 129
    {"Stat Cell Temp Y+", ""},        // 130
    {"I-V Curve: Curr 1", "µA"},      // 131
    {"I-V Curve: Curr 2", "µA"},      // 132
    {"I-V Curve: Curr 3", "µA"},      // 133
    {"I-V Curve: Curr 4", "µA"},      // 134
    {"I-V Curve: Curr 5", "µA"},      // 135
    {"I-V Curve: Curr 6", "µA"},      // 136
    {"I-V Curve: Curr 7", "µA"},      // 137
    {"I-V Curve: Curr 8", "µA"},      // 138
    {"I-V Curve: Volt 1", "mV"},      // 139
    {"I-V Curve: Volt 2", "mV"},      // 140
    {"I-V Curve: Volt 3", "mV"},      // 141
    {"I-V Curve: Volt 4", "mV"},      // 142
    {"I-V Curve: Volt 5", "mV"},      // 143
    {"I-V Curve: Volt 6", "mV"},      // 144
    {"I-V Curve: Volt 7", "mV"},      // 145
    {"I-V Curve: Volt 8", "mV"},      // 146
    {"Cell Temp Y-     ", "°C"},      // 147
    {"Cell Temp Y+     ", "°C"},      // 148
    {"ITRX Doppler Volt", "mV"},      // 149
    {"ITRX RSSI        ", "mV"},      // 150
    {"ITRX Power refl  ", "mW"},      // 151
    {"ITRX Power forw  ", "mW"},      // 152
    {"ITRX TX Curr     ", "mA"},      // 153
    {"ITRX RX Curr     ", "mA"},      // 154
    {"ITRX PA Temp     ", "°C"},      // 155
    {"ITRX Bus Volt    ", "V"},       // 156
    {"STX Temp         ", "°C"},      // 157
    {"Latest File No.  ", ""},        // 158
    {"Struct Temp X-   ", "°C"},      // 159
    {"Struct Temp X+   ", "°C"},      // 160
    {"Struct Temp Y-   ", "°C"},      // 161
    {"Struct Temp Y+   ", "°C"},      // 162
    {"ADCS Par Upl Stor", ""},        // 163
    {"ADCS Last RX Cmd ", ""},        // 164
    {"ADCS Last Par Upl", ""},        // 165
    {"Magnetometer Stat", ""},        // 166
    {"ADCS Status",       ""},        // 167
    {"ADCS Mode        ", ""},        // 168
    {"Mag F X (MTQ Off)", "µT"},      // 169
    {"Mag F Y (MTQ Off)", "µT"},      // 170
    {"Mag F Z (MTQ Off)", "µT"},      // 171
    {"Mag F X (MTQ On)",  "µT"},      // 172
    {"Mag F Y (MTQ On)",  "µT"},      // 173
    {"Mag F Z (MTQ On)",  "µT"},      // 174
    {"Mag Bias X      ",  "µT"},      // 175
    {"Mag Bias Y      ",  "µT"},      // 176
    {"Mag Bias Z      ",  "µT"},      // 177
    {"Mag X Cmd Dipole",  "mA·m2"},   // 178
    {"Mag Y Cmd Dipole",  "mA·m2"},   // 179
    {"Mag Z Cmd Dipole",  "mA·m2"},   // 180
    {"Sunsensor X+ Q1",   "mV"},      // 181
    {"Sunsensor X+ Q2",   "mV"},      // 182
    {"Sunsensor X+ Q3",   "mV"},      // 183
    {"Sunsensor X+ Q4",   "mV"},      // 184
    {"Sunsensor X- Q1",   "mV"},      // 185
    {"Sunsensor X- Q2",   "mV"},      // 186
    {"Sunsensor X- Q3",   "mV"},      // 187
    {"Sunsensor X- Q4",   "mV"},      // 188
    {"Sunsensor Y+ Q1",   "mV"},      // 189
    {"Sunsensor Y+ Q2",   "mV"},      // 190
    {"Sunsensor Y+ Q3",   "mV"},      // 191
    {"Sunsensor Y+ Q4",   "mV"},      // 192
    {"Sunsensor Y- Q1",   "mV"},      // 193
    {"Sunsensor Y- Q2",   "mV"},      // 194
    {"Sunsensor Y- Q3",   "mV"},      // 195
    {"Sunsensor Y- Q4",   "mV"},      // 196
    {"Sunsensor Z+ Q1",   "mV"},      // 197
    {"Sunsensor Z+ Q2",   "mV"},      // 198
    {"Sunsensor Z+ Q3",   "mV"},      // 199
    {"Sunsensor Z+ Q4",   "mV"},      // 200
    {"Sunsensor Z- Q1",   "mV"},      // 201
    {"Sunsensor Z- Q2",   "mV"},      // 202
    {"Sunsensor Z- Q3",   "mV"},      // 203
    {"Sunsensor Z- Q4",   "mV"},      // 204
    {"RW X Act Rate ",    "rpm"},     // 205
    {"RW Y Act Rate ",    "rpm"},     // 206
    {"RW Z Act Rate ",    "rpm"},     // 207
    {"RW X Cmd Torque",   "rpm/s"},   // 208
    {"RW Y Cmd Torque",   "rpm/s"},   // 209
    {"RW Z Cmd Torque",   "rpm/s"},   // 210
    {"RW Unload Stat",    ""},        // 211
    {"Sun Presence",      ""},        // 212
    {"ADCS Time     ",    "s"},       // 213
    {"Point Quater 1",    ""},        // 214
    {"Point Quater 2",    ""},        // 215
    {"Point Quater 3",    ""},        // 216
    {"Point Quater 4",    ""},        // 217
    {"Sun Vector X ",     ""},        // 218
    {"Sun Vector Y ",     ""},        // 219
    {"Sun Vector Z ",     ""},        // 220
    {"Angl EIRF-SAT1",    "°"},       // 221
    {"Angl EIRF-SAT2",    "°"},       // 222
    {"Angl EIRF-SAT3",    "°"},       // 223
    {"Rot Rate X   ",     "°/s"},     // 224
    {"Rot Rate Y   ",     "°/s"},     // 225
    {"Rot Rate Z   ",     "°/s"},     // 226
    {"Covar Quater 1",    ""},        // 227
    {"Covar Quater 2",    ""},        // 228
    {"Covar Quater 3",    ""},        // 229
    {"Covar Quater 4",    ""},        // 230
    {"Covar Rot Rate X",  ""},        // 231
    {"Covar Rot Rate Y",  ""},        // 232
    {"Covar Rot Rate Z",  ""},        // 233
    {"OBC Op Mode",       ""},        // 234
    {"Sensor X+ Temp",    "°C"},      // 235
    {"Sensor X- Temp",    "°C"},      // 236
    {"Sensor Y+ Temp",    "°C"},      // 237
    {"Sensor Y- Temp",    "°C"},      // 238
    {"Sensor Z+ Temp",    "°C"},      // 239
    {"Sensor Z- Temp",    "°C"},      // 240
    {"Magquer X Switch",  ""},        // 241
    {"Magquer Y Switch",  ""},        // 242
    {"Magquer Z Switch",  ""},        // 243
    {"I2C Int Watchdog",  ""},        // 244
    {"Magquer X Curr",    "mA"},      // 245
    {"Magquer Y Curr",    "mA"},      // 246
    {"Magquer Z Curr",    "mA"},      // 247
}};
// clang-format on

}  // namespace orvella::model

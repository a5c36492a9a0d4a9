meta:
  id: orvella_kiss_capture
  title: Orvella telemetry in a KISS capture file
  file-extension: kss
  endian: be
  bit-endian: be
  license: MIT
doc: |
  A ground station's KISS capture of the satellite Orvella: KISS frames between FEND (0xC0)
  bytes, escaped with FESC (0xDB) TFEND (0xDC) and FESC TFESC (0xDD). A frame of 221 bytes once
  unescaped is telemetry: the KISS command byte, a 16-byte AX.25 header and the 204-byte
  payload. A frame of 9 bytes whose command byte is 0x09 is a time stamp: milliseconds since
  1970 UTC. Every other frame carries nothing decoded. Every FEND ends the frame before it and
  starts the next, so frames may share their FENDs; the bytes before the first FEND belong to no
  frame, and those after the last FEND form a last frame.

  The payload's bit 80 chooses between the two frame layouts. Fields are numbered by bits from
  the most significant bit of the payload's first byte; every field is an unsigned number but
  the 32-bit ones, which are signed. The calibrations are value instances, each evaluated in the
  order written, which is part of its definition.

  The unescaping is a custom process, kiss_unescape: FESC TFEND gives 0xC0 and FESC TFESC 0xDB
  in one pass; every other byte stays as it is.
seq:
  - id: before_first_fend
    terminator: 0xc0
    eos-error: false
  - id: frames
    type: kiss_frame
    repeat: eos
types:
  kiss_frame:
    seq:
      - id: body
        terminator: 0xc0
        eos-error: false
        process: kiss_unescape
        type: kiss_body
        doc: The bytes up to the next FEND or the end of the file.
  kiss_body:
    seq:
      - id: command
        type: u1
        if: _io.size > 0
      - id: content
        size-eos: true
        type:
          switch-on: kind
          cases:
            'content_kind::telemetry': telemetry_frame
            'content_kind::time_stamp': time_stamp
    instances:
      kind:
        value: |
          _io.size == 221 ? content_kind::telemetry
          : _io.size == 9 and command == 9 ? content_kind::time_stamp
          : content_kind::other
        enum: content_kind
  time_stamp:
    seq:
      - id: unix_milliseconds
        type: u8
  telemetry_frame:
    seq:
      - id: ax25_header
        size: 16
      - id: payload
        size: 204
        type: payload
  payload:
    seq:
      - id: elapsed_time_raw
        type: s4
        doc: "Elapsed Time, bits 1..32"
      - id: bootcounter
        type: u2
        doc: "Bootcounter, bits 33..48"
      - id: framecounter
        type: b31
        doc: "Framecounter, bits 49..79"
      - id: frame_type
        type: b1
        doc: Frame Type ID, bit 80
      - id: body
        type:
          switch-on: frame_type
          cases:
            false: frame_type_0
            true: frame_type_1
    instances:
      elapsed_time:
        value: elapsed_time_raw * 0.1
        doc: Elapsed Time, s
  frame_type_0:
    seq:
      - id: ptrx_doppler_volt_raw
        type: b12
        doc: "PTRX Doppler Volt, bits 81..92"
      - id: ptrx_rssi_raw
        type: b12
        doc: "PTRX RSSI, bits 93..104"
      - id: ptrx_power_refl_raw
        type: b12
        doc: "PTRX Power refl, bits 105..116"
      - id: ptrx_power_forw_raw
        type: b12
        doc: "PTRX Power forw, bits 117..128"
      - id: ptrx_tx_curr_raw
        type: b12
        doc: "PTRX TX Curr, bits 129..140"
      - id: ptrx_rx_curr_raw
        type: b12
        doc: "PTRX RX Curr, bits 141..152"
      - id: ptrx_pa_temp_raw
        type: b12
        doc: "PTRX PA Temp, bits 153..164"
      - id: ptrx_bus_volt_raw
        type: b12
        doc: "PTRX Bus Volt, bits 165..176"
      - id: deployment_status
        type: u1
        doc: "Deployment Status, bits 177..184"
      - id: dab_temp_raw
        type: u1
        doc: "DAB Temp, bits 185..192"
      - id: main_bus_curr_raw
        type: b12
        doc: "Main Bus Curr, bits 193..204"
      - id: main_bus_volt_raw
        type: b12
        doc: "Main Bus Volt, bits 205..216"
      - id: var_bus_volt_raw
        type: u1
        doc: "Var. Bus Volt, bits 217..224"
      - id: power_status
        type: u1
        doc: "Power Status, bits 225..232"
      - id: solar_x_plus_z_plus_curr_raw
        type: u1
        doc: "Solar  X+Z+ Curr, bits 233..240"
      - id: solar_x_plus_z_minus_curr_raw
        type: u1
        doc: "Solar  X+Z- Curr, bits 241..248"
      - id: solar_x_minus_z_plus_curr_raw
        type: u1
        doc: "Solar  X-Z+ Curr, bits 249..256"
      - id: solar_x_minus_z_minus_curr_raw
        type: u1
        doc: "Solar  X-Z- Curr, bits 257..264"
      - id: solar_y_plus_z_plus_curr_raw
        type: u1
        doc: "Solar  Y+Z+ Curr, bits 265..272"
      - id: solar_y_plus_z_minus_curr_raw
        type: u1
        doc: "Solar  Y+Z- Curr, bits 273..280"
      - id: solar_y_minus_z_plus_curr_raw
        type: u1
        doc: "Solar  Y-Z+ Curr, bits 281..288"
      - id: solar_y_minus_z_minus_curr_raw
        type: u1
        doc: "Solar  Y-Z- Curr, bits 289..296"
      - id: solar_x_plus_z_plus_volt_raw
        type: u1
        doc: "Solar  X+Z+ Volt, bits 297..304"
      - id: solar_x_plus_z_minus_volt_raw
        type: u1
        doc: "Solar  X+Z- Volt, bits 305..312"
      - id: solar_x_minus_z_plus_volt_raw
        type: u1
        doc: "Solar  X-Z+ Volt, bits 313..320"
      - id: solar_x_minus_z_minus_volt_raw
        type: u1
        doc: "Solar  X-Z- Volt, bits 321..328"
      - id: solar_y_plus_z_plus_volt_raw
        type: u1
        doc: "Solar  Y+Z+ Volt, bits 329..336"
      - id: solar_y_plus_z_minus_volt_raw
        type: u1
        doc: "Solar  Y+Z- Volt, bits 337..344"
      - id: solar_y_minus_z_plus_volt_raw
        type: u1
        doc: "Solar  Y-Z+ Volt, bits 345..352"
      - id: solar_y_minus_z_minus_volt_raw
        type: u1
        doc: "Solar  Y-Z- Volt, bits 353..360"
      - id: solar_x_plus_z_plus_temp_raw
        type: u1
        doc: "Solar  X+Z+ Temp, bits 361..368"
      - id: solar_x_plus_z_minus_temp_raw
        type: u1
        doc: "Solar  X+Z- Temp, bits 369..376"
      - id: solar_x_minus_z_plus_temp_raw
        type: u1
        doc: "Solar  X-Z+ Temp, bits 377..384"
      - id: solar_x_minus_z_minus_temp_raw
        type: u1
        doc: "Solar  X-Z- Temp, bits 385..392"
      - id: solar_y_plus_z_plus_temp_raw
        type: u1
        doc: "Solar  Y+Z+ Temp, bits 393..400"
      - id: solar_y_plus_z_minus_temp_raw
        type: u1
        doc: "Solar  Y+Z- Temp, bits 401..408"
      - id: solar_y_minus_z_plus_temp_raw
        type: u1
        doc: "Solar  Y-Z+ Temp, bits 409..416"
      - id: solar_y_minus_z_minus_temp_raw
        type: u1
        doc: "Solar  Y-Z- Temp, bits 417..424"
      - id: reg_board_temp_raw
        type: u1
        doc: "Reg. Board Temp, bits 425..432"
      - id: battery_1_discharge_raw
        type: u1
        doc: "#1 Discharge, bits 433..440"
      - id: battery_1_char_curr_raw
        type: u1
        doc: "#1 Char Curr, bits 441..448"
      - id: battery_1_dischar_curr_raw
        type: u1
        doc: "#1 DisChar Curr, bits 449..456"
      - id: battery_1_voltage_raw
        type: u1
        doc: "#1 Voltage, bits 457..464"
      - id: battery_1_temp_raw
        type: u1
        doc: "#1 Temp, bits 465..472"
      - id: battery_2_discharge_raw
        type: u1
        doc: "#2 Discharge, bits 473..480"
      - id: battery_2_char_curr_raw
        type: u1
        doc: "#2 Char Curr, bits 481..488"
      - id: battery_2_dischar_curr_raw
        type: u1
        doc: "#2 DisChar Curr, bits 489..496"
      - id: battery_2_voltage_raw
        type: u1
        doc: "#2 Voltage, bits 497..504"
      - id: battery_2_temp_raw
        type: u1
        doc: "#2 Temp, bits 505..512"
      - id: battery_3_discharge_raw
        type: u1
        doc: "#3 Discharge, bits 513..520"
      - id: battery_3_char_curr_raw
        type: u1
        doc: "#3 Char Curr, bits 521..528"
      - id: battery_3_dischar_curr_raw
        type: u1
        doc: "#3 DisChar Curr, bits 529..536"
      - id: battery_3_voltage_raw
        type: u1
        doc: "#3 Voltage, bits 537..544"
      - id: battery_3_temp_raw
        type: u1
        doc: "#3 Temp, bits 545..552"
      - id: battery_4_discharge_raw
        type: u1
        doc: "#4 Discharge, bits 553..560"
      - id: battery_4_char_curr_raw
        type: u1
        doc: "#4 Char Curr, bits 561..568"
      - id: battery_4_dischar_curr_raw
        type: u1
        doc: "#4 DisChar Curr, bits 569..576"
      - id: battery_4_voltage_raw
        type: u1
        doc: "#4 Voltage, bits 577..584"
      - id: battery_4_temp_raw
        type: u1
        doc: "#4 Temp, bits 585..592"
      - id: valve_current_raw
        type: u1
        doc: "Valve Current, bits 593..600"
      - id: igniter_current_raw
        type: u1
        doc: "Igniter Current, bits 601..608"
      - id: igniter_voltage_raw
        type: u1
        doc: "Igniter Voltage, bits 609..616"
      - id: plenum_temp_raw
        type: u1
        doc: "Plenum Temp, bits 617..624"
      - id: micro_controller_temp_raw
        type: u1
        doc: "µController Temp, bits 625..632"
      - id: plenum_press_1_raw
        type: b12
        doc: "Plenum Press 1, bits 633..644"
      - id: plenum_press_2_raw
        type: b12
        doc: "Plenum Press 2, bits 645..656"
      - id: plenum_press_3_raw
        type: b12
        doc: "Plenum Press 3, bits 657..668"
      - id: plenum_press_4_raw
        type: b12
        doc: "Plenum Press 4, bits 669..680"
      - id: plenum_press_5_raw
        type: b12
        doc: "Plenum Press 5, bits 681..692"
      - id: plenum_press_6_raw
        type: b12
        doc: "Plenum Press 6, bits 693..704"
      - id: plenum_press_7_raw
        type: b12
        doc: "Plenum Press 7, bits 705..716"
      - id: plenum_press_8_raw
        type: b12
        doc: "Plenum Press 8, bits 717..728"
      - id: plenum_press_9_raw
        type: b12
        doc: "Plenum Press 9, bits 729..740"
      - id: plenum_press_10_raw
        type: b12
        doc: "Plenum Press 10, bits 741..752"
      - id: plenum_press_11_raw
        type: b12
        doc: "Plenum Press 11, bits 753..764"
      - id: plenum_press_12_raw
        type: b12
        doc: "Plenum Press 12, bits 765..776"
      - id: plenum_press_13_raw
        type: b12
        doc: "Plenum Press 13, bits 777..788"
      - id: plenum_press_14_raw
        type: b12
        doc: "Plenum Press 14, bits 789..800"
      - id: plenum_press_15_raw
        type: b12
        doc: "Plenum Press 15, bits 801..812"
      - id: plenum_press_16_raw
        type: b12
        doc: "Plenum Press 16, bits 813..824"
      - id: plenum_press_17_raw
        type: b12
        doc: "Plenum Press 17, bits 825..836"
      - id: plenum_press_18_raw
        type: b12
        doc: "Plenum Press 18, bits 837..848"
      - id: plenum_press_19_raw
        type: b12
        doc: "Plenum Press 19, bits 849..860"
      - id: plenum_press_20_raw
        type: b12
        doc: "Plenum Press 20, bits 861..872"
      - id: plenum_press_21_raw
        type: b12
        doc: "Plenum Press 21, bits 873..884"
      - id: plenum_press_22_raw
        type: b12
        doc: "Plenum Press 22, bits 885..896"
      - id: plenum_press_23_raw
        type: b12
        doc: "Plenum Press 23, bits 897..908"
      - id: plenum_press_24_raw
        type: b12
        doc: "Plenum Press 24, bits 909..920"
      - id: plenum_press_25_raw
        type: b12
        doc: "Plenum Press 25, bits 921..932"
      - id: plenum_press_26_raw
        type: b12
        doc: "Plenum Press 26, bits 933..944"
      - id: plenum_press_27_raw
        type: b12
        doc: "Plenum Press 27, bits 945..956"
      - id: plenum_press_28_raw
        type: b12
        doc: "Plenum Press 28, bits 957..968"
      - id: plenum_press_29_raw
        type: b12
        doc: "Plenum Press 29, bits 969..980"
      - id: plenum_press_30_raw
        type: b12
        doc: "Plenum Press 30, bits 981..992"
      - id: plenum_press_31_raw
        type: b12
        doc: "Plenum Press 31, bits 993..1004"
      - id: plenum_press_32_raw
        type: b12
        doc: "Plenum Press 32, bits 1005..1016"
      - id: plenum_press_33_raw
        type: b12
        doc: "Plenum Press 33, bits 1017..1028"
      - id: plenum_press_34_raw
        type: b12
        doc: "Plenum Press 34, bits 1029..1040"
      - id: plenum_press_35_raw
        type: b12
        doc: "Plenum Press 35, bits 1041..1052"
      - id: plenum_press_36_raw
        type: b12
        doc: "Plenum Press 36, bits 1053..1064"
      - id: plenum_press_37_raw
        type: b12
        doc: "Plenum Press 37, bits 1065..1076"
      - id: plenum_press_38_raw
        type: b12
        doc: "Plenum Press 38, bits 1077..1088"
      - id: plenum_press_39_raw
        type: b12
        doc: "Plenum Press 39, bits 1089..1100"
      - id: plenum_press_40_raw
        type: b12
        doc: "Plenum Press 40, bits 1101..1112"
      - id: plenum_press_41_raw
        type: b12
        doc: "Plenum Press 41, bits 1113..1124"
      - id: plenum_press_42_raw
        type: b12
        doc: "Plenum Press 42, bits 1125..1136"
      - id: plenum_press_43_raw
        type: b12
        doc: "Plenum Press 43, bits 1137..1148"
      - id: plenum_press_44_raw
        type: b12
        doc: "Plenum Press 44, bits 1149..1160"
      - id: plenum_press_45_raw
        type: b12
        doc: "Plenum Press 45, bits 1161..1172"
      - id: plenum_press_46_raw
        type: b12
        doc: "Plenum Press 46, bits 1173..1184"
      - id: plenum_press_47_raw
        type: b12
        doc: "Plenum Press 47, bits 1185..1196"
      - id: plenum_press_48_raw
        type: b12
        doc: "Plenum Press 48, bits 1197..1208"
      - id: plenum_press_49_raw
        type: b12
        doc: "Plenum Press 49, bits 1209..1220"
      - id: plenum_press_50_raw
        type: b12
        doc: "Plenum Press 50, bits 1221..1232"
      - id: plenum_press_51_raw
        type: b12
        doc: "Plenum Press 51, bits 1233..1244"
      - id: plenum_press_52_raw
        type: b12
        doc: "Plenum Press 52, bits 1245..1256"
      - id: plenum_press_53_raw
        type: b12
        doc: "Plenum Press 53, bits 1257..1268"
      - id: plenum_press_54_raw
        type: b12
        doc: "Plenum Press 54, bits 1269..1280"
      - id: plenum_press_55_raw
        type: b12
        doc: "Plenum Press 55, bits 1281..1292"
      - id: plenum_press_56_raw
        type: b12
        doc: "Plenum Press 56, bits 1293..1304"
      - id: plenum_press_57_raw
        type: b12
        doc: "Plenum Press 57, bits 1305..1316"
      - id: plenum_press_58_raw
        type: b12
        doc: "Plenum Press 58, bits 1317..1328"
      - id: plenum_press_59_raw
        type: b12
        doc: "Plenum Press 59, bits 1329..1340"
      - id: plenum_press_60_raw
        type: b12
        doc: "Plenum Press 60, bits 1341..1352"
      - id: i_minus_v_curve_id
        type: b4
        doc: "I-V curve ID, bits 1353..1356"
      - id: unused_1357
        type: b2
      - id: stat_cell_temp_y_minus
        type: b1
        doc: "Stat Cell Temp Y-, bits 1359..1359"
      - id: stat_cell_temp_y_plus
        type: b1
        doc: "Stat Cell Temp Y+, bits 1360..1360"
      - id: iv_curr_1_raw
        type: u2
        doc: "I-V Curve: Curr 1, bits 1361..1376"
      - id: iv_curr_2_raw
        type: u2
        doc: "I-V Curve: Curr 2, bits 1377..1392"
      - id: iv_curr_3_raw
        type: u2
        doc: "I-V Curve: Curr 3, bits 1393..1408"
      - id: iv_curr_4_raw
        type: u2
        doc: "I-V Curve: Curr 4, bits 1409..1424"
      - id: iv_curr_5_raw
        type: u2
        doc: "I-V Curve: Curr 5, bits 1425..1440"
      - id: iv_curr_6_raw
        type: u2
        doc: "I-V Curve: Curr 6, bits 1441..1456"
      - id: iv_curr_7_raw
        type: u2
        doc: "I-V Curve: Curr 7, bits 1457..1472"
      - id: iv_curr_8_raw
        type: u2
        doc: "I-V Curve: Curr 8, bits 1473..1488"
      - id: iv_volt_1_raw
        type: u2
        doc: "I-V Curve: Volt 1, bits 1489..1504"
      - id: iv_volt_2_raw
        type: u2
        doc: "I-V Curve: Volt 2, bits 1505..1520"
      - id: iv_volt_3_raw
        type: u2
        doc: "I-V Curve: Volt 3, bits 1521..1536"
      - id: iv_volt_4_raw
        type: u2
        doc: "I-V Curve: Volt 4, bits 1537..1552"
      - id: iv_volt_5_raw
        type: u2
        doc: "I-V Curve: Volt 5, bits 1553..1568"
      - id: iv_volt_6_raw
        type: u2
        doc: "I-V Curve: Volt 6, bits 1569..1584"
      - id: iv_volt_7_raw
        type: u2
        doc: "I-V Curve: Volt 7, bits 1585..1600"
      - id: iv_volt_8_raw
        type: u2
        doc: "I-V Curve: Volt 8, bits 1601..1616"
      - id: cell_temp_y_minus_raw
        type: u1
        doc: "Cell Temp Y-, bits 1617..1624"
      - id: cell_temp_y_plus_raw
        type: u1
        doc: "Cell Temp Y+, bits 1625..1632"
    instances:
      ptrx_doppler_volt:
        value: ptrx_doppler_volt_raw * 3.226
      ptrx_rssi:
        value: ptrx_rssi_raw * 3.226
      ptrx_power_refl:
        value: (ptrx_power_refl_raw * ptrx_power_refl_raw) * 0.000239
      ptrx_power_forw:
        value: (ptrx_power_forw_raw * ptrx_power_forw_raw) * 0.000239
      ptrx_tx_curr:
        value: ptrx_tx_curr_raw * 0.395
      ptrx_rx_curr:
        value: ptrx_rx_curr_raw * 0.395
      ptrx_pa_temp:
        value: ptrx_pa_temp_raw * 0.322 - 50
      ptrx_bus_volt:
        value: ptrx_bus_volt_raw * 0.0161
      dab_temp:
        value: dab_temp_raw * 0.3922 - 23.2
      main_bus_curr:
        value: main_bus_curr_raw * 0.4884
      main_bus_volt:
        value: main_bus_volt_raw * 0.0034
      var_bus_volt:
        value: var_bus_volt_raw * 0.1176
      solar_x_plus_z_plus_curr:
        value: solar_x_plus_z_plus_curr_raw * 2
      solar_x_plus_z_minus_curr:
        value: solar_x_plus_z_minus_curr_raw * 2
      solar_x_minus_z_plus_curr:
        value: solar_x_minus_z_plus_curr_raw * 2
      solar_x_minus_z_minus_curr:
        value: solar_x_minus_z_minus_curr_raw * 2
      solar_y_plus_z_plus_curr:
        value: solar_y_plus_z_plus_curr_raw * 2
      solar_y_plus_z_minus_curr:
        value: solar_y_plus_z_minus_curr_raw * 2
      solar_y_minus_z_plus_curr:
        value: solar_y_minus_z_plus_curr_raw * 2
      solar_y_minus_z_minus_curr:
        value: solar_y_minus_z_minus_curr_raw * 2
      solar_x_plus_z_plus_volt:
        value: solar_x_plus_z_plus_volt_raw * 0.1
      solar_x_plus_z_minus_volt:
        value: solar_x_plus_z_minus_volt_raw * 0.1
      solar_x_minus_z_plus_volt:
        value: solar_x_minus_z_plus_volt_raw * 0.1
      solar_x_minus_z_minus_volt:
        value: solar_x_minus_z_minus_volt_raw * 0.1
      solar_y_plus_z_plus_volt:
        value: solar_y_plus_z_plus_volt_raw * 0.1
      solar_y_plus_z_minus_volt:
        value: solar_y_plus_z_minus_volt_raw * 0.1
      solar_y_minus_z_plus_volt:
        value: solar_y_minus_z_plus_volt_raw * 0.1
      solar_y_minus_z_minus_volt:
        value: solar_y_minus_z_minus_volt_raw * 0.1
      solar_x_plus_z_plus_temp:
        value: 0.0011 * (solar_x_plus_z_plus_temp_raw * solar_x_plus_z_plus_temp_raw) + 0.7281 * solar_x_plus_z_plus_temp_raw - 98.6
      solar_x_plus_z_minus_temp:
        value: 0.0011 * (solar_x_plus_z_minus_temp_raw * solar_x_plus_z_minus_temp_raw) + 0.7281 * solar_x_plus_z_minus_temp_raw - 101.3
      solar_x_minus_z_plus_temp:
        value: 0.0011 * (solar_x_minus_z_plus_temp_raw * solar_x_minus_z_plus_temp_raw) + 0.7281 * solar_x_minus_z_plus_temp_raw - 100.2
      solar_x_minus_z_minus_temp:
        value: 0.0011 * (solar_x_minus_z_minus_temp_raw * solar_x_minus_z_minus_temp_raw) + 0.7281 * solar_x_minus_z_minus_temp_raw - 99.6
      solar_y_plus_z_plus_temp:
        value: 0.0011 * (solar_y_plus_z_plus_temp_raw * solar_y_plus_z_plus_temp_raw) + 0.7281 * solar_y_plus_z_plus_temp_raw - 98.5
      solar_y_plus_z_minus_temp:
        value: 0.0011 * (solar_y_plus_z_minus_temp_raw * solar_y_plus_z_minus_temp_raw) + 0.7281 * solar_y_plus_z_minus_temp_raw - 100.9
      solar_y_minus_z_plus_temp:
        value: 0.0011 * (solar_y_minus_z_plus_temp_raw * solar_y_minus_z_plus_temp_raw) + 0.7281 * solar_y_minus_z_plus_temp_raw - 98.83
      solar_y_minus_z_minus_temp:
        value: 0.0011 * (solar_y_minus_z_minus_temp_raw * solar_y_minus_z_minus_temp_raw) + 0.7281 * solar_y_minus_z_minus_temp_raw - 101.4
      reg_board_temp:
        value: reg_board_temp_raw * 0.3922 - 22
      battery_1_discharge:
        value: battery_1_discharge_raw - 0.4761 + 100
      battery_1_char_curr:
        value: battery_1_char_curr_raw * 19.6078
      battery_1_dischar_curr:
        value: battery_1_dischar_curr_raw * 12.0784
      battery_1_voltage:
        value: battery_1_voltage_raw * 16.8627
      battery_1_temp:
        value: 0.0017 * (battery_1_temp_raw * battery_1_temp_raw) - 0.7353 * battery_1_temp_raw + 60.7
      battery_2_discharge:
        value: battery_2_discharge_raw - 0.4761 + 100
      battery_2_char_curr:
        value: battery_2_char_curr_raw * 19.6078
      battery_2_dischar_curr:
        value: battery_2_dischar_curr_raw * 12.0784
      battery_2_voltage:
        value: battery_2_voltage_raw * 16.8627
      battery_2_temp:
        value: 0.0017 * (battery_2_temp_raw * battery_2_temp_raw) - 0.7353 * battery_2_temp_raw + 60.7
      battery_3_discharge:
        value: battery_3_discharge_raw - 0.4761 + 100
      battery_3_char_curr:
        value: battery_3_char_curr_raw * 19.6078
      battery_3_dischar_curr:
        value: battery_3_dischar_curr_raw * 12.0784
      battery_3_voltage:
        value: battery_3_voltage_raw * 16.8627
      battery_3_temp:
        value: 0.0017 * (battery_3_temp_raw * battery_3_temp_raw) - 0.7353 * battery_3_temp_raw + 60.7
      battery_4_discharge:
        value: battery_4_discharge_raw - 0.4761 + 100
      battery_4_char_curr:
        value: battery_4_char_curr_raw * 19.6078
      battery_4_dischar_curr:
        value: battery_4_dischar_curr_raw * 12.0784
      battery_4_voltage:
        value: battery_4_voltage_raw * 16.8627
      battery_4_temp:
        value: 0.0017 * (battery_4_temp_raw * battery_4_temp_raw) - 0.7353 * battery_4_temp_raw + 60.7
      valve_current:
        value: valve_current_raw * 4.3294
      igniter_current:
        value: igniter_current_raw * 11.7647
      igniter_voltage:
        value: igniter_voltage_raw * 19.6078
      plenum_temp:
        value: plenum_temp_raw * 0.4902 - 40
      micro_controller_temp:
        value: micro_controller_temp_raw * 0.4902 - 40
      plenum_press_1:
        value: plenum_press_1_raw * 1.4652
      plenum_press_2:
        value: plenum_press_2_raw * 1.4652
      plenum_press_3:
        value: plenum_press_3_raw * 1.4652
      plenum_press_4:
        value: plenum_press_4_raw * 1.4652
      plenum_press_5:
        value: plenum_press_5_raw * 1.4652
      plenum_press_6:
        value: plenum_press_6_raw * 1.4652
      plenum_press_7:
        value: plenum_press_7_raw * 1.4652
      plenum_press_8:
        value: plenum_press_8_raw * 1.4652
      plenum_press_9:
        value: plenum_press_9_raw * 1.4652
      plenum_press_10:
        value: plenum_press_10_raw * 1.4652
      plenum_press_11:
        value: plenum_press_11_raw * 1.4652
      plenum_press_12:
        value: plenum_press_12_raw * 1.4652
      plenum_press_13:
        value: plenum_press_13_raw * 1.4652
      plenum_press_14:
        value: plenum_press_14_raw * 1.4652
      plenum_press_15:
        value: plenum_press_15_raw * 1.4652
      plenum_press_16:
        value: plenum_press_16_raw * 1.4652
      plenum_press_17:
        value: plenum_press_17_raw * 1.4652
      plenum_press_18:
        value: plenum_press_18_raw * 1.4652
      plenum_press_19:
        value: plenum_press_19_raw * 1.4652
      plenum_press_20:
        value: plenum_press_20_raw * 1.4652
      plenum_press_21:
        value: plenum_press_21_raw * 1.4652
      plenum_press_22:
        value: plenum_press_22_raw * 1.4652
      plenum_press_23:
        value: plenum_press_23_raw * 1.4652
      plenum_press_24:
        value: plenum_press_24_raw * 1.4652
      plenum_press_25:
        value: plenum_press_25_raw * 1.4652
      plenum_press_26:
        value: plenum_press_26_raw * 1.4652
      plenum_press_27:
        value: plenum_press_27_raw * 1.4652
      plenum_press_28:
        value: plenum_press_28_raw * 1.4652
      plenum_press_29:
        value: plenum_press_29_raw * 1.4652
      plenum_press_30:
        value: plenum_press_30_raw * 1.4652
      plenum_press_31:
        value: plenum_press_31_raw * 1.4652
      plenum_press_32:
        value: plenum_press_32_raw * 1.4652
      plenum_press_33:
        value: plenum_press_33_raw * 1.4652
      plenum_press_34:
        value: plenum_press_34_raw * 1.4652
      plenum_press_35:
        value: plenum_press_35_raw * 1.4652
      plenum_press_36:
        value: plenum_press_36_raw * 1.4652
      plenum_press_37:
        value: plenum_press_37_raw * 1.4652
      plenum_press_38:
        value: plenum_press_38_raw * 1.4652
      plenum_press_39:
        value: plenum_press_39_raw * 1.4652
      plenum_press_40:
        value: plenum_press_40_raw * 1.4652
      plenum_press_41:
        value: plenum_press_41_raw * 1.4652
      plenum_press_42:
        value: plenum_press_42_raw * 1.4652
      plenum_press_43:
        value: plenum_press_43_raw * 1.4652
      plenum_press_44:
        value: plenum_press_44_raw * 1.4652
      plenum_press_45:
        value: plenum_press_45_raw * 1.4652
      plenum_press_46:
        value: plenum_press_46_raw * 1.4652
      plenum_press_47:
        value: plenum_press_47_raw * 1.4652
      plenum_press_48:
        value: plenum_press_48_raw * 1.4652
      plenum_press_49:
        value: plenum_press_49_raw * 1.4652
      plenum_press_50:
        value: plenum_press_50_raw * 1.4652
      plenum_press_51:
        value: plenum_press_51_raw * 1.4652
      plenum_press_52:
        value: plenum_press_52_raw * 1.4652
      plenum_press_53:
        value: plenum_press_53_raw * 1.4652
      plenum_press_54:
        value: plenum_press_54_raw * 1.4652
      plenum_press_55:
        value: plenum_press_55_raw * 1.4652
      plenum_press_56:
        value: plenum_press_56_raw * 1.4652
      plenum_press_57:
        value: plenum_press_57_raw * 1.4652
      plenum_press_58:
        value: plenum_press_58_raw * 1.4652
      plenum_press_59:
        value: plenum_press_59_raw * 1.4652
      plenum_press_60:
        value: plenum_press_60_raw * 1.4652
      iv_curr_1:
        value: iv_curr_1_raw * 0.09766
      iv_curr_2:
        value: iv_curr_2_raw * 0.09766
      iv_curr_3:
        value: iv_curr_3_raw * 0.09766
      iv_curr_4:
        value: iv_curr_4_raw * 0.09766
      iv_curr_5:
        value: iv_curr_5_raw * 0.09766
      iv_curr_6:
        value: iv_curr_6_raw * 0.09766
      iv_curr_7:
        value: iv_curr_7_raw * 0.09766
      iv_curr_8:
        value: iv_curr_8_raw * 0.09766
      iv_volt_1:
        value: iv_volt_1_raw * 0.01563
      iv_volt_2:
        value: iv_volt_2_raw * 0.01563
      iv_volt_3:
        value: iv_volt_3_raw * 0.01563
      iv_volt_4:
        value: iv_volt_4_raw * 0.01563
      iv_volt_5:
        value: iv_volt_5_raw * 0.01563
      iv_volt_6:
        value: iv_volt_6_raw * 0.01563
      iv_volt_7:
        value: iv_volt_7_raw * 0.01563
      iv_volt_8:
        value: iv_volt_8_raw * 0.01563
      cell_temp_y_minus:
        value: cell_temp_y_minus_raw * 0.8328 - 46.34
      cell_temp_y_plus:
        value: cell_temp_y_plus_raw * 0.8328 - 39.74
  frame_type_1:
    seq:
      - id: itrx_doppler_volt_raw
        type: b12
        doc: "ITRX Doppler Volt, bits 81..92"
      - id: itrx_rssi_raw
        type: b12
        doc: "ITRX RSSI, bits 93..104"
      - id: itrx_power_refl_raw
        type: b12
        doc: "ITRX Power refl, bits 105..116"
      - id: itrx_power_forw_raw
        type: b12
        doc: "ITRX Power forw, bits 117..128"
      - id: itrx_tx_curr_raw
        type: b12
        doc: "ITRX TX Curr, bits 129..140"
      - id: itrx_rx_curr_raw
        type: b12
        doc: "ITRX RX Curr, bits 141..152"
      - id: itrx_pa_temp_raw
        type: b12
        doc: "ITRX PA Temp, bits 153..164"
      - id: itrx_bus_volt_raw
        type: b12
        doc: "ITRX Bus Volt, bits 165..176"
      - id: stx_temp_raw
        type: u1
        doc: "STX Temp, bits 177..184"
      - id: latest_file_number
        type: b24
        doc: "Latest File No., bits 185..208"
      - id: struct_temp_x_minus_raw
        type: u1
        doc: "Struct Temp X-, bits 209..216"
      - id: struct_temp_x_plus_raw
        type: u1
        doc: "Struct Temp X+, bits 217..224"
      - id: struct_temp_y_minus_raw
        type: u1
        doc: "Struct Temp Y-, bits 225..232"
      - id: struct_temp_y_plus_raw
        type: u1
        doc: "Struct Temp Y+, bits 233..240"
      - id: unused_241
        type: b2
      - id: adcs_par_upl_stor
        type: b1
        doc: "ADCS Par Upl Stor, bits 243..243"
      - id: adcs_last_rx_cmd
        type: b1
        doc: "ADCS Last RX Cmd, bits 244..244"
      - id: adcs_last_par_upl
        type: b2
        doc: "ADCS Last Par Upl, bits 245..246"
      - id: magnetometer_stat
        type: b1
        doc: "Magnetometer Stat, bits 247..247"
      - id: adcs_status
        type: b1
        doc: "ADCS Status, bits 248..248"
      - id: adcs_mode
        type: b4
        doc: "ADCS Mode, bits 249..252"
      - id: mag_f_x_mtq_off_raw
        type: b12
        doc: "Mag F X (MTQ Off), bits 253..264"
      - id: mag_f_y_mtq_off_raw
        type: b12
        doc: "Mag F Y (MTQ Off), bits 265..276"
      - id: mag_f_z_mtq_off_raw
        type: b12
        doc: "Mag F Z (MTQ Off), bits 277..288"
      - id: mag_f_x_mtq_on_raw
        type: b12
        doc: "Mag F X (MTQ On), bits 289..300"
      - id: mag_f_y_mtq_on_raw
        type: b12
        doc: "Mag F Y (MTQ On), bits 301..312"
      - id: mag_f_z_mtq_on_raw
        type: b12
        doc: "Mag F Z (MTQ On), bits 313..324"
      - id: mag_bias_x_raw
        type: b12
        doc: "Mag Bias X, bits 325..336"
      - id: mag_bias_y_raw
        type: b12
        doc: "Mag Bias Y, bits 337..348"
      - id: mag_bias_z_raw
        type: b12
        doc: "Mag Bias Z, bits 349..360"
      - id: mag_x_cmd_dipole_raw
        type: b12
        doc: "Mag X Cmd Dipole, bits 361..372"
      - id: mag_y_cmd_dipole_raw
        type: b12
        doc: "Mag Y Cmd Dipole, bits 373..384"
      - id: mag_z_cmd_dipole_raw
        type: b12
        doc: "Mag Z Cmd Dipole, bits 385..396"
      - id: unused_397
        type: b4
      - id: sunsensor_x_plus_q1_raw
        type: u2
        doc: "Sunsensor X+ Q1, bits 401..416"
      - id: sunsensor_x_plus_q2_raw
        type: u2
        doc: "Sunsensor X+ Q2, bits 417..432"
      - id: sunsensor_x_plus_q3_raw
        type: u2
        doc: "Sunsensor X+ Q3, bits 433..448"
      - id: sunsensor_x_plus_q4_raw
        type: u2
        doc: "Sunsensor X+ Q4, bits 449..464"
      - id: sunsensor_x_minus_q1_raw
        type: u2
        doc: "Sunsensor X- Q1, bits 465..480"
      - id: sunsensor_x_minus_q2_raw
        type: u2
        doc: "Sunsensor X- Q2, bits 481..496"
      - id: sunsensor_x_minus_q3_raw
        type: u2
        doc: "Sunsensor X- Q3, bits 497..512"
      - id: sunsensor_x_minus_q4_raw
        type: u2
        doc: "Sunsensor X- Q4, bits 513..528"
      - id: sunsensor_y_plus_q1_raw
        type: u2
        doc: "Sunsensor Y+ Q1, bits 529..544"
      - id: sunsensor_y_plus_q2_raw
        type: u2
        doc: "Sunsensor Y+ Q2, bits 545..560"
      - id: sunsensor_y_plus_q3_raw
        type: u2
        doc: "Sunsensor Y+ Q3, bits 561..576"
      - id: sunsensor_y_plus_q4_raw
        type: u2
        doc: "Sunsensor Y+ Q4, bits 577..592"
      - id: sunsensor_y_minus_q1_raw
        type: u2
        doc: "Sunsensor Y- Q1, bits 593..608"
      - id: sunsensor_y_minus_q2_raw
        type: u2
        doc: "Sunsensor Y- Q2, bits 609..624"
      - id: sunsensor_y_minus_q3_raw
        type: u2
        doc: "Sunsensor Y- Q3, bits 625..640"
      - id: sunsensor_y_minus_q4_raw
        type: u2
        doc: "Sunsensor Y- Q4, bits 641..656"
      - id: sunsensor_z_plus_q1_raw
        type: u2
        doc: "Sunsensor Z+ Q1, bits 657..672"
      - id: sunsensor_z_plus_q2_raw
        type: u2
        doc: "Sunsensor Z+ Q2, bits 673..688"
      - id: sunsensor_z_plus_q3_raw
        type: u2
        doc: "Sunsensor Z+ Q3, bits 689..704"
      - id: sunsensor_z_plus_q4_raw
        type: u2
        doc: "Sunsensor Z+ Q4, bits 705..720"
      - id: sunsensor_z_minus_q1_raw
        type: u2
        doc: "Sunsensor Z- Q1, bits 721..736"
      - id: sunsensor_z_minus_q2_raw
        type: u2
        doc: "Sunsensor Z- Q2, bits 737..752"
      - id: sunsensor_z_minus_q3_raw
        type: u2
        doc: "Sunsensor Z- Q3, bits 753..768"
      - id: sunsensor_z_minus_q4_raw
        type: u2
        doc: "Sunsensor Z- Q4, bits 769..784"
      - id: rw_x_act_rate_raw
        type: u2
        doc: "RW X Act Rate, bits 785..800"
      - id: rw_y_act_rate_raw
        type: u2
        doc: "RW Y Act Rate, bits 801..816"
      - id: rw_z_act_rate_raw
        type: u2
        doc: "RW Z Act Rate, bits 817..832"
      - id: rw_x_cmd_torque_raw
        type: b12
        doc: "RW X Cmd Torque, bits 833..844"
      - id: rw_y_cmd_torque_raw
        type: b12
        doc: "RW Y Cmd Torque, bits 845..856"
      - id: rw_z_cmd_torque_raw
        type: b12
        doc: "RW Z Cmd Torque, bits 857..868"
      - id: rw_unload_stat
        type: b1
        doc: "RW Unload Stat, bits 869..869"
      - id: sun_presence
        type: b1
        doc: "Sun Presence, bits 870..870"
      - id: unused_871
        type: b2
      - id: adcs_time
        type: s4
        doc: "ADCS Time, bits 873..904"
      - id: point_quater_1_raw
        type: b12
        doc: "Point Quater 1, bits 905..916"
      - id: point_quater_2_raw
        type: b12
        doc: "Point Quater 2, bits 917..928"
      - id: point_quater_3_raw
        type: b12
        doc: "Point Quater 3, bits 929..940"
      - id: point_quater_4_raw
        type: b12
        doc: "Point Quater 4, bits 941..952"
      - id: sun_vector_x_raw
        type: u1
        doc: "Sun Vector X, bits 953..960"
      - id: sun_vector_y_raw
        type: u1
        doc: "Sun Vector Y, bits 961..968"
      - id: sun_vector_z_raw
        type: u1
        doc: "Sun Vector Z, bits 969..976"
      - id: angl_eirf_minus_sat1_raw
        type: b12
        doc: "Angl EIRF-SAT1, bits 977..988"
      - id: angl_eirf_minus_sat2_raw
        type: b12
        doc: "Angl EIRF-SAT2, bits 989..1000"
      - id: angl_eirf_minus_sat3_raw
        type: b12
        doc: "Angl EIRF-SAT3, bits 1001..1012"
      - id: rot_rate_x_raw
        type: b12
        doc: "Rot Rate X, bits 1013..1024"
      - id: rot_rate_y_raw
        type: b12
        doc: "Rot Rate Y, bits 1025..1036"
      - id: rot_rate_z_raw
        type: b12
        doc: "Rot Rate Z, bits 1037..1048"
      - id: covar_quater_1_raw
        type: u2
        doc: "Covar Quater 1, bits 1049..1064"
      - id: covar_quater_2_raw
        type: u2
        doc: "Covar Quater 2, bits 1065..1080"
      - id: covar_quater_3_raw
        type: u2
        doc: "Covar Quater 3, bits 1081..1096"
      - id: covar_quater_4_raw
        type: u2
        doc: "Covar Quater 4, bits 1097..1112"
      - id: covar_rot_rate_x_raw
        type: u2
        doc: "Covar Rot Rate X, bits 1113..1128"
      - id: covar_rot_rate_y_raw
        type: u2
        doc: "Covar Rot Rate Y, bits 1129..1144"
      - id: covar_rot_rate_z_raw
        type: u2
        doc: "Covar Rot Rate Z, bits 1145..1160"
      - id: obc_op_mode
        type: u1
        doc: "OBC Op Mode, bits 1161..1168"
      - id: sensor_x_plus_temp_raw
        type: u1
        doc: "Sensor X+ Temp, bits 1169..1176"
      - id: sensor_x_minus_temp_raw
        type: u1
        doc: "Sensor X- Temp, bits 1177..1184"
      - id: sensor_y_plus_temp_raw
        type: u1
        doc: "Sensor Y+ Temp, bits 1185..1192"
      - id: sensor_y_minus_temp_raw
        type: u1
        doc: "Sensor Y- Temp, bits 1193..1200"
      - id: sensor_z_plus_temp_raw
        type: u1
        doc: "Sensor Z+ Temp, bits 1201..1208"
      - id: sensor_z_minus_temp_raw
        type: u1
        doc: "Sensor Z- Temp, bits 1209..1216"
      - id: magquer_x_switch
        type: b1
        doc: "Magquer X Switch, bits 1217..1217"
      - id: magquer_y_switch
        type: b1
        doc: "Magquer Y Switch, bits 1218..1218"
      - id: magquer_z_switch
        type: b1
        doc: "Magquer Z Switch, bits 1219..1219"
      - id: i2c_int_watchdog
        type: b1
        doc: "I2C Int Watchdog, bits 1220..1220"
      - id: unused_1221
        type: b4
      - id: magquer_x_curr_raw
        type: u1
        doc: "Magquer X Curr, bits 1225..1232"
      - id: magquer_y_curr_raw
        type: u1
        doc: "Magquer Y Curr, bits 1233..1240"
      - id: magquer_z_curr_raw
        type: u1
        doc: "Magquer Z Curr, bits 1241..1248"
    instances:
      itrx_doppler_volt:
        value: itrx_doppler_volt_raw * 3.226
      itrx_rssi:
        value: itrx_rssi_raw * 3.226
      itrx_power_refl:
        value: (itrx_power_refl_raw * itrx_power_refl_raw) * 0.000239
      itrx_power_forw:
        value: (itrx_power_forw_raw * itrx_power_forw_raw) * 0.000239
      itrx_tx_curr:
        value: itrx_tx_curr_raw * 0.395
      itrx_rx_curr:
        value: itrx_rx_curr_raw * 0.395
      itrx_pa_temp:
        value: itrx_pa_temp_raw * 0.322 - 50
      itrx_bus_volt:
        value: itrx_bus_volt_raw * 0.0161
      stx_temp:
        value: stx_temp_raw * 1.646 - 319.6
      struct_temp_x_minus:
        value: struct_temp_x_minus_raw * 0.5 - 30
      struct_temp_x_plus:
        value: struct_temp_x_plus_raw * 0.5 - 30
      struct_temp_y_minus:
        value: struct_temp_y_minus_raw * 0.5 - 30
      struct_temp_y_plus:
        value: struct_temp_y_plus_raw * 0.5 - 30
      mag_f_x_mtq_off:
        value: mag_f_x_mtq_off_raw * 0.1515 - 310.3
      mag_f_y_mtq_off:
        value: mag_f_y_mtq_off_raw * 0.1515 - 310.3
      mag_f_z_mtq_off:
        value: mag_f_z_mtq_off_raw * 0.1515 - 310.3
      mag_f_x_mtq_on:
        value: mag_f_x_mtq_on_raw * 0.1515 - 310.3
      mag_f_y_mtq_on:
        value: mag_f_y_mtq_on_raw * 0.1515 - 310.3
      mag_f_z_mtq_on:
        value: mag_f_z_mtq_on_raw * 0.1515 - 310.3
      mag_bias_x:
        value: mag_bias_x_raw * 0.1515 - 310.3
      mag_bias_y:
        value: mag_bias_y_raw * 0.1515 - 310.3
      mag_bias_z:
        value: mag_bias_z_raw * 0.1515 - 310.3
      mag_x_cmd_dipole:
        value: mag_x_cmd_dipole_raw * 0.0293 - 60
      mag_y_cmd_dipole:
        value: mag_y_cmd_dipole_raw * 0.0293 - 60
      mag_z_cmd_dipole:
        value: mag_z_cmd_dipole_raw * 0.0293 - 60
      sunsensor_x_plus_q1:
        value: sunsensor_x_plus_q1_raw * 0.0313
      sunsensor_x_plus_q2:
        value: sunsensor_x_plus_q2_raw * 0.0313
      sunsensor_x_plus_q3:
        value: sunsensor_x_plus_q3_raw * 0.0313
      sunsensor_x_plus_q4:
        value: sunsensor_x_plus_q4_raw * 0.0313
      sunsensor_x_minus_q1:
        value: sunsensor_x_minus_q1_raw * 0.0313
      sunsensor_x_minus_q2:
        value: sunsensor_x_minus_q2_raw * 0.0313
      sunsensor_x_minus_q3:
        value: sunsensor_x_minus_q3_raw * 0.0313
      sunsensor_x_minus_q4:
        value: sunsensor_x_minus_q4_raw * 0.0313
      sunsensor_y_plus_q1:
        value: sunsensor_y_plus_q1_raw * 0.0313
      sunsensor_y_plus_q2:
        value: sunsensor_y_plus_q2_raw * 0.0313
      sunsensor_y_plus_q3:
        value: sunsensor_y_plus_q3_raw * 0.0313
      sunsensor_y_plus_q4:
        value: sunsensor_y_plus_q4_raw * 0.0313
      sunsensor_y_minus_q1:
        value: sunsensor_y_minus_q1_raw * 0.0313
      sunsensor_y_minus_q2:
        value: sunsensor_y_minus_q2_raw * 0.0313
      sunsensor_y_minus_q3:
        value: sunsensor_y_minus_q3_raw * 0.0313
      sunsensor_y_minus_q4:
        value: sunsensor_y_minus_q4_raw * 0.0313
      sunsensor_z_plus_q1:
        value: sunsensor_z_plus_q1_raw * 0.0313
      sunsensor_z_plus_q2:
        value: sunsensor_z_plus_q2_raw * 0.0313
      sunsensor_z_plus_q3:
        value: sunsensor_z_plus_q3_raw * 0.0313
      sunsensor_z_plus_q4:
        value: sunsensor_z_plus_q4_raw * 0.0313
      sunsensor_z_minus_q1:
        value: sunsensor_z_minus_q1_raw * 0.0313
      sunsensor_z_minus_q2:
        value: sunsensor_z_minus_q2_raw * 0.0313
      sunsensor_z_minus_q3:
        value: sunsensor_z_minus_q3_raw * 0.0313
      sunsensor_z_minus_q4:
        value: sunsensor_z_minus_q4_raw * 0.0313
      rw_x_act_rate:
        value: rw_x_act_rate_raw - 32768
      rw_y_act_rate:
        value: rw_y_act_rate_raw - 32768
      rw_z_act_rate:
        value: rw_z_act_rate_raw - 32768
      rw_x_cmd_torque:
        value: rw_x_cmd_torque_raw - 2048
      rw_y_cmd_torque:
        value: rw_y_cmd_torque_raw - 2048
      rw_z_cmd_torque:
        value: rw_z_cmd_torque_raw - 2048
      point_quater_1:
        value: point_quater_1_raw * 0.00049 - 1
      point_quater_2:
        value: point_quater_2_raw * 0.00049 - 1
      point_quater_3:
        value: point_quater_3_raw * 0.00049 - 1
      point_quater_4:
        value: point_quater_4_raw * 0.00049 - 1
      sun_vector_x:
        value: sun_vector_x_raw * 0.00784 - 1
      sun_vector_y:
        value: sun_vector_y_raw * 0.00784 - 1
      sun_vector_z:
        value: sun_vector_z_raw * 0.00784 - 1
      angl_eirf_minus_sat1:
        value: angl_eirf_minus_sat1_raw * 0.08791
      angl_eirf_minus_sat2:
        value: angl_eirf_minus_sat2_raw * 0.08791
      angl_eirf_minus_sat3:
        value: angl_eirf_minus_sat3_raw * 0.08791
      rot_rate_x:
        value: rot_rate_x_raw * 0.08791 - 180
      rot_rate_y:
        value: rot_rate_y_raw * 0.08791 - 180
      rot_rate_z:
        value: rot_rate_z_raw * 0.08791 - 180
      covar_quater_1:
        value: covar_quater_1_raw * 1.525e-7
      covar_quater_2:
        value: covar_quater_2_raw * 1.525e-7
      covar_quater_3:
        value: covar_quater_3_raw * 1.525e-7
      covar_quater_4:
        value: covar_quater_4_raw * 1.525e-7
      covar_rot_rate_x:
        value: covar_rot_rate_x_raw * 1.526e-11
      covar_rot_rate_y:
        value: covar_rot_rate_y_raw * 1.526e-11
      covar_rot_rate_z:
        value: covar_rot_rate_z_raw * 1.526e-11
      sensor_x_plus_temp:
        value: sensor_x_plus_temp_raw * 0.25 - 15
      sensor_x_minus_temp:
        value: sensor_x_minus_temp_raw * 0.25 - 15
      sensor_y_plus_temp:
        value: sensor_y_plus_temp_raw * 0.25 - 15
      sensor_y_minus_temp:
        value: sensor_y_minus_temp_raw * 0.25 - 15
      sensor_z_plus_temp:
        value: sensor_z_plus_temp_raw * 0.25 - 15
      sensor_z_minus_temp:
        value: sensor_z_minus_temp_raw * 0.25 - 15
      magquer_x_curr:
        value: magquer_x_curr_raw * 0.2549
      magquer_y_curr:
        value: magquer_y_curr_raw * 0.2549
      magquer_z_curr:
        value: magquer_z_curr_raw * 0.2549
enums:
  content_kind:
    0: other
    1: telemetry
    2: time_stamp

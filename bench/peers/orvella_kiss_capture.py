# A parser of orvella_kiss_capture.ksy, written by hand the way kaitai-struct-compiler 0.10 writes
# its Python output (the compiler is not packaged in Debian): the same classes, reads and value
# instances. Needs the Kaitai Struct Python runtime (Debian: python3-kaitaistruct).

import kaitaistruct
from kaitaistruct import KaitaiStruct, KaitaiStream, BytesIO
from enum import Enum

import kiss_unescape


if getattr(kaitaistruct, 'API_VERSION', (0, 9)) < (0, 9):
    raise Exception("Incompatible Kaitai Struct Python API: 0.9 or later is required, but you have %s" % (kaitaistruct.__version__))

class OrvellaKissCapture(KaitaiStruct):

    class ContentKind(Enum):
        other = 0
        telemetry = 1
        time_stamp = 2
    def __init__(self, _io, _parent=None, _root=None):
        self._io = _io
        self._parent = _parent
        self._root = _root if _root else self
        self._read()

    def _read(self):
        self.before_first_fend = self._io.read_bytes_term(192, False, True, False)
        self.frames = []
        i = 0
        while not self._io.is_eof():
            self.frames.append(OrvellaKissCapture.KissFrame(self._io, self, self._root))
            i += 1


    class KissFrame(KaitaiStruct):
        def __init__(self, _io, _parent=None, _root=None):
            self._io = _io
            self._parent = _parent
            self._root = _root if _root else self
            self._read()

        def _read(self):
            self._raw__raw_body = self._io.read_bytes_term(192, False, True, False)
            _process = kiss_unescape.KissUnescape()
            self._raw_body = _process.decode(self._raw__raw_body)
            _io__raw_body = KaitaiStream(BytesIO(self._raw_body))
            self.body = OrvellaKissCapture.KissBody(_io__raw_body, self, self._root)



    class KissBody(KaitaiStruct):
        def __init__(self, _io, _parent=None, _root=None):
            self._io = _io
            self._parent = _parent
            self._root = _root if _root else self
            self._read()

        def _read(self):
            if self._io.size() > 0:
                self.command = self._io.read_u1()

            _on = self.kind
            if _on == OrvellaKissCapture.ContentKind.telemetry:
                self._raw_content = self._io.read_bytes_full()
                _io__raw_content = KaitaiStream(BytesIO(self._raw_content))
                self.content = OrvellaKissCapture.TelemetryFrame(_io__raw_content, self, self._root)
            elif _on == OrvellaKissCapture.ContentKind.time_stamp:
                self._raw_content = self._io.read_bytes_full()
                _io__raw_content = KaitaiStream(BytesIO(self._raw_content))
                self.content = OrvellaKissCapture.TimeStamp(_io__raw_content, self, self._root)
            else:
                self.content = self._io.read_bytes_full()

        @property
        def kind(self):
            if hasattr(self, '_m_kind'):
                return self._m_kind

            self._m_kind = KaitaiStream.resolve_enum(OrvellaKissCapture.ContentKind, (1 if self._io.size() == 221 else (2 if  ((self._io.size() == 9) and (self.command == 9))  else 0)))
            return getattr(self, '_m_kind', None)


    class TimeStamp(KaitaiStruct):
        def __init__(self, _io, _parent=None, _root=None):
            self._io = _io
            self._parent = _parent
            self._root = _root if _root else self
            self._read()

        def _read(self):
            self.unix_milliseconds = self._io.read_u8be()


    class TelemetryFrame(KaitaiStruct):
        def __init__(self, _io, _parent=None, _root=None):
            self._io = _io
            self._parent = _parent
            self._root = _root if _root else self
            self._read()

        def _read(self):
            self.ax25_header = self._io.read_bytes(16)
            self._raw_payload = self._io.read_bytes(204)
            _io__raw_payload = KaitaiStream(BytesIO(self._raw_payload))
            self.payload = OrvellaKissCapture.Payload(_io__raw_payload, self, self._root)


    class Payload(KaitaiStruct):
        def __init__(self, _io, _parent=None, _root=None):
            self._io = _io
            self._parent = _parent
            self._root = _root if _root else self
            self._read()

        def _read(self):
            self.elapsed_time_raw = self._io.read_s4be()
            self.bootcounter = self._io.read_u2be()
            self.framecounter = self._io.read_bits_int_be(31)
            self.frame_type = self._io.read_bits_int_be(1) != 0
            _on = self.frame_type
            if _on == False:
                self.body = OrvellaKissCapture.FrameType0(self._io, self, self._root)
            elif _on == True:
                self.body = OrvellaKissCapture.FrameType1(self._io, self, self._root)

        @property
        def elapsed_time(self):
            if hasattr(self, '_m_elapsed_time'):
                return self._m_elapsed_time

            self._m_elapsed_time = (self.elapsed_time_raw * 0.1)
            return getattr(self, '_m_elapsed_time', None)


    class FrameType0(KaitaiStruct):
        def __init__(self, _io, _parent=None, _root=None):
            self._io = _io
            self._parent = _parent
            self._root = _root if _root else self
            self._read()

        def _read(self):
            self.ptrx_doppler_volt_raw = self._io.read_bits_int_be(12)
            self.ptrx_rssi_raw = self._io.read_bits_int_be(12)
            self.ptrx_power_refl_raw = self._io.read_bits_int_be(12)
            self.ptrx_power_forw_raw = self._io.read_bits_int_be(12)
            self.ptrx_tx_curr_raw = self._io.read_bits_int_be(12)
            self.ptrx_rx_curr_raw = self._io.read_bits_int_be(12)
            self.ptrx_pa_temp_raw = self._io.read_bits_int_be(12)
            self.ptrx_bus_volt_raw = self._io.read_bits_int_be(12)
            self._io.align_to_byte()
            self.deployment_status = self._io.read_u1()
            self.dab_temp_raw = self._io.read_u1()
            self.main_bus_curr_raw = self._io.read_bits_int_be(12)
            self.main_bus_volt_raw = self._io.read_bits_int_be(12)
            self._io.align_to_byte()
            self.var_bus_volt_raw = self._io.read_u1()
            self.power_status = self._io.read_u1()
            self.solar_x_plus_z_plus_curr_raw = self._io.read_u1()
            self.solar_x_plus_z_minus_curr_raw = self._io.read_u1()
            self.solar_x_minus_z_plus_curr_raw = self._io.read_u1()
            self.solar_x_minus_z_minus_curr_raw = self._io.read_u1()
            self.solar_y_plus_z_plus_curr_raw = self._io.read_u1()
            self.solar_y_plus_z_minus_curr_raw = self._io.read_u1()
            self.solar_y_minus_z_plus_curr_raw = self._io.read_u1()
            self.solar_y_minus_z_minus_curr_raw = self._io.read_u1()
            self.solar_x_plus_z_plus_volt_raw = self._io.read_u1()
            self.solar_x_plus_z_minus_volt_raw = self._io.read_u1()
            self.solar_x_minus_z_plus_volt_raw = self._io.read_u1()
            self.solar_x_minus_z_minus_volt_raw = self._io.read_u1()
            self.solar_y_plus_z_plus_volt_raw = self._io.read_u1()
            self.solar_y_plus_z_minus_volt_raw = self._io.read_u1()
            self.solar_y_minus_z_plus_volt_raw = self._io.read_u1()
            self.solar_y_minus_z_minus_volt_raw = self._io.read_u1()
            self.solar_x_plus_z_plus_temp_raw = self._io.read_u1()
            self.solar_x_plus_z_minus_temp_raw = self._io.read_u1()
            self.solar_x_minus_z_plus_temp_raw = self._io.read_u1()
            self.solar_x_minus_z_minus_temp_raw = self._io.read_u1()
            self.solar_y_plus_z_plus_temp_raw = self._io.read_u1()
            self.solar_y_plus_z_minus_temp_raw = self._io.read_u1()
            self.solar_y_minus_z_plus_temp_raw = self._io.read_u1()
            self.solar_y_minus_z_minus_temp_raw = self._io.read_u1()
            self.reg_board_temp_raw = self._io.read_u1()
            self.battery_1_discharge_raw = self._io.read_u1()
            self.battery_1_char_curr_raw = self._io.read_u1()
            self.battery_1_dischar_curr_raw = self._io.read_u1()
            self.battery_1_voltage_raw = self._io.read_u1()
            self.battery_1_temp_raw = self._io.read_u1()
            self.battery_2_discharge_raw = self._io.read_u1()
            self.battery_2_char_curr_raw = self._io.read_u1()
            self.battery_2_dischar_curr_raw = self._io.read_u1()
            self.battery_2_voltage_raw = self._io.read_u1()
            self.battery_2_temp_raw = self._io.read_u1()
            self.battery_3_discharge_raw = self._io.read_u1()
            self.battery_3_char_curr_raw = self._io.read_u1()
            self.battery_3_dischar_curr_raw = self._io.read_u1()
            self.battery_3_voltage_raw = self._io.read_u1()
            self.battery_3_temp_raw = self._io.read_u1()
            self.battery_4_discharge_raw = self._io.read_u1()
            self.battery_4_char_curr_raw = self._io.read_u1()
            self.battery_4_dischar_curr_raw = self._io.read_u1()
            self.battery_4_voltage_raw = self._io.read_u1()
            self.battery_4_temp_raw = self._io.read_u1()
            self.valve_current_raw = self._io.read_u1()
            self.igniter_current_raw = self._io.read_u1()
            self.igniter_voltage_raw = self._io.read_u1()
            self.plenum_temp_raw = self._io.read_u1()
            self.micro_controller_temp_raw = self._io.read_u1()
            self.plenum_press_1_raw = self._io.read_bits_int_be(12)
            self.plenum_press_2_raw = self._io.read_bits_int_be(12)
            self.plenum_press_3_raw = self._io.read_bits_int_be(12)
            self.plenum_press_4_raw = self._io.read_bits_int_be(12)
            self.plenum_press_5_raw = self._io.read_bits_int_be(12)
            self.plenum_press_6_raw = self._io.read_bits_int_be(12)
            self.plenum_press_7_raw = self._io.read_bits_int_be(12)
            self.plenum_press_8_raw = self._io.read_bits_int_be(12)
            self.plenum_press_9_raw = self._io.read_bits_int_be(12)
            self.plenum_press_10_raw = self._io.read_bits_int_be(12)
            self.plenum_press_11_raw = self._io.read_bits_int_be(12)
            self.plenum_press_12_raw = self._io.read_bits_int_be(12)
            self.plenum_press_13_raw = self._io.read_bits_int_be(12)
            self.plenum_press_14_raw = self._io.read_bits_int_be(12)
            self.plenum_press_15_raw = self._io.read_bits_int_be(12)
            self.plenum_press_16_raw = self._io.read_bits_int_be(12)
            self.plenum_press_17_raw = self._io.read_bits_int_be(12)
            self.plenum_press_18_raw = self._io.read_bits_int_be(12)
            self.plenum_press_19_raw = self._io.read_bits_int_be(12)
            self.plenum_press_20_raw = self._io.read_bits_int_be(12)
            self.plenum_press_21_raw = self._io.read_bits_int_be(12)
            self.plenum_press_22_raw = self._io.read_bits_int_be(12)
            self.plenum_press_23_raw = self._io.read_bits_int_be(12)
            self.plenum_press_24_raw = self._io.read_bits_int_be(12)
            self.plenum_press_25_raw = self._io.read_bits_int_be(12)
            self.plenum_press_26_raw = self._io.read_bits_int_be(12)
            self.plenum_press_27_raw = self._io.read_bits_int_be(12)
            self.plenum_press_28_raw = self._io.read_bits_int_be(12)
            self.plenum_press_29_raw = self._io.read_bits_int_be(12)
            self.plenum_press_30_raw = self._io.read_bits_int_be(12)
            self.plenum_press_31_raw = self._io.read_bits_int_be(12)
            self.plenum_press_32_raw = self._io.read_bits_int_be(12)
            self.plenum_press_33_raw = self._io.read_bits_int_be(12)
            self.plenum_press_34_raw = self._io.read_bits_int_be(12)
            self.plenum_press_35_raw = self._io.read_bits_int_be(12)
            self.plenum_press_36_raw = self._io.read_bits_int_be(12)
            self.plenum_press_37_raw = self._io.read_bits_int_be(12)
            self.plenum_press_38_raw = self._io.read_bits_int_be(12)
            self.plenum_press_39_raw = self._io.read_bits_int_be(12)
            self.plenum_press_40_raw = self._io.read_bits_int_be(12)
            self.plenum_press_41_raw = self._io.read_bits_int_be(12)
            self.plenum_press_42_raw = self._io.read_bits_int_be(12)
            self.plenum_press_43_raw = self._io.read_bits_int_be(12)
            self.plenum_press_44_raw = self._io.read_bits_int_be(12)
            self.plenum_press_45_raw = self._io.read_bits_int_be(12)
            self.plenum_press_46_raw = self._io.read_bits_int_be(12)
            self.plenum_press_47_raw = self._io.read_bits_int_be(12)
            self.plenum_press_48_raw = self._io.read_bits_int_be(12)
            self.plenum_press_49_raw = self._io.read_bits_int_be(12)
            self.plenum_press_50_raw = self._io.read_bits_int_be(12)
            self.plenum_press_51_raw = self._io.read_bits_int_be(12)
            self.plenum_press_52_raw = self._io.read_bits_int_be(12)
            self.plenum_press_53_raw = self._io.read_bits_int_be(12)
            self.plenum_press_54_raw = self._io.read_bits_int_be(12)
            self.plenum_press_55_raw = self._io.read_bits_int_be(12)
            self.plenum_press_56_raw = self._io.read_bits_int_be(12)
            self.plenum_press_57_raw = self._io.read_bits_int_be(12)
            self.plenum_press_58_raw = self._io.read_bits_int_be(12)
            self.plenum_press_59_raw = self._io.read_bits_int_be(12)
            self.plenum_press_60_raw = self._io.read_bits_int_be(12)
            self.i_minus_v_curve_id = self._io.read_bits_int_be(4)
            self.unused_1357 = self._io.read_bits_int_be(2)
            self.stat_cell_temp_y_minus = self._io.read_bits_int_be(1) != 0
            self.stat_cell_temp_y_plus = self._io.read_bits_int_be(1) != 0
            self._io.align_to_byte()
            self.iv_curr_1_raw = self._io.read_u2be()
            self.iv_curr_2_raw = self._io.read_u2be()
            self.iv_curr_3_raw = self._io.read_u2be()
            self.iv_curr_4_raw = self._io.read_u2be()
            self.iv_curr_5_raw = self._io.read_u2be()
            self.iv_curr_6_raw = self._io.read_u2be()
            self.iv_curr_7_raw = self._io.read_u2be()
            self.iv_curr_8_raw = self._io.read_u2be()
            self.iv_volt_1_raw = self._io.read_u2be()
            self.iv_volt_2_raw = self._io.read_u2be()
            self.iv_volt_3_raw = self._io.read_u2be()
            self.iv_volt_4_raw = self._io.read_u2be()
            self.iv_volt_5_raw = self._io.read_u2be()
            self.iv_volt_6_raw = self._io.read_u2be()
            self.iv_volt_7_raw = self._io.read_u2be()
            self.iv_volt_8_raw = self._io.read_u2be()
            self.cell_temp_y_minus_raw = self._io.read_u1()
            self.cell_temp_y_plus_raw = self._io.read_u1()

        @property
        def ptrx_doppler_volt(self):
            if hasattr(self, '_m_ptrx_doppler_volt'):
                return self._m_ptrx_doppler_volt

            self._m_ptrx_doppler_volt = (self.ptrx_doppler_volt_raw * 3.226)
            return getattr(self, '_m_ptrx_doppler_volt', None)

        @property
        def ptrx_rssi(self):
            if hasattr(self, '_m_ptrx_rssi'):
                return self._m_ptrx_rssi

            self._m_ptrx_rssi = (self.ptrx_rssi_raw * 3.226)
            return getattr(self, '_m_ptrx_rssi', None)

        @property
        def ptrx_power_refl(self):
            if hasattr(self, '_m_ptrx_power_refl'):
                return self._m_ptrx_power_refl

            self._m_ptrx_power_refl = ((self.ptrx_power_refl_raw * self.ptrx_power_refl_raw) * 0.000239)
            return getattr(self, '_m_ptrx_power_refl', None)

        @property
        def ptrx_power_forw(self):
            if hasattr(self, '_m_ptrx_power_forw'):
                return self._m_ptrx_power_forw

            self._m_ptrx_power_forw = ((self.ptrx_power_forw_raw * self.ptrx_power_forw_raw) * 0.000239)
            return getattr(self, '_m_ptrx_power_forw', None)

        @property
        def ptrx_tx_curr(self):
            if hasattr(self, '_m_ptrx_tx_curr'):
                return self._m_ptrx_tx_curr

            self._m_ptrx_tx_curr = (self.ptrx_tx_curr_raw * 0.395)
            return getattr(self, '_m_ptrx_tx_curr', None)

        @property
        def ptrx_rx_curr(self):
            if hasattr(self, '_m_ptrx_rx_curr'):
                return self._m_ptrx_rx_curr

            self._m_ptrx_rx_curr = (self.ptrx_rx_curr_raw * 0.395)
            return getattr(self, '_m_ptrx_rx_curr', None)

        @property
        def ptrx_pa_temp(self):
            if hasattr(self, '_m_ptrx_pa_temp'):
                return self._m_ptrx_pa_temp

            self._m_ptrx_pa_temp = ((self.ptrx_pa_temp_raw * 0.322) - 50)
            return getattr(self, '_m_ptrx_pa_temp', None)

        @property
        def ptrx_bus_volt(self):
            if hasattr(self, '_m_ptrx_bus_volt'):
                return self._m_ptrx_bus_volt

            self._m_ptrx_bus_volt = (self.ptrx_bus_volt_raw * 0.0161)
            return getattr(self, '_m_ptrx_bus_volt', None)

        @property
        def dab_temp(self):
            if hasattr(self, '_m_dab_temp'):
                return self._m_dab_temp

            self._m_dab_temp = ((self.dab_temp_raw * 0.3922) - 23.2)
            return getattr(self, '_m_dab_temp', None)

        @property
        def main_bus_curr(self):
            if hasattr(self, '_m_main_bus_curr'):
                return self._m_main_bus_curr

            self._m_main_bus_curr = (self.main_bus_curr_raw * 0.4884)
            return getattr(self, '_m_main_bus_curr', None)

        @property
        def main_bus_volt(self):
            if hasattr(self, '_m_main_bus_volt'):
                return self._m_main_bus_volt

            self._m_main_bus_volt = (self.main_bus_volt_raw * 0.0034)
            return getattr(self, '_m_main_bus_volt', None)

        @property
        def var_bus_volt(self):
            if hasattr(self, '_m_var_bus_volt'):
                return self._m_var_bus_volt

            self._m_var_bus_volt = (self.var_bus_volt_raw * 0.1176)
            return getattr(self, '_m_var_bus_volt', None)

        @property
        def solar_x_plus_z_plus_curr(self):
            if hasattr(self, '_m_solar_x_plus_z_plus_curr'):
                return self._m_solar_x_plus_z_plus_curr

            self._m_solar_x_plus_z_plus_curr = (self.solar_x_plus_z_plus_curr_raw * 2)
            return getattr(self, '_m_solar_x_plus_z_plus_curr', None)

        @property
        def solar_x_plus_z_minus_curr(self):
            if hasattr(self, '_m_solar_x_plus_z_minus_curr'):
                return self._m_solar_x_plus_z_minus_curr

            self._m_solar_x_plus_z_minus_curr = (self.solar_x_plus_z_minus_curr_raw * 2)
            return getattr(self, '_m_solar_x_plus_z_minus_curr', None)

        @property
        def solar_x_minus_z_plus_curr(self):
            if hasattr(self, '_m_solar_x_minus_z_plus_curr'):
                return self._m_solar_x_minus_z_plus_curr

            self._m_solar_x_minus_z_plus_curr = (self.solar_x_minus_z_plus_curr_raw * 2)
            return getattr(self, '_m_solar_x_minus_z_plus_curr', None)

        @property
        def solar_x_minus_z_minus_curr(self):
            if hasattr(self, '_m_solar_x_minus_z_minus_curr'):
                return self._m_solar_x_minus_z_minus_curr

            self._m_solar_x_minus_z_minus_curr = (self.solar_x_minus_z_minus_curr_raw * 2)
            return getattr(self, '_m_solar_x_minus_z_minus_curr', None)

        @property
        def solar_y_plus_z_plus_curr(self):
            if hasattr(self, '_m_solar_y_plus_z_plus_curr'):
                return self._m_solar_y_plus_z_plus_curr

            self._m_solar_y_plus_z_plus_curr = (self.solar_y_plus_z_plus_curr_raw * 2)
            return getattr(self, '_m_solar_y_plus_z_plus_curr', None)

        @property
        def solar_y_plus_z_minus_curr(self):
            if hasattr(self, '_m_solar_y_plus_z_minus_curr'):
                return self._m_solar_y_plus_z_minus_curr

            self._m_solar_y_plus_z_minus_curr = (self.solar_y_plus_z_minus_curr_raw * 2)
            return getattr(self, '_m_solar_y_plus_z_minus_curr', None)

        @property
        def solar_y_minus_z_plus_curr(self):
            if hasattr(self, '_m_solar_y_minus_z_plus_curr'):
                return self._m_solar_y_minus_z_plus_curr

            self._m_solar_y_minus_z_plus_curr = (self.solar_y_minus_z_plus_curr_raw * 2)
            return getattr(self, '_m_solar_y_minus_z_plus_curr', None)

        @property
        def solar_y_minus_z_minus_curr(self):
            if hasattr(self, '_m_solar_y_minus_z_minus_curr'):
                return self._m_solar_y_minus_z_minus_curr

            self._m_solar_y_minus_z_minus_curr = (self.solar_y_minus_z_minus_curr_raw * 2)
            return getattr(self, '_m_solar_y_minus_z_minus_curr', None)

        @property
        def solar_x_plus_z_plus_volt(self):
            if hasattr(self, '_m_solar_x_plus_z_plus_volt'):
                return self._m_solar_x_plus_z_plus_volt

            self._m_solar_x_plus_z_plus_volt = (self.solar_x_plus_z_plus_volt_raw * 0.1)
            return getattr(self, '_m_solar_x_plus_z_plus_volt', None)

        @property
        def solar_x_plus_z_minus_volt(self):
            if hasattr(self, '_m_solar_x_plus_z_minus_volt'):
                return self._m_solar_x_plus_z_minus_volt

            self._m_solar_x_plus_z_minus_volt = (self.solar_x_plus_z_minus_volt_raw * 0.1)
            return getattr(self, '_m_solar_x_plus_z_minus_volt', None)

        @property
        def solar_x_minus_z_plus_volt(self):
            if hasattr(self, '_m_solar_x_minus_z_plus_volt'):
                return self._m_solar_x_minus_z_plus_volt

            self._m_solar_x_minus_z_plus_volt = (self.solar_x_minus_z_plus_volt_raw * 0.1)
            return getattr(self, '_m_solar_x_minus_z_plus_volt', None)

        @property
        def solar_x_minus_z_minus_volt(self):
            if hasattr(self, '_m_solar_x_minus_z_minus_volt'):
                return self._m_solar_x_minus_z_minus_volt

            self._m_solar_x_minus_z_minus_volt = (self.solar_x_minus_z_minus_volt_raw * 0.1)
            return getattr(self, '_m_solar_x_minus_z_minus_volt', None)

        @property
        def solar_y_plus_z_plus_volt(self):
            if hasattr(self, '_m_solar_y_plus_z_plus_volt'):
                return self._m_solar_y_plus_z_plus_volt

            self._m_solar_y_plus_z_plus_volt = (self.solar_y_plus_z_plus_volt_raw * 0.1)
            return getattr(self, '_m_solar_y_plus_z_plus_volt', None)

        @property
        def solar_y_plus_z_minus_volt(self):
            if hasattr(self, '_m_solar_y_plus_z_minus_volt'):
                return self._m_solar_y_plus_z_minus_volt

            self._m_solar_y_plus_z_minus_volt = (self.solar_y_plus_z_minus_volt_raw * 0.1)
            return getattr(self, '_m_solar_y_plus_z_minus_volt', None)

        @property
        def solar_y_minus_z_plus_volt(self):
            if hasattr(self, '_m_solar_y_minus_z_plus_volt'):
                return self._m_solar_y_minus_z_plus_volt

            self._m_solar_y_minus_z_plus_volt = (self.solar_y_minus_z_plus_volt_raw * 0.1)
            return getattr(self, '_m_solar_y_minus_z_plus_volt', None)

        @property
        def solar_y_minus_z_minus_volt(self):
            if hasattr(self, '_m_solar_y_minus_z_minus_volt'):
                return self._m_solar_y_minus_z_minus_volt

            self._m_solar_y_minus_z_minus_volt = (self.solar_y_minus_z_minus_volt_raw * 0.1)
            return getattr(self, '_m_solar_y_minus_z_minus_volt', None)

        @property
        def solar_x_plus_z_plus_temp(self):
            if hasattr(self, '_m_solar_x_plus_z_plus_temp'):
                return self._m_solar_x_plus_z_plus_temp

            self._m_solar_x_plus_z_plus_temp = (((0.0011 * (self.solar_x_plus_z_plus_temp_raw * self.solar_x_plus_z_plus_temp_raw)) + (0.7281 * self.solar_x_plus_z_plus_temp_raw)) - 98.6)
            return getattr(self, '_m_solar_x_plus_z_plus_temp', None)

        @property
        def solar_x_plus_z_minus_temp(self):
            if hasattr(self, '_m_solar_x_plus_z_minus_temp'):
                return self._m_solar_x_plus_z_minus_temp

            self._m_solar_x_plus_z_minus_temp = (((0.0011 * (self.solar_x_plus_z_minus_temp_raw * self.solar_x_plus_z_minus_temp_raw)) + (0.7281 * self.solar_x_plus_z_minus_temp_raw)) - 101.3)
            return getattr(self, '_m_solar_x_plus_z_minus_temp', None)

        @property
        def solar_x_minus_z_plus_temp(self):
            if hasattr(self, '_m_solar_x_minus_z_plus_temp'):
                return self._m_solar_x_minus_z_plus_temp

            self._m_solar_x_minus_z_plus_temp = (((0.0011 * (self.solar_x_minus_z_plus_temp_raw * self.solar_x_minus_z_plus_temp_raw)) + (0.7281 * self.solar_x_minus_z_plus_temp_raw)) - 100.2)
            return getattr(self, '_m_solar_x_minus_z_plus_temp', None)

        @property
        def solar_x_minus_z_minus_temp(self):
            if hasattr(self, '_m_solar_x_minus_z_minus_temp'):
                return self._m_solar_x_minus_z_minus_temp

            self._m_solar_x_minus_z_minus_temp = (((0.0011 * (self.solar_x_minus_z_minus_temp_raw * self.solar_x_minus_z_minus_temp_raw)) + (0.7281 * self.solar_x_minus_z_minus_temp_raw)) - 99.6)
            return getattr(self, '_m_solar_x_minus_z_minus_temp', None)

        @property
        def solar_y_plus_z_plus_temp(self):
            if hasattr(self, '_m_solar_y_plus_z_plus_temp'):
                return self._m_solar_y_plus_z_plus_temp

            self._m_solar_y_plus_z_plus_temp = (((0.0011 * (self.solar_y_plus_z_plus_temp_raw * self.solar_y_plus_z_plus_temp_raw)) + (0.7281 * self.solar_y_plus_z_plus_temp_raw)) - 98.5)
            return getattr(self, '_m_solar_y_plus_z_plus_temp', None)

        @property
        def solar_y_plus_z_minus_temp(self):
            if hasattr(self, '_m_solar_y_plus_z_minus_temp'):
                return self._m_solar_y_plus_z_minus_temp

            self._m_solar_y_plus_z_minus_temp = (((0.0011 * (self.solar_y_plus_z_minus_temp_raw * self.solar_y_plus_z_minus_temp_raw)) + (0.7281 * self.solar_y_plus_z_minus_temp_raw)) - 100.9)
            return getattr(self, '_m_solar_y_plus_z_minus_temp', None)

        @property
        def solar_y_minus_z_plus_temp(self):
            if hasattr(self, '_m_solar_y_minus_z_plus_temp'):
                return self._m_solar_y_minus_z_plus_temp

            self._m_solar_y_minus_z_plus_temp = (((0.0011 * (self.solar_y_minus_z_plus_temp_raw * self.solar_y_minus_z_plus_temp_raw)) + (0.7281 * self.solar_y_minus_z_plus_temp_raw)) - 98.83)
            return getattr(self, '_m_solar_y_minus_z_plus_temp', None)

        @property
        def solar_y_minus_z_minus_temp(self):
            if hasattr(self, '_m_solar_y_minus_z_minus_temp'):
                return self._m_solar_y_minus_z_minus_temp

            self._m_solar_y_minus_z_minus_temp = (((0.0011 * (self.solar_y_minus_z_minus_temp_raw * self.solar_y_minus_z_minus_temp_raw)) + (0.7281 * self.solar_y_minus_z_minus_temp_raw)) - 101.4)
            return getattr(self, '_m_solar_y_minus_z_minus_temp', None)

        @property
        def reg_board_temp(self):
            if hasattr(self, '_m_reg_board_temp'):
                return self._m_reg_board_temp

            self._m_reg_board_temp = ((self.reg_board_temp_raw * 0.3922) - 22)
            return getattr(self, '_m_reg_board_temp', None)

        @property
        def battery_1_discharge(self):
            if hasattr(self, '_m_battery_1_discharge'):
                return self._m_battery_1_discharge

            self._m_battery_1_discharge = ((self.battery_1_discharge_raw - 0.4761) + 100)
            return getattr(self, '_m_battery_1_discharge', None)

        @property
        def battery_1_char_curr(self):
            if hasattr(self, '_m_battery_1_char_curr'):
                return self._m_battery_1_char_curr

            self._m_battery_1_char_curr = (self.battery_1_char_curr_raw * 19.6078)
            return getattr(self, '_m_battery_1_char_curr', None)

        @property
        def battery_1_dischar_curr(self):
            if hasattr(self, '_m_battery_1_dischar_curr'):
                return self._m_battery_1_dischar_curr

            self._m_battery_1_dischar_curr = (self.battery_1_dischar_curr_raw * 12.0784)
            return getattr(self, '_m_battery_1_dischar_curr', None)

        @property
        def battery_1_voltage(self):
            if hasattr(self, '_m_battery_1_voltage'):
                return self._m_battery_1_voltage

            self._m_battery_1_voltage = (self.battery_1_voltage_raw * 16.8627)
            return getattr(self, '_m_battery_1_voltage', None)

        @property
        def battery_1_temp(self):
            if hasattr(self, '_m_battery_1_temp'):
                return self._m_battery_1_temp

            self._m_battery_1_temp = (((0.0017 * (self.battery_1_temp_raw * self.battery_1_temp_raw)) - (0.7353 * self.battery_1_temp_raw)) + 60.7)
            return getattr(self, '_m_battery_1_temp', None)

        @property
        def battery_2_discharge(self):
            if hasattr(self, '_m_battery_2_discharge'):
                return self._m_battery_2_discharge

            self._m_battery_2_discharge = ((self.battery_2_discharge_raw - 0.4761) + 100)
            return getattr(self, '_m_battery_2_discharge', None)

        @property
        def battery_2_char_curr(self):
            if hasattr(self, '_m_battery_2_char_curr'):
                return self._m_battery_2_char_curr

            self._m_battery_2_char_curr = (self.battery_2_char_curr_raw * 19.6078)
            return getattr(self, '_m_battery_2_char_curr', None)

        @property
        def battery_2_dischar_curr(self):
            if hasattr(self, '_m_battery_2_dischar_curr'):
                return self._m_battery_2_dischar_curr

            self._m_battery_2_dischar_curr = (self.battery_2_dischar_curr_raw * 12.0784)
            return getattr(self, '_m_battery_2_dischar_curr', None)

        @property
        def battery_2_voltage(self):
            if hasattr(self, '_m_battery_2_voltage'):
                return self._m_battery_2_voltage

            self._m_battery_2_voltage = (self.battery_2_voltage_raw * 16.8627)
            return getattr(self, '_m_battery_2_voltage', None)

        @property
        def battery_2_temp(self):
            if hasattr(self, '_m_battery_2_temp'):
                return self._m_battery_2_temp

            self._m_battery_2_temp = (((0.0017 * (self.battery_2_temp_raw * self.battery_2_temp_raw)) - (0.7353 * self.battery_2_temp_raw)) + 60.7)
            return getattr(self, '_m_battery_2_temp', None)

        @property
        def battery_3_discharge(self):
            if hasattr(self, '_m_battery_3_discharge'):
                return self._m_battery_3_discharge

            self._m_battery_3_discharge = ((self.battery_3_discharge_raw - 0.4761) + 100)
            return getattr(self, '_m_battery_3_discharge', None)

        @property
        def battery_3_char_curr(self):
            if hasattr(self, '_m_battery_3_char_curr'):
                return self._m_battery_3_char_curr

            self._m_battery_3_char_curr = (self.battery_3_char_curr_raw * 19.6078)
            return getattr(self, '_m_battery_3_char_curr', None)

        @property
        def battery_3_dischar_curr(self):
            if hasattr(self, '_m_battery_3_dischar_curr'):
                return self._m_battery_3_dischar_curr

            self._m_battery_3_dischar_curr = (self.battery_3_dischar_curr_raw * 12.0784)
            return getattr(self, '_m_battery_3_dischar_curr', None)

        @property
        def battery_3_voltage(self):
            if hasattr(self, '_m_battery_3_voltage'):
                return self._m_battery_3_voltage

            self._m_battery_3_voltage = (self.battery_3_voltage_raw * 16.8627)
            return getattr(self, '_m_battery_3_voltage', None)

        @property
        def battery_3_temp(self):
            if hasattr(self, '_m_battery_3_temp'):
                return self._m_battery_3_temp

            self._m_battery_3_temp = (((0.0017 * (self.battery_3_temp_raw * self.battery_3_temp_raw)) - (0.7353 * self.battery_3_temp_raw)) + 60.7)
            return getattr(self, '_m_battery_3_temp', None)

        @property
        def battery_4_discharge(self):
            if hasattr(self, '_m_battery_4_discharge'):
                return self._m_battery_4_discharge

            self._m_battery_4_discharge = ((self.battery_4_discharge_raw - 0.4761) + 100)
            return getattr(self, '_m_battery_4_discharge', None)

        @property
        def battery_4_char_curr(self):
            if hasattr(self, '_m_battery_4_char_curr'):
                return self._m_battery_4_char_curr

            self._m_battery_4_char_curr = (self.battery_4_char_curr_raw * 19.6078)
            return getattr(self, '_m_battery_4_char_curr', None)

        @property
        def battery_4_dischar_curr(self):
            if hasattr(self, '_m_battery_4_dischar_curr'):
                return self._m_battery_4_dischar_curr

            self._m_battery_4_dischar_curr = (self.battery_4_dischar_curr_raw * 12.0784)
            return getattr(self, '_m_battery_4_dischar_curr', None)

        @property
        def battery_4_voltage(self):
            if hasattr(self, '_m_battery_4_voltage'):
                return self._m_battery_4_voltage

            self._m_battery_4_voltage = (self.battery_4_voltage_raw * 16.8627)
            return getattr(self, '_m_battery_4_voltage', None)

        @property
        def battery_4_temp(self):
            if hasattr(self, '_m_battery_4_temp'):
                return self._m_battery_4_temp

            self._m_battery_4_temp = (((0.0017 * (self.battery_4_temp_raw * self.battery_4_temp_raw)) - (0.7353 * self.battery_4_temp_raw)) + 60.7)
            return getattr(self, '_m_battery_4_temp', None)

        @property
        def valve_current(self):
            if hasattr(self, '_m_valve_current'):
                return self._m_valve_current

            self._m_valve_current = (self.valve_current_raw * 4.3294)
            return getattr(self, '_m_valve_current', None)

        @property
        def igniter_current(self):
            if hasattr(self, '_m_igniter_current'):
                return self._m_igniter_current

            self._m_igniter_current = (self.igniter_current_raw * 11.7647)
            return getattr(self, '_m_igniter_current', None)

        @property
        def igniter_voltage(self):
            if hasattr(self, '_m_igniter_voltage'):
                return self._m_igniter_voltage

            self._m_igniter_voltage = (self.igniter_voltage_raw * 19.6078)
            return getattr(self, '_m_igniter_voltage', None)

        @property
        def plenum_temp(self):
            if hasattr(self, '_m_plenum_temp'):
                return self._m_plenum_temp

            self._m_plenum_temp = ((self.plenum_temp_raw * 0.4902) - 40)
            return getattr(self, '_m_plenum_temp', None)

        @property
        def micro_controller_temp(self):
            if hasattr(self, '_m_micro_controller_temp'):
                return self._m_micro_controller_temp

            self._m_micro_controller_temp = ((self.micro_controller_temp_raw * 0.4902) - 40)
            return getattr(self, '_m_micro_controller_temp', None)

        @property
        def plenum_press_1(self):
            if hasattr(self, '_m_plenum_press_1'):
                return self._m_plenum_press_1

            self._m_plenum_press_1 = (self.plenum_press_1_raw * 1.4652)
            return getattr(self, '_m_plenum_press_1', None)

        @property
        def plenum_press_2(self):
            if hasattr(self, '_m_plenum_press_2'):
                return self._m_plenum_press_2

            self._m_plenum_press_2 = (self.plenum_press_2_raw * 1.4652)
            return getattr(self, '_m_plenum_press_2', None)

        @property
        def plenum_press_3(self):
            if hasattr(self, '_m_plenum_press_3'):
                return self._m_plenum_press_3

            self._m_plenum_press_3 = (self.plenum_press_3_raw * 1.4652)
            return getattr(self, '_m_plenum_press_3', None)

        @property
        def plenum_press_4(self):
            if hasattr(self, '_m_plenum_press_4'):
                return self._m_plenum_press_4

            self._m_plenum_press_4 = (self.plenum_press_4_raw * 1.4652)
            return getattr(self, '_m_plenum_press_4', None)

        @property
        def plenum_press_5(self):
            if hasattr(self, '_m_plenum_press_5'):
                return self._m_plenum_press_5

            self._m_plenum_press_5 = (self.plenum_press_5_raw * 1.4652)
            return getattr(self, '_m_plenum_press_5', None)

        @property
        def plenum_press_6(self):
            if hasattr(self, '_m_plenum_press_6'):
                return self._m_plenum_press_6

            self._m_plenum_press_6 = (self.plenum_press_6_raw * 1.4652)
            return getattr(self, '_m_plenum_press_6', None)

        @property
        def plenum_press_7(self):
            if hasattr(self, '_m_plenum_press_7'):
                return self._m_plenum_press_7

            self._m_plenum_press_7 = (self.plenum_press_7_raw * 1.4652)
            return getattr(self, '_m_plenum_press_7', None)

        @property
        def plenum_press_8(self):
            if hasattr(self, '_m_plenum_press_8'):
                return self._m_plenum_press_8

            self._m_plenum_press_8 = (self.plenum_press_8_raw * 1.4652)
            return getattr(self, '_m_plenum_press_8', None)

        @property
        def plenum_press_9(self):
            if hasattr(self, '_m_plenum_press_9'):
                return self._m_plenum_press_9

            self._m_plenum_press_9 = (self.plenum_press_9_raw * 1.4652)
            return getattr(self, '_m_plenum_press_9', None)

        @property
        def plenum_press_10(self):
            if hasattr(self, '_m_plenum_press_10'):
                return self._m_plenum_press_10

            self._m_plenum_press_10 = (self.plenum_press_10_raw * 1.4652)
            return getattr(self, '_m_plenum_press_10', None)

        @property
        def plenum_press_11(self):
            if hasattr(self, '_m_plenum_press_11'):
                return self._m_plenum_press_11

            self._m_plenum_press_11 = (self.plenum_press_11_raw * 1.4652)
            return getattr(self, '_m_plenum_press_11', None)

        @property
        def plenum_press_12(self):
            if hasattr(self, '_m_plenum_press_12'):
                return self._m_plenum_press_12

            self._m_plenum_press_12 = (self.plenum_press_12_raw * 1.4652)
            return getattr(self, '_m_plenum_press_12', None)

        @property
        def plenum_press_13(self):
            if hasattr(self, '_m_plenum_press_13'):
                return self._m_plenum_press_13

            self._m_plenum_press_13 = (self.plenum_press_13_raw * 1.4652)
            return getattr(self, '_m_plenum_press_13', None)

        @property
        def plenum_press_14(self):
            if hasattr(self, '_m_plenum_press_14'):
                return self._m_plenum_press_14

            self._m_plenum_press_14 = (self.plenum_press_14_raw * 1.4652)
            return getattr(self, '_m_plenum_press_14', None)

        @property
        def plenum_press_15(self):
            if hasattr(self, '_m_plenum_press_15'):
                return self._m_plenum_press_15

            self._m_plenum_press_15 = (self.plenum_press_15_raw * 1.4652)
            return getattr(self, '_m_plenum_press_15', None)

        @property
        def plenum_press_16(self):
            if hasattr(self, '_m_plenum_press_16'):
                return self._m_plenum_press_16

            self._m_plenum_press_16 = (self.plenum_press_16_raw * 1.4652)
            return getattr(self, '_m_plenum_press_16', None)

        @property
        def plenum_press_17(self):
            if hasattr(self, '_m_plenum_press_17'):
                return self._m_plenum_press_17

            self._m_plenum_press_17 = (self.plenum_press_17_raw * 1.4652)
            return getattr(self, '_m_plenum_press_17', None)

        @property
        def plenum_press_18(self):
            if hasattr(self, '_m_plenum_press_18'):
                return self._m_plenum_press_18

            self._m_plenum_press_18 = (self.plenum_press_18_raw * 1.4652)
            return getattr(self, '_m_plenum_press_18', None)

        @property
        def plenum_press_19(self):
            if hasattr(self, '_m_plenum_press_19'):
                return self._m_plenum_press_19

            self._m_plenum_press_19 = (self.plenum_press_19_raw * 1.4652)
            return getattr(self, '_m_plenum_press_19', None)

        @property
        def plenum_press_20(self):
            if hasattr(self, '_m_plenum_press_20'):
                return self._m_plenum_press_20

            self._m_plenum_press_20 = (self.plenum_press_20_raw * 1.4652)
            return getattr(self, '_m_plenum_press_20', None)

        @property
        def plenum_press_21(self):
            if hasattr(self, '_m_plenum_press_21'):
                return self._m_plenum_press_21

            self._m_plenum_press_21 = (self.plenum_press_21_raw * 1.4652)
            return getattr(self, '_m_plenum_press_21', None)

        @property
        def plenum_press_22(self):
            if hasattr(self, '_m_plenum_press_22'):
                return self._m_plenum_press_22

            self._m_plenum_press_22 = (self.plenum_press_22_raw * 1.4652)
            return getattr(self, '_m_plenum_press_22', None)

        @property
        def plenum_press_23(self):
            if hasattr(self, '_m_plenum_press_23'):
                return self._m_plenum_press_23

            self._m_plenum_press_23 = (self.plenum_press_23_raw * 1.4652)
            return getattr(self, '_m_plenum_press_23', None)

        @property
        def plenum_press_24(self):
            if hasattr(self, '_m_plenum_press_24'):
                return self._m_plenum_press_24

            self._m_plenum_press_24 = (self.plenum_press_24_raw * 1.4652)
            return getattr(self, '_m_plenum_press_24', None)

        @property
        def plenum_press_25(self):
            if hasattr(self, '_m_plenum_press_25'):
                return self._m_plenum_press_25

            self._m_plenum_press_25 = (self.plenum_press_25_raw * 1.4652)
            return getattr(self, '_m_plenum_press_25', None)

        @property
        def plenum_press_26(self):
            if hasattr(self, '_m_plenum_press_26'):
                return self._m_plenum_press_26

            self._m_plenum_press_26 = (self.plenum_press_26_raw * 1.4652)
            return getattr(self, '_m_plenum_press_26', None)

        @property
        def plenum_press_27(self):
            if hasattr(self, '_m_plenum_press_27'):
                return self._m_plenum_press_27

            self._m_plenum_press_27 = (self.plenum_press_27_raw * 1.4652)
            return getattr(self, '_m_plenum_press_27', None)

        @property
        def plenum_press_28(self):
            if hasattr(self, '_m_plenum_press_28'):
                return self._m_plenum_press_28

            self._m_plenum_press_28 = (self.plenum_press_28_raw * 1.4652)
            return getattr(self, '_m_plenum_press_28', None)

        @property
        def plenum_press_29(self):
            if hasattr(self, '_m_plenum_press_29'):
                return self._m_plenum_press_29

            self._m_plenum_press_29 = (self.plenum_press_29_raw * 1.4652)
            return getattr(self, '_m_plenum_press_29', None)

        @property
        def plenum_press_30(self):
            if hasattr(self, '_m_plenum_press_30'):
                return self._m_plenum_press_30

            self._m_plenum_press_30 = (self.plenum_press_30_raw * 1.4652)
            return getattr(self, '_m_plenum_press_30', None)

        @property
        def plenum_press_31(self):
            if hasattr(self, '_m_plenum_press_31'):
                return self._m_plenum_press_31

            self._m_plenum_press_31 = (self.plenum_press_31_raw * 1.4652)
            return getattr(self, '_m_plenum_press_31', None)

        @property
        def plenum_press_32(self):
            if hasattr(self, '_m_plenum_press_32'):
                return self._m_plenum_press_32

            self._m_plenum_press_32 = (self.plenum_press_32_raw * 1.4652)
            return getattr(self, '_m_plenum_press_32', None)

        @property
        def plenum_press_33(self):
            if hasattr(self, '_m_plenum_press_33'):
                return self._m_plenum_press_33

            self._m_plenum_press_33 = (self.plenum_press_33_raw * 1.4652)
            return getattr(self, '_m_plenum_press_33', None)

        @property
        def plenum_press_34(self):
            if hasattr(self, '_m_plenum_press_34'):
                return self._m_plenum_press_34

            self._m_plenum_press_34 = (self.plenum_press_34_raw * 1.4652)
            return getattr(self, '_m_plenum_press_34', None)

        @property
        def plenum_press_35(self):
            if hasattr(self, '_m_plenum_press_35'):
                return self._m_plenum_press_35

            self._m_plenum_press_35 = (self.plenum_press_35_raw * 1.4652)
            return getattr(self, '_m_plenum_press_35', None)

        @property
        def plenum_press_36(self):
            if hasattr(self, '_m_plenum_press_36'):
                return self._m_plenum_press_36

            self._m_plenum_press_36 = (self.plenum_press_36_raw * 1.4652)
            return getattr(self, '_m_plenum_press_36', None)

        @property
        def plenum_press_37(self):
            if hasattr(self, '_m_plenum_press_37'):
                return self._m_plenum_press_37

            self._m_plenum_press_37 = (self.plenum_press_37_raw * 1.4652)
            return getattr(self, '_m_plenum_press_37', None)

        @property
        def plenum_press_38(self):
            if hasattr(self, '_m_plenum_press_38'):
                return self._m_plenum_press_38

            self._m_plenum_press_38 = (self.plenum_press_38_raw * 1.4652)
            return getattr(self, '_m_plenum_press_38', None)

        @property
        def plenum_press_39(self):
            if hasattr(self, '_m_plenum_press_39'):
                return self._m_plenum_press_39

            self._m_plenum_press_39 = (self.plenum_press_39_raw * 1.4652)
            return getattr(self, '_m_plenum_press_39', None)

        @property
        def plenum_press_40(self):
            if hasattr(self, '_m_plenum_press_40'):
                return self._m_plenum_press_40

            self._m_plenum_press_40 = (self.plenum_press_40_raw * 1.4652)
            return getattr(self, '_m_plenum_press_40', None)

        @property
        def plenum_press_41(self):
            if hasattr(self, '_m_plenum_press_41'):
                return self._m_plenum_press_41

            self._m_plenum_press_41 = (self.plenum_press_41_raw * 1.4652)
            return getattr(self, '_m_plenum_press_41', None)

        @property
        def plenum_press_42(self):
            if hasattr(self, '_m_plenum_press_42'):
                return self._m_plenum_press_42

            self._m_plenum_press_42 = (self.plenum_press_42_raw * 1.4652)
            return getattr(self, '_m_plenum_press_42', None)

        @property
        def plenum_press_43(self):
            if hasattr(self, '_m_plenum_press_43'):
                return self._m_plenum_press_43

            self._m_plenum_press_43 = (self.plenum_press_43_raw * 1.4652)
            return getattr(self, '_m_plenum_press_43', None)

        @property
        def plenum_press_44(self):
            if hasattr(self, '_m_plenum_press_44'):
                return self._m_plenum_press_44

            self._m_plenum_press_44 = (self.plenum_press_44_raw * 1.4652)
            return getattr(self, '_m_plenum_press_44', None)

        @property
        def plenum_press_45(self):
            if hasattr(self, '_m_plenum_press_45'):
                return self._m_plenum_press_45

            self._m_plenum_press_45 = (self.plenum_press_45_raw * 1.4652)
            return getattr(self, '_m_plenum_press_45', None)

        @property
        def plenum_press_46(self):
            if hasattr(self, '_m_plenum_press_46'):
                return self._m_plenum_press_46

            self._m_plenum_press_46 = (self.plenum_press_46_raw * 1.4652)
            return getattr(self, '_m_plenum_press_46', None)

        @property
        def plenum_press_47(self):
            if hasattr(self, '_m_plenum_press_47'):
                return self._m_plenum_press_47

            self._m_plenum_press_47 = (self.plenum_press_47_raw * 1.4652)
            return getattr(self, '_m_plenum_press_47', None)

        @property
        def plenum_press_48(self):
            if hasattr(self, '_m_plenum_press_48'):
                return self._m_plenum_press_48

            self._m_plenum_press_48 = (self.plenum_press_48_raw * 1.4652)
            return getattr(self, '_m_plenum_press_48', None)

        @property
        def plenum_press_49(self):
            if hasattr(self, '_m_plenum_press_49'):
                return self._m_plenum_press_49

            self._m_plenum_press_49 = (self.plenum_press_49_raw * 1.4652)
            return getattr(self, '_m_plenum_press_49', None)

        @property
        def plenum_press_50(self):
            if hasattr(self, '_m_plenum_press_50'):
                return self._m_plenum_press_50

            self._m_plenum_press_50 = (self.plenum_press_50_raw * 1.4652)
            return getattr(self, '_m_plenum_press_50', None)

        @property
        def plenum_press_51(self):
            if hasattr(self, '_m_plenum_press_51'):
                return self._m_plenum_press_51

            self._m_plenum_press_51 = (self.plenum_press_51_raw * 1.4652)
            return getattr(self, '_m_plenum_press_51', None)

        @property
        def plenum_press_52(self):
            if hasattr(self, '_m_plenum_press_52'):
                return self._m_plenum_press_52

            self._m_plenum_press_52 = (self.plenum_press_52_raw * 1.4652)
            return getattr(self, '_m_plenum_press_52', None)

        @property
        def plenum_press_53(self):
            if hasattr(self, '_m_plenum_press_53'):
                return self._m_plenum_press_53

            self._m_plenum_press_53 = (self.plenum_press_53_raw * 1.4652)
            return getattr(self, '_m_plenum_press_53', None)

        @property
        def plenum_press_54(self):
            if hasattr(self, '_m_plenum_press_54'):
                return self._m_plenum_press_54

            self._m_plenum_press_54 = (self.plenum_press_54_raw * 1.4652)
            return getattr(self, '_m_plenum_press_54', None)

        @property
        def plenum_press_55(self):
            if hasattr(self, '_m_plenum_press_55'):
                return self._m_plenum_press_55

            self._m_plenum_press_55 = (self.plenum_press_55_raw * 1.4652)
            return getattr(self, '_m_plenum_press_55', None)

        @property
        def plenum_press_56(self):
            if hasattr(self, '_m_plenum_press_56'):
                return self._m_plenum_press_56

            self._m_plenum_press_56 = (self.plenum_press_56_raw * 1.4652)
            return getattr(self, '_m_plenum_press_56', None)

        @property
        def plenum_press_57(self):
            if hasattr(self, '_m_plenum_press_57'):
                return self._m_plenum_press_57

            self._m_plenum_press_57 = (self.plenum_press_57_raw * 1.4652)
            return getattr(self, '_m_plenum_press_57', None)

        @property
        def plenum_press_58(self):
            if hasattr(self, '_m_plenum_press_58'):
                return self._m_plenum_press_58

            self._m_plenum_press_58 = (self.plenum_press_58_raw * 1.4652)
            return getattr(self, '_m_plenum_press_58', None)

        @property
        def plenum_press_59(self):
            if hasattr(self, '_m_plenum_press_59'):
                return self._m_plenum_press_59

            self._m_plenum_press_59 = (self.plenum_press_59_raw * 1.4652)
            return getattr(self, '_m_plenum_press_59', None)

        @property
        def plenum_press_60(self):
            if hasattr(self, '_m_plenum_press_60'):
                return self._m_plenum_press_60

            self._m_plenum_press_60 = (self.plenum_press_60_raw * 1.4652)
            return getattr(self, '_m_plenum_press_60', None)

        @property
        def iv_curr_1(self):
            if hasattr(self, '_m_iv_curr_1'):
                return self._m_iv_curr_1

            self._m_iv_curr_1 = (self.iv_curr_1_raw * 0.09766)
            return getattr(self, '_m_iv_curr_1', None)

        @property
        def iv_curr_2(self):
            if hasattr(self, '_m_iv_curr_2'):
                return self._m_iv_curr_2

            self._m_iv_curr_2 = (self.iv_curr_2_raw * 0.09766)
            return getattr(self, '_m_iv_curr_2', None)

        @property
        def iv_curr_3(self):
            if hasattr(self, '_m_iv_curr_3'):
                return self._m_iv_curr_3

            self._m_iv_curr_3 = (self.iv_curr_3_raw * 0.09766)
            return getattr(self, '_m_iv_curr_3', None)

        @property
        def iv_curr_4(self):
            if hasattr(self, '_m_iv_curr_4'):
                return self._m_iv_curr_4

            self._m_iv_curr_4 = (self.iv_curr_4_raw * 0.09766)
            return getattr(self, '_m_iv_curr_4', None)

        @property
        def iv_curr_5(self):
            if hasattr(self, '_m_iv_curr_5'):
                return self._m_iv_curr_5

            self._m_iv_curr_5 = (self.iv_curr_5_raw * 0.09766)
            return getattr(self, '_m_iv_curr_5', None)

        @property
        def iv_curr_6(self):
            if hasattr(self, '_m_iv_curr_6'):
                return self._m_iv_curr_6

            self._m_iv_curr_6 = (self.iv_curr_6_raw * 0.09766)
            return getattr(self, '_m_iv_curr_6', None)

        @property
        def iv_curr_7(self):
            if hasattr(self, '_m_iv_curr_7'):
                return self._m_iv_curr_7

            self._m_iv_curr_7 = (self.iv_curr_7_raw * 0.09766)
            return getattr(self, '_m_iv_curr_7', None)

        @property
        def iv_curr_8(self):
            if hasattr(self, '_m_iv_curr_8'):
                return self._m_iv_curr_8

            self._m_iv_curr_8 = (self.iv_curr_8_raw * 0.09766)
            return getattr(self, '_m_iv_curr_8', None)

        @property
        def iv_volt_1(self):
            if hasattr(self, '_m_iv_volt_1'):
                return self._m_iv_volt_1

            self._m_iv_volt_1 = (self.iv_volt_1_raw * 0.01563)
            return getattr(self, '_m_iv_volt_1', None)

        @property
        def iv_volt_2(self):
            if hasattr(self, '_m_iv_volt_2'):
                return self._m_iv_volt_2

            self._m_iv_volt_2 = (self.iv_volt_2_raw * 0.01563)
            return getattr(self, '_m_iv_volt_2', None)

        @property
        def iv_volt_3(self):
            if hasattr(self, '_m_iv_volt_3'):
                return self._m_iv_volt_3

            self._m_iv_volt_3 = (self.iv_volt_3_raw * 0.01563)
            return getattr(self, '_m_iv_volt_3', None)

        @property
        def iv_volt_4(self):
            if hasattr(self, '_m_iv_volt_4'):
                return self._m_iv_volt_4

            self._m_iv_volt_4 = (self.iv_volt_4_raw * 0.01563)
            return getattr(self, '_m_iv_volt_4', None)

        @property
        def iv_volt_5(self):
            if hasattr(self, '_m_iv_volt_5'):
                return self._m_iv_volt_5

            self._m_iv_volt_5 = (self.iv_volt_5_raw * 0.01563)
            return getattr(self, '_m_iv_volt_5', None)

        @property
        def iv_volt_6(self):
            if hasattr(self, '_m_iv_volt_6'):
                return self._m_iv_volt_6

            self._m_iv_volt_6 = (self.iv_volt_6_raw * 0.01563)
            return getattr(self, '_m_iv_volt_6', None)

        @property
        def iv_volt_7(self):
            if hasattr(self, '_m_iv_volt_7'):
                return self._m_iv_volt_7

            self._m_iv_volt_7 = (self.iv_volt_7_raw * 0.01563)
            return getattr(self, '_m_iv_volt_7', None)

        @property
        def iv_volt_8(self):
            if hasattr(self, '_m_iv_volt_8'):
                return self._m_iv_volt_8

            self._m_iv_volt_8 = (self.iv_volt_8_raw * 0.01563)
            return getattr(self, '_m_iv_volt_8', None)

        @property
        def cell_temp_y_minus(self):
            if hasattr(self, '_m_cell_temp_y_minus'):
                return self._m_cell_temp_y_minus

            self._m_cell_temp_y_minus = ((self.cell_temp_y_minus_raw * 0.8328) - 46.34)
            return getattr(self, '_m_cell_temp_y_minus', None)

        @property
        def cell_temp_y_plus(self):
            if hasattr(self, '_m_cell_temp_y_plus'):
                return self._m_cell_temp_y_plus

            self._m_cell_temp_y_plus = ((self.cell_temp_y_plus_raw * 0.8328) - 39.74)
            return getattr(self, '_m_cell_temp_y_plus', None)

    class FrameType1(KaitaiStruct):
        def __init__(self, _io, _parent=None, _root=None):
            self._io = _io
            self._parent = _parent
            self._root = _root if _root else self
            self._read()

        def _read(self):
            self.itrx_doppler_volt_raw = self._io.read_bits_int_be(12)
            self.itrx_rssi_raw = self._io.read_bits_int_be(12)
            self.itrx_power_refl_raw = self._io.read_bits_int_be(12)
            self.itrx_power_forw_raw = self._io.read_bits_int_be(12)
            self.itrx_tx_curr_raw = self._io.read_bits_int_be(12)
            self.itrx_rx_curr_raw = self._io.read_bits_int_be(12)
            self.itrx_pa_temp_raw = self._io.read_bits_int_be(12)
            self.itrx_bus_volt_raw = self._io.read_bits_int_be(12)
            self._io.align_to_byte()
            self.stx_temp_raw = self._io.read_u1()
            self.latest_file_number = self._io.read_bits_int_be(24)
            self._io.align_to_byte()
            self.struct_temp_x_minus_raw = self._io.read_u1()
            self.struct_temp_x_plus_raw = self._io.read_u1()
            self.struct_temp_y_minus_raw = self._io.read_u1()
            self.struct_temp_y_plus_raw = self._io.read_u1()
            self.unused_241 = self._io.read_bits_int_be(2)
            self.adcs_par_upl_stor = self._io.read_bits_int_be(1) != 0
            self.adcs_last_rx_cmd = self._io.read_bits_int_be(1) != 0
            self.adcs_last_par_upl = self._io.read_bits_int_be(2)
            self.magnetometer_stat = self._io.read_bits_int_be(1) != 0
            self.adcs_status = self._io.read_bits_int_be(1) != 0
            self.adcs_mode = self._io.read_bits_int_be(4)
            self.mag_f_x_mtq_off_raw = self._io.read_bits_int_be(12)
            self.mag_f_y_mtq_off_raw = self._io.read_bits_int_be(12)
            self.mag_f_z_mtq_off_raw = self._io.read_bits_int_be(12)
            self.mag_f_x_mtq_on_raw = self._io.read_bits_int_be(12)
            self.mag_f_y_mtq_on_raw = self._io.read_bits_int_be(12)
            self.mag_f_z_mtq_on_raw = self._io.read_bits_int_be(12)
            self.mag_bias_x_raw = self._io.read_bits_int_be(12)
            self.mag_bias_y_raw = self._io.read_bits_int_be(12)
            self.mag_bias_z_raw = self._io.read_bits_int_be(12)
            self.mag_x_cmd_dipole_raw = self._io.read_bits_int_be(12)
            self.mag_y_cmd_dipole_raw = self._io.read_bits_int_be(12)
            self.mag_z_cmd_dipole_raw = self._io.read_bits_int_be(12)
            self.unused_397 = self._io.read_bits_int_be(4)
            self._io.align_to_byte()
            self.sunsensor_x_plus_q1_raw = self._io.read_u2be()
            self.sunsensor_x_plus_q2_raw = self._io.read_u2be()
            self.sunsensor_x_plus_q3_raw = self._io.read_u2be()
            self.sunsensor_x_plus_q4_raw = self._io.read_u2be()
            self.sunsensor_x_minus_q1_raw = self._io.read_u2be()
            self.sunsensor_x_minus_q2_raw = self._io.read_u2be()
            self.sunsensor_x_minus_q3_raw = self._io.read_u2be()
            self.sunsensor_x_minus_q4_raw = self._io.read_u2be()
            self.sunsensor_y_plus_q1_raw = self._io.read_u2be()
            self.sunsensor_y_plus_q2_raw = self._io.read_u2be()
            self.sunsensor_y_plus_q3_raw = self._io.read_u2be()
            self.sunsensor_y_plus_q4_raw = self._io.read_u2be()
            self.sunsensor_y_minus_q1_raw = self._io.read_u2be()
            self.sunsensor_y_minus_q2_raw = self._io.read_u2be()
            self.sunsensor_y_minus_q3_raw = self._io.read_u2be()
            self.sunsensor_y_minus_q4_raw = self._io.read_u2be()
            self.sunsensor_z_plus_q1_raw = self._io.read_u2be()
            self.sunsensor_z_plus_q2_raw = self._io.read_u2be()
            self.sunsensor_z_plus_q3_raw = self._io.read_u2be()
            self.sunsensor_z_plus_q4_raw = self._io.read_u2be()
            self.sunsensor_z_minus_q1_raw = self._io.read_u2be()
            self.sunsensor_z_minus_q2_raw = self._io.read_u2be()
            self.sunsensor_z_minus_q3_raw = self._io.read_u2be()
            self.sunsensor_z_minus_q4_raw = self._io.read_u2be()
            self.rw_x_act_rate_raw = self._io.read_u2be()
            self.rw_y_act_rate_raw = self._io.read_u2be()
            self.rw_z_act_rate_raw = self._io.read_u2be()
            self.rw_x_cmd_torque_raw = self._io.read_bits_int_be(12)
            self.rw_y_cmd_torque_raw = self._io.read_bits_int_be(12)
            self.rw_z_cmd_torque_raw = self._io.read_bits_int_be(12)
            self.rw_unload_stat = self._io.read_bits_int_be(1) != 0
            self.sun_presence = self._io.read_bits_int_be(1) != 0
            self.unused_871 = self._io.read_bits_int_be(2)
            self._io.align_to_byte()
            self.adcs_time = self._io.read_s4be()
            self.point_quater_1_raw = self._io.read_bits_int_be(12)
            self.point_quater_2_raw = self._io.read_bits_int_be(12)
            self.point_quater_3_raw = self._io.read_bits_int_be(12)
            self.point_quater_4_raw = self._io.read_bits_int_be(12)
            self._io.align_to_byte()
            self.sun_vector_x_raw = self._io.read_u1()
            self.sun_vector_y_raw = self._io.read_u1()
            self.sun_vector_z_raw = self._io.read_u1()
            self.angl_eirf_minus_sat1_raw = self._io.read_bits_int_be(12)
            self.angl_eirf_minus_sat2_raw = self._io.read_bits_int_be(12)
            self.angl_eirf_minus_sat3_raw = self._io.read_bits_int_be(12)
            self.rot_rate_x_raw = self._io.read_bits_int_be(12)
            self.rot_rate_y_raw = self._io.read_bits_int_be(12)
            self.rot_rate_z_raw = self._io.read_bits_int_be(12)
            self._io.align_to_byte()
            self.covar_quater_1_raw = self._io.read_u2be()
            self.covar_quater_2_raw = self._io.read_u2be()
            self.covar_quater_3_raw = self._io.read_u2be()
            self.covar_quater_4_raw = self._io.read_u2be()
            self.covar_rot_rate_x_raw = self._io.read_u2be()
            self.covar_rot_rate_y_raw = self._io.read_u2be()
            self.covar_rot_rate_z_raw = self._io.read_u2be()
            self.obc_op_mode = self._io.read_u1()
            self.sensor_x_plus_temp_raw = self._io.read_u1()
            self.sensor_x_minus_temp_raw = self._io.read_u1()
            self.sensor_y_plus_temp_raw = self._io.read_u1()
            self.sensor_y_minus_temp_raw = self._io.read_u1()
            self.sensor_z_plus_temp_raw = self._io.read_u1()
            self.sensor_z_minus_temp_raw = self._io.read_u1()
            self.magquer_x_switch = self._io.read_bits_int_be(1) != 0
            self.magquer_y_switch = self._io.read_bits_int_be(1) != 0
            self.magquer_z_switch = self._io.read_bits_int_be(1) != 0
            self.i2c_int_watchdog = self._io.read_bits_int_be(1) != 0
            self.unused_1221 = self._io.read_bits_int_be(4)
            self._io.align_to_byte()
            self.magquer_x_curr_raw = self._io.read_u1()
            self.magquer_y_curr_raw = self._io.read_u1()
            self.magquer_z_curr_raw = self._io.read_u1()

        @property
        def itrx_doppler_volt(self):
            if hasattr(self, '_m_itrx_doppler_volt'):
                return self._m_itrx_doppler_volt

            self._m_itrx_doppler_volt = (self.itrx_doppler_volt_raw * 3.226)
            return getattr(self, '_m_itrx_doppler_volt', None)

        @property
        def itrx_rssi(self):
            if hasattr(self, '_m_itrx_rssi'):
                return self._m_itrx_rssi

            self._m_itrx_rssi = (self.itrx_rssi_raw * 3.226)
            return getattr(self, '_m_itrx_rssi', None)

        @property
        def itrx_power_refl(self):
            if hasattr(self, '_m_itrx_power_refl'):
                return self._m_itrx_power_refl

            self._m_itrx_power_refl = ((self.itrx_power_refl_raw * self.itrx_power_refl_raw) * 0.000239)
            return getattr(self, '_m_itrx_power_refl', None)

        @property
        def itrx_power_forw(self):
            if hasattr(self, '_m_itrx_power_forw'):
                return self._m_itrx_power_forw

            self._m_itrx_power_forw = ((self.itrx_power_forw_raw * self.itrx_power_forw_raw) * 0.000239)
            return getattr(self, '_m_itrx_power_forw', None)

        @property
        def itrx_tx_curr(self):
            if hasattr(self, '_m_itrx_tx_curr'):
                return self._m_itrx_tx_curr

            self._m_itrx_tx_curr = (self.itrx_tx_curr_raw * 0.395)
            return getattr(self, '_m_itrx_tx_curr', None)

        @property
        def itrx_rx_curr(self):
            if hasattr(self, '_m_itrx_rx_curr'):
                return self._m_itrx_rx_curr

            self._m_itrx_rx_curr = (self.itrx_rx_curr_raw * 0.395)
            return getattr(self, '_m_itrx_rx_curr', None)

        @property
        def itrx_pa_temp(self):
            if hasattr(self, '_m_itrx_pa_temp'):
                return self._m_itrx_pa_temp

            self._m_itrx_pa_temp = ((self.itrx_pa_temp_raw * 0.322) - 50)
            return getattr(self, '_m_itrx_pa_temp', None)

        @property
        def itrx_bus_volt(self):
            if hasattr(self, '_m_itrx_bus_volt'):
                return self._m_itrx_bus_volt

            self._m_itrx_bus_volt = (self.itrx_bus_volt_raw * 0.0161)
            return getattr(self, '_m_itrx_bus_volt', None)

        @property
        def stx_temp(self):
            if hasattr(self, '_m_stx_temp'):
                return self._m_stx_temp

            self._m_stx_temp = ((self.stx_temp_raw * 1.646) - 319.6)
            return getattr(self, '_m_stx_temp', None)

        @property
        def struct_temp_x_minus(self):
            if hasattr(self, '_m_struct_temp_x_minus'):
                return self._m_struct_temp_x_minus

            self._m_struct_temp_x_minus = ((self.struct_temp_x_minus_raw * 0.5) - 30)
            return getattr(self, '_m_struct_temp_x_minus', None)

        @property
        def struct_temp_x_plus(self):
            if hasattr(self, '_m_struct_temp_x_plus'):
                return self._m_struct_temp_x_plus

            self._m_struct_temp_x_plus = ((self.struct_temp_x_plus_raw * 0.5) - 30)
            return getattr(self, '_m_struct_temp_x_plus', None)

        @property
        def struct_temp_y_minus(self):
            if hasattr(self, '_m_struct_temp_y_minus'):
                return self._m_struct_temp_y_minus

            self._m_struct_temp_y_minus = ((self.struct_temp_y_minus_raw * 0.5) - 30)
            return getattr(self, '_m_struct_temp_y_minus', None)

        @property
        def struct_temp_y_plus(self):
            if hasattr(self, '_m_struct_temp_y_plus'):
                return self._m_struct_temp_y_plus

            self._m_struct_temp_y_plus = ((self.struct_temp_y_plus_raw * 0.5) - 30)
            return getattr(self, '_m_struct_temp_y_plus', None)

        @property
        def mag_f_x_mtq_off(self):
            if hasattr(self, '_m_mag_f_x_mtq_off'):
                return self._m_mag_f_x_mtq_off

            self._m_mag_f_x_mtq_off = ((self.mag_f_x_mtq_off_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_f_x_mtq_off', None)

        @property
        def mag_f_y_mtq_off(self):
            if hasattr(self, '_m_mag_f_y_mtq_off'):
                return self._m_mag_f_y_mtq_off

            self._m_mag_f_y_mtq_off = ((self.mag_f_y_mtq_off_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_f_y_mtq_off', None)

        @property
        def mag_f_z_mtq_off(self):
            if hasattr(self, '_m_mag_f_z_mtq_off'):
                return self._m_mag_f_z_mtq_off

            self._m_mag_f_z_mtq_off = ((self.mag_f_z_mtq_off_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_f_z_mtq_off', None)

        @property
        def mag_f_x_mtq_on(self):
            if hasattr(self, '_m_mag_f_x_mtq_on'):
                return self._m_mag_f_x_mtq_on

            self._m_mag_f_x_mtq_on = ((self.mag_f_x_mtq_on_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_f_x_mtq_on', None)

        @property
        def mag_f_y_mtq_on(self):
            if hasattr(self, '_m_mag_f_y_mtq_on'):
                return self._m_mag_f_y_mtq_on

            self._m_mag_f_y_mtq_on = ((self.mag_f_y_mtq_on_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_f_y_mtq_on', None)

        @property
        def mag_f_z_mtq_on(self):
            if hasattr(self, '_m_mag_f_z_mtq_on'):
                return self._m_mag_f_z_mtq_on

            self._m_mag_f_z_mtq_on = ((self.mag_f_z_mtq_on_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_f_z_mtq_on', None)

        @property
        def mag_bias_x(self):
            if hasattr(self, '_m_mag_bias_x'):
                return self._m_mag_bias_x

            self._m_mag_bias_x = ((self.mag_bias_x_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_bias_x', None)

        @property
        def mag_bias_y(self):
            if hasattr(self, '_m_mag_bias_y'):
                return self._m_mag_bias_y

            self._m_mag_bias_y = ((self.mag_bias_y_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_bias_y', None)

        @property
        def mag_bias_z(self):
            if hasattr(self, '_m_mag_bias_z'):
                return self._m_mag_bias_z

            self._m_mag_bias_z = ((self.mag_bias_z_raw * 0.1515) - 310.3)
            return getattr(self, '_m_mag_bias_z', None)

        @property
        def mag_x_cmd_dipole(self):
            if hasattr(self, '_m_mag_x_cmd_dipole'):
                return self._m_mag_x_cmd_dipole

            self._m_mag_x_cmd_dipole = ((self.mag_x_cmd_dipole_raw * 0.0293) - 60)
            return getattr(self, '_m_mag_x_cmd_dipole', None)

        @property
        def mag_y_cmd_dipole(self):
            if hasattr(self, '_m_mag_y_cmd_dipole'):
                return self._m_mag_y_cmd_dipole

            self._m_mag_y_cmd_dipole = ((self.mag_y_cmd_dipole_raw * 0.0293) - 60)
            return getattr(self, '_m_mag_y_cmd_dipole', None)

        @property
        def mag_z_cmd_dipole(self):
            if hasattr(self, '_m_mag_z_cmd_dipole'):
                return self._m_mag_z_cmd_dipole

            self._m_mag_z_cmd_dipole = ((self.mag_z_cmd_dipole_raw * 0.0293) - 60)
            return getattr(self, '_m_mag_z_cmd_dipole', None)

        @property
        def sunsensor_x_plus_q1(self):
            if hasattr(self, '_m_sunsensor_x_plus_q1'):
                return self._m_sunsensor_x_plus_q1

            self._m_sunsensor_x_plus_q1 = (self.sunsensor_x_plus_q1_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_plus_q1', None)

        @property
        def sunsensor_x_plus_q2(self):
            if hasattr(self, '_m_sunsensor_x_plus_q2'):
                return self._m_sunsensor_x_plus_q2

            self._m_sunsensor_x_plus_q2 = (self.sunsensor_x_plus_q2_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_plus_q2', None)

        @property
        def sunsensor_x_plus_q3(self):
            if hasattr(self, '_m_sunsensor_x_plus_q3'):
                return self._m_sunsensor_x_plus_q3

            self._m_sunsensor_x_plus_q3 = (self.sunsensor_x_plus_q3_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_plus_q3', None)

        @property
        def sunsensor_x_plus_q4(self):
            if hasattr(self, '_m_sunsensor_x_plus_q4'):
                return self._m_sunsensor_x_plus_q4

            self._m_sunsensor_x_plus_q4 = (self.sunsensor_x_plus_q4_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_plus_q4', None)

        @property
        def sunsensor_x_minus_q1(self):
            if hasattr(self, '_m_sunsensor_x_minus_q1'):
                return self._m_sunsensor_x_minus_q1

            self._m_sunsensor_x_minus_q1 = (self.sunsensor_x_minus_q1_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_minus_q1', None)

        @property
        def sunsensor_x_minus_q2(self):
            if hasattr(self, '_m_sunsensor_x_minus_q2'):
                return self._m_sunsensor_x_minus_q2

            self._m_sunsensor_x_minus_q2 = (self.sunsensor_x_minus_q2_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_minus_q2', None)

        @property
        def sunsensor_x_minus_q3(self):
            if hasattr(self, '_m_sunsensor_x_minus_q3'):
                return self._m_sunsensor_x_minus_q3

            self._m_sunsensor_x_minus_q3 = (self.sunsensor_x_minus_q3_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_minus_q3', None)

        @property
        def sunsensor_x_minus_q4(self):
            if hasattr(self, '_m_sunsensor_x_minus_q4'):
                return self._m_sunsensor_x_minus_q4

            self._m_sunsensor_x_minus_q4 = (self.sunsensor_x_minus_q4_raw * 0.0313)
            return getattr(self, '_m_sunsensor_x_minus_q4', None)

        @property
        def sunsensor_y_plus_q1(self):
            if hasattr(self, '_m_sunsensor_y_plus_q1'):
                return self._m_sunsensor_y_plus_q1

            self._m_sunsensor_y_plus_q1 = (self.sunsensor_y_plus_q1_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_plus_q1', None)

        @property
        def sunsensor_y_plus_q2(self):
            if hasattr(self, '_m_sunsensor_y_plus_q2'):
                return self._m_sunsensor_y_plus_q2

            self._m_sunsensor_y_plus_q2 = (self.sunsensor_y_plus_q2_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_plus_q2', None)

        @property
        def sunsensor_y_plus_q3(self):
            if hasattr(self, '_m_sunsensor_y_plus_q3'):
                return self._m_sunsensor_y_plus_q3

            self._m_sunsensor_y_plus_q3 = (self.sunsensor_y_plus_q3_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_plus_q3', None)

        @property
        def sunsensor_y_plus_q4(self):
            if hasattr(self, '_m_sunsensor_y_plus_q4'):
                return self._m_sunsensor_y_plus_q4

            self._m_sunsensor_y_plus_q4 = (self.sunsensor_y_plus_q4_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_plus_q4', None)

        @property
        def sunsensor_y_minus_q1(self):
            if hasattr(self, '_m_sunsensor_y_minus_q1'):
                return self._m_sunsensor_y_minus_q1

            self._m_sunsensor_y_minus_q1 = (self.sunsensor_y_minus_q1_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_minus_q1', None)

        @property
        def sunsensor_y_minus_q2(self):
            if hasattr(self, '_m_sunsensor_y_minus_q2'):
                return self._m_sunsensor_y_minus_q2

            self._m_sunsensor_y_minus_q2 = (self.sunsensor_y_minus_q2_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_minus_q2', None)

        @property
        def sunsensor_y_minus_q3(self):
            if hasattr(self, '_m_sunsensor_y_minus_q3'):
                return self._m_sunsensor_y_minus_q3

            self._m_sunsensor_y_minus_q3 = (self.sunsensor_y_minus_q3_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_minus_q3', None)

        @property
        def sunsensor_y_minus_q4(self):
            if hasattr(self, '_m_sunsensor_y_minus_q4'):
                return self._m_sunsensor_y_minus_q4

            self._m_sunsensor_y_minus_q4 = (self.sunsensor_y_minus_q4_raw * 0.0313)
            return getattr(self, '_m_sunsensor_y_minus_q4', None)

        @property
        def sunsensor_z_plus_q1(self):
            if hasattr(self, '_m_sunsensor_z_plus_q1'):
                return self._m_sunsensor_z_plus_q1

            self._m_sunsensor_z_plus_q1 = (self.sunsensor_z_plus_q1_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_plus_q1', None)

        @property
        def sunsensor_z_plus_q2(self):
            if hasattr(self, '_m_sunsensor_z_plus_q2'):
                return self._m_sunsensor_z_plus_q2

            self._m_sunsensor_z_plus_q2 = (self.sunsensor_z_plus_q2_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_plus_q2', None)

        @property
        def sunsensor_z_plus_q3(self):
            if hasattr(self, '_m_sunsensor_z_plus_q3'):
                return self._m_sunsensor_z_plus_q3

            self._m_sunsensor_z_plus_q3 = (self.sunsensor_z_plus_q3_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_plus_q3', None)

        @property
        def sunsensor_z_plus_q4(self):
            if hasattr(self, '_m_sunsensor_z_plus_q4'):
                return self._m_sunsensor_z_plus_q4

            self._m_sunsensor_z_plus_q4 = (self.sunsensor_z_plus_q4_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_plus_q4', None)

        @property
        def sunsensor_z_minus_q1(self):
            if hasattr(self, '_m_sunsensor_z_minus_q1'):
                return self._m_sunsensor_z_minus_q1

            self._m_sunsensor_z_minus_q1 = (self.sunsensor_z_minus_q1_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_minus_q1', None)

        @property
        def sunsensor_z_minus_q2(self):
            if hasattr(self, '_m_sunsensor_z_minus_q2'):
                return self._m_sunsensor_z_minus_q2

            self._m_sunsensor_z_minus_q2 = (self.sunsensor_z_minus_q2_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_minus_q2', None)

        @property
        def sunsensor_z_minus_q3(self):
            if hasattr(self, '_m_sunsensor_z_minus_q3'):
                return self._m_sunsensor_z_minus_q3

            self._m_sunsensor_z_minus_q3 = (self.sunsensor_z_minus_q3_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_minus_q3', None)

        @property
        def sunsensor_z_minus_q4(self):
            if hasattr(self, '_m_sunsensor_z_minus_q4'):
                return self._m_sunsensor_z_minus_q4

            self._m_sunsensor_z_minus_q4 = (self.sunsensor_z_minus_q4_raw * 0.0313)
            return getattr(self, '_m_sunsensor_z_minus_q4', None)

        @property
        def rw_x_act_rate(self):
            if hasattr(self, '_m_rw_x_act_rate'):
                return self._m_rw_x_act_rate

            self._m_rw_x_act_rate = (self.rw_x_act_rate_raw - 32768)
            return getattr(self, '_m_rw_x_act_rate', None)

        @property
        def rw_y_act_rate(self):
            if hasattr(self, '_m_rw_y_act_rate'):
                return self._m_rw_y_act_rate

            self._m_rw_y_act_rate = (self.rw_y_act_rate_raw - 32768)
            return getattr(self, '_m_rw_y_act_rate', None)

        @property
        def rw_z_act_rate(self):
            if hasattr(self, '_m_rw_z_act_rate'):
                return self._m_rw_z_act_rate

            self._m_rw_z_act_rate = (self.rw_z_act_rate_raw - 32768)
            return getattr(self, '_m_rw_z_act_rate', None)

        @property
        def rw_x_cmd_torque(self):
            if hasattr(self, '_m_rw_x_cmd_torque'):
                return self._m_rw_x_cmd_torque

            self._m_rw_x_cmd_torque = (self.rw_x_cmd_torque_raw - 2048)
            return getattr(self, '_m_rw_x_cmd_torque', None)

        @property
        def rw_y_cmd_torque(self):
            if hasattr(self, '_m_rw_y_cmd_torque'):
                return self._m_rw_y_cmd_torque

            self._m_rw_y_cmd_torque = (self.rw_y_cmd_torque_raw - 2048)
            return getattr(self, '_m_rw_y_cmd_torque', None)

        @property
        def rw_z_cmd_torque(self):
            if hasattr(self, '_m_rw_z_cmd_torque'):
                return self._m_rw_z_cmd_torque

            self._m_rw_z_cmd_torque = (self.rw_z_cmd_torque_raw - 2048)
            return getattr(self, '_m_rw_z_cmd_torque', None)

        @property
        def point_quater_1(self):
            if hasattr(self, '_m_point_quater_1'):
                return self._m_point_quater_1

            self._m_point_quater_1 = ((self.point_quater_1_raw * 0.00049) - 1)
            return getattr(self, '_m_point_quater_1', None)

        @property
        def point_quater_2(self):
            if hasattr(self, '_m_point_quater_2'):
                return self._m_point_quater_2

            self._m_point_quater_2 = ((self.point_quater_2_raw * 0.00049) - 1)
            return getattr(self, '_m_point_quater_2', None)

        @property
        def point_quater_3(self):
            if hasattr(self, '_m_point_quater_3'):
                return self._m_point_quater_3

            self._m_point_quater_3 = ((self.point_quater_3_raw * 0.00049) - 1)
            return getattr(self, '_m_point_quater_3', None)

        @property
        def point_quater_4(self):
            if hasattr(self, '_m_point_quater_4'):
                return self._m_point_quater_4

            self._m_point_quater_4 = ((self.point_quater_4_raw * 0.00049) - 1)
            return getattr(self, '_m_point_quater_4', None)

        @property
        def sun_vector_x(self):
            if hasattr(self, '_m_sun_vector_x'):
                return self._m_sun_vector_x

            self._m_sun_vector_x = ((self.sun_vector_x_raw * 0.00784) - 1)
            return getattr(self, '_m_sun_vector_x', None)

        @property
        def sun_vector_y(self):
            if hasattr(self, '_m_sun_vector_y'):
                return self._m_sun_vector_y

            self._m_sun_vector_y = ((self.sun_vector_y_raw * 0.00784) - 1)
            return getattr(self, '_m_sun_vector_y', None)

        @property
        def sun_vector_z(self):
            if hasattr(self, '_m_sun_vector_z'):
                return self._m_sun_vector_z

            self._m_sun_vector_z = ((self.sun_vector_z_raw * 0.00784) - 1)
            return getattr(self, '_m_sun_vector_z', None)

        @property
        def angl_eirf_minus_sat1(self):
            if hasattr(self, '_m_angl_eirf_minus_sat1'):
                return self._m_angl_eirf_minus_sat1

            self._m_angl_eirf_minus_sat1 = (self.angl_eirf_minus_sat1_raw * 0.08791)
            return getattr(self, '_m_angl_eirf_minus_sat1', None)

        @property
        def angl_eirf_minus_sat2(self):
            if hasattr(self, '_m_angl_eirf_minus_sat2'):
                return self._m_angl_eirf_minus_sat2

            self._m_angl_eirf_minus_sat2 = (self.angl_eirf_minus_sat2_raw * 0.08791)
            return getattr(self, '_m_angl_eirf_minus_sat2', None)

        @property
        def angl_eirf_minus_sat3(self):
            if hasattr(self, '_m_angl_eirf_minus_sat3'):
                return self._m_angl_eirf_minus_sat3

            self._m_angl_eirf_minus_sat3 = (self.angl_eirf_minus_sat3_raw * 0.08791)
            return getattr(self, '_m_angl_eirf_minus_sat3', None)

        @property
        def rot_rate_x(self):
            if hasattr(self, '_m_rot_rate_x'):
                return self._m_rot_rate_x

            self._m_rot_rate_x = ((self.rot_rate_x_raw * 0.08791) - 180)
            return getattr(self, '_m_rot_rate_x', None)

        @property
        def rot_rate_y(self):
            if hasattr(self, '_m_rot_rate_y'):
                return self._m_rot_rate_y

            self._m_rot_rate_y = ((self.rot_rate_y_raw * 0.08791) - 180)
            return getattr(self, '_m_rot_rate_y', None)

        @property
        def rot_rate_z(self):
            if hasattr(self, '_m_rot_rate_z'):
                return self._m_rot_rate_z

            self._m_rot_rate_z = ((self.rot_rate_z_raw * 0.08791) - 180)
            return getattr(self, '_m_rot_rate_z', None)

        @property
        def covar_quater_1(self):
            if hasattr(self, '_m_covar_quater_1'):
                return self._m_covar_quater_1

            self._m_covar_quater_1 = (self.covar_quater_1_raw * 1.525e-7)
            return getattr(self, '_m_covar_quater_1', None)

        @property
        def covar_quater_2(self):
            if hasattr(self, '_m_covar_quater_2'):
                return self._m_covar_quater_2

            self._m_covar_quater_2 = (self.covar_quater_2_raw * 1.525e-7)
            return getattr(self, '_m_covar_quater_2', None)

        @property
        def covar_quater_3(self):
            if hasattr(self, '_m_covar_quater_3'):
                return self._m_covar_quater_3

            self._m_covar_quater_3 = (self.covar_quater_3_raw * 1.525e-7)
            return getattr(self, '_m_covar_quater_3', None)

        @property
        def covar_quater_4(self):
            if hasattr(self, '_m_covar_quater_4'):
                return self._m_covar_quater_4

            self._m_covar_quater_4 = (self.covar_quater_4_raw * 1.525e-7)
            return getattr(self, '_m_covar_quater_4', None)

        @property
        def covar_rot_rate_x(self):
            if hasattr(self, '_m_covar_rot_rate_x'):
                return self._m_covar_rot_rate_x

            self._m_covar_rot_rate_x = (self.covar_rot_rate_x_raw * 1.526e-11)
            return getattr(self, '_m_covar_rot_rate_x', None)

        @property
        def covar_rot_rate_y(self):
            if hasattr(self, '_m_covar_rot_rate_y'):
                return self._m_covar_rot_rate_y

            self._m_covar_rot_rate_y = (self.covar_rot_rate_y_raw * 1.526e-11)
            return getattr(self, '_m_covar_rot_rate_y', None)

        @property
        def covar_rot_rate_z(self):
            if hasattr(self, '_m_covar_rot_rate_z'):
                return self._m_covar_rot_rate_z

            self._m_covar_rot_rate_z = (self.covar_rot_rate_z_raw * 1.526e-11)
            return getattr(self, '_m_covar_rot_rate_z', None)

        @property
        def sensor_x_plus_temp(self):
            if hasattr(self, '_m_sensor_x_plus_temp'):
                return self._m_sensor_x_plus_temp

            self._m_sensor_x_plus_temp = ((self.sensor_x_plus_temp_raw * 0.25) - 15)
            return getattr(self, '_m_sensor_x_plus_temp', None)

        @property
        def sensor_x_minus_temp(self):
            if hasattr(self, '_m_sensor_x_minus_temp'):
                return self._m_sensor_x_minus_temp

            self._m_sensor_x_minus_temp = ((self.sensor_x_minus_temp_raw * 0.25) - 15)
            return getattr(self, '_m_sensor_x_minus_temp', None)

        @property
        def sensor_y_plus_temp(self):
            if hasattr(self, '_m_sensor_y_plus_temp'):
                return self._m_sensor_y_plus_temp

            self._m_sensor_y_plus_temp = ((self.sensor_y_plus_temp_raw * 0.25) - 15)
            return getattr(self, '_m_sensor_y_plus_temp', None)

        @property
        def sensor_y_minus_temp(self):
            if hasattr(self, '_m_sensor_y_minus_temp'):
                return self._m_sensor_y_minus_temp

            self._m_sensor_y_minus_temp = ((self.sensor_y_minus_temp_raw * 0.25) - 15)
            return getattr(self, '_m_sensor_y_minus_temp', None)

        @property
        def sensor_z_plus_temp(self):
            if hasattr(self, '_m_sensor_z_plus_temp'):
                return self._m_sensor_z_plus_temp

            self._m_sensor_z_plus_temp = ((self.sensor_z_plus_temp_raw * 0.25) - 15)
            return getattr(self, '_m_sensor_z_plus_temp', None)

        @property
        def sensor_z_minus_temp(self):
            if hasattr(self, '_m_sensor_z_minus_temp'):
                return self._m_sensor_z_minus_temp

            self._m_sensor_z_minus_temp = ((self.sensor_z_minus_temp_raw * 0.25) - 15)
            return getattr(self, '_m_sensor_z_minus_temp', None)

        @property
        def magquer_x_curr(self):
            if hasattr(self, '_m_magquer_x_curr'):
                return self._m_magquer_x_curr

            self._m_magquer_x_curr = (self.magquer_x_curr_raw * 0.2549)
            return getattr(self, '_m_magquer_x_curr', None)

        @property
        def magquer_y_curr(self):
            if hasattr(self, '_m_magquer_y_curr'):
                return self._m_magquer_y_curr

            self._m_magquer_y_curr = (self.magquer_y_curr_raw * 0.2549)
            return getattr(self, '_m_magquer_y_curr', None)

        @property
        def magquer_z_curr(self):
            if hasattr(self, '_m_magquer_z_curr'):
                return self._m_magquer_z_curr

            self._m_magquer_z_curr = (self.magquer_z_curr_raw * 0.2549)
            return getattr(self, '_m_magquer_z_curr', None)

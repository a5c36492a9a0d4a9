#pragma once
// The calibration forms that turn a field's raw number into an engineering value. The order of
// evaluation is part of each form's definition, so results agree to the last bit.

#include <cstdint>

namespace orvella::decode {

enum class CalibrationForm : std::uint8_t {
    Raw,            // raw
    Scale,          // raw * k
    ScaleOffset,    // raw * k, then + c
    Doubled,        // raw * 2 in integers
    IntegerOffset,  // raw - n in integers
    Square,         // raw^2 (exact), then * k
    Quadratic,      // a * raw^2, then b * raw, their sum, then + c
    Discharge,      // raw - 0.4761, then + 100
};

struct Calibration {
    CalibrationForm Form;
    double A = 0;  // k of Scale, ScaleOffset and Square; a of Quadratic
    double B = 0;  // b of Quadratic
    double C = 0;  // c of ScaleOffset and Quadratic; n of IntegerOffset

    // Inlined so that a calibration known at compile time becomes its one or two operations.
    [[gnu::always_inline]] constexpr double Apply(std::int32_t raw) const noexcept {
        const double value = static_cast<double>(raw);
        switch (Form) {
            case CalibrationForm::Raw:
                return value;
            case CalibrationForm::Scale:
                return value * A;
            case CalibrationForm::ScaleOffset: {
                const double product = value * A;
                return product + C;
            }
            case CalibrationForm::Doubled:
                return static_cast<double>(std::int64_t{raw} * 2);
            case CalibrationForm::IntegerOffset:
                return static_cast<double>(std::int64_t{raw} - static_cast<std::int64_t>(C));
            case CalibrationForm::Square: {
                const double square = static_cast<double>(std::int64_t{raw} * raw);
                return square * A;
            }
            case CalibrationForm::Quadratic: {
                const double squareTerm = A * static_cast<double>(std::int64_t{raw} * raw);
                const double linearTerm = B * value;
                const double sum = squareTerm + linearTerm;
                return sum + C;
            }
            case CalibrationForm::Discharge: {
                const double difference = value - 0.4761;
                return difference + 100.0;
            }
        }
        return value;
    }
};

constexpr Calibration Raw() {
    return {CalibrationForm::Raw};
}
constexpr Calibration Scale(double k) {
    return {CalibrationForm::Scale, k};
}
constexpr Calibration ScaleOffset(double k, double c) {
    return {CalibrationForm::ScaleOffset, k, 0, c};
}
constexpr Calibration Doubled() {
    return {CalibrationForm::Doubled};
}
constexpr Calibration IntegerOffset(int n) {
    return {CalibrationForm::IntegerOffset, 0, 0, double(n)};
}
constexpr Calibration Square(double k) {
    return {CalibrationForm::Square, k};
}
constexpr Calibration Quadratic(double a, double b, double c) {
    return {CalibrationForm::Quadratic, a, b, c};
}
constexpr Calibration Discharge() {
    return {CalibrationForm::Discharge};
}

}  // namespace orvella::decode

#include "make_samples/payload_encoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/parameter_indices.h"

namespace orvella::make_samples {

namespace {

using decode::CalibrationForm;

// The smallest root of a * r^2 + b * r + c = 0 that is not negative, or the parabola's vertex when
// it has no such root (the value lies beyond what the field can show).
double SmallestNonNegativeRoot(double a, double b, double c) {
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0)
        return -b / (2.0 * a);
    const double root = std::sqrt(discriminant);
    const double low = (-b - root) / (2.0 * a);
    const double high = (-b + root) / (2.0 * a);
    return std::min(low, high) >= 0 ? std::min(low, high) : std::max(low, high);
}

// The raw number that the calibration maps to value, not yet rounded or limited.
double EstimateRaw(const decode::Calibration& calibration, double value) {
    switch (calibration.Form) {
        case CalibrationForm::Raw:
            return value;
        case CalibrationForm::Scale:
            return value / calibration.A;
        case CalibrationForm::ScaleOffset:
            return (value - calibration.C) / calibration.A;
        case CalibrationForm::Doubled:
            return value / 2.0;
        case CalibrationForm::IntegerOffset:
            return value + calibration.C;
        case CalibrationForm::Square:
            return std::sqrt(std::max(0.0, value / calibration.A));
        case CalibrationForm::Quadratic:
            return SmallestNonNegativeRoot(calibration.A, calibration.B, calibration.C - value);
        case CalibrationForm::Discharge:
            return value - 100.0 + 0.4761;
    }
    return value;
}

// Every field is written as an unsigned number; a 32-bit field only up to the signed maximum, so
// that it decodes as the positive number it was meant to be.
double LargestRaw(int width) {
    if (width >= 32)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<double>((std::uint32_t{1} << width) - 1);
}

void PlaceField(Payload& payload, int firstBit, int width, std::uint32_t raw) {
    for (int i = 0; i < width; ++i) {
        const int bitIndex = firstBit - 1 + i;
        const auto mask = static_cast<std::uint8_t>(0x80U >> (bitIndex % 8));
        std::uint8_t& byte = payload[static_cast<std::size_t>(bitIndex / 8)];
        if ((raw >> (width - 1 - i)) & 1U) {
            byte = static_cast<std::uint8_t>(byte | mask);
        } else {
            byte = static_cast<std::uint8_t>(byte & ~mask);
        }
    }
}

template <std::size_t N>
void PlaceLayout(Payload& payload, const std::array<decode::LayoutField, N>& layout,
                 const FrameValues& values) {
    for (const decode::LayoutField& field : layout) {
        PlaceField(payload, field.FirstBit, field.Width,
                   RawForValue(field, values[field.ValueIndex]));
    }
}

}  // namespace

std::uint32_t RawForValue(const decode::LayoutField& field, double value) {
    const double largest = LargestRaw(field.Width);
    const double estimate = std::clamp(std::round(EstimateRaw(field.Calib, value)), 0.0, largest);
    // The estimate is off by one at most where rounding meets the calibration's own rounding.
    double best = estimate;
    double bestError = std::abs(field.Calib.Apply(static_cast<std::int32_t>(estimate)) - value);
    for (const double candidate : {estimate - 1.0, estimate + 1.0}) {
        if (candidate < 0 || candidate > largest)
            continue;
        const double error =
            std::abs(field.Calib.Apply(static_cast<std::int32_t>(candidate)) - value);
        if (error < bestError || (error == bestError && candidate < best)) {
            best = candidate;
            bestError = error;
        }
    }
    return static_cast<std::uint32_t>(best);
}

Payload EncodePayload(const FrameValues& values) {
    Payload payload{};
    const int frameType = values[model::FrameTypeIndex] != 0 ? 1 : 0;
    // The header fields are the type-0 fields before the type bit.
    for (const decode::LayoutField& field : decode::FrameType0Layout) {
        if (field.FirstBit >= decode::FrameTypeBit)
            break;
        PlaceField(payload, field.FirstBit, field.Width,
                   RawForValue(field, values[field.ValueIndex]));
    }
    PlaceField(payload, static_cast<int>(decode::FrameTypeBit), 1,
               static_cast<std::uint32_t>(frameType));
    if (frameType == 0) {
        PlaceLayout(payload, decode::FrameType0Layout, values);
    } else {
        PlaceLayout(payload, decode::FrameType1Layout, values);
    }
    return payload;
}

}  // namespace orvella::make_samples

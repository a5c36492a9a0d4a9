#include "input/kiss_deframer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace orvella::input {

namespace {

constexpr std::uint64_t EveryByte(std::uint8_t value) {
    return 0x0101010101010101ULL * value;
}

// A mask whose lowest set bit lies in the first byte of word (in memory order, little-endian)
// that is zero; bits above it may be wrong because of borrows, the lowest one never is.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    return (word - EveryByte(0x01)) & ~word & EveryByte(0x80);
}

// The number of ordinary bytes (neither FEND nor FESC) at the start of [begin, end), looked at
// eight at a time: frames are mostly ordinary bytes, and this keeps the branches per word.
std::size_t OrdinaryRun(const std::uint8_t* begin, const std::uint8_t* end) {
    const std::uint8_t* p = begin;
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t special =
                ZeroBytes(word ^ EveryByte(Fend)) | ZeroBytes(word ^ EveryByte(Fesc));
            if (special != 0)
                return static_cast<std::size_t>(p - begin) +
                       static_cast<std::size_t>(std::countr_zero(special) / 8);
            p += 8;
        }
    }
    while (p != end && *p != Fend && *p != Fesc)
        ++p;
    return static_cast<std::size_t>(p - begin);
}

}  // namespace

KissDeframer::KissDeframer(FrameHandler onFrame) : m_onFrame(std::move(onFrame)) {
    m_frame.reserve(256);
}

void KissDeframer::Push(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    if (!m_started) {
        p = std::find(p, end, Fend);
        if (p == end)
            return;
    }
    while (p != end) {
        const std::uint8_t byte = *p++;
        if (byte == Fend) {
            EndFrame();
            m_started = true;
        } else if (m_escapePending) {
            m_escapePending = false;
            if (byte == Tfend) {
                Append(Fend);
            } else if (byte == Tfesc) {
                Append(Fesc);
            } else {
                Append(Fesc);  // an FESC before another byte stands for itself
                if (byte == Fesc) {
                    m_escapePending = true;
                } else {
                    Append(byte);
                }
            }
        } else if (byte == Fesc) {
            m_escapePending = true;
        } else {
            Append(byte);
            p += TakeRun(p, end);
        }
    }
}

void KissDeframer::Finish() {
    EndFrame();
    m_started = false;
}

void KissDeframer::Discard() {
    m_frame.clear();
    m_length = 0;
    m_escapePending = false;
    m_started = false;
}

// Appends the ordinary bytes at the start of [begin, end); returns how many there were.
std::size_t KissDeframer::TakeRun(const std::uint8_t* begin, const std::uint8_t* end) {
    const std::size_t run = OrdinaryRun(begin, end);
    const std::size_t room = MaxKissFrameLength - std::min(m_frame.size(), MaxKissFrameLength);
    m_frame.insert(m_frame.end(), begin, begin + std::min(run, room));
    m_length += run;
    return run;
}

void KissDeframer::Append(std::uint8_t byte) {
    if (m_frame.size() < MaxKissFrameLength)
        m_frame.push_back(byte);
    ++m_length;
}

// Completes the frame being collected, if any: an FESC standing last stands for itself.
void KissDeframer::EndFrame() {
    if (m_escapePending)
        Append(Fesc);
    m_escapePending = false;
    if (m_length > 0)
        m_onFrame(m_frame, m_length);
    m_frame.clear();
    m_length = 0;
}

}  // namespace orvella::input

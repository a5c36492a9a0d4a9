// make-samples: writes the bundled sample files, or a capture of a chosen number of frames for
// benchmarks and memory measurements. The output depends on nothing but the arguments.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "make_samples/sample_files.h"

namespace {

constexpr const char* UsageText =
    "Usage: make-samples [FOLDER]\n"
    "       make-samples --frames N [--log] FILE\n"
    "\n"
    "Without --frames: writes the bundled samples orvella-pass.kss and orvella-pass.txt into\n"
    "FOLDER (default: the current folder).\n"
    "With --frames N: writes a KISS capture of N telemetry frames into FILE, or with --log a\n"
    "hex log of them. A 1 GB capture needs about 4300000 frames.\n";

// Frames stays -1 unless --frames gave a count, so a negative value means bundled-sample mode,
// while --frames 0 is a valid capture of zero frames.
struct Arguments {
    std::int64_t Frames = -1;
    bool HexLog = false;
    std::vector<std::string> Paths;
};

// Accepts only a whole word of digits: from_chars must consume every character, so "12x" or an
// empty word fails, and a parsed negative such as "-3" fails the count check.
bool ParseCount(std::string_view text, std::int64_t& count) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && count >= 0;
}

bool Parse(const std::vector<std::string>& words, Arguments& arguments) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--frames") {
            // The count is the next word, so a trailing "--frames" fails; a later --frames
            // overrides an earlier one.
            if (++i >= words.size() || !ParseCount(words[i], arguments.Frames))
                return false;
        } else if (word == "--log") {
            arguments.HexLog = true;
        } else if (!word.empty() && word[0] == '-') {
            return false;
        } else {
            arguments.Paths.push_back(word);
        }
    }
    // Capture mode needs exactly one path; sample mode takes zero or one folder and forbids --log.
    if (arguments.Frames >= 0)
        return arguments.Paths.size() == 1;
    return arguments.Paths.size() <= 1 && !arguments.HexLog;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orvella::make_samples;
    Arguments arguments;
    // Skips argv[0], the program name.
    if (!Parse(std::vector<std::string>(argv + 1, argv + argc), arguments)) {
        std::fputs(UsageText, stderr);
        // Exit code 2 means bad usage, 1 a failed write, 0 success.
        return 2;
    }
    std::optional<std::string> error;
    if (arguments.Frames >= 0) {
        DownlinkSettings settings;
        // Only the frame count is set; the seed and other settings keep their defaults, so the
        // same N always gives the same output.
        settings.TelemetryFrames = arguments.Frames;
        error = WriteCaptureFile(arguments.Paths.front(), settings, arguments.HexLog);
    } else {
        error = WriteBundledSamples(arguments.Paths.empty() ? "." : arguments.Paths.front());
    }
    if (error) {
        std::fprintf(stderr, "make-samples: %s\n", error->c_str());
        return 1;
    }
    return 0;
}

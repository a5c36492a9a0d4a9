#pragma once

#include <optional>
#include <string>

namespace orvella::input {

// What a reader reports back to the load run. Only a file that cannot be opened (or read) is an
// error; everything inside a file is handled by the reader itself.
struct ReadResult {
    std::optional<std::string> Error;  // the reason, when the file could not be opened or read
    long long FramesStored = 0;        // records this file added to the store
    long long FramesDropped = 0;       // telemetry frames this file lost to a full store
    // Read as asked, but the file looks like another format: the sentence that says so.
    std::optional<std::string> Warning;

    bool Ok() const { return !Error.has_value(); }
};

}  // namespace orvella::input

#pragma once
// An export must never replace a file of the run it comes from: a hex log named pass.csv, or an
// output named like its input, would be lost with no way back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvella::app {

// The name of standard output as an export's target.
inline constexpr std::string_view StandardOutputName = "-";

// The input that is the same file as target (same device and inode, so that hard links and
// symbolic links are seen through), if any. "-" among the inputs stands for standard input; a
// target of "-" stands for standard output, which is compared when it is a regular file ("jsonl
// --all pass.txt >> pass.txt" would read its own output back without end). A target that does
// not exist yet is never an input.
std::optional<std::string> InputAtTarget(const std::string& target,
                                         const std::vector<std::string>& inputs);

// "<target> is an input of this run (<input>); it was not written", standard output named so.
std::string InputAtTargetText(const std::string& target, const std::string& input);

}  // namespace orvella::app

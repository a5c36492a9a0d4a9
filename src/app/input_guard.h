#pragma once
// An export must never replace a file of the run it comes from: a hex log named pass.csv, or an
// output named like its input, would be lost with no way back.

#include <optional>
#include <string>
#include <vector>

namespace orvella::app {

// The input that is the same file as target (same device and inode, so that hard links and
// symbolic links are seen through), if any. "-" among the inputs stands for standard input; a
// target of "-" (standard output) or one that does not exist yet is never an input.
std::optional<std::string> InputAtTarget(const std::string& target,
                                         const std::vector<std::string>& inputs);

// "<target> is an input of this run (<input>); it was not written".
std::string InputAtTargetText(const std::string& target, const std::string& input);

}  // namespace orvella::app

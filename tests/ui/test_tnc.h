#pragma once
// The window tests' name of the shared loopback TNC.
#include "../support/loopback_tnc.h"

namespace orvella::test {
using TestTnc = LoopbackTnc;
}  // namespace orvella::test

#pragma once
// The live tests' name of the shared loopback TNC.
#include "../support/loopback_tnc.h"

namespace orvella::test {
using KissTestTnc = LoopbackTnc;
}  // namespace orvella::test

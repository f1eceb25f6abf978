// `quenvar-script --bench-launch N`: the time from the launch call-in to the end of the first
// frame, for both first screens (the cross-promotion screen and the splash screen), against
// the scripted host in a real JVM, with the trace silenced.
#pragma once

#include "Runner.h"

namespace qvscript {

// Prints the report on stdout; returns the process exit code.
int runLaunchBench(const RunOptions& options, int iterations);

}  // namespace qvscript

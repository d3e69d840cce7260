#pragma once

#include <string>

namespace fuzzsupport {

/// A private folder for one fuzzing process, made on first use under $TARVESTA_FUZZ_SCRATCH, else in
/// memory-backed storage when there is some (writes there cost no disk flushes), and removed with
/// everything in it when the process ends normally.
const std::string &scratchFolder();

/// Removes every file in the scratch folder, so that no file left by one input (journals included) is
/// seen by the next.
void clearScratchFolder();

} // namespace fuzzsupport

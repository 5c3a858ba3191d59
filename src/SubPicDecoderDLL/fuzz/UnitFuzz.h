// The robustness target over sub-picture units: LLVMFuzzerTestOneInput takes
// arbitrary bytes (an options byte, then the unit), reads them as a unit
// (from a file through ReadFrom, or handed over in memory), edits, writes and
// draws them into pictures of every shape, and must end without a crash, a
// hang or a sanitizer report; a unit it writes must read back.
// GlossenFuzzMakeSeeds writes small seed inputs into a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
void GlossenFuzzMakeSeeds(const std::string& folder);

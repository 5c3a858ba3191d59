// The robustness target over MPEG audio decoding: LLVMFuzzerTestOneInput
// takes arbitrary bytes as an MPEG audio file and decodes it through
// mpa_decoder (frame reader, header checks, subband decoding, filters); it
// must end, never crash, hang or draw a sanitizer report. AudivexFuzzMakeSeeds
// writes seed files (valid streams of each layer and mode) into a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::string> AudivexFuzzSeeds();

// The robustness target over opening database files: LLVMFuzzerTestOneInput
// takes arbitrary bytes and must end with an engine error or a result, never
// a crash, a hang or a sanitizer report. ZuzFuzzMakeSeeds writes the seed
// inputs (files the engine itself makes) into a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
void ZuzFuzzMakeSeeds(const std::string& folder);

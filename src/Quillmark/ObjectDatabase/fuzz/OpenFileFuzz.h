// The robustness target over opening database files: LLVMFuzzerTestOneInput
// takes arbitrary bytes and must end with an engine error or a result, never
// a crash, a hang or a sanitizer report. ZuzFuzzMakeSeeds writes the seed
// inputs (files the engine itself makes) into a folder. With
// ZuzFuzzCheckWalks(true), for inputs made from the seeds alone, a project
// whose walk comes back short or changed with success must be one the full
// integrity check reports (else the target aborts). With
// ZuzFuzzExpectWhole(true) the input must be a seed as it was made, which
// the full check passes (else the target aborts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
void ZuzFuzzMakeSeeds(const std::string& folder);
void ZuzFuzzCheckWalks(bool check);
void ZuzFuzzExpectWhole(bool whole);

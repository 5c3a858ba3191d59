// Files of the small DVD-Video discs that tests make at test time: a VOB of
// two seconds of ffmpeg video and MPEG audio in DVD packs, and the start
// sector of a file in an ISO 9660 image as isoinfo lists it.
#pragma once

#include <string>

#include "FileTestSupport.h"

namespace testdisc {

// Writes the VOB: true when ffmpeg made it. ffmpeg is kept off the test's
// standard input, which the programs of a test run share: a key read there
// ends its encoding early or waits for a command.
inline bool MakeVob(const std::string& path) {
  int status = -1;
  filetest::RunAndCapture({"/usr/bin/ffmpeg",
                           "-nostdin",
                           "-v",
                           "error",
                           "-f",
                           "lavfi",
                           "-i",
                           "testsrc=size=352x240:rate=30000/1001",
                           "-f",
                           "lavfi",
                           "-i",
                           "sine=frequency=440:sample_rate=48000",
                           "-t",
                           "2",
                           "-c:v",
                           "mpeg2video",
                           "-b:v",
                           "2M",
                           "-c:a",
                           "mp2",
                           "-b:a",
                           "128k",
                           "-f",
                           "dvd",
                           path},
                          &status);
  return status == 0;
}

// The start sector of a file (name without version) in the listing of
// "isoinfo -l"; -1 when it is not listed.
inline int StartSector(const std::string& listing, const std::string& name) {
  const size_t at = listing.find(name + ";1");
  if (at == std::string::npos) return -1;
  const size_t open = listing.rfind('[', at);
  if (open == std::string::npos) return -1;
  return std::stoi(listing.substr(open + 1));
}

}  // namespace testdisc

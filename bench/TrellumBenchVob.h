// The VOB the splitter's benches run on: dvd_mux makes a 12-second PAL VOB
// of MPEG-2 video (8 Mbit/s) and AC-3 (448 kbit/s) from streams ffmpeg
// makes; and the process's CPU time.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "DvdBenchJob.h"

namespace trellumbench {

inline constexpr char kBenchFfmpeg[] = "/usr/bin/ffmpeg";

inline bool MakeBaseVob(const std::string& folder) {
  if (!bench::MakePalVideo(folder + "/clip.m2v", 12 * 25, "8M")) return false;
  const std::vector<std::string> audio = {kBenchFfmpeg, "-nostdin", "-v",
                                          "error",      "-y",       "-f",
                                          "lavfi",      "-i",       "anoisesrc=d=13:c=pink:r=48000:a=0.3",
                                          "-ac",        "2",        "-c:a",
                                          "ac3",        "-b:a",     "448k",
                                          "-f",         "ac3",      folder + "/a.ac3"};
  if (bench::TimeProgram(audio) < 0) return false;
  const std::string tail = "\t00:00:00:00\t00:00:00:00\t00:00:00:00\t00:00:11:24\t\"bench\"\n";
  bench::WriteFile(folder + "/mux.lst", "V\t1\t00:00:00:00\t\"" + folder + "/clip.m2v\"" + tail +
                                            "A\t1\t00:00:00:00\t\"" + folder + "/a.ac3\"" + tail);
  bench::WriteFile(folder + "/cel.lst", "CEL\t1\t00:00:00:00\t\"scene\"\n");
  bench::WriteNavTemplates(folder + "/t.pci", folder + "/t.dsi");
  bench::WriteFile(folder + "/nav.lst", "PCI\t1\t00:00:00:00\t\"" + folder +
                                            "/t.pci\"\nDSI\t1\t00:00:00:00\t\"" + folder + "/t.dsi\"\n");
  return bench::MuxLists(folder + "/base.vob", folder + "/base.lst", folder + "/mux.lst", folder + "/cel.lst",
                         folder + "/nav.lst") == 0;
}

inline double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// From the arguments [MiB] [folder]: the bench VOB made in a work folder
// and joined into big.vob of about MiB (1024 by default); its path, empty
// (with a message) on failure.
inline std::string MakeBigVob(int argc, char** argv, const char* prefix, std::string* folder,
                              std::string* base) {
  const int64_t mib = argc > 1 ? std::atoll(argv[1]) : 1024;
  *folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, prefix);
  if (folder->empty() || !MakeBaseVob(*folder)) {
    std::fprintf(stderr, "could not make the base VOB in %s\n", folder->c_str());
    return {};
  }
  *base = bench::ReadFile(*folder + "/base.vob");
  const std::string big = *folder + "/big.vob";
  std::ofstream out(big, std::ios::binary | std::ios::trunc);
  for (int64_t written = 0; written < mib * 1024 * 1024; written += static_cast<int64_t>(base->size()))
    out.write(base->data(), static_cast<std::streamsize>(base->size()));
  return big;
}

}  // namespace trellumbench

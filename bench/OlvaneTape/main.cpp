// OlvaneTapeBench [MiB] [folder]: makes a disc image of about MiB (1024 by
// default) of 2054-byte sectors in folder (TMPDIR or /tmp), formats its
// DDP 2.10 set and times, in the same run:
//   - the tape output writing the set to the emulated DLT drive (headers
//     cleared on the way), with the CPU share of the header clearing;
//   - the tape compare reading the medium back against the set;
//   - /usr/bin/dd bs=32k writing the image to a file on the same file
//     system, and /usr/bin/cmp reading that file back against the image;
// and prints MB/s of each pass and the ratios of our passes to theirs.
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "DdpControl.h"
#include "DiscInfo.h"
#include "FsList.h"
#include "MString.h"
#include "OlvaneApp.h"
#include "PremasterArgs.h"
#include "ScsiDeviceInfo.h"
#include "ScsiEmulatedTape.h"
#include "ScsiEmulation.h"
#include "TapeWriter.h"

namespace {

constexpr size_t kSector = 2054;

double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// An image whose sectors carry header bytes that the writer clears.
bool MakeImage(const std::string& path, size_t sectors) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> chunk(512 * kSector);
  for (size_t s = 0; s < sectors; s += 512) {
    const size_t n = std::min<size_t>(512, sectors - s);
    for (size_t k = 0; k < n; ++k) {
      char* sector = chunk.data() + k * kSector;
      for (size_t i = 0; i < kSector; ++i) sector[i] = static_cast<char>((s + k) * 7 + i);
      sector[0] = static_cast<char>(0xE8);
      sector[1] = 1;
    }
    out.write(chunk.data(), static_cast<std::streamsize>(n * kSector));
  }
  return static_cast<bool>(out);
}

FsListEntry CgmsEntry(const char* path, int32_t start, int32_t count) {
  FsListEntry entry;
  entry.srcPath = MString::FromUtf8(path);
  entry.startValue = start;
  entry.sectorCount = count;
  entry.blockSize = 2054;
  entry.cgms[0] = 1;
  entry.cgms[2] = 2;
  return entry;
}

void Line(const char* name, double megabytes, double seconds) {
  if (seconds <= 0) {
    std::printf("%-40s failed\n", name);
    return;
  }
  std::printf("%-40s %8.1f MB/s  (%.2f s)\n", name, megabytes / seconds, seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "olvane-tape");
  if (folder.empty() || mebibytes == 0) return 1;
  const size_t sectors = mebibytes * 1024 * 1024 / kSector / 16 * 16;
  const std::string image = folder + "/image.img";
  const double megabytes = static_cast<double>(sectors * kSector) / 1e6;
  std::printf("image: %zu sectors of 2054 bytes (%.1f MB) in %s\n", sectors, megabytes, folder.c_str());
  if (!MakeImage(image, sectors)) return 1;

  DiscInfo info;
  info.SetScrambleStatus(1);
  info.SetText(DiscInfo::kScenario, u"Bench\tOne");
  info.AddTrack(MString::FromUtf8(image), static_cast<int32_t>(sectors), 2054, 0, 0);
  FsList cgms;
  cgms.Append(CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", 1000, static_cast<int32_t>(sectors / 2)));
  std::filesystem::create_directory(folder + "/work");
  std::ofstream(folder + "/leadin.dat", std::ios::binary) << std::string(32780, 'L');
  MDDPFormatArg format;
  format.SetPremasterType(1);
  format.SetWorkFolder(MString::FromUtf8(folder + "/work").c_str());
  format.SetDiscImagePath(MString::FromUtf8(image).c_str());
  format.SetDiscInfoPath(MString::FromUtf8(folder + "/discinfo.ifo").c_str());
  format.SetDumpListPath(MString::FromUtf8(folder + "/dump.lst").c_str());
  format.SetLeadinPath(MString::FromUtf8(folder + "/leadin.dat").c_str());
  format.SetCgmsInfoPath(MString::FromUtf8(folder + "/cgmsinfo.lst").c_str());
  if (info.WriteTo(format.GetDiscInfoPath()) != 0 || cgms.WriteCgmsInfo(format.GetCgmsInfoPath()) != 0 ||
      FormatDDPSet(&format) != 0) {
    std::fprintf(stderr, "the DDP set could not be made\n");
    return 1;
  }

  // The drive and the record that names it, from one inquiry.
  const std::vector<uint8_t> inquiry = MakeInquiry(1, "QUANTUM", "DLT7000", "2560");
  CScsiEmulation set;
  set.AddDevice({0, 5, 0}, std::make_unique<CScsiEmulatedTape>(inquiry, folder + "/medium.tap"));
  CScsiInterface* previous = CScsiInterface::Install(&set);
  SScsiDeviceInfo device;
  device.SetTargetId(5);
  device.SetVendor(inquiry.data() + 8);
  device.SetProduct(inquiry.data() + 16);
  device.SetRevision(inquiry.data() + 32);
  std::atomic<bool> stop{false};
  MOlvaneArg arg;
  arg.SetStopFlagPtr(&stop);
  arg.SetDevice(&device);
  arg.SetDeviceKind(0);
  arg.SetPremasterType(1);
  arg.SetDumpListPath(format.GetDumpListPath());
  arg.SetDiscInfoPath(format.GetDiscInfoPath());
  MOlvaneApp app(arg);

  double cpu = CpuSeconds();
  bench::Clock::time_point start = bench::Clock::now();
  const bool written = app.DumpToTape();
  const double writeSeconds = written ? bench::Seconds(start) : -1;
  const double writeCpu = CpuSeconds() - cpu;
  start = bench::Clock::now();
  const bool compared = written && app.CompareTape();
  const double compareSeconds = compared ? bench::Seconds(start) : -1;
  CScsiInterface::Install(previous);

  // The header clearing alone, over as many two-block buffers as the
  // image fills.
  std::vector<uint8_t> buffer(2 * tapewriter::kHeaderBlockSize, 0xFF);
  cpu = CpuSeconds();
  for (size_t done = 0; done < sectors * kSector; done += buffer.size()) {
    tapewriter::ClearSectorHeaders(buffer.data(), buffer.size());
    buffer[0] = static_cast<uint8_t>(done);
  }
  const double clearCpu = CpuSeconds() - cpu;

  const std::string copy = folder + "/dd.img";
  const double ddSeconds =
      bench::TimeProgram({"/usr/bin/dd", "if=" + image, "of=" + copy, "bs=32k", "status=none"});
  const double cmpSeconds = bench::TimeProgram({"/usr/bin/cmp", image, copy});

  Line("tape output to the emulated drive", megabytes, writeSeconds);
  Line("tape compare from the medium", megabytes, compareSeconds);
  Line("dd bs=32k image to a file", megabytes, ddSeconds);
  Line("cmp of the image with the dd copy", megabytes, cmpSeconds);
  if (writeCpu > 0)
    std::printf("header clearing: %.4f s CPU of the output's %.2f s (%.2f %%)\n", clearCpu, writeCpu,
                100.0 * clearCpu / writeCpu);
  if (writeSeconds > 0 && ddSeconds > 0)
    std::printf("time ratio, tape output to dd: %.2f\n", writeSeconds / ddSeconds);
  if (compareSeconds > 0 && cmpSeconds > 0)
    std::printf("time ratio, tape compare to cmp: %.2f\n", compareSeconds / cmpSeconds);
  std::filesystem::remove_all(folder);
  return written && compared && ddSeconds > 0 && cmpSeconds > 0 ? 0 : 1;
}

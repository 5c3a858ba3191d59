// MorphaneConvertBench [MiB] [folder]: makes an image of MiB (2048 by
// default) of VOB-like packs (VOB units of 30 sectors, each starting with
// a navigation pack) in folder (TMPDIR or /tmp) and times, each in a child
// process of its own:
//   - the converter turning the whole image into 2054-byte sectors;
//   - the converter building the image from a copy-management list of two
//     VOB files (hard links to the image, each naming its half) in the key
//     branch with CP_SEC set, so every pass is cut at a navigation pack;
//   - /usr/bin/dd bs=335872 (164 x 2048) copying the image;
// and prints MB/s and peak memory of each, and the ratios to dd.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "DiscInfo.h"
#include "FsList.h"
#include "MorphaneCtrl.h"
#include "PremasterArgs.h"

namespace {

constexpr size_t kData = 2048;
constexpr int kUnit = 30;

struct Figures {
  double seconds = -1;
  long peakKiB = 0;
};

template <typename Work>
Figures InChild(Work work) {
  const bench::Clock::time_point start = bench::Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  return {bench::Seconds(start), usage.ru_maxrss};
}

bool MakeImage(const std::string& path, size_t sectors) {
  static const uint8_t kKinds[] = {0xE0, 0xE0, 0xE0, 0xC0, 0xBD};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> chunk(kUnit * kData);
  for (size_t s = 0; s < sectors; s += kUnit) {
    for (int k = 0; k < kUnit; ++k) {
      char* pack = chunk.data() + k * kData;
      std::memset(pack, (s + k) & 0xFF, kData);
      pack[14] = 0;
      pack[15] = 0;
      pack[16] = 1;
      pack[17] = static_cast<char>(k == 0 ? 0xBB : kKinds[k % 5]);
      pack[20] = static_cast<char>(0x81);
    }
    const size_t n = std::min<size_t>(kUnit, sectors - s);
    out.write(chunk.data(), static_cast<std::streamsize>(n * kData));
  }
  return static_cast<bool>(out);
}

void Print(const char* name, const Figures& f, double megabytes, double ddSeconds) {
  if (f.seconds < 0) {
    std::printf("%-34s failed\n", name);
    return;
  }
  std::printf("%-34s %8.1f MB/s  peak %7ld KiB  time ratio to dd %.2f\n", name, megabytes / f.seconds,
              f.peakKiB, ddSeconds > 0 ? f.seconds / ddSeconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2048;
  std::string base = argc > 2 ? argv[2] : "";
  if (base.empty()) base = std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  const std::string folder = base + "/morphane-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::string image = folder + "/image.img", out = folder + "/DiscImage.dvd";
  const size_t sectors = mebibytes * 1024 * 1024 / kData / kUnit * kUnit;
  if (!MakeImage(image, sectors)) {
    std::fprintf(stderr, "cannot write %s\n", image.c_str());
    return 1;
  }
  const double megabytes = static_cast<double>(sectors * kData) / 1e6;

  const double dd =
      bench::TimeProgram({"/usr/bin/dd", "if=" + image, "of=" + out, "bs=335872", "status=none"});
  std::filesystem::remove(out);

  const Figures whole = InChild([&] {
    MMorphaneArg arg;
    arg.SetSourceImagePath(MString::FromUtf8(image).c_str());
    arg.SetDestinationPath(MString::FromUtf8(out).c_str());
    return morphanemain(&arg) == 0;
  });
  std::filesystem::remove(out);

  // Two VOB files: hard links to the image, each listing its half.
  FsList list;
  const size_t half = sectors / 2 / kUnit * kUnit;
  const char* names[] = {"VTS_01_1.VOB", "VTS_01_2.VOB"};
  for (int k = 0; k < 2; ++k) {
    const std::string vob = folder + "/" + names[k];
    std::filesystem::create_hard_link(image, vob);
    FsListEntry entry;
    entry.type = 'f';
    entry.srcPath = MString::FromUtf8(vob);
    entry.firstValue = k == 0 ? 0 : static_cast<int32_t>(half);
    entry.startValue = entry.firstValue;
    entry.sectorCount = static_cast<int32_t>(k == 0 ? half : sectors - half);
    entry.cgms[0] = 1;
    entry.cgms[1] = 1;
    entry.cgms[3] = 0x12;
    entry.size = 0x0102030405;
    list.Append(entry);
  }
  DiscInfo info;
  info.SetEncryptedDiscKey(u"DISCKEY.BIN");
  const bool ready = list.WriteCgmsInfo(MString::FromUtf8(folder + "/cgmsinfo.lst")) == 0 &&
                     info.WriteTo(MString::FromUtf8(folder + "/discinfo.ifo")) == 0;
  const Figures fromList = !ready ? Figures() : InChild([&] {
    MMorphaneArg arg;
    arg.SetCgmsInfoPath(MString::FromUtf8(folder + "/cgmsinfo.lst").c_str());
    arg.SetDiscInfoPath(MString::FromUtf8(folder + "/discinfo.ifo").c_str());
    arg.SetDestinationPath(MString::FromUtf8(out).c_str());
    return morphanemain(&arg) == 0;
  });

  std::printf("image: %.1f MB (%zu sectors)\n", megabytes, sectors);
  std::printf("%-34s %8.1f MB/s\n", "dd bs=335872", dd > 0 ? megabytes / dd : 0.0);
  Print("converter, whole image", whole, megabytes, dd);
  Print("converter, list of VOB files", fromList, megabytes, dd);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return whole.seconds < 0 || fromList.seconds < 0 || dd < 0 ? 1 : 0;
}

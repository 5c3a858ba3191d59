// GroundelFilesBench [MiB] [folder]: makes a file of MiB mebibytes (1024 by
// default) in folder (TMPDIR or /tmp), then times
//   - MFileUniv::ConcatFile copying it into a new image (mode 11), beside
//     dd if=source of=copy bs=4M (with conv=fdatasync, as closing the image
//     flushes it);
//   - AsyncReadBuffer reading it in 4096-byte requests with 256 KiB
//     buffers, beside dd if=source of=/dev/null bs=256K;
// each with O_DIRECT (dd iflag/oflag=direct) and buffered, and prints MiB/s.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "AsyncReadBuffer.h"
#include "File.h"

// Fills one source file in a fresh temporary folder, then makes two passes over it, the first with
// direct I/O and the second buffered. In each pass dd and the library copy the source and then
// read it, and each pair of times goes to one printed line. The mode is a static switch on
// MFileUniv, so it is set before the library's runs, while dd gets its flags per call. The timers
// return seconds, or -1 on failure, which prints as 0.0 MiB/s and does not stop the run.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the read-ahead loop's bytes alive.
volatile uint64_t gSink = 0;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Writes the file from one 4 MiB block of random numbers; the fixed seed gives the same bytes on
// every run. The last write may be shorter: 6 MiB goes out as 4 and then 2. The fsync at the end
// keeps the source's own write-back out of the first timed copy.
bool MakeSource(const std::string& path, int64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(4 << 20);
  std::mt19937_64 random(42);
  for (size_t i = 0; i + 8 <= block.size(); i += 8) {
    const uint64_t value = random();
    std::memcpy(block.data() + i, &value, 8);
  }
  for (int64_t done = 0; done < size;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(size - done, block.size()));
    // done >> 22 is the block's index, since 4 MiB is 2^22 bytes: at done = 8388608 it is 2. The
    // default 1024 MiB makes indexes 0 to 255, which one byte can hold.
    block[0] = static_cast<char>(done >> 22);  // no two blocks alike
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) return false;
    done += static_cast<int64_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
  return true;
}

// Runs /bin/dd with the arguments; its time in seconds, or -1.
double TimeDd(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/bin/dd"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back("status=none");
  std::vector<char*> args;
  // These pointers lead into argv's own strings, so they are taken only once argv is complete; a
  // later push_back could move the strings.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = Seconds(start);
  // A dd that ran but exited with an error, for instance because the file system refuses O_DIRECT,
  // also counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double TimeConcat(const std::string& source, const std::string& image) {
  const Clock::time_point start = Clock::now();
  MFileUniv file;
  if (file.FOpen(MString::FromUtf8(image), MFile::kHandleWriteCreate) != 0) return -1;
  if (file.ConcatInitialize(2048, 0) != 0) return -1;
  std::atomic<bool> stop{false};
  if (file.ConcatFile(MString::FromUtf8(source), 0, stop) != 0) return -1;
  file.FClose();  // flushes, as dd's conv=fdatasync
  return Seconds(start);
}

// Reads from start to end, moving the offset by what each call returned, so a short read is
// continued and not skipped.
double TimeReadAhead(const std::string& source, int64_t size) {
  const Clock::time_point start = Clock::now();
  MFileUniv file;
  if (file.FOpen(MString::FromUtf8(source), MFile::kHandleRead) != 0) return -1;
  AsyncReadBuffer buffer;
  if (buffer.InitReadBuffer(&file, 0, 262144) != 0) return -1;
  char frame[4096];
  uint64_t sum = 0;
  int64_t offset = 0;
  for (int32_t got; (got = buffer.ReadBuffer(offset, frame, sizeof frame)) > 0; offset += got) {
    sum += static_cast<uint8_t>(frame[got - 1]);
  }
  // The loop ends alike on end of file and on an error; only a total equal to the file's size
  // counts as a complete read.
  if (offset != size) return -1;
  gSink = sum;
  return Seconds(start);
}

// The tests for more than 0 catch the timers' -1 and also prevent a division by zero. 1024 MiB in
// 2 seconds prints as 512.0.
void Line(const char* what, int64_t size, double ours, double dd) {
  const double mib = static_cast<double>(size) / (1 << 20);
  std::printf("%-38s %9.1f MiB/s   dd %9.1f MiB/s\n", what, ours > 0 ? mib / ours : 0.0,
              dd > 0 ? mib / dd : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t mib = argc > 1 ? std::atoll(argv[1]) : 1024;
  std::string base = argc > 2 ? argv[2] : "";
  if (base.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && *tmp ? tmp : "/tmp";
  }
  const int64_t size = mib << 20;
  std::string folder = base + "/groundel-bench-XXXXXX";
  // mkdtemp replaces the six X characters in place, so from here on folder holds the real name.
  if (!::mkdtemp(folder.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string source = folder + "/source.vob";
  const std::string image = folder + "/image.img";
  const std::string copy = folder + "/copy.img";
  std::printf("Groundel files: %lld MiB in %s\n", static_cast<long long>(mib), folder.c_str());
  if (!MakeSource(source, size)) {
    std::perror("source");
    return 1;
  }

  const std::string in = "if=" + source;
  for (const bool direct : {true, false}) {
    MFileUniv::SetUnbufferedIoAllowed(direct);
    std::vector<std::string> copyArgs = {in, "of=" + copy, "bs=4M", "conv=fdatasync"};
    std::vector<std::string> readArgs = {in, "of=/dev/null", "bs=256K"};
    if (direct) {
      copyArgs.insert(copyArgs.end(), {"iflag=direct", "oflag=direct"});
      readArgs.push_back("iflag=direct");
    }
    const char* mode = direct ? "direct" : "buffered";
    // dd goes first in both pairs. Image and copy are removed at the end of the pass, so the
    // buffered pass creates its targets anew too.
    const double ddCopy = TimeDd(copyArgs);
    const double concat = TimeConcat(source, image);
    Line((std::string("concatenation, ") + mode).c_str(), size, concat, ddCopy);
    const double ddRead = TimeDd(readArgs);
    const double readAhead = TimeReadAhead(source, size);
    Line((std::string("read-ahead (4 KiB requests), ") + mode).c_str(), size, readAhead, ddRead);
    ::unlink(image.c_str());
    ::unlink(copy.c_str());
  }
  ::unlink(source.c_str());
  ::rmdir(folder.c_str());
  // A failed timing does not change the exit status; only a missing folder or source does.
  return 0;
}

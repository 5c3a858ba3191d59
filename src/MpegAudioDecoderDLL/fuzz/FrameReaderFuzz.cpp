// Decodes arbitrary bytes as an MPEG audio file held in an anonymous memory
// file: whole frames, requests of odd sizes, a seek and a reset.
#include "FrameReaderFuzz.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MpaTestStreams.h"
#include "MpaDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder opens its input by path, and an anonymous file has one under /proc/self/fd for as
  // long as the descriptor is open.
  const int fd = ::memfd_create("mpa-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    // A failed write only shortens the input; the decoder still runs on what was stored.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  {
    // The inner scope destroys the decoder before the descriptor is closed.
    mpa_decoder decoder;
    if (decoder.OpenMpaFile(MString::FromUtf8(path).c_str(), 0) != 0) {
      std::vector<uint8_t> buffer(3 * 4608 + 777);
      uint32_t written = 0;
      for (int round = 0; round < 4; ++round) {
        // Asks for 14601, 13602, 12603 and 11604 bytes, none a multiple of the 4608 bytes of a
        // full stereo frame.
        if (decoder.DecodeNFrames(buffer.data(), static_cast<uint32_t>(buffer.size()) - round * 999,
                                  &written) == 0)
          break;
      }
      std::vector<int16_t> frame(2304);
      decoder.SeekTo(30);
      for (int i = 0; i < 8 && decoder.DecodeOneFrame(frame.data()) > 0; ++i) {}
      int finished = 0;
      int stop = 0;
      // Decodes once more with an instance that has already decoded and sought.
      decoder.ResetMpaFile();
      decoder.DecodeToEnd(nullptr, buffer.data(), static_cast<uint32_t>(buffer.size()), &written, &finished,
                          &stop);
    }
  }
  ::close(fd);
  return 0;
}

std::vector<std::string> AudivexFuzzSeeds() {
  std::vector<std::string> seeds;
  uint32_t seed = 1;
  // Gives eight streams, one per layer and mode. The running seed also varies the other fields:
  // seed 1 has frequency index 1 without CRC, seed 2 index 2 with it.
  for (int layer : {1, 2}) {
    for (int mode = 0; mode < 4; ++mode) {
      mpatest::FrameFields f;
      f.layer = layer;
      f.mode = mode;
      f.modeExtension = mode == 1 ? 1 : 0;
      f.bitRateIndex = mode == 3 ? 8 : 10;
      f.frequencyIndex = static_cast<int>(seed % 3);
      f.crc = seed % 2 == 0;
      seeds.push_back(mpatest::RandomStream(f, 3, seed++));
    }
  }
  return seeds;
}

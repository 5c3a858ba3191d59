// Runs arbitrary bytes through the AC-3 frame engine as sync frames: the
// frame length comes from the header when it is valid and is cut to the
// bytes present, so truncated frames are decoded too.
#include "EngineFuzz.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "Ac3TestSupport.h"
#include "Ac3Decoder.h"
#include "MString.h"

namespace {

// The bytes as a file (an anonymous memory file) through Ac3_decoder:
// requests of odd sizes, a seek and a reset.
void DecodeAsFile(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("ac3-fuzz", MFD_CLOEXEC);
  if (fd < 0) return;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  {
    Ac3_decoder decoder;
    if (decoder.OpenAc3File(MString::FromUtf8(path).c_str(), 0) == 0) {
      std::vector<uint8_t> buffer(3 * 6144 + 777);
      uint32_t written = 0;
      for (int round = 0; round < 4; ++round) {
        if (decoder.DecodeNFrames(buffer.data(), static_cast<int>(buffer.size()) - round * 999, &written) ==
            0)
          break;
      }
      decoder.SeekTo(40);
      std::vector<int16_t> frame(3072);
      for (int i = 0; i < 8 && decoder.DecodeOneFrame(frame.data()) > 1; ++i) {}
      decoder.ResetAc3File();
      decoder.DecodeNFrames(buffer.data(), 5000, &written);
      decoder.CloseAc3File();
    }
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int channels = 1; channels <= 2; ++channels) {
    ac3test::Feeder feeder(channels, channels == 2);
    std::vector<int16_t> pcm;
    size_t at = 0;
    int frames = 0;
    while (at + 4 < bytes.size() && frames < 16) {
      const auto byte = [&](size_t i) {
        return at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0;
      };
      int words = ac3::FrameWords(byte(4) >> 6, byte(4) & 63);
      if (words == 0) words = 64 + byte(5);
      const std::string frame = bytes.substr(at, 2 * static_cast<size_t>(words));
      feeder.Decode(frame, pcm, frames % 5 == 4 ? 3 : -1);
      at += frame.size();
      ++frames;
      pcm.clear();
    }
  }
  DecodeAsFile(data, size);
  return 0;
}

std::vector<std::string> AmbiolaFuzzSeeds() {
  std::vector<std::string> seeds;
  for (int acmod = 0; acmod < 8; ++acmod) {
    for (int lfeon = 0; lfeon < 2; ++lfeon) {
      ac3test::SynthFields f;
      f.acmod = acmod;
      f.lfeon = lfeon;
      f.fscod = acmod % 3;
      f.bsid = acmod == 5 ? 9 : 8;
      seeds.push_back(ac3test::SynthFrame(f) + ac3test::SynthFrame(f));
    }
  }
  return seeds;
}

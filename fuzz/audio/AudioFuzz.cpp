// The fuzz target over the audio readers. The first byte of an input, taken
// modulo 5, chooses the reader the rest is given to as a file: AC-3, DTS,
// MPEG audio, or LPCM in WAV or AIFF. Each reader opens the file, reads its
// attributes and reads frames to the end (at most 4000).
#include "FuzzSupport.h"

#include "AC3File.h"
#include "AudioFile.h"
#include "DtsFile.h"
#include "FileSpec.h"
#include "MpaFile.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kFrames = 4000;

void ReadAc3(const std::u16string& path) {
  MFileSpecWin spec(path.c_str());
  CAC3File reader;
  if (reader.Open(spec) != 0 || !reader.ExtractAttributes()) return;
  std::vector<uint8_t> buffer(1 << 16);
  for (int i = 0; i < kFrames && reader.ReadOneFrame(buffer.data(), i % 2) > 0; ++i) {}
  reader.SeekToFrame(1, 0);
}

void ReadDts(const std::u16string& path) {
  MFileSpecWin spec(path.c_str());
  CDtsFile reader;
  if (reader.Open(spec) != 0 || !reader.ExtractAttributes()) return;
  std::vector<uint8_t> buffer(1 << 16);
  for (int i = 0; i < kFrames && reader.ReadOneFrame(buffer.data(), int32_t(buffer.size()), i % 2) > 0; ++i) {
  }
}

void ReadMpa(const std::u16string& path) {
  CMpaFile reader;
  reader.MPEGOrPCM(path.c_str());
  if (reader.Open(path.c_str(), CMpaFile::kOpenRead) != 0) return;
  reader.GetTotalFrame();
  std::vector<char> buffer(1 << 16);
  for (int i = 0; i < kFrames && reader.ReadOneFrame(buffer.data(), i % 2) > 0; ++i) {}
  reader.Close();
}

void ReadLpcm(const std::u16string& path) {
  CAudioFile reader;
  if (reader.Open(path.c_str(), kAfOpenRead) != 0) return;
  reader.CheckDVDStandard();
  std::vector<uint8_t> buffer(size_t(std::max(reader.GetFrameSize(), 0)) + 64);
  if (buffer.size() > (1u << 24)) return;
  for (int i = 0; i < kFrames; ++i) {
    int32_t frameInGof = 0, gof = 0, count = 0;
    if (reader.ReadPCMFrame(buffer.data(), frameInGof, gof, count) != 0 || count == 0) break;
  }
  reader.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"audio.ac3", "audio.dts", "audio.mpa", "audio.wav", "audio.aif"};
  const int reader = data[0] % 5;
  const std::u16string path = qmfuzz::Wide(qmfuzz::Put(kNames[reader], data + 1, size - 1));
  switch (reader) {
    case 0:
      ReadAc3(path);
      break;
    case 1:
      ReadDts(path);
      break;
    case 2:
      ReadMpa(path);
      break;
    default:
      ReadLpcm(path);
      break;
  }
  return 0;
}

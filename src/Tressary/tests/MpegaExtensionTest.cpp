// Tests of the MPEG audio packetiser's extension builder. No encoder on
// this system writes MPEG-2 multichannel audio, so the streams are made
// here from the documented frame layout: a silent layer II frame (192
// kbit/s, 48 kHz, stereo, with CRC; every subband allocation 0) whose
// multichannel header, right behind the allocation, announces an
// extension bit stream and a centre channel, followed by an extension
// frame (sync word 0x7FF, its length in the header). Each frame carries
// its number, so a lost or repeated part shows. The packs must put every
// main part into packets 0xC0 + n - 1 and every extension part into
// packets 0xD0 + n - 1, in order, tile each pack exactly, mark the first
// packet of each kind with the P-STD extension 1E 40 20, and switch
// builders at a junction between files with and without the extension;
// ffmpeg copies the main stream back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "AudioPackSupport.h"
#include "HeaderWriterSet.h"
#include "MpaFrame.h"
#include "MpegaStream.h"
#include "MuxScheduler.h"
#include "OutsideJudge.h"

namespace {

using filetest::TempFolder;

constexpr int kMainSize = 576;  // 144 x 192000 / 48000

void SetBits(std::string& bytes, int64_t at, int count, uint32_t value) {
  for (int i = 0; i < count; ++i) {
    const int64_t bit = at + i;
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    auto& byte = reinterpret_cast<uint8_t&>(bytes[static_cast<size_t>(bit / 8)]);
    if ((value >> (count - 1 - i)) & 1) {
      byte = static_cast<uint8_t>(byte | mask);
    } else {
      byte = static_cast<uint8_t>(byte & ~mask);
    }
  }
}

struct McFrame {
  std::string main;
  std::string ext;  // empty without the extension
};

// Frame number index; extLength bytes of extension (0: a plain frame).
McFrame MakeFrame(int index, int extLength) {
  McFrame f;
  f.main.assign(kMainSize, '\0');
  // Sync, MPEG-1, layer II, CRC present; 192 kbit/s, 48 kHz; stereo,
  // original.
  const uint8_t header[6] = {0xFF, 0xFC, 0xA4, 0x04, 0x00, 0x00};
  f.main.replace(0, 6, reinterpret_cast<const char*>(header), 6);
  std::vector<uint8_t> window(mpa::kFrameBufferSize, 0);
  std::copy(f.main.begin(), f.main.end(), window.begin());
  const int64_t mc = mpa::seekMpeg2Header(window.data(), mpa::ParseFrameHeader(window.data()));
  if (extLength > 0) {
    SetBits(f.main, mc, 1, 1);      // ext_bit_stream_present
    SetBits(f.main, mc + 1, 8, 0);  // n_ad_bytes
    SetBits(f.main, mc + 9, 2, 1);  // centre
  }
  // The frame's number in its ancillary bytes.
  f.main[kMainSize - 8] = static_cast<char>(index >> 8);
  f.main[kMainSize - 7] = static_cast<char>(index);
  if (extLength > 0) {
    f.ext.assign(static_cast<size_t>(extLength), '\0');
    SetBits(f.ext, 0, 12, 0x7FF);
    SetBits(f.ext, 28, 11, static_cast<uint32_t>(extLength));
    for (int k = 5; k < extLength; ++k) f.ext[static_cast<size_t>(k)] = static_cast<char>(index * 7 + k);
  }
  return f;
}

std::vector<McFrame> WriteStream(const std::string& path, int frames, int extLength) {
  std::vector<McFrame> made;
  std::string bytes;
  for (int i = 0; i < frames; ++i) {
    made.push_back(MakeFrame(i, extLength));
    bytes += made.back().main + made.back().ext;
  }
  filetest::WriteAll(path, bytes);
  return made;
}

// The PES packets of the packs, by stream id: payloads joined, the
// headers of the first packet of each id, and the layout faults.
struct Packets {
  std::string main, ext;
  std::string firstMainHeader, firstExtHeader;
  std::vector<std::string> faults;
  std::vector<int64_t> mainPts;
};

Packets ReadPackets(const std::string& packs, int number) {
  Packets r;
  for (size_t at = 0; at + 2048 <= packs.size(); at += 2048) {
    const auto* p = reinterpret_cast<const uint8_t*>(packs.data()) + at;
    size_t k = 14;
    while (k < 2048) {
      if (k + 6 > 2048 || p[k] != 0 || p[k + 1] != 0 || p[k + 2] != 1) {
        r.faults.push_back("pack " + std::to_string(at / 2048) + ": no packet at " + std::to_string(k));
        break;
      }
      const int id = p[k + 3];
      const size_t length = static_cast<size_t>(p[k + 4] << 8 | p[k + 5]);
      if (k + 6 + length > 2048) {
        r.faults.push_back("pack " + std::to_string(at / 2048) + ": packet runs past the pack");
        break;
      }
      if (id != 0xBE) {
        const size_t data = k + 9 + p[k + 8];
        const std::string payload(reinterpret_cast<const char*>(p + data), k + 6 + length - data);
        const std::string header(reinterpret_cast<const char*>(p + k), data - k);
        if (id == 0xC0 + number - 1) {
          if (r.main.empty()) r.firstMainHeader = header;
          if ((p[k + 7] & 0x80) != 0) r.mainPts.push_back(audiopack::TimeField(p + k + 9));
          r.main += payload;
        } else if (id == 0xD0 + number - 1) {
          if (r.ext.empty()) r.firstExtHeader = header;
          r.ext += payload;
        } else {
          r.faults.push_back("pack " + std::to_string(at / 2048) + ": stream id " + std::to_string(id));
        }
      }
      k += 6 + length;
    }
  }
  return r;
}

class MpegaExtension : public ::testing::Test {
 protected:
  void Prepare(MpegaStream& stream, int32_t files) {
    stream.SetScheduler(&scheduler);
    stream.SetHeaderWriter(&writers);
    stream.SetPal(false);
    stream.SetFileCount(files);
  }
  TempFolder folder;
  MuxScheduler scheduler;
  HeaderWriterSet writers;
  filetest::MessageLog messages;
};

// Extension parts small enough to share packs with main parts, and large
// enough to run across packs.
class MpegaExtensionSizes : public MpegaExtension, public ::testing::WithParamInterface<int> {};

TEST_P(MpegaExtensionSizes, MainAndExtensionPartsGoIntoTheirOwnPackets) {
  const int extLength = GetParam();
  const std::string path = folder.File("mc.mpa");
  const std::vector<McFrame> frames = WriteStream(path, 40, extLength);
  MpegaStream stream(2);
  Prepare(stream, 1);
  ASSERT_EQ(stream.AddFile(MString::FromUtf8(path).c_str(), 0, 20, 0, 20), 0);
  stream.SetNextTime(27000);
  ASSERT_EQ(stream.Reset(), 0) << ::testing::PrintToString(messages.messages);
  stream.SetPstdFlag(1);  // the stream's first segment in its VOB
  EXPECT_EQ(stream.GetStreamType(), 22);
  // The extension parts have a decoder buffer of their own.
  BufferModel* first = nullptr;
  BufferModel* second = nullptr;
  scheduler.GetAudioModels(2, first, second);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  int failure = -1;
  const std::string packs = audiopack::PackAudioOnly({&stream}, true, failure);
  ASSERT_EQ(failure, 0);
  ASSERT_FALSE(packs.empty());
  const Packets read = ReadPackets(packs, 2);
  EXPECT_TRUE(read.faults.empty()) << ::testing::PrintToString(read.faults);
  // Video frames 0 to 20 at 29.97 end in audio frame 29, the last that
  // starts before 63063.
  std::string main, ext;
  for (int i = 0; i <= audiopack::LastFrameUnder(20, 2160); ++i) {
    main += frames[static_cast<size_t>(i)].main;
    ext += frames[static_cast<size_t>(i)].ext;
  }
  EXPECT_EQ(read.main.size(), main.size());
  EXPECT_TRUE(read.main == main);
  EXPECT_EQ(read.ext.size(), ext.size());
  EXPECT_TRUE(read.ext == ext);
  // Both first packets: PTS and the P-STD extension 1E 40 20.
  ASSERT_EQ(read.firstMainHeader.size(), 17u);
  EXPECT_EQ(read.firstMainHeader.substr(14), std::string("\x1E\x40\x20", 3));
  ASSERT_EQ(read.firstExtHeader.size(), 17u);
  EXPECT_EQ(read.firstExtHeader.substr(14), std::string("\x1E\x40\x20", 3));
  // Every main packet with a PTS starts a frame at that time.
  ASSERT_FALSE(read.mainPts.empty());
  EXPECT_EQ(read.mainPts.front(), 27000);
  for (int64_t pts : read.mainPts) EXPECT_EQ((pts - 27000) % 2160, 0) << pts;
}

INSTANTIATE_TEST_SUITE_P(ExtensionLengths, MpegaExtensionSizes, ::testing::Values(300, 1500, 17));

// A file with the extension followed by one without, and the other way
// round: the builder changes at the junction and no part is lost.
TEST_F(MpegaExtension, BuilderSwitchesAtTheFileJunction) {
  for (const bool extensionFirst : {true, false}) {
    SCOPED_TRACE(extensionFirst ? "extension first" : "plain first");
    const std::string a = folder.File(extensionFirst ? "a1.mpa" : "a2.mpa");
    const std::string b = folder.File(extensionFirst ? "b1.mpa" : "b2.mpa");
    const std::vector<McFrame> framesA = WriteStream(a, 40, extensionFirst ? 300 : 0);
    const std::vector<McFrame> framesB = WriteStream(b, 40, extensionFirst ? 0 : 300);
    MpegaStream stream(1);
    Prepare(stream, 2);
    ASSERT_EQ(stream.AddFile(MString::FromUtf8(a).c_str(), 0, 20, 0, 20), 0);
    ASSERT_EQ(stream.AddFile(MString::FromUtf8(b).c_str(), 20, 40, 0, 20), 0);
    stream.SetNextTime(27000);
    ASSERT_EQ(stream.Reset(), 0) << ::testing::PrintToString(messages.messages);
    int failure = -1;
    const std::string packs = audiopack::PackAudioOnly({&stream}, true, failure);
    ASSERT_EQ(failure, 0);
    const Packets read = ReadPackets(packs, 1);
    EXPECT_TRUE(read.faults.empty()) << ::testing::PrintToString(read.faults);
    // As for two plain files: frames 0 to 28 of the first, 0 to 28 of the
    // second.
    std::string main, ext;
    for (int i = 0; i <= 28; ++i) {
      main += framesA[static_cast<size_t>(i)].main;
      ext += framesA[static_cast<size_t>(i)].ext;
    }
    for (int i = 0; i <= 28; ++i) {
      main += framesB[static_cast<size_t>(i)].main;
      ext += framesB[static_cast<size_t>(i)].ext;
    }
    EXPECT_EQ(read.main.size(), main.size());
    EXPECT_TRUE(read.main == main);
    EXPECT_EQ(read.ext.size(), ext.size());
    EXPECT_TRUE(read.ext == ext);
  }
}

// ffmpeg reads the main packets as MPEG audio and copies the main parts
// back.
TEST_F(MpegaExtension, FfmpegCopiesTheMainPartsBack) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
  const std::string path = folder.File("mc.mpa");
  const std::vector<McFrame> frames = WriteStream(path, 40, 300);
  MpegaStream stream(1);
  Prepare(stream, 1);
  ASSERT_EQ(stream.AddFile(MString::FromUtf8(path).c_str(), 0, 20, 0, 20), 0);
  stream.SetNextTime(27000);
  ASSERT_EQ(stream.Reset(), 0);
  int failure = -1;
  const std::string packs = audiopack::PackAudioOnly({&stream}, true, failure);
  ASSERT_EQ(failure, 0);
  const std::string vob = folder.File("mc.vob");
  filetest::WriteAll(vob, packs);
  const std::string back = folder.File("back.mp2");
  ASSERT_EQ(muxtest::RunToFiles({audiopack::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", vob, "-map",
                                 "0:i:0x1c0", "-c", "copy", "-f", "mp2", back},
                                folder.File("back.out"), folder.File("back.err")),
            0)
      << filetest::ReadAll(folder.File("back.err"));
  std::string main;
  for (int i = 0; i <= audiopack::LastFrameUnder(20, 2160); ++i) main += frames[static_cast<size_t>(i)].main;
  const std::string copied = filetest::ReadAll(back);
  EXPECT_EQ(copied.size(), main.size());
  EXPECT_TRUE(copied == main);
}

}  // namespace

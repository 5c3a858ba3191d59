// Tests of MPEG-2 video found inside AVI files: the container test and the
// walk to the first video chunk's sequence header, on hand-built files.
#include <gtest/gtest.h>

#include <string>

#include "FileTestSupport.h"
#include "AviTestSupport.h"
#include "FileSpec.h"
#include "Mpeg2Avi.h"

namespace {

using avitest::AviLayout;
using avitest::BuildAvi;
using filetest::TempFolder;

// The length 8 is given because the bytes begin with zeros: without it the string would end at the
// first one and be empty. The first four bytes are the MPEG start code 00 00 01 B3.
const std::string kSequenceHeader("\x00\x00\x01\xB3\x2D\x01\xE0\x24", 8);

// A payload that starts with a sequence header after `prefix` other bytes
// and is long enough for the 2048-byte probe.
std::string Payload(const std::string& prefix = std::string(), size_t size = 4000) {
  // `size` counts the prefix and the header too, and is a minimum: a longer prefix is not cut. The
  // filler 0x55 holds no zero byte, so it cannot form a second start code.
  std::string bytes = prefix + kSequenceHeader;
  while (bytes.size() < size) bytes.push_back(static_cast<char>(0x55));
  return bytes;
}

// The test framework builds a new fixture for each test, so file names may repeat between tests
// without meeting in one folder.
class Mpeg2AviTest : public testing::Test {
 protected:
  MString Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return mFolder.Wide(name);
  }
  TempFolder mFolder;
};

TEST_F(Mpeg2AviTest, ContainerTestWantsAVideoStreamWithTheMmesHandler) {
  struct Case {
    const char* name;
    std::string bytes;
    bool expected;
  };
  AviLayout video;
  video.payload = Payload();
  // The variants copy the accepted layout and change a single field, so a wrong answer points to
  // that field.
  AviLayout lowerCase = video;
  lowerCase.handler = "mmes";
  AviLayout audioFirst = video;
  audioFirst.streamType = "auds";
  AviLayout otherHandler = video;
  otherHandler.handler = "mpg2";
  // A well-formed RIFF file whose form type is not AVI, so the RIFF tag alone must not be enough.
  std::string wave = avitest::Chunk("RIFF", "WAVE" + avitest::Chunk("fmt ", std::string(16, '\0')));
  const Case cases[] = {
      {"video", BuildAvi(video), true},
      {"lowercase", BuildAvi(lowerCase), true},
      {"audio-first", BuildAvi(audioFirst), false},
      {"other-handler", BuildAvi(otherHandler), false},
      {"wave", wave, false},
      {"tiny", BuildAvi(video).substr(0, 20), false},
      {"header-only", BuildAvi(video).substr(0, 100), false},
  };
  for (const Case& c : cases) {
    Mpeg2Avi avi;
    EXPECT_EQ(c.expected, avi.IsMpeg2Avi(Put(c.name, c.bytes).c_str())) << c.name;
  }
  Mpeg2Avi missing;
  EXPECT_FALSE(missing.IsMpeg2Avi(mFolder.Wide("none.avi").c_str()));
}

TEST_F(Mpeg2AviTest, FindsTheSequenceHeaderInTheFirstVideoChunk) {
  struct Case {
    const char* name;
    std::string junk;
    bool padJunk;
    std::string prefix;
  };
  // RIFF chunks start at even offsets, so 33 bytes of junk need one pad byte; the unpadded case
  // leaves it out and the walk must still find the next chunk. The last prefix ends in 00 00 01
  // and is followed by the header's own 00, which makes a start code of another kind: the search
  // must go on to the B3 code at byte 5.
  const Case cases[] = {
      {"plain", "", true, ""},
      {"junk", std::string(100, 'j'), true, ""},
      {"odd-junk-padded", std::string(33, 'j'), true, ""},
      {"odd-junk-unpadded", std::string(33, 'j'), false, ""},
      {"prefix", "", true, std::string("\x01\x02\x00\x00\x01", 5)},
  };
  for (const Case& c : cases) {
    AviLayout layout;
    layout.junk = c.junk;
    layout.padJunk = c.padJunk;
    layout.payload = Payload(c.prefix);
    const std::string bytes = BuildAvi(layout);
    const size_t chunk = bytes.find("00dc");
    ASSERT_NE(std::string::npos, chunk);
    Mpeg2Avi avi;
    // There is no SetFile call here: the container test itself leaves the file open for the walk
    // that follows.
    ASSERT_TRUE(avi.IsMpeg2Avi(Put(c.name, bytes).c_str())) << c.name;
    ASSERT_EQ(0, avi.SeekFirstSequenceHeader()) << c.name;
    // The 8 bytes are the chunk's tag and its size field.
    const int64_t expectedOffset = static_cast<int64_t>(chunk + 8 + c.prefix.size());
    EXPECT_EQ(expectedOffset, avi.GetDataOffset()) << c.name;
    // The size counts from the sequence header, not from the start of the chunk: with the 5-byte
    // prefix it is 4000 - 5 = 3995.
    EXPECT_EQ(static_cast<int64_t>(layout.payload.size() - c.prefix.size()), avi.GetDataSize()) << c.name;
    EXPECT_EQ(avi.GetDataOffset() + avi.GetDataSize(), avi.GetFileEndOffset()) << c.name;
    EXPECT_EQ(bytes.substr(static_cast<size_t>(expectedOffset), 4), kSequenceHeader.substr(0, 4));
  }
}

TEST_F(Mpeg2AviTest, RefusesMoviesThatDoNotStartWithTheStream) {
  // The payload is a good one, so only the chunk tag can cause the refusal.
  AviLayout audioChunk;
  audioChunk.payload = Payload();
  audioChunk.firstChunkTag = "01wb";

  // The start code must lie whole within the first 2048 bytes of the chunk.
  AviLayout late;
  // Behind 2045 bytes the start code covers bytes 2045 to 2048, and its last byte falls outside
  // the probe. Behind 2044 bytes it ends at byte 2047, the last one inside.
  late.payload = Payload(std::string(2045, '\x11'), 6000);
  AviLayout justInTime;
  justInTime.payload = Payload(std::string(2044, '\x11'), 6000);
  AviLayout none;
  none.payload = std::string(3000, '\x22');

  struct Case {
    const char* name;
    AviLayout layout;
    int expected;
  };
  const Case cases[] = {
      {"audio-chunk", audioChunk, -1},
      {"late", late, -1},
      {"just-in-time", justInTime, 0},
      {"none", none, -1},
  };
  for (const Case& c : cases) {
    Mpeg2Avi avi;
    // SetFile opens without the container test, so the result comes from the walk alone.
    ASSERT_EQ(0, avi.SetFile(Put(c.name, BuildAvi(c.layout)).c_str()));
    EXPECT_EQ(c.expected, avi.SeekFirstSequenceHeader()) << c.name;
  }
  Mpeg2Avi notOpen;
  EXPECT_EQ(-1, notOpen.SeekFirstSequenceHeader());
}

TEST_F(Mpeg2AviTest, ShortAndCutChunksEndWithTheFile) {
  AviLayout small;
  small.payload = Payload("", 300);
  std::string bytes = BuildAvi(small);
  // The position is taken before the cut, which keeps the tag, the size field and 100 bytes of
  // data.
  const size_t chunk = bytes.find("00dc");
  // The file ends 100 bytes into a chunk that claims 300.
  bytes.resize(chunk + 8 + 100);
  Mpeg2Avi avi;
  ASSERT_EQ(0, avi.SetFile(Put("cut.avi", bytes).c_str()));
  // Fewer bytes than the 2048-byte probe remain, so a short read must not count as a failure.
  ASSERT_EQ(0, avi.SeekFirstSequenceHeader());
  EXPECT_EQ(static_cast<int64_t>(chunk + 8), avi.GetDataOffset());
  // The end of the file limits the size, not the 300 in the chunk header.
  EXPECT_EQ(100, avi.GetDataSize());
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), avi.GetFileEndOffset());
}

TEST_F(Mpeg2AviTest, SetFileKeepsItsFileUntilClosed) {
  AviLayout layout;
  layout.payload = Payload();
  const MString good = Put("good.avi", BuildAvi(layout));
  const MString wave = Put("wave.wav", avitest::Chunk("RIFF", "WAVEdata"));

  Mpeg2Avi avi;
  // The cast gives the null pointer a definite type, which selects the overload that takes a path
  // string.
  EXPECT_EQ(-1, avi.SetFile(static_cast<const char16_t*>(nullptr)));
  EXPECT_EQ(-1, avi.SetFile(mFolder.Wide("missing.avi").c_str()));
  // A failed open keeps no file object: the next file is taken.
  ASSERT_EQ(0, avi.SetFile(good.c_str()));
  // With a file present another path changes nothing.
  EXPECT_EQ(0, avi.SetFile(wave.c_str()));
  // True although the path names the wave file: the answer is still about good.avi, which stays
  // open until Close.
  EXPECT_TRUE(avi.IsMpeg2Avi(wave.c_str()));
  avi.Close();
  // A second Close with no file open must do no harm.
  avi.Close();
  // After Close the path counts again, so the wave file is now judged itself and refused.
  EXPECT_FALSE(avi.IsMpeg2Avi(MFileSpecWin(wave)));
  avi.Close();
  EXPECT_TRUE(avi.IsMpeg2Avi(MFileSpecWin(good)));
}

}  // namespace

// Tests of MPEG audio in AIFF-C files: the container scan with its head,
// tail and start record, the kind test, and joining a main and an
// extension file into one combined file that reads back as frame pairs,
// with heads and tails of any length.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "File.h"
#include "FileSpec.h"
#include "MpaFile.h"

namespace {

using audiotest::AiffLayout;
using audiotest::BuildAiffC;
using audiotest::BuildExtFrame;
using audiotest::BuildMainFrame;
using audiotest::MainFrameFields;
using filetest::TempFolder;

// Tests build their input in memory and reach the disk through this fixture. Put writes the bytes
// under a name and returns the wide path that CMpaFile takes, while File returns the narrow path
// for reading a written file back.
class MpaAiffTest : public testing::Test {
 protected:
  MString Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return mFolder.Wide(name);
  }
  std::string File(const std::string& name) const { return mFolder.File(name); }
  TempFolder mFolder;
};

// Plain 48 kHz stereo frames with a CRC.
std::string PlainFrames(int count) {
  // Without the multichannel part each frame counts as a plain stereo frame of 1152 bytes.
  MainFrameFields fields;
  fields.mc.present = false;
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    std::string frame = BuildMainFrame(fields);
    // Byte 600 carries the frame's number, so a frame that is skipped, delivered twice or out of
    // order fails the comparison. The frames are built after the CRC fields, and the tests here
    // don't depend on the CRC matching this byte.
    frame[600] = static_cast<char>(i);
    bytes += frame;
  }
  return bytes;
}

std::vector<std::string> ReadFrames(CMpaFile& reader) {
  std::vector<std::string> frames;
  char buffer[4096];
  // End of stream (0) and an error (negative) both end the loop, so callers must check the number
  // of frames they get. The size is passed to the string because frames contain zero bytes. The
  // largest pair in these tests is 1152 + 432 = 1584 bytes, well within the buffer.
  for (int size; (size = reader.ReadOneFrame(buffer, 0)) > 0;) frames.emplace_back(buffer, size);
  return frames;
}

uint32_t Big32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed, which
  // would set all the higher bits. The bytes 00 00 12 34 give 0x1234. The caller must ensure that
  // four bytes exist from at onwards.
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

TEST_F(MpaAiffTest, ContainerScan) {
  const std::string stream = PlainFrames(4);
  struct Case {
    const char* name;
    AiffLayout layout;
    bool container;
    // Expected value of the scan's completeness flag. It also selects how the tail is compared
    // below: in full when true, as a prefix when false.
    bool tailComplete;
    int hours, minutes, seconds, frames;  // the start time code after the scan
  };
  AiffLayout plain;
  AiffLayout offset;
  // The SSND chunk's offset field moves the first audio byte, here 6 bytes further than in the
  // plain layout.
  offset.ssndOffset = 6;
  AiffLayout otherName;
  otherName.compressionName = "MPEG-2 layer I ";
  AiffLayout noMche;
  noMche.mche = false;
  noMche.trailer = "JUNKjunk";
  AiffLayout longRecord;
  // A start record of another length isn't taken: the container is still accepted, but the time
  // code stays 0 and the tail counts as incomplete.
  longRecord.recordLength = 16;
  AiffLayout oddRecord;  // STRT at an odd distance within the APPL data
  oddRecord.applPrefix = "abc";
  AiffLayout noAppl;
  noAppl.appl = false;
  const Case cases[] = {
      {"plain", plain, true, true, 1, 2, 3, 4},
      {"offset", offset, true, true, 1, 2, 3, 4},
      {"other-name", otherName, false, false, 0, 0, 0, 0},
      {"no-mche", noMche, true, false, 0, 0, 0, 0},
      {"long-record", longRecord, true, false, 0, 0, 0, 0},
      {"odd-record", oddRecord, true, false, 0, 0, 0, 0},
      {"no-appl", noAppl, true, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = BuildAiffC(stream, c.layout);
    const MString path = Put(c.name, bytes);
    // 16 bytes lie between the start of the SSND id and the audio: the id, the chunk size, the
    // offset and the block size, 4 bytes each. The offset then skips further bytes.
    const size_t dataStart = bytes.find("SSND") + 16 + c.layout.ssndOffset;
    CMpaFile reader;
    // The results start with values that no case expects for all of them (7, -1) or that the
    // incomplete cases contradict (true), so a result the scan forgets to set is noticed.
    uint32_t length = 7;
    std::vector<uint8_t> head;
    std::vector<uint8_t> tail;
    bool complete = true;
    const int start = reader.GetMpegAudioTimeCode(path.c_str(), length, head, tail, &complete);
    int h = -1, m = -1, s = -1, f = -1;
    reader.GetStartTimeCode(h, m, s, f);
    EXPECT_EQ(c.hours, h);
    EXPECT_EQ(c.minutes, m);
    EXPECT_EQ(c.seconds, s);
    EXPECT_EQ(c.frames, f);
    EXPECT_EQ(c.tailComplete, complete);
    // The scan reports an unsuitable file with start 0 and length 0 rather than with a negative
    // code. Open then finds no frame to start with and returns -13.
    if (!c.container) {
      EXPECT_EQ(0, start);
      EXPECT_EQ(0u, length);
      EXPECT_EQ(-13, reader.Open(path.c_str(), CMpaFile::kOpenRead));
      continue;
    }
    EXPECT_EQ(static_cast<int>(dataStart), start);
    EXPECT_EQ(stream.size(), length);
    // The head is kept byte for byte up to the first audio byte, since joining files copies it
    // into the new file.
    EXPECT_TRUE(std::string(head.begin(), head.end()) == bytes.substr(0, dataStart));
    const std::string behind = bytes.substr(dataStart + stream.size());
    if (c.tailComplete) {
      EXPECT_TRUE(std::string(tail.begin(), tail.end()) == behind);
    } else {
      // An incomplete tail may stop anywhere, even at length 0, but what it holds must equal the
      // bytes directly behind the audio.
      EXPECT_TRUE(behind.compare(0, tail.size(), std::string(tail.begin(), tail.end())) == 0);
    }
    ASSERT_EQ(0, reader.Open(path.c_str(), CMpaFile::kOpenRead));
    EXPECT_EQ(static_cast<int64_t>(dataStart), reader.GetDataOffset());
    EXPECT_EQ(4, reader.GetTotalFrame());
    EXPECT_EQ(std::vector<std::string>({stream.substr(0, 1152), stream.substr(1152, 1152),
                                        stream.substr(2304, 1152), stream.substr(3456, 1152)}),
              ReadFrames(reader));
  }

  // Offsets that point beyond the file: the head holds what the file has.
  for (const uint32_t offset : {0x7FFFF000u, 0xFFFFFF00u}) {
    std::string bytes = BuildAiffC(stream);
    // The offset field follows the 4-byte id and the 4-byte size of SSND. The loop below stores
    // the value with its high byte first.
    const size_t field = bytes.find("SSND") + 8;
    for (int i = 0; i < 4; ++i) bytes[field + i] = static_cast<char>(offset >> (24 - 8 * i));
    const MString path = Put("far", bytes);
    CMpaFile reader;
    uint32_t length = 0;
    std::vector<uint8_t> head, tail;
    const int start = reader.GetMpegAudioTimeCode(path.c_str(), length, head, tail);
    // The start is returned as an int, so it can't exceed 0x7FFFFFFF. The offset 0x7FFFF000 leaves
    // room for up to 0xFFF (4095) bytes before it and is still returned as a start, while
    // 0xFFFFFF00 goes beyond the limit.
    if (field + 8 + offset > 0x7FFFFFFFu) {
      EXPECT_EQ(0, start);  // no container that this reader can address
      EXPECT_EQ(-13, reader.Open(path.c_str(), CMpaFile::kOpenRead));
    } else {
      EXPECT_EQ(static_cast<int>(field + 8 + offset), start);
      EXPECT_EQ(bytes.size(), head.size());
      EXPECT_EQ(-5, reader.Open(path.c_str(), CMpaFile::kOpenRead));
    }
  }

  // A bare stream: no container, the frames start at 0.
  CMpaFile bare;
  uint32_t length = 9;
  std::vector<uint8_t> head, tail;
  EXPECT_EQ(0, bare.GetMpegAudioTimeCode(Put("bare", stream).c_str(), length, head, tail));
  EXPECT_EQ(0u, length);
  EXPECT_EQ(-3, bare.GetMpegAudioTimeCode(mFolder.Wide("missing").c_str(), length, head, tail));
}

TEST_F(MpaAiffTest, KindTest) {
  MainFrameFields multichannel;
  multichannel.mc.nAdBytes = 3;
  AiffLayout otherName;
  otherName.compressionName = "Not compressed ";
  std::string freeFrame = BuildMainFrame(MainFrameFields());
  // Clearing the high four bits removes the bit rate but keeps the sampling frequency: 0xE4
  // becomes 0x04. The frame's length can no longer be worked out from its header, so it counts as
  // no usable frame.
  freeFrame[2] = static_cast<char>(freeFrame[2] & 0x0F);  // bit-rate index 0
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
  };
  const Case cases[] = {
      {"plain", BuildAiffC(PlainFrames(2)), CMpaFile::kMpegPlain},
      {"multichannel", BuildAiffC(BuildMainFrame(multichannel) + BuildExtFrame(300)),
       CMpaFile::kMpegMultichannel},
      {"other", BuildAiffC(PlainFrames(2), otherName), CMpaFile::kOtherAiffC},
      {"bare", PlainFrames(2), CMpaFile::kOtherAiffC},
      {"garbage-data", BuildAiffC(std::string(3000, '\x20')), CMpaFile::kNoMpegFrame},
      {"free-format", BuildAiffC(freeFrame), CMpaFile::kNoMpegFrame},
      {"cut-frame",
       BuildAiffC(PlainFrames(1).substr(0, 600),
                  [] {
                    // The lambda turns a changed default layout into a single expression, which
                    // lets the table be initialized in place. The audio itself is cut to 600 of
                    // the 1152 bytes its header announces.
                    AiffLayout l;
                    l.mche = false;
                    return l;
                  }()),
       CMpaFile::kNoMpegFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMpaFile reader;
    // The same file is judged by path and then through an open file; both ways must give the same
    // kind.
    EXPECT_EQ(c.expected, reader.MPEGOrPCM(Put(c.name, c.bytes).c_str()));
    MFileUniv file;
    ASSERT_EQ(0, file.FOpen(mFolder.Wide(c.name).c_str(), MFile::kReadBinary));
    EXPECT_EQ(c.expected, reader.MPEGOrPCM(&file));
    char probe;
    EXPECT_EQ(-1, file.FRead(&probe, 1));  // the test closed it
  }
  CMpaFile reader;
  // The casts pick the overload, as a bare nullptr would fit both pointer types.
  EXPECT_EQ(-2, reader.MPEGOrPCM(static_cast<const char16_t*>(nullptr)));
  EXPECT_EQ(-2, reader.MPEGOrPCM(static_cast<MFileUniv*>(nullptr)));
  EXPECT_EQ(-3, reader.MPEGOrPCM(mFolder.Wide("missing").c_str()));
}

// One run of the join test. The layouts matter only when wrap is true. The frame counts may
// differ, and the shorter extension stream then limits the number of pairs.
struct JoinCase {
  const char* name;
  AiffLayout mainLayout;
  AiffLayout extLayout;
  bool wrap = true;  // AIFF-C files, else bare streams
  int mainFrames = 5;
  int extFrames = 5;
};

TEST_F(MpaAiffTest, JoinedFileReadsBackAsFramePairs) {
  JoinCase small{"small", AiffLayout(), AiffLayout()};
  small.extLayout.mcheBody = std::string(40, 'e');  // a tail of another length
  // The start time must come from the main file. If the extension's head were used, the joined
  // file would report hour 7 instead of 1.
  small.extLayout.hours = 7;
  JoinCase large{"large", AiffLayout(), AiffLayout()};
  large.mainLayout.headPadding = 1500;                 // data start beyond 1024 bytes
  large.mainLayout.mcheBody = std::string(2500, 't');  // tail beyond 1024 bytes
  large.mainLayout.trailer = std::string(700, 'r');
  large.extLayout.headPadding = 1100;
  large.extLayout.mcheBody = std::string(1300, 'u');
  JoinCase bare{"bare", AiffLayout(), AiffLayout()};
  bare.wrap = false;
  JoinCase shortExt{"short-ext", AiffLayout(), AiffLayout()};
  // Three pairs are followed by two main frames alone, so five frames are written but the reader
  // delivers only three.
  shortExt.extFrames = 3;

  for (const JoinCase& c : {small, large, bare, shortExt}) {
    SCOPED_TRACE(c.name);
    MainFrameFields fields;  // center, two surround, LFE; extension bit set
    std::vector<std::string> mainFrames, extFrames;
    std::string mainStream, extStream;
    for (int i = 0; i < c.mainFrames; ++i) {
      mainFrames.push_back(BuildMainFrame(fields));
      mainFrames.back()[700] = static_cast<char>(i);
      mainStream += mainFrames.back();
    }
    for (int i = 0; i < c.extFrames; ++i) {
      // The lengths run 400, 408, 416, 424, 432, in total 2080 bytes for five frames. As each
      // differs, a reader that reused the first length would lose its place at the second pair.
      extFrames.push_back(BuildExtFrame(400 + 8 * i, 0x7FF, static_cast<uint8_t>(i)));
      extStream += extFrames.back();
    }
    const std::string mainBytes = c.wrap ? BuildAiffC(mainStream, c.mainLayout) : mainStream;
    const std::string extBytes = c.wrap ? BuildAiffC(extStream, c.extLayout) : extStream;
    const MString mainPath = Put(std::string(c.name) + "-main", mainBytes);
    const MString extPath = Put(std::string(c.name) + "-ext", extBytes);
    const MString joinedPath = mFolder.Wide(std::string(c.name) + "-joined");

    {
      // The order matters: both inputs are opened before the output, then head, frames and tail
      // are written in file order. Close comes before the file is read back below.
      CMpaFile writer;
      ASSERT_EQ(0, writer.OpenMain(mainPath.c_str(), CMpaFile::kOpenRead));
      ASSERT_EQ(0, writer.OpenExt(extPath.c_str(), CMpaFile::kOpenRead));
      ASSERT_EQ(0, writer.Open(joinedPath.c_str(), CMpaFile::kOpenWrite));
      EXPECT_EQ(0, writer.WriteAiffHead());
      std::vector<char> buffer(4096);
      int written = 0;
      while (writer.WriteOneFrame(buffer.data()) > 0) ++written;
      // Each call writes one main frame with its extension frame if there is one, so the main
      // stream alone sets the count.
      EXPECT_EQ(c.mainFrames, written);
      EXPECT_EQ(0, writer.WriteAiffTail());
      writer.Close();
    }

    const int pairs = std::min(c.mainFrames, c.extFrames);
    std::string pairBytes;
    for (int i = 0; i < pairs; ++i) pairBytes += mainFrames[i] + extFrames[i];
    // Main frames whose extension stream has ended go alone.
    for (int i = pairs; i < c.mainFrames; ++i) pairBytes += mainFrames[i];
    const std::string joined = filetest::ReadAll(File(std::string(c.name) + "-joined"));
    if (c.wrap) {
      // The main file's head with FORM and SSND grown by the extension's
      // data, the pairs, the main file's tail.
      const size_t dataStart = mainBytes.find("SSND") + 16 + c.mainLayout.headPadding;
      const size_t ssnd = mainBytes.find("SSND");
      // Checked first because the size fields and substrings below are taken at positions that
      // must exist in the joined file.
      ASSERT_GT(joined.size(), dataStart);
      EXPECT_EQ(Big32At(mainBytes, 4) + extStream.size(), Big32At(joined, 4));
      EXPECT_EQ(Big32At(mainBytes, ssnd + 4) + extStream.size(), Big32At(joined, ssnd + 4));
      // Starting at byte 8 and running for ssnd - 4 bytes, this ends right after the SSND id. The
      // two grown size fields, at 4 and at ssnd + 4, are left out here and checked above.
      EXPECT_TRUE(joined.compare(8, ssnd - 4, mainBytes, 8, ssnd - 4) == 0);
      EXPECT_TRUE(joined.compare(ssnd + 8, dataStart - ssnd - 8, mainBytes, ssnd + 8, dataStart - ssnd - 8) ==
                  0);
      EXPECT_TRUE(joined.substr(dataStart, pairBytes.size()) == pairBytes);
      EXPECT_TRUE(joined.substr(dataStart + pairBytes.size()) ==
                  mainBytes.substr(dataStart + mainStream.size()));
      // The FORM size doesn't count its own 8 bytes of id and size.
      EXPECT_EQ(joined.size(), Big32At(joined, 4) + 8u);
    } else {
      EXPECT_TRUE(joined == pairBytes);
    }

    CMpaFile reader;
    ASSERT_EQ(0, reader.Open(joinedPath.c_str(), CMpaFile::kOpenRead));
    EXPECT_EQ(1, reader.GetMpegType());
    // Two base channels plus center, two surround and LFE.
    EXPECT_EQ(6, reader.GetNumOfChannel());
    EXPECT_EQ(pairs, reader.GetTotalFrame());
    const std::vector<std::string> frames = ReadFrames(reader);
    ASSERT_EQ(static_cast<size_t>(pairs), frames.size());
    for (int i = 0; i < pairs; ++i) EXPECT_TRUE(frames[i] == mainFrames[i] + extFrames[i]) << i;
    int h = 0, m = 0, s = 0, f = 0;
    reader.GetStartTimeCode(h, m, s, f);
    EXPECT_EQ(c.wrap ? 1 : 0, h);
  }
}

TEST_F(MpaAiffTest, WritingWantsACombinedFileOpenedForWriting) {
  const MString path = Put("plain", BuildAiffC(PlainFrames(2)));
  CMpaFile reader;
  char buffer[4096];
  EXPECT_EQ(-11, reader.WriteAiffHead());
  EXPECT_EQ(-11, reader.WriteOneFrame(buffer));
  EXPECT_EQ(-11, reader.WriteAiffTail());
  ASSERT_EQ(0, reader.Open(path.c_str(), CMpaFile::kOpenRead));
  EXPECT_EQ(-11, reader.WriteAiffHead());
  EXPECT_EQ(-11, reader.WriteOneFrame(buffer));
  // Opened for writing but with no main stream to read.
  CMpaFile writer;
  ASSERT_EQ(0, writer.Open(mFolder.Wide("out").c_str(), CMpaFile::kOpenWrite));
  EXPECT_EQ(-11, writer.WriteOneFrame(buffer));
  char frame[4096];
  EXPECT_EQ(-11, writer.ReadOneFrame(frame, 0));

  // A frame that cannot be written.
  CMpaFile full;
  ASSERT_EQ(0, full.OpenMain(path.c_str(), CMpaFile::kOpenRead));
  // On Linux this device opens normally but refuses written data as if the disk were full, so the
  // failure shows up in WriteOneFrame and not in Open.
  ASSERT_EQ(0, full.Open(u"/dev/full", CMpaFile::kOpenWrite));
  EXPECT_EQ(-6, full.WriteOneFrame(buffer));
}

}  // namespace

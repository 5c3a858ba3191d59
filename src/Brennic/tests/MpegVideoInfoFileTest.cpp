// Tests of the video information file: its bytes for a known stream, the
// record form, when a file counts as current, creation modes, reading the
// header back, record navigation, converting an older file, and the file
// of a video whose folder cannot take it (kept in the cache folder).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "Duration.h"
#include "MpegVideoTestSupport.h"

namespace {

using filetest::TempFolder;
using mpegtest::Analyser;
using mpegtest::CodingFields;
using mpegtest::StreamBuilder;

// Takes hex digits in pairs and skips spaces between pairs, so the expected bytes can be laid out
// in groups. A space inside a pair would shift the reading, and a lone last digit is dropped
// without an error.
std::string Hex(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// The frame is marked progressive in both forms because MPEG-2 permits a repeated first field only
// in a progressive frame.
CodingFields Coding(int topFirst, int repeat) {
  CodingFields f;
  f.topFieldFirst = topFirst;
  f.repeatFirstField = repeat;
  f.progressiveFrame = 1;
  return f;
}

// Sequence header at 0, extension at 12, closed GOP at 22; an I picture at
// 30 (shows 2 fields), a B picture at 135 repeating its first field (3),
// a P picture at 241 (2, its anchor repeats nothing); end code at 347.
std::string SmallStream() {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  s.Gop(0, 0, 0, 0, false, true);
  s.FramePicture(1, Coding(1, 0));
  s.FramePicture(3, Coding(1, 1));
  s.FramePicture(2, Coding(0, 0));
  s.EndCode();
  return s.bytes;
}

// A 40-byte header, then one 40-byte record per shown field, numbers high byte first. In b14 the
// high nibble is the field's index in its picture, then two bits of type and two of structure:
// 0x17 is index 1, type 1, structure 3. In b15, from the top bit: repeat, top first, progressive
// sequence, progressive frame, closed GOP. The sequence header lies at 0, so each distance equals
// the picture's offset. The last size, 0x6e or 110, is the P picture's 106 bytes plus the end
// code.
const char kSmallStreamInfo[] =
    "5175696c6c6d61726b5649465f563400 454e4443 00000001 4d585043 0007 0001 0000000000000000"
    // field picture unit  fiu  b14 b15 sequence         gop              dist     size
    "00000001 00000001 00000001 0001 17 58 0000000000000000 0000000000000016 0000001e 00000069"
    "00000002 00000001 00000001 0002 27 58 0000000000000000 0000000000000016 0000001e 00000069"
    "00000003 00000002 00000001 0003 1f d8 0000000000000000 0000000000000016 00000087 0000006a"
    "00000004 00000002 00000001 0004 2f d8 0000000000000000 0000000000000016 00000087 0000006a"
    "00000005 00000002 00000001 0005 3f d8 0000000000000000 0000000000000016 00000087 0000006a"
    "00000006 00000003 00000001 0006 1b 18 0000000000000000 0000000000000016 000000f1 0000006e"
    "00000007 00000003 00000001 0007 2b 18 0000000000000000 0000000000000016 000000f1 0000006e";

// Each test works on files in its own fixture's folder. An analyser finds the information file
// from the video's path, as the video name plus ".vif" when the file lies beside it.
class MpegVideoInfoFileTest : public testing::Test {
 protected:
  MFileSpecWin Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return MFileSpecWin(mFolder.Wide(name));
  }
  // Analyses the video with creation mode 1.
  int Calculate(const std::string& name) {
    // The analyser is local, so it is already destroyed when a test reads the information file.
    Analyser video;
    MFileSpecWin path(mFolder.Wide(name));
    // -100 keeps a failed SetFile apart from whatever CalculateDuration returns.
    if (video.SetFile(path) != 0) return -100;
    video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    return video.CalculateDuration();
  }
  TempFolder mFolder;
};

TEST_F(MpegVideoInfoFileTest, BytesOfAKnownStream) {
  // Checked first, so that a change in the stream builder shows up here and not as a puzzling
  // difference in the records.
  ASSERT_EQ(351u, SmallStream().size());
  Put("small.m2v", SmallStream());
  ASSERT_EQ(0, Calculate("small.m2v"));
  EXPECT_EQ(Hex(kSmallStreamInfo), filetest::ReadAll(mFolder.File("small.m2v.vif")));
}

TEST_F(MpegVideoInfoFileTest, RecordFormRoundTrip) {
  // Nearly every byte differs from its neighbours, so swapped bytes or fields show up. The offsets
  // need more than 32 bits and the distance has its top bit set. Byte 14 becomes 0x6e (index 6,
  // type 3, structure 2) and byte 15 becomes 0xa8 (repeat, progressive sequence, closed GOP).
  mpegVideoInfo known;
  known.fieldNumber = 0x01020304;
  known.pictureNumber = 0x05060708;
  known.unitNumber = 0x090A0B0C;
  known.fieldNumberInUnit = 0x0D0E;
  known.fieldIndexInPicture = 6;
  known.pictureType = 3;
  known.pictureStructure = 2;
  known.repeatFirstField = 1;
  known.progressiveSequence = 1;
  known.closedGop = 1;
  known.sequenceHeaderOffset = 0x123456789AB;
  known.gopHeaderOffset = 0x123456789CD;
  known.pictureDistance = 0xFEDCBA98;
  known.pictureSize = 0x00C0FFEE;
  uint8_t buffer[40];
  MpegVideoData::MpegInfoToBuf(known, buffer);
  EXPECT_EQ(Hex("01020304 05060708 090a0b0c 0d0e 6e a8 00000123456789ab 00000123456789cd "
                "fedcba98 00c0ffee"),
            std::string(reinterpret_cast<char*>(buffer), 40));

  // The fixed seed gives the same 500 records on every run, so the index printed on a failure can
  // be reproduced.
  std::mt19937 random(17);
  for (int i = 0; i < 500; ++i) {
    mpegVideoInfo info;
    info.fieldNumber = random();
    info.pictureNumber = random();
    info.unitNumber = random();
    info.fieldNumberInUnit = static_cast<uint16_t>(random());
    // The masks match the widths in the record: four bits for the index, two each for type and
    // structure, one for each flag. A wider value could not survive the round trip.
    info.fieldIndexInPicture = random() & 0xF;
    info.pictureType = random() & 3;
    info.pictureStructure = random() & 3;
    info.repeatFirstField = random() & 1;
    info.topFieldFirst = random() & 1;
    info.progressiveSequence = random() & 1;
    info.progressiveFrame = random() & 1;
    info.closedGop = random() & 1;
    // A 32-bit draw shifted by 31 reaches bit 62 at most, so the offset is large but never
    // negative.
    info.sequenceHeaderOffset = static_cast<int64_t>(uint64_t{random()} << 31 | random());
    info.gopHeaderOffset = static_cast<int64_t>(uint64_t{random()} << 31 | random());
    info.pictureDistance = random();
    info.pictureSize = random();
    MpegVideoData::MpegInfoToBuf(info, buffer);
    // The five flags fill the upper bits of byte 15, and the three left over must be written as
    // zero.
    EXPECT_EQ(0, buffer[15] & 7);
    mpegVideoInfo back;
    MpegVideoData::BufToMpegInfo(buffer, back);
    ASSERT_EQ(info, back) << i;
  }
}

TEST_F(MpegVideoInfoFileTest, WhenTheFileIsCurrent) {
  const std::string video = mFolder.File("v.m2v");
  const std::string info = video + ".vif";
  Put("v.m2v", SmallStream());
  const std::string good = Hex(kSmallStreamInfo);
  const time_t now = 1700000000;  // a fixed instant: only the order of the two times counts
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    time_t infoTime, videoTime;
    int mode, expected;
  };
  std::string wrongMagic = good;
  // Index 14 is the version digit at the end of the magic text, so the '4' becomes '3' and nothing
  // else changes.
  wrongMagic[14] = '3';
  // 320 good bytes plus 3 no longer divide into whole 40-byte records.
  std::string ragged = good + "xyz";
  // Expected 1 means the file must be written. In mode 1 a file counts as current if it is no
  // older than the video, has the right header and at least one record, and holds whole records
  // only. The last two rows show that modes 2 and 0 decide the answer even for a good file.
  const Case cases[] = {
      {"current", good, now, now - 10, 1, 0},
      {"same time", good, now, now, 1, 0},
      {"older than the video", good, now - 10, now, 1, 1},
      {"missing", "", now, now - 10, 1, 1},
      {"header only", good.substr(0, 40), now, now - 10, 1, 1},
      {"short header", good.substr(0, 39), now, now - 10, 1, 1},
      {"ragged", ragged, now, now - 10, 1, 1},
      {"wrong magic", wrongMagic, now, now - 10, 1, 1},
      {"zero header", std::string(40, '\0') + good.substr(40), now, now - 10, 1, 1},
      {"always anew", good, now, now - 10, 2, 1},
      {"never write", good, now, now - 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(info.c_str());
    if (!c.bytes.empty()) filetest::WriteAll(info, c.bytes);
    // Both times are set after the write, since writing would stamp the file with the present
    // time.
    mpegtest::SetModifyTime(info, c.infoTime);
    mpegtest::SetModifyTime(video, c.videoTime);
    // A new analyser for each case, because SetFile already looks at the information file and may
    // open it.
    Analyser analyser;
    MFileSpecWin path(mFolder.Wide("v.m2v"));
    ASSERT_EQ(0, analyser.SetFile(path));
    analyser.CheckCreateInfoFile(c.mode);
    EXPECT_EQ(c.expected, analyser.ShouldCreateMpegInfoFile());
  }
}

TEST_F(MpegVideoInfoFileTest, CreationModes) {
  Put("m.m2v", SmallStream());
  const std::string info = mFolder.File("m.m2v.vif");
  MFileSpecWin path(mFolder.Wide("m.m2v"));

  // Mode 0 counts and writes nothing.
  Analyser never;
  // No mode is set here, so this also shows that a new analyser starts in mode 0.
  ASSERT_EQ(0, never.SetFile(path));
  ASSERT_EQ(0, never.CalculateDuration());
  EXPECT_EQ(7, never.GetFieldCount());
  EXPECT_FALSE(filetest::Exists(info));

  // Mode 1 writes once; a second analyser reads the header back instead of
  // counting (shown by a header changed on purpose).
  ASSERT_EQ(0, Calculate("m.m2v"));
  std::string bytes = filetest::ReadAll(info);
  ASSERT_EQ(Hex(kSmallStreamInfo), bytes);
  // The end code count is stored high byte first in bytes 20 to 23, so this is its lowest byte.
  // The stream has one end code, so a 9 can only have come from the file.
  bytes[23] = 9;  // end codes
  filetest::WriteAll(info, bytes);
  mpegtest::SetModifyTime(mFolder.File("m.m2v"), 1700000000);  // long before the header was written
  Analyser reader;
  ASSERT_EQ(0, reader.SetFile(path));
  // SetFile alone opens a current information file.
  EXPECT_TRUE(reader.IsMpegInfoFileOpened());
  EXPECT_EQ(9, reader.GetNumOfEndCode());
  reader.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  ASSERT_EQ(0, reader.CalculateDuration());
  EXPECT_EQ(7, reader.GetFieldCount());
  // Seven fields are three and a half frames, and the total comes out as 4.
  EXPECT_EQ(4, reader.GetTotalFrame());
  // Still 9 after CalculateDuration, so the stream was not counted again.
  EXPECT_EQ(9, reader.GetNumOfEndCode());
  EXPECT_EQ(2, reader.GetEncodingType());
  int fields = 0, unit = 0;
  // Both results come back through the arguments: the largest number of fields in a unit and the
  // number of that unit, stored in the header as 0007 0001.
  EXPECT_EQ(0, reader.GetMaxPictureInGop(fields, unit));
  EXPECT_EQ(7, fields);
  EXPECT_EQ(1, unit);

  // Mode 2 writes anew.
  Analyser always;
  ASSERT_EQ(0, always.SetFile(path));
  always.CheckCreateInfoFile(MpegVideoData::kAlwaysWrite);
  ASSERT_EQ(0, always.CalculateDuration());
  // The end code count is 1 again, so the altered header was replaced although the file was
  // current.
  EXPECT_EQ(Hex(kSmallStreamInfo), filetest::ReadAll(info));
}

// Reading a stale file writes it anew first, and the analyser then keeps
// writing anew.
TEST_F(MpegVideoInfoFileTest, OpeningAStaleFileForReadingRewritesIt) {
  Put("s.m2v", SmallStream());
  // 80 bytes is a header and one record in size, so the length is acceptable and only the header's
  // content makes the file stale.
  filetest::WriteAll(mFolder.File("s.m2v.vif"), std::string(80, 'x'));
  Analyser video;
  MFileSpecWin path(mFolder.Wide("s.m2v"));
  ASSERT_EQ(0, video.SetFile(path));
  // SetFile leaves a stale file closed; the rewriting happens in the open call that follows.
  EXPECT_FALSE(video.IsMpegInfoFileOpened());
  ASSERT_EQ(0, video.OpenMpegInfoFile(0));
  EXPECT_TRUE(video.IsMpegInfoFileOpened());
  EXPECT_EQ(MpegVideoData::kAlwaysWrite, video.GetCreationMode());
  EXPECT_EQ(Hex(kSmallStreamInfo), filetest::ReadAll(mFolder.File("s.m2v.vif")));
}

TEST_F(MpegVideoInfoFileTest, RecordNavigation) {
  Put("n.m2v", SmallStream());
  ASSERT_EQ(0, Calculate("n.m2v"));
  Analyser video;
  MFileSpecWin path(mFolder.Wide("n.m2v"));
  ASSERT_EQ(0, video.SetFile(path));
  ASSERT_EQ(7, video.GetMpegTotalNumOfFields());
  // These agree with the unit and picture numbers in the last record, 1 and 3.
  EXPECT_EQ(1, video.GetMpegNumOfGops());
  EXPECT_EQ(3, video.GetMpegNumOfPics());

  mpegVideoInfo info;
  unsigned int field = 1;
  ASSERT_EQ(0, video.SeekToMpegFieldInfo(field));
  ASSERT_EQ(0, video.GetNextMpegFieldInfo(info));
  EXPECT_EQ(1u, info.fieldNumber);
  // Fields count from 1 and the header takes the place of record 0, so field 6 starts at byte 6 x
  // 40 = 240.
  field = 6;
  ASSERT_EQ(0, video.SeekToMpegFieldInfo(field));
  ASSERT_EQ(0, video.GetNextMpegFieldInfo(info));
  EXPECT_EQ(6u, info.fieldNumber);
  EXPECT_EQ(241, info.PictureOffset());
  // The previous record is read and the position stays.
  ASSERT_EQ(0, video.GetPrevMpegFieldInfo(info));
  EXPECT_EQ(6u, info.fieldNumber);
  // The position is behind record 6. One step back puts it before 6, the second before 5, so the
  // next read gives 5.
  ASSERT_EQ(0, video.SeekToPrevMpegFieldInfo());
  ASSERT_EQ(0, video.SeekToPrevMpegFieldInfo());
  ASSERT_EQ(0, video.GetNextMpegFieldInfo(info));
  EXPECT_EQ(5u, info.fieldNumber);
  field = 8;
  // Field 8 is one past the last record. Seeking to the end is allowed, and only the read there
  // fails.
  ASSERT_EQ(0, video.SeekToMpegFieldInfo(field));
  EXPECT_EQ(-1, video.GetNextMpegFieldInfo(info));
  field = 0;
  // Field 0 would be the header, so the seek itself is refused.
  EXPECT_EQ(-1, video.SeekToMpegFieldInfo(field));

  ASSERT_EQ(0, video.SeekTo1stFieldInfo());
  ASSERT_EQ(0, video.GetNextMpegFieldInfo(info));
  EXPECT_EQ(1u, info.fieldNumber);
  ASSERT_EQ(0, video.SeekToPrevMpegFieldInfo());
  ASSERT_EQ(0, video.SeekToPrevMpegFieldInfo());  // onto the header record
  // Reading record 1 left the position at byte 80, and the two steps went to 40 and then 0.
  // Nothing lies before the header, so stepping or reading back fails.
  EXPECT_EQ(-1, video.SeekToPrevMpegFieldInfo());
  EXPECT_EQ(-1, video.GetPrevMpegFieldInfo(info));

  // Without an information file.
  Analyser none;
  Put("none.m2v", SmallStream());
  MFileSpecWin nonePath(mFolder.Wide("none.m2v"));
  ASSERT_EQ(0, none.SetFile(nonePath));
  // With no file to read, the count is -1 and not 0, so callers must check for a negative result.
  EXPECT_EQ(-1, none.GetMpegTotalNumOfFields());
  EXPECT_EQ(-1, none.SeekTo1stFieldInfo());
  EXPECT_EQ(-1, none.GetNextMpegFieldInfo(info));
}

TEST_F(MpegVideoInfoFileTest, AThousandFieldsMakeFortyThousandAndFortyBytes) {
  StreamBuilder s;
  s.SequenceHeader();
  s.SequenceExtension();
  for (int unit = 0; unit < 20; ++unit) {
    // Unit 0 already has its headers from the lines above the loop.
    if (unit > 0) {
      s.SequenceHeader();
      s.SequenceExtension();
    }
    s.Gop(0, 0, 0, 0);
    for (int i = 0; i < 25; ++i) s.FramePicture(i == 0 ? 1 : 2, CodingFields());
  }
  // The header line written once, above: unit 1 has no second header.
  Put("k.m2v", s.bytes);
  ASSERT_EQ(0, Calculate("k.m2v"));
  const std::string info = filetest::ReadAll(mFolder.File("k.m2v.vif"));
  // 40 bytes of header plus 1000 records of 40 bytes.
  ASSERT_EQ(40040u, info.size());
  // No end code was added, so that count is 0. The largest unit has 0x32 = 50 fields; all twenty
  // tie, and the first one is kept.
  EXPECT_EQ(Hex("5175696c6c6d61726b5649465f563400 454e4443 00000000 4d585043 0032 0001 "
                "0000000000000000"),
            info.substr(0, 40));
}

TEST_F(MpegVideoInfoFileTest, ConvertingAnOlderFile) {
  Put("o.m2v", SmallStream());
  ASSERT_EQ(0, Calculate("o.m2v"));
  const std::string info = mFolder.File("o.m2v.vif");
  const std::string current = filetest::ReadAll(info);
  Analyser video;
  MFileSpecWin path(mFolder.Wide("o.m2v"));
  ASSERT_EQ(0, video.SetFile(path));
  // The replacement header is built from the analyser's own values, so they must be known before
  // converting.
  ASSERT_EQ(0, video.CalculateDuration());

  // An older header is replaced by the analyser's; the records stay.
  std::string older = current;
  // 15 characters and 25 filler bytes make exactly 40, so the records keep their places. The
  // filler is not zero, which keeps this case apart from the broken header below.
  older.replace(0, 40, "QuillmarkVIF_V3" + std::string(25, '\x01'));
  filetest::WriteAll(info, older);
  ASSERT_EQ(0, video.ConvertOldMpegInfoFile());
  EXPECT_EQ(current, filetest::ReadAll(info));

  // A header of zeros (writing broke off) is left alone.
  std::string broken = current;
  broken.replace(0, 40, std::string(40, '\0'));
  filetest::WriteAll(info, broken);
  // Leaving the file alone also returns 0, so the result does not tell whether anything was
  // converted.
  ASSERT_EQ(0, video.ConvertOldMpegInfoFile());
  EXPECT_EQ(broken, filetest::ReadAll(info));
}

TEST_F(MpegVideoInfoFileTest, CacheFolderSetting) {
  // The folder belongs to the class and not to one analyser, so it stays set for later tests in
  // the same process. A missing final slash is added.
  MpegVideoData::SetInfoFileCacheFolder(u"/projects/Film Cache");
  EXPECT_EQ(MString(u"/projects/Film Cache/"), MpegVideoData::GetInfoFileCacheFolder());
  MpegVideoData::SetInfoFileCacheFolder(u"");
  const MString fallback = MpegVideoData::GetInfoFileCacheFolder();
  EXPECT_NE(MString(u""), fallback);
  // The last 22 characters are compared, the length of the expected ending. What comes before
  // depends on the user's environment and is only required to exist.
  EXPECT_EQ(std::string("/Quillmark/Video Info/"), fallback.ToUtf8().substr(fallback.ToUtf8().size() - 22));
}

// Runs body as the unprivileged user "nobody" when the tests run as root,
// so that folder permissions hold; body's result is the exit code.
template <typename Body>
void RunWithoutPrivileges(Body body) {
  // Root may write to a folder whatever its permissions say. The group must change first, because
  // after setuid the process may no longer change it. Exit code 90 is not used by the test body.
  if (::geteuid() == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(90);
  }
  // Leaves at once without running destructors, so the child does not clean up objects that belong
  // to the fixture.
  std::_Exit(body());
}

// A video whose folder cannot take a file keeps its information file in
// the cache folder; a current one that already lies beside it is used.
TEST_F(MpegVideoInfoFileTest, ReadOnlyFolderKeepsTheFileInTheCache) {
  // In this style the child starts the test program again and runs this test from its beginning,
  // instead of going on from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string media = mFolder.File("disc");
  const std::string cache = mFolder.File("cache");
  ASSERT_EQ(0, ::mkdir(media.c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(cache.c_str(), 0700));
  // The mode given to mkdir is reduced by the umask, while chmod sets it exactly. The unprivileged
  // user must be able to write here.
  ASSERT_EQ(0, ::chmod(cache.c_str(), 0777));
  // Without the right to pass through the parent folder, that user could reach neither the video
  // nor the cache.
  ASSERT_EQ(0, ::chmod(mFolder.Path().c_str(), 0755));
  filetest::WriteAll(media + "/movie.m2v", SmallStream());
  filetest::WriteAll(media + "/carried.m2v", SmallStream());
  // Must come before the folder is made read-only, since this file is to lie beside its video.
  ASSERT_EQ(0, Calculate("disc/carried.m2v"));
  ASSERT_EQ(0, ::chmod((media + "/movie.m2v").c_str(), 0644));
  ASSERT_EQ(0, ::chmod((media + "/carried.m2v").c_str(), 0644));
  ASSERT_EQ(0, ::chmod((media + "/carried.m2v.vif").c_str(), 0644));
  // Files can still be listed and read, but none can be created. From here on the information file
  // for movie.m2v has to go elsewhere.
  ASSERT_EQ(0, ::chmod(media.c_str(), 0555));

  const MString moviePath = MString::FromUtf8(media + "/movie.m2v");
  const MString carriedPath = MString::FromUtf8(media + "/carried.m2v");
  const MString cacheFolder = MString::FromUtf8(cache);
  // Each check returns its own number, so the exit code of a failed run names the check that
  // failed. 0 means that all passed.
  EXPECT_EXIT(RunWithoutPrivileges([&]() {
                MpegVideoData::SetInfoFileCacheFolder(cacheFolder);
                MFileSpecWin movie(moviePath);
                // The path is asked for before the file exists, and the later comparison makes
                // sure that the analyser wrote to the same place.
                const MString info = MpegVideoData::GetMpegInfoFile(movie).GetFilePath();
                if (!info.ToUtf8().starts_with(cacheFolder.ToUtf8() + "/movie.m2v.")) return 1;
                if (!info.ToUtf8().ends_with(".vif")) return 2;
                MpegVideoData video;
                if (video.SetFile(movie) != 0) return 3;
                video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
                CDuration duration;
                if (video.GetDuration(&duration) != 0 || video.GetFieldCount() != 7) return 4;
                if (video.GetMpegInfoFile().GetFilePath() != info) return 5;
                if (!filetest::Exists(info.ToUtf8())) return 6;
                if (filetest::Exists(moviePath.ToUtf8() + ".vif")) return 7;
                // A second analyser finds the file current.
                MpegVideoData again;
                // The cached copy is found from the video's path alone, with no mode set on this
                // analyser.
                if (again.SetFile(movie) != 0 || again.ShouldCreateMpegInfoFile() != 0) return 8;
                if (again.GetMpegTotalNumOfFields() != 7) return 9;
                // The carried file beside its video is used as it is.
                MFileSpecWin carried(carriedPath);
                // The folder is just as read-only for this video, so a current file beside it
                // takes precedence over the cache.
                if (MpegVideoData::GetMpegInfoFile(carried).GetFilePath() != carriedPath + u".vif") {
                  return 10;
                }
                return 0;
              }),
              testing::ExitedWithCode(0), "");
  ::chmod(media.c_str(), 0755);
}

}  // namespace

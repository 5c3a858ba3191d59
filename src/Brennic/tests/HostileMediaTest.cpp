// The media analysers and readers under damaged and huge input: one table
// of cases over small fixtures that ffmpeg makes at test time, then cut
// (truncate), byte-flipped or stretched into sparse files. Each case names
// the fault it guards against.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "AC3File.h"
#include "AudioFile.h"
#include "AudioTestSupport.h"
#include "Duration.h"
#include "DtsFile.h"
#include "MpaFile.h"
#include "MpegVideoData.h"
#include "OutsideJudge.h"
#include "QuillmarkFileType.h"
#include "Timecode.h"
#include "WavFile.h"

namespace {

using audiotest::kFfmpeg;
using filetest::TempFolder;

// A fixture made by ffmpeg from a lavfi source (cached between runs).
std::string Made(const std::string& source, const std::vector<std::string>& options,
                 const std::string& extension) {
  // The options come after the input and before the output, because ffmpeg applies them to the
  // next file named. The tests take an empty result as a failed run.
  std::vector<std::string> argv = {kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("{out}");
  return audiotest::Made(argv, extension);
}

// The fixed seed makes the noise the same on each run, so frame offsets and counts don't move. A
// channel count other than 6 gives stereo.
std::string Noise(int rate, int channels, double seconds) {
  return "anoisesrc=d=" + std::to_string(seconds) + ":c=pink:a=0.5:seed=7:r=" + std::to_string(rate) +
         ",aformat=channel_layouts=" + (channels == 6 ? "5.1" : "stereo");
}

// An MPEG-2 video of frames pictures (no sequence end code).
std::string Video(const std::string& size, int frames, const std::vector<std::string>& extra = {}) {
  // Groups of at most 6 pictures with up to two B pictures between references: the fixtures hold
  // several groups, and their coded order differs from the display order.
  std::vector<std::string> options = {
      "-frames:v", std::to_string(frames), "-c:v", "mpeg2video", "-g", "6", "-bf", "2"};
  options.insert(options.end(), extra.begin(), extra.end());
  options.insert(options.end(), {"-f", "mpeg2video"});
  return Made("testsrc=s=" + size + ":r=30000/1001", options, ".m2v");
}

// Fixtures are shared between runs, so a test damages a copy and never the fixture itself.
std::string Copy(const std::string& from, const std::string& to) {
  filetest::WriteAll(to, filetest::ReadAll(from));
  return to;
}

// Overwrites bytes in place without changing the rest. The file must exist: opening for both input
// and output keeps its contents, where output alone would empty it.
void Poke(const std::string& path, int64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The offset of the nth (from 0) start code 00 00 01 code.
int64_t StartCode(const std::string& bytes, uint8_t code, int nth) {
  // The length 3 is needed because the first zero byte would otherwise end the literal and leave
  // an empty pattern.
  const std::string pattern = std::string("\x00\x00\x01", 3) + static_cast<char>(code);
  size_t at = 0;
  // After a match that isn't the wanted one, the search resumes one byte further on, or it would
  // find the same code again. Too few codes give -1, which callers check before they cut there.
  for (int k = 0;; ++k, ++at) {
    at = bytes.find(pattern, at);
    if (at == std::string::npos) return -1;
    if (k == nth) return static_cast<int64_t>(at);
  }
}

int64_t LastStartCode(const std::string& bytes, uint8_t code) {
  const std::string pattern = std::string("\x00\x00\x01", 3) + static_cast<char>(code);
  const size_t at = bytes.rfind(pattern);
  return at == std::string::npos ? -1 : static_cast<int64_t>(at);
}

// read() calls this process has made so far.
int64_t ReadCalls() {
  // The counter belongs to the whole process and includes the reads made here, so tests compare
  // two readings and leave room in their limits. Where the counter can't be found the answer is
  // -1.
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") return value;
  }
  return -1;
}

// The offset of frame n of an AC-3 stream in normal byte order.
int64_t Ac3FrameOffset(const std::string& stream, int n) {
  // Walks from frame to frame, since sizes can differ within one stream: at 44.1 kHz AC-3 frames
  // of one bit rate may differ by a 16-bit word. Byte 4 holds the sampling rate code in its top
  // two bits and the frame size code in the other six. The size comes in words, hence the factor
  // 2.
  int64_t at = 0;
  for (int k = 0; k < n; ++k) {
    const uint8_t code = static_cast<uint8_t>(stream[static_cast<size_t>(at) + 4]);
    at += 2 * CAC3File::CalcFrameSize(code >> 6, code & 0x3F);
  }
  return at;
}

// The initial values mean that the stream was not opened or its attributes were refused: a total
// of -1 can't be confused with a stream of no frames.
struct Ac3Run {
  int total = -1;
  int delivered = 0;
  int last = 0;
};

// The reader belongs to the caller, who can then ask it for the damaged frame, its offset and the
// error text. The loop ends at the first result that isn't positive, and that result is kept to
// tell a normal end from damage.
Ac3Run ReadAc3(const std::string& path, CAC3File& reader) {
  Ac3Run run;
  MFileSpecWin spec(MString::FromUtf8(path));
  if (reader.Open(spec) != 0 || !reader.ExtractAttributes()) return run;
  run.total = reader.GetTotalFrame();
  std::vector<uint8_t> buffer(CAC3File::kMaxFrameBytes);
  while ((run.last = reader.ReadOneFrame(buffer.data(), 0)) > 0) ++run.delivered;
  return run;
}

// Reads every LPCM frame; the frames delivered and the last result.
template <typename Reader>
int ReadPcmFrames(Reader& reader, int& result) {
  std::vector<uint8_t> buffer(8192);
  int32_t inGof = 0, gof = 0, bytes = 0;
  int frames = 0;
  // Both conditions are needed: a non-zero result is an error or a cut, and zero bytes with result
  // 0 would otherwise loop for ever. The caller sees in result which of them ended the loop.
  while ((result = reader.ReadPCMFrame(buffer.data(), inGof, gof, bytes)) == 0 && bytes > 0) {
    ++frames;
  }
  return frames;
}

// Counts the passes over the stream. CountPicture is virtual, so calls made inside the base class
// arrive here too, and the real work still runs.
class CountingAnalyser : public MpegVideoData {
 public:
  int CountPicture(int chunkSize) override {
    ++passes;
    return MpegVideoData::CountPicture(chunkSize);
  }
  int passes = 0;
};

// Opens the record writing of counting to the tests: the record written
// for a picture of the given size.
class RecordWriter : public MpegVideoData {
 public:
  // Sets up the state that counting has when a picture ends: one pending record and the size of
  // the picture just passed. PutMpegInfo then stores that size in the record and writes it to the
  // buffer. No video of that size is needed, which is how a 5 GiB picture can be tested.
  bool WrittenSize(int64_t pictureSize, uint32_t& stored) {
    if (OpenMpegInfoFile(1) != 0 || InitPutMpegInfo() != 0) return false;
    mEncodingType = kMpeg2;
    mPendingRecords[0] = mpegVideoInfo();
    mPendingCount = 1;
    mFieldsOfCurrentPicture = 0;
    mPreviousPictureSize = pictureSize;
    // The record is read from the second slot of the buffer, so the cursor must have passed two
    // records before those bytes mean anything.
    if (PutMpegInfo() != 0 || mWriteCursor < 2 * mpeg_video_info::kRecordBytes) return false;
    mpegVideoInfo record;
    BufToMpegInfo(mWriteBuffer.data() + mpeg_video_info::kRecordBytes, record);
    stored = record.pictureSize;
    // Drops the trial record, so the call can be repeated with another size on the same object.
    DiscardMpegInfo();
    return true;
  }
};

// A std::function takes a plain function as well as a lambda that fixes further arguments, so one
// table can hold both.
struct Case {
  const char* name;
  std::function<void(TempFolder&)> body;
};

// --- huge, cut and damaged media files ----------------------------------------------------

void KindOfHugeFileNeverReadWhole(TempFolder& folder) {
  const std::string bmp =
      Made("color=c=red:s=16x16", {"-frames:v", "1", "-c:v", "bmp", "-f", "image2"}, ".bmp");
  ASSERT_FALSE(bmp.empty());
  // Shows first that this head is recognised in a small file; only then can the second answer be
  // put down to the size.
  EXPECT_EQ(kFileTypeBmp, UQuillmarkFileType::GetFileType(MString::FromUtf8(bmp).c_str()));
  // The same head in a file larger than any still is no image.
  const std::string huge = Copy(bmp, folder.File("huge.bmp"));
  // Growing a file with truncate leaves a hole that reads as zeros, so 300 MiB take almost no disk
  // space. The int64_t keeps such shifts from overflowing an int in the larger cases.
  ASSERT_EQ(0, ::truncate(huge.c_str(), int64_t{300} << 20));
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(MString::FromUtf8(huge).c_str()));
}

void LeadingZerosReadInBlocks(TempFolder& folder) {
  // 4 MiB of zeros stand before a program stream's pack start code. Reading byte by byte would
  // take over four million calls; staying under 200 means about 21 KB or more to a call.
  std::string bytes(4 << 20, '\0');
  bytes += std::string("\x00\x00\x01\xBA", 4) + std::string(60, '\x44');
  const std::string path = folder.File("zeros.mpg");
  filetest::WriteAll(path, bytes);
  const int64_t before = ReadCalls();
  EXPECT_EQ(kFileTypeMpegProgram, UQuillmarkFileType::GetFileType(MString::FromUtf8(path).c_str()));
  EXPECT_LT(ReadCalls() - before, 200);
}

// A sequence header and then nothing but zeros, 1 GB of them: the video
// analyser gives up after its first megabyte.
void SequenceHeaderBeforeHugeNothing(TempFolder& folder) {
  const std::string path = folder.File("header.m2v");
  filetest::WriteAll(path, std::string("\x00\x00\x01\xB3\x2D\x01\xE0\x24", 8));
  ASSERT_EQ(0, ::truncate(path.c_str(), int64_t{1} << 30));
  const int64_t before = ReadCalls();
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(MString::FromUtf8(path).c_str()));
  // Even in blocks of 64 KB, reading the whole gigabyte would take 16384 calls, so this limit
  // fails if the search runs on to the end.
  EXPECT_LT(ReadCalls() - before, 2000);
}

// An AIFF header and then 1 GB of silence: the search for DTS frames in
// it stays within its first megabyte.
void SilentAiffOfAGigabyte(TempFolder& folder) {
  const std::string path = folder.File("silence.aiff");
  // The literal is split because A is a hexadecimal digit and would be drawn into the escape
  // before it. The explicit length 12 keeps the zero bytes, at which the string would otherwise
  // end.
  filetest::WriteAll(path, std::string("FORM\x40\x00\x00\x00"
                                       "AIFF",
                                       12));
  ASSERT_EQ(0, ::truncate(path.c_str(), int64_t{1} << 30));
  const int64_t before = ReadCalls();
  EXPECT_EQ(kFileTypeAiff, UQuillmarkFileType::GetFileType(MString::FromUtf8(path).c_str()));
  // A full read in blocks of 1 MiB would already take 1024 calls, ten times this limit.
  EXPECT_LT(ReadCalls() - before, 100);
}

// A WAV header and then 256 MB of zeros: the chunk walk stops at bytes
// that are no chunk tag, and the search for the format chunk reads blocks.
void EmptyWavOfManyMegabytes(TempFolder& folder) {
  const std::string path = folder.File("empty.wav");
  filetest::WriteAll(path, std::string("RIFF\x00\x00\x00\x00WAVE", 12));
  ASSERT_EQ(0, ::truncate(path.c_str(), int64_t{256} << 20));
  const int64_t before = ReadCalls();
  // The RIFF and WAVE tags alone decide the kind, though neither a format nor a data chunk
  // follows.
  EXPECT_EQ(kFileTypeWav, UQuillmarkFileType::GetFileType(MString::FromUtf8(path).c_str()));
  // Taken as empty chunks of 8 bytes each, the zeros would make more than 33 million steps. The
  // limit is loose enough for a search in blocks.
  EXPECT_LT(ReadCalls() - before, 10000);
}

// The length is asked for three times, by CalculateDuration and by both forms of GetDuration, yet
// the stream may be counted only once. Writing the information file belongs to that same pass.
void ModeTwoCountsOnce(TempFolder& folder) {
  const std::string path = Copy(Video("160x120", 30), folder.File("once.m2v"));
  CountingAnalyser video;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, video.SetFile(spec));
  // The mode has to be set before CalculateDuration, which does the counting and writes the file
  // as the mode says.
  video.CheckCreateInfoFile(MpegVideoData::kAlwaysWrite);
  ASSERT_EQ(0, video.CalculateDuration());
  CDuration duration;
  ASSERT_EQ(0, video.GetDuration(&duration));
  uint16_t h = 0, m = 0, s = 0, f = 0;
  video.GetDuration(h, m, s, f);
  EXPECT_EQ(1, video.passes);
  EXPECT_EQ(30, video.GetPictureCount());
  EXPECT_EQ(1, s);  // 30 pictures at 29.97: 00:00:01:00
  EXPECT_EQ(0, f);
}

// After the failed SetFile each getter could try the file again and report again. Ten rounds of
// three getters and a calculation must add nothing to the one message.
void FolderNamedLikeVideoReportsOnce(TempFolder& folder) {
  const std::string path = folder.File("clip.m2v");
  ASSERT_EQ(0, ::mkdir(path.c_str(), 0755));
  // Made before the file is set, since the one message comes from the failed opening.
  filetest::MessageLog log;
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  EXPECT_EQ(-1, video.SetFile(spec));
  for (int i = 0; i < 10; ++i) {
    video.GetEncodingType();
    video.GetHorizontalSize();
    video.GetBitrate();
  }
  EXPECT_NE(0, video.CalculateDuration());
  ASSERT_EQ(1u, log.messages.size());
  EXPECT_NE(std::string::npos, log.messages[0].find("clip.m2v"));
}

void CutWav(TempFolder& folder) {
  const std::string wav = Made(Noise(48000, 2, 8), {"-c:a", "pcm_s16le", "-f", "wav"}, ".wav");
  ASSERT_FALSE(wav.empty());
  const std::string path = Copy(wav, folder.File("cut.wav"));
  // The header still promises 8 seconds, or 4800 frames. After it, 5000 bytes leave room for 15
  // whole frames of 320 bytes (80 stereo samples of 16 bits), 4800 bytes together, and part of a
  // sixteenth.
  ASSERT_EQ(0, ::truncate(path.c_str(), 5000));
  CWavFile reader;
  ASSERT_EQ(0, reader.Open(MString::FromUtf8(path).c_str(), kWavOpenRead));
  EXPECT_TRUE(reader.IsDataCut());
  EXPECT_EQ(15u, reader.GetFrameTotal());
  CDuration duration;
  reader.GetDuration(&duration, kFrameType30);
  // The length follows the bytes present: 15 frames of 1/600 s are 25 ms, so the seconds are 0 and
  // not 8.
  EXPECT_EQ(0, duration.GetDuration().GetSecond());
  int result = 0;
  EXPECT_EQ(15, ReadPcmFrames(reader, result));
  // The cut must show at the end of reading as well: the partial frame gives a short read, not the
  // result 0 of a normal end.
  EXPECT_EQ(kAfShortRead, result);
}

void CutAiff(TempFolder& folder) {
  const std::string aiff = Made(Noise(48000, 2, 8), {"-c:a", "pcm_s16be", "-f", "aiff"}, ".aiff");
  ASSERT_FALSE(aiff.empty());
  const std::string path = Copy(aiff, folder.File("cut.aiff"));
  ASSERT_EQ(0, ::truncate(path.c_str(), 5000));
  CAudioFile reader;
  ASSERT_EQ(0, reader.Open(MString::FromUtf8(path).c_str(), kAfOpenRead));
  EXPECT_TRUE(reader.IsDataCut());
  const uint32_t total = reader.GetFrameTotal();
  // An upper bound is enough, as the header's length isn't fixed here: 5000 bytes hold at most 15
  // frames of 320 bytes, against the 4800 that the header promises.
  EXPECT_LT(total, 20u);
  int result = 0;
  EXPECT_EQ(static_cast<int>(total), ReadPcmFrames(reader, result));
  EXPECT_EQ(kAfShortRead, result);
}

// Breaks the sync word of one frame, numbered from 0, so that number is also the count of good
// frames before it. Total, delivered and damaged frame must therefore all equal it.
void DamagedAc3(TempFolder& folder, int rate, int channels, const char* bitrate, int damaged) {
  const std::string ac3 =
      Made(Noise(rate, channels, 1), {"-c:a", "ac3", "-b:a", bitrate, "-f", "ac3"}, ".ac3");
  ASSERT_FALSE(ac3.empty());
  const std::string path = Copy(ac3, folder.File("damaged.ac3"));
  // Worked out from the undamaged bytes. At 48 kHz and 640 kbit/s each frame has 2560 bytes, so
  // frame 20 starts at 51200; at 44.1 kHz and 96 kbit/s the frames have 416 or 418 bytes, and a
  // plain multiplication would miss.
  const int64_t offset = Ac3FrameOffset(filetest::ReadAll(ac3), damaged);
  Poke(path, offset, std::string("\x00\x00", 2));
  CAC3File reader;
  const Ac3Run run = ReadAc3(path, reader);
  // Counting and reading must stop at the same frame, or a caller that trusts the total would ask
  // for frames that never come.
  EXPECT_EQ(damaged, run.total);
  EXPECT_EQ(damaged, run.delivered);
  EXPECT_EQ(CAC3File::kDamagedFrame, run.last);
  EXPECT_EQ(damaged, reader.GetDamagedFrame());
  EXPECT_EQ(offset, reader.GetDamagedOffset());
  const std::string text = reader.GetErrorText().ToUtf8();
  // The message has to carry the frame number and the byte offset, so a user can find the place in
  // the file.
  EXPECT_NE(std::string::npos, text.find("frame " + std::to_string(damaged))) << text;
  EXPECT_NE(std::string::npos, text.find(std::to_string(offset))) << text;
  // The whole stream reads to its end with -1.
  CAC3File whole;
  const Ac3Run clean = ReadAc3(ac3, whole);
  EXPECT_EQ(clean.total, clean.delivered);
  EXPECT_EQ(-1, clean.last);
}

void RandomBytesBehindSyncWords(TempFolder& folder) {
  // Seeded once, outside the loop: each round takes the next bytes of one fixed sequence, so a
  // failure can be repeated. The "seed" in the messages is the round.
  std::mt19937 random(31);
  for (int seed = 0; seed < 40; ++seed) {
    std::string tail(6000, '\0');
    for (char& c : tail) c = static_cast<char>(random());
    const std::string ac3Path = folder.File("random.ac3");
    // A real sync word with noise behind it gets past the search for a start, so the header checks
    // alone have to refuse the stream.
    filetest::WriteAll(ac3Path, std::string("\x0B\x77", 2) + tail);
    CAC3File ac3;
    MFileSpecWin ac3Spec(MString::FromUtf8(ac3Path));
    ASSERT_EQ(0, ac3.Open(ac3Spec));
    // The two readers refuse at different steps: the AC-3 reader opens the file and fails on the
    // attributes, while the DTS reader already fails in Open.
    EXPECT_FALSE(ac3.ExtractAttributes()) << "seed " << seed << " bit rate " << ac3.GetBitRate();
    const std::string dtsPath = folder.File("random.dts");
    filetest::WriteAll(dtsPath, std::string("\x7F\xFE\x80\x01", 4) + tail);
    CDtsFile dts;
    MFileSpecWin dtsSpec(MString::FromUtf8(dtsPath));
    EXPECT_NE(0, dts.Open(dtsSpec)) << "seed " << seed << " frame size " << dts.GetFrameSize();
  }
}

void DamagedMpegAudio(TempFolder& folder) {
  const std::string mp2 = Made(Noise(48000, 2, 1), {"-c:a", "mp2", "-b:a", "192k", "-f", "mp2"}, ".mp2");
  ASSERT_FALSE(mp2.empty());
  const std::string path = Copy(mp2, folder.File("damaged.mp2"));
  // Layer II has 1152 samples a frame, so its size is 144 * 192000 / 48000 = 576 bytes, with no
  // padding at this rate. Frame 10 therefore starts at 5760.
  const int frameBytes = 576;  // 192 kbit/s at 48 kHz
  Poke(path, 10 * frameBytes, std::string("\x00\x00", 2));
  CMpaFile reader;
  // Success here is any value from 0 up, unlike the other readers, whose Open gives exactly 0.
  ASSERT_GE(reader.Open(MString::FromUtf8(path).c_str(), CMpaFile::kOpenRead), 0);
  EXPECT_EQ(10, reader.GetTotalFrame());
  std::vector<char> buffer(8192);
  int delivered = 0, last = 0;
  while ((last = reader.ReadOneFrame(buffer.data(), 0)) > 0) ++delivered;
  EXPECT_EQ(10, delivered);
  EXPECT_EQ(CMpaFile::kDamagedFrame, last);
  EXPECT_EQ(10, reader.GetDamagedFrame());
  EXPECT_EQ(10 * frameBytes, reader.GetDamagedOffset());
  EXPECT_NE(std::string::npos, reader.GetErrorText().ToUtf8().find("frame 10"));
}

void DamagedDts(TempFolder& folder) {
  const std::string dts =
      Made("sine=f=440:d=0.5:r=48000", {"-ac", "6", "-c:a", "dca", "-strict", "-2", "-f", "dts"}, ".dts");
  ASSERT_FALSE(dts.empty());
  const std::string bytes = filetest::ReadAll(dts);
  // FSIZE is 14 bits over three bytes: the low two bits of byte 5, all of byte 6 and the high half
  // of byte 7, holding the size less one. For 1006 bytes the field is 1005, or 0x3ED: 0, 0x3E and
  // 0xD. The casts matter because a negative char would spread its sign over the upper bits.
  const int frameSize = ((static_cast<uint8_t>(bytes[5]) & 3) << 12 | static_cast<uint8_t>(bytes[6]) << 4 |
                         static_cast<uint8_t>(bytes[7]) >> 4) +
                        1;
  const std::string path = Copy(dts, folder.File("damaged.dts"));
  // Frame 5 is found by multiplication, which relies on all frames before it having the size of
  // the first.
  Poke(path, 5 * frameSize, std::string("\x00\x00", 2));
  CDtsFile reader;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, reader.Open(spec));
  EXPECT_EQ(5, reader.GetTotalFrames());
  // A 14-bit field holding the size less one can't describe a frame of more than 16384 bytes, so
  // this buffer fits any frame size the header can give.
  std::vector<uint8_t> buffer(16384);
  int delivered = 0, last = 0;
  while ((last = reader.ReadOneFrame(buffer.data(), static_cast<int32_t>(buffer.size()), 0)) > 0) {
    ++delivered;
  }
  EXPECT_EQ(5, delivered);
  // A lost sync word has no result of its own in this reader: damage reads as kNoSync, and
  // GetDamagedFrame tells where it is.
  EXPECT_EQ(CDtsFile::kNoSync, last);
  EXPECT_EQ(5, reader.GetDamagedFrame());
  EXPECT_NE(std::string::npos, reader.GetErrorText().ToUtf8().find(std::to_string(5 * frameSize)));
}

void VideoCutInsidePictureHeader(TempFolder& folder) {
  const std::string source = Video("160x120", 12);
  const std::string bytes = filetest::ReadAll(source);
  // Counted from 0, so this is the seventh picture in coded order, with six whole pictures before
  // it.
  const int64_t cut = StartCode(bytes, 0x00, 6);
  ASSERT_GT(cut, 0);
  const std::string path = Copy(source, folder.File("cut.m2v"));
  // Keeps the four bytes of the start code and two of the header. The picture type is still there
  // but the header isn't complete, so the picture must not be counted.
  ASSERT_EQ(0, ::truncate(path.c_str(), cut + 6));
  filetest::MessageLog log;
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, video.SetFile(spec));
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  // A cut end is no failure: the length of the six whole pictures is still given, with one message
  // naming the offset.
  EXPECT_EQ(0, video.CalculateDuration());
  EXPECT_EQ(6, video.GetPictureCount());
  ASSERT_EQ(1u, log.messages.size());
  EXPECT_NE(std::string::npos, log.messages[0].find(std::to_string(cut))) << log.messages[0];
}

// Each size is tried with its own aspect ratio: 720x240 is no DVD size, 352x480 is refused only as
// a wide picture, and 704x480 may be wide.
void DvdFrameSizes(TempFolder& folder) {
  struct Size {
    const char* size;
    std::vector<std::string> extra;
    unsigned int flag;
  };
  const Size sizes[] = {
      {"720x240", {}, MpegVideoData::kDvdResolution},
      {"352x480", {"-aspect", "16:9"}, MpegVideoData::kDvdWideNarrow},
      {"704x480", {"-aspect", "16:9"}, 0},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.size);
    const std::string path = Copy(Video(s.size, 6, s.extra), folder.File(std::string(s.size) + ".m2v"));
    MpegVideoData video;
    MFileSpecWin spec(MString::FromUtf8(path));
    ASSERT_EQ(0, video.SetFile(spec));
    ASSERT_EQ(0, video.CalculateDuration());
    MString report;
    unsigned int flags = 0;
    video.CheckDVDStandard(&report, flags);
    // Only these two flags are compared, because the check may rightly object to other properties
    // of the small test streams.
    EXPECT_EQ(s.flag, flags & (MpegVideoData::kDvdResolution | MpegVideoData::kDvdWideNarrow))
        << report.ToUtf8();
  }
}

// The records counting writes for a stream whose last picture reaches
// 5 GiB into a sparse file (reading 5 GiB here would take too long): its
// size field holds the saturated value, and the tables read it back whole.
void PictureBeyondFourGib(TempFolder& folder) {
  const std::string source = Video("64x48", 6);
  // The last picture has no picture behind it, so it runs to the end of the file and grows with
  // it.
  const int64_t last = LastStartCode(filetest::ReadAll(source), 0x00);
  const std::string path = Copy(source, folder.File("long.m2v"));
  {
    // Counts while the file is still small. The block ends this analyser before the information
    // file is edited and another one reads it.
    MpegVideoData video;
    MFileSpecWin spec(MString::FromUtf8(path));
    ASSERT_EQ(0, video.SetFile(spec));
    video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    ASSERT_EQ(0, video.CalculateDuration());
  }
  // About 5.37 thousand million bytes, more than the 4294967295 that an unsigned 32-bit size can
  // hold.
  const int64_t size = (int64_t{5} << 30) + 12345;
  ASSERT_EQ(0, ::truncate(path.c_str(), size));
  // The information file is written after the video changed: current.
  const std::string info = path + ".vif";
  std::string records = filetest::ReadAll(info);
  // Starts at 40 to pass over the first slot, which holds no picture's record; each record takes
  // 40 bytes.
  for (size_t at = 40; at + 40 <= records.size(); at += 40) {
    mpegVideoInfo record;
    MpegVideoData::BufToMpegInfo(reinterpret_cast<const uint8_t*>(records.data()) + at, record);
    // Finds the last picture by its offset rather than by its place in the file, then gives it the
    // size that counting the long file would have stored.
    if (record.PictureOffset() != last) continue;
    record.pictureSize = mpeg_video_info::kSizeBeyondField;
    MpegVideoData::MpegInfoToBuf(record, reinterpret_cast<uint8_t*>(records.data()) + at);
  }
  filetest::WriteAll(info, records);
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, video.SetFile(spec));
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  // 0 means that the edited file is accepted as current. Otherwise the next calls would count 5
  // GiB.
  ASSERT_EQ(0, video.ShouldCreateMpegInfoFile());
  std::vector<int32_t> sizes(64);
  EXPECT_EQ(0, video.CalcMpegPicSizes(sizes.data(), static_cast<int32_t>(sizes.size())));
  // The saturated field only says that the size is too large for it, so the true size has to come
  // from the end of the file less the picture's offset, in 64 bits.
  EXPECT_EQ(size - last, video.GetMaxPictureByteSize());
  // The table has 32-bit signed entries, so the last of the six pictures is held at the largest
  // value there, while the maximum above stays exact.
  EXPECT_EQ(INT32_MAX, sizes[5]);

  // Counting stores such a size saturated, never wrapped.
  RecordWriter writer;
  ASSERT_EQ(0, writer.SetFile(spec));
  writer.CheckCreateInfoFile(MpegVideoData::kAlwaysWrite);
  uint32_t stored = 0;
  ASSERT_TRUE(writer.WrittenSize(size - last, stored));
  EXPECT_EQ(mpeg_video_info::kSizeBeyondField, stored);
  // A size that fits must be stored as it is. 70000 also needs more than 16 bits, so a narrower
  // field would show.
  ASSERT_TRUE(writer.WrittenSize(70000, stored));
  EXPECT_EQ(70000u, stored);
}

void SizeTablesReadInBlocks(TempFolder& folder) {
  // With 400 pictures, a read for each record would take at least 400 calls for a single table,
  // well over the limit of 100 for both.
  const std::string path = Copy(Video("64x48", 400), folder.File("blocks.m2v"));
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, video.SetFile(spec));
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  ASSERT_EQ(0, video.CalculateDuration());
  std::vector<int32_t> table(1024);
  // Taken after the counting, so that only the reads for the two tables are measured.
  const int64_t before = ReadCalls();
  ASSERT_EQ(0, video.CalcMpegPicSizes(table.data(), 1024));
  ASSERT_EQ(0, video.CalcMpegGopSizes(table.data(), 1024));
  EXPECT_LT(ReadCalls() - before, 100);
}

// --- hostile input of the information file and picture extraction -------------------------

void ExtractionOntoItsSource(TempFolder& folder) {
  const std::string path = Copy(Video("160x120", 12), folder.File("source.m2v"));
  const std::string link = folder.File("link.m2v");
  // The link has another name but leads to the same bytes, so comparing paths would not notice
  // that the output is the source.
  ASSERT_EQ(0, ::symlink(path.c_str(), link.c_str()));
  const std::string before = filetest::ReadAll(path);
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, video.SetFile(spec));
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  ASSERT_EQ(0, video.CalculateDuration());
  CTimecode time(0, 0, 0, 3, kFrameType30);
  for (const std::string& output : {path, link}) {
    MFileSpecWin target(MString::FromUtf8(output));
    EXPECT_FALSE(video.DumpIPicture(target, time, kIPictureBefore)) << output;
    // A false result isn't enough: opening the output for writing could already have emptied the
    // source, so its bytes are compared after each attempt.
    EXPECT_TRUE(before == filetest::ReadAll(path)) << output;
  }
  MFileSpecWin still(MString::FromUtf8(folder.File("still.m2v")));
  // The same request with another target succeeds, which shows that the refusals above came from
  // the target and not from the time or the picture.
  EXPECT_TRUE(video.DumpIPicture(still, time, kIPictureBefore));
}

void DamagedInformationFile(TempFolder& folder) {
  const std::string path = Copy(Video("160x120", 24), folder.File("info.m2v"));
  {
    MpegVideoData video;
    MFileSpecWin spec(MString::FromUtf8(path));
    ASSERT_EQ(0, video.SetFile(spec));
    video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    ASSERT_EQ(0, video.CalculateDuration());
  }
  const std::string info = path + ".vif";
  const std::string whole = filetest::ReadAll(info);
  // Both damaged records, 3 and 5, must lie inside the file; otherwise the writes below would
  // lengthen it instead.
  ASSERT_GT(whole.size(), 40u * 8);
  // Record 3's sequence header offset near the top of the 64-bit range,
  // record 5's GOP offset negative: whole records, the right magic.
  Poke(info, 3 * 40 + 16, std::string("\x7F\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8));
  // The offsets are stored high byte first, so a leading 0x80 sets the sign bit. Record 5 starts
  // at byte 200 and its GOP offset at 224.
  Poke(info, 5 * 40 + 24, std::string("\x80\x00\x00\x00\x00\x00\x00\x00", 8));
  MpegVideoData video;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, video.SetFile(spec));
  video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  // 1 asks for a new file. The damaged one was written last and has its full length, so only a
  // check of the offsets can reject it, before they are used for seeking or arithmetic.
  EXPECT_EQ(1, video.ShouldCreateMpegInfoFile());
  ASSERT_EQ(0, video.CalculateDuration());
  // The rebuilt file must match the first one byte for byte, so counting the same video again
  // gives the same records.
  EXPECT_TRUE(whole == filetest::ReadAll(info));  // rebuilt
  std::vector<int32_t> table(256);
  EXPECT_EQ(0, video.CalcMpegGopSizes(table.data(), 256));
  EXPECT_EQ(0, video.CalcMpegPicSizes(table.data(), 256));
  EXPECT_EQ(24, video.GetPictureCount());
}

// --- one message per fault, equal counts, no raw error output -----------------------------

// One analysis as the multiplexer makes it: the file, its length, its
// records; what it reported and what reached the standard error stream.
struct Analysis {
  // Holds the counts from both sources, the stream pass and the information records, so a test can
  // check that they agree. The zeros stand for an analysis that counted nothing.
  int set = 0, calculated = 0;
  int pictures = 0, frames = 0;
  int recordFields = 0, recordPictures = 0;
  std::vector<std::string> messages;
  std::string errorOutput;
};

// Goes on after a failed SetFile on purpose: each later call is another chance to repeat a message
// or to write to the error stream.
Analysis Analyse(const std::string& path) {
  Analysis a;
  filetest::MessageLog log;
  // Capturing starts before the analyser exists and ends after it is gone, so output from its
  // destructor is caught too. Each capture must be closed by GetCapturedStderr before another
  // begins.
  testing::internal::CaptureStderr();
  {
    MpegVideoData video;
    MFileSpecWin spec(MString::FromUtf8(path));
    a.set = video.SetFile(spec);
    video.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    a.calculated = video.CalculateDuration();
    uint16_t h = 0, m = 0, s = 0, f = 0;
    video.GetDuration(h, m, s, f);
    video.GetEncodingType();
    a.pictures = video.GetPictureCount();
    a.frames = video.GetTotalFrame();
    // These two come from the information records, where the two above come from the analyser's
    // own counts.
    a.recordFields = video.GetMpegTotalNumOfFields();
    a.recordPictures = video.GetMpegNumOfPics();
    unsigned int first = 1;
    video.SeekToMpegFieldInfo(first);
  }
  a.errorOutput = testing::internal::GetCapturedStderr();
  a.messages = log.messages;
  return a;
}

// A video cut at `at` bytes past the start code of the coded picture
// `picture` (from 1) or of its coding extension: the pictures before it are
// counted and recorded alike, and the cut is told once, at the picture.
void VideoCutAt(TempFolder& folder, int picture, bool inExtension, int at) {
  const std::string source = Video("160x120", 30);
  const std::string bytes = filetest::ReadAll(source);
  const int64_t start = StartCode(bytes, 0x00, picture - 1);
  // Also holds for the first picture, since the sequence header stands before it at offset 0. A
  // missing picture would give -1.
  ASSERT_GT(start, 0);
  const int64_t extension = bytes.find(std::string("\x00\x00\x01\xB5", 4), static_cast<size_t>(start));
  // For example, 3 bytes into the extension leave 00 00 01 without the byte that names the code,
  // and 0 bytes leave a full picture header with no extension behind it.
  const int64_t cut = (inExtension ? extension : start) + at;
  const std::string path = Copy(source, folder.File("cut.m2v"));
  ASSERT_EQ(0, ::truncate(path.c_str(), cut));
  const Analysis a = Analyse(path);
  EXPECT_EQ(0, a.set);
  EXPECT_EQ(0, a.calculated);
  // A cut in picture 20 leaves 19, and a cut in the first leaves 0, still with result 0 above. The
  // records must agree, so no half-read picture may have been written there.
  EXPECT_EQ(picture - 1, a.pictures);
  EXPECT_EQ(picture - 1, a.recordPictures);
  EXPECT_EQ(2 * a.frames, a.recordFields);  // frame pictures without repeated fields
  ASSERT_EQ(1u, a.messages.size());
  // Searching backwards from position 0 can only match at the start, so this tests the prefix: the
  // cut is a warning, not an error.
  EXPECT_EQ(0u, a.messages[0].rfind("W:", 0)) << a.messages[0];
  // The offset named is that of the picture's start code, even where the cut lies in its
  // extension.
  EXPECT_NE(std::string::npos, a.messages[0].find(std::to_string(start))) << a.messages[0];
  EXPECT_NE(std::string::npos, a.messages[0].find("cut.m2v")) << a.messages[0];
  EXPECT_EQ("", a.errorOutput);
}

// A picture whose picture_coding_type is 0: told once, at its offset, and
// the length is not known.
void UnknownPictureType(TempFolder& folder, int picture) {
  const std::string source = Video("160x120", 30);
  const std::string bytes = filetest::ReadAll(source);
  const int64_t start = StartCode(bytes, 0x00, picture - 1);
  ASSERT_GT(start, 0);
  const std::string path = Copy(source, folder.File("type.m2v"));
  // Byte 5 from the start code holds the end of the temporal reference, the three type bits and
  // the start of the next field. The mask 0x38 covers just the type: 0x0F, type 1, becomes 0x07,
  // type 0, and its neighbours stay as they were.
  Poke(path, start + 5, std::string(1, static_cast<char>(bytes[static_cast<size_t>(start) + 5] & ~0x38)));
  const Analysis a = Analyse(path);
  // Unlike a cut at the end, this makes the calculation fail, as pictures may follow that can't be
  // placed.
  EXPECT_NE(0, a.calculated);
  ASSERT_EQ(1u, a.messages.size());
  EXPECT_NE(std::string::npos,
            a.messages[0].find("unknown picture type. File offset = " + std::to_string(start)))
      << a.messages[0];
  EXPECT_EQ("", a.errorOutput);
}

// A folder with a video's name: said once, nothing on the error stream.
void FolderAnalysedOnce(TempFolder& folder) {
  const std::string path = folder.File("x.m2v");
  ASSERT_EQ(0, ::mkdir(path.c_str(), 0755));
  // Asked before Analyse opens its log, so the one message counted below belongs to the analysis
  // alone.
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(MString::FromUtf8(path).c_str()));
  const Analysis a = Analyse(path);
  EXPECT_EQ(-1, a.set);
  ASSERT_EQ(1u, a.messages.size());
  EXPECT_NE(std::string::npos, a.messages[0].find("x.m2v")) << a.messages[0];
  EXPECT_EQ("", a.errorOutput);
}

// A video that is not there: said once, with the system's reason.
void MissingVideoReportedOnce(TempFolder& folder) {
  const Analysis a = Analyse(folder.File("gone.m2v"));
  EXPECT_EQ(-1, a.set);
  ASSERT_EQ(1u, a.messages.size());
  // A missing file is an error, marked E:, where a cut stream only gets a warning, marked W:.
  EXPECT_EQ(0u, a.messages[0].rfind("E:", 0)) << a.messages[0];
  EXPECT_NE(std::string::npos, a.messages[0].find("gone.m2v")) << a.messages[0];
  EXPECT_NE(std::string::npos, a.messages[0].find("No such file")) << a.messages[0];
  EXPECT_EQ("", a.errorOutput);
}

// Random or empty bytes under a video's name, no information file beside:
// no video, nothing on the error stream.
void NoVideoBesideMissingInformation(TempFolder& folder, const std::string& bytes) {
  const std::string path = folder.File("noise.m2v");
  filetest::WriteAll(path, bytes);
  const Analysis a = Analyse(path);
  EXPECT_NE(0, a.calculated);
  EXPECT_EQ(0, a.pictures);
  EXPECT_EQ("", a.errorOutput);
  // A failed count must leave no information file behind, or a later run could take it for a
  // finished one.
  EXPECT_FALSE(filetest::Exists(path + ".vif"));
}

TEST(HostileMediaTest, OneMessagePerFaultEqualCountsNoRawOutput) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg.c_str()), "ffmpeg");
  // Picture 1 tests faults with nothing counted yet, and picture 20 tests them with 19 pictures
  // already recorded. The cuts fall before, inside and after the extension's start code, so each
  // step of reading a picture meets the end of the file.
  const Case cases[] = {
      {"cut inside the first picture header", [](TempFolder& f) { VideoCutAt(f, 1, false, 6); }},
      {"cut after the first picture header", [](TempFolder& f) { VideoCutAt(f, 1, true, 0); }},
      {"cut inside the first coding extension", [](TempFolder& f) { VideoCutAt(f, 1, true, 6); }},
      {"cut inside picture 20's header", [](TempFolder& f) { VideoCutAt(f, 20, false, 5); }},
      {"cut before picture 20's coding extension", [](TempFolder& f) { VideoCutAt(f, 20, true, 0); }},
      {"cut inside picture 20's extension code", [](TempFolder& f) { VideoCutAt(f, 20, true, 3); }},
      {"cut inside picture 20's coding extension", [](TempFolder& f) { VideoCutAt(f, 20, true, 6); }},
      {"cut at the end of picture 20's extension", [](TempFolder& f) { VideoCutAt(f, 20, true, 8); }},
      {"unknown type of the first picture", [](TempFolder& f) { UnknownPictureType(f, 1); }},
      {"unknown type of picture 20", [](TempFolder& f) { UnknownPictureType(f, 20); }},
      {"folder named x.m2v", FolderAnalysedOnce},
      {"missing video", MissingVideoReportedOnce},
      {"random bytes, no information file",
       [](TempFolder& f) { NoVideoBesideMissingInformation(f, filetest::Pattern(4096, 3)); }},
      {"empty file, no information file", [](TempFolder& f) { NoVideoBesideMissingInformation(f, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, because several cases use the same file names and an information
    // file left beside a video would affect the next one.
    TempFolder folder;
    // A failed ASSERT only leaves the case's own function, so the remaining cases still run, and
    // the trace names the one that failed.
    c.body(folder);
  }
}

TEST(HostileMediaTest, DamagedAndHugeInput) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg.c_str()), "ffmpeg");
  // The damaged frames lie inside streams of one second: about 31 AC-3 frames at 48 kHz, broken at
  // 20, and about 28 at 44.1 kHz, broken at 12. Good frames therefore remain behind the damage,
  // and the readers must still stop there.
  const Case cases[] = {
      {"31.1 kind of a file over 256 MB", KindOfHugeFileNeverReadWhole},
      {"31.1 leading zeros in blocks", LeadingZerosReadInBlocks},
      {"31.1 sequence header before 1 GB of nothing", SequenceHeaderBeforeHugeNothing},
      {"31.1 silent AIFF of 1 GB", SilentAiffOfAGigabyte},
      {"31.1 empty WAV of 256 MB", EmptyWavOfManyMegabytes},
      {"31.2 mode 2 counts once", ModeTwoCountsOnce},
      {"31.2 folder named .m2v reports once", FolderNamedLikeVideoReportsOnce},
      {"31.3 WAV cut short", CutWav},
      {"31.3 AIFF cut short", CutAiff},
      {"31.4 damaged 5.1 AC-3 at 48 kHz", [](TempFolder& f) { DamagedAc3(f, 48000, 6, "640k", 20); }},
      {"31.4 damaged AC-3 at 44.1 kHz", [](TempFolder& f) { DamagedAc3(f, 44100, 2, "96k", 12); }},
      {"31.4 random bytes behind sync words", RandomBytesBehindSyncWords},
      {"31.4 damaged MPEG audio", DamagedMpegAudio},
      {"31.4 damaged DTS", DamagedDts},
      {"31.5 video cut inside a picture header", VideoCutInsidePictureHeader},
      {"31.6 DVD frame sizes", DvdFrameSizes},
      {"31.7 picture beyond 4 GiB", PictureBeyondFourGib},
      {"31.8 size tables read in blocks", SizeTablesReadInBlocks},
      {"32.5 extraction onto its own source", ExtractionOntoItsSource},
      {"32.6 damaged information file", DamagedInformationFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.body(folder);
  }
}

}  // namespace

// Tests of the asset kind recognition: one table of files of every kind
// (media made by ffmpeg, gm and ImageMagick at test time and kept beside
// the test program, containers and texts built here) with near misses of
// each rule; files read through a set of part files; the group tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "FileSpec.h"
#include "LpcmTestSupport.h"
#include "MFiles.h"
#include "QuillmarkFileType.h"

namespace {

using audiotest::kFfmpeg;
using audiotest::Made;
using filetest::TempFolder;

const std::string kGmProgram = "/usr/bin/gm";
const std::string kConvertProgram = "/usr/bin/convert";  // ImageMagick: GraphicsMagick writes no PSD here

// The options follow -i, so ffmpeg applies them to the output and not to the generated source. The
// "{out}" mark comes last, where ffmpeg expects the output name. -nostdin keeps ffmpeg from
// waiting on the terminal during a test run.
std::string FfmpegLavfi(const std::string& source, const std::vector<std::string>& options,
                        const std::string& extension) {
  std::vector<std::string> argv = {kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("{out}");
  return Made(argv, extension);
}

// An empty path, the sign that the tool made nothing, becomes empty bytes, so a caller can test a
// fixture with one check on the content.
std::string MadeBytes(const std::string& made) {
  return made.empty() ? std::string() : filetest::ReadAll(made);
}

// An encoding of 1 gives MPEG-1 and any other value gives MPEG-2. The raw video muxers write a
// bare elementary stream, so the file begins with a sequence header and not with a container.
std::string Video(int encoding) {
  return MadeBytes(FfmpegLavfi("testsrc=size=176x144:rate=25",
                               {"-frames:v", "2", "-c:v", encoding == 1 ? "mpeg1video" : "mpeg2video", "-f",
                                encoding == 1 ? "mpeg1video" : "mpeg2video"},
                               encoding == 1 ? ".m1v" : ".m2v"));
}

std::string ProgramStream() {
  return MadeBytes(FfmpegLavfi("testsrc=size=176x144:rate=25",
                               {"-frames:v", "2", "-c:v", "mpeg2video", "-f", "vob"}, ".mpg"));
}

// The extra options must stand before the output name, which FfmpegLavfi appends last. The DTS
// callers pass "-strict -2" through them, because ffmpeg counts its dca encoder as experimental
// and refuses to run it otherwise.
std::string Audio(const std::string& codec, const std::string& format, const std::string& extension,
                  const std::vector<std::string>& more = {}) {
  std::vector<std::string> options = {"-ac", "2", "-c:a", codec};
  options.insert(options.end(), more.begin(), more.end());
  options.insert(options.end(), {"-f", format});
  return MadeBytes(FfmpegLavfi("sine=f=440:d=0.2:r=48000", options, extension));
}

// A still picture of 37 x 23 in the format gm (or ImageMagick) writes.
std::string Still(const std::string& format, const std::string& extension) {
  const std::string program = format == "PSD" ? kConvertProgram : kGmProgram;
  std::vector<std::string> argv = {program};
  // GraphicsMagick is one program with subcommands, while ImageMagick's convert is itself the
  // command, so only gm gets the extra word.
  if (program == kGmProgram) argv.push_back("convert");
  // The format prefix before "{out}" picks the writer explicitly, so the content doesn't depend on
  // how the tool reads the extension.
  argv.insert(argv.end(), {"-size", "37x23", "gradient:orange-navy", format + ":{out}"});
  return Made(argv, extension);
}

// Swaps the two bytes of each 16-bit word, so an AC-3 sync word 0B 77 becomes 77 0B. With an odd
// length the last byte stays where it is.
std::string Swapped(std::string bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

// The 42 bytes added here lift every text over the 32-byte minimum that "short.evc" tests, so a
// padded text is judged by its opening words and not by its length.
std::string PaddedLine(const std::string& start) { return start + std::string(40, ' ') + "\r\n"; }

// Sound data with the DTS sync word (big-endian, as DTS in AIFF carries it)
// at offset first and every 2048 bytes after it.
std::string DtsData(size_t first, size_t size) {
  std::string data(size, '\x11');
  // The number of sync words follows from the size: 8192 bytes from offset 0 hold four (0, 2048,
  // 4096, 6144), 4096 bytes hold two. The length given with the literal is fixed at 4, and the
  // loop bound keeps a sync word from running past the end.
  for (size_t at = first; at + 4 <= size; at += 2048) data.replace(at, 4, std::string("\x7F\xFE\x80\x01", 4));
  return data;
}

std::string DtsInAiff(const std::string& data) {
  lpcmtest::AiffSpec s;
  s.data = data;
  // Four bytes make one sample frame of 16-bit stereo, so 8192 bytes are declared as 2048 frames.
  // The count has to follow the data, or the header would contradict the sound chunk.
  s.frames = static_cast<uint32_t>(data.size() / 4);
  return lpcmtest::BuildAiff(s);
}

std::string DtsInWav() {
  lpcmtest::WavSpec s;
  s.samples = std::string(8192, '\x22');
  // The same sync word as in DtsData with the bytes of each 16-bit word swapped, since WAV samples
  // are little-endian: 7F FE 80 01 is stored as FE 7F 01 80. Four of them fall into the 8192
  // bytes.
  for (size_t at = 0; at < 8192; at += 2048) s.samples.replace(at, 4, std::string("\xFE\x7F\x01\x80", 4));
  return lpcmtest::BuildWav(s);
}

// Each main frame is followed by its extension frame. PlainFrames turns the multichannel part off
// and adds no extension, so the two differ in what separates the plain from the multichannel kind.
std::string MultichannelFrames() {
  std::string bytes;
  for (int i = 0; i < 6; ++i)
    bytes += audiotest::BuildMainFrame(audiotest::MainFrameFields()) + audiotest::BuildExtFrame(800);
  return bytes;
}

std::string PlainFrames() {
  audiotest::MainFrameFields fields;
  fields.mc.present = false;
  std::string bytes;
  for (int i = 0; i < 6; ++i) bytes += audiotest::BuildMainFrame(fields);
  return bytes;
}

class QuillmarkFileTypeTest : public testing::Test {
 protected:
  // The name matters as well as the bytes: raw YUV is recognised by extension and length, so the
  // table's names must reach the disk unchanged.
  MString Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return mFolder.Wide(name);
  }

  TempFolder mFolder;
};

TEST_F(QuillmarkFileTypeTest, KindOfEveryFixture) {
  const std::string m1v = Video(1), m2v = Video(2), ps = ProgramStream();
  const std::string ac3 = Audio("ac3", "ac3", ".ac3");
  const std::string dts = Audio("dca", "dts", ".dts", {"-strict", "-2"});
  const std::string mp2 = Audio("mp2", "mp2", ".mp2");
  const std::string sowt = Audio("pcm_s16le", "aiff", ".aifc");  // AIFF-C "sowt"
  const std::string aiff = Audio("pcm_s16be", "aiff", ".aiff");
  const std::string wav = Audio("pcm_s16le", "wav", ".wav");
  const std::string yuv = MadeBytes(FfmpegLavfi(
      "color=gray:size=720x480", {"-frames:v", "1", "-pix_fmt", "yuv420p", "-f", "rawvideo"}, ".yuv"));
  const std::string yuvPal = MadeBytes(FfmpegLavfi(
      "color=gray:size=720x576", {"-frames:v", "1", "-pix_fmt", "yuv420p", "-f", "rawvideo"}, ".yuv"));
  // A missing encoder or a failed run must stop the test here. Otherwise an empty fixture would
  // show up later as a wrong file kind and point at the recogniser instead of the tool.
  for (const std::string* made : {&m1v, &m2v, &ps, &ac3, &dts, &mp2, &sowt, &aiff, &wav, &yuv, &yuvPal})
    ASSERT_FALSE(made->empty());
  // 4:2:0 takes one and a half bytes a pixel: 720 x 480 x 3 / 2 = 518400 and 720 x 576 x 3 / 2 =
  // 622080. The YUV rows below depend on these exact lengths, and one more byte makes "long.YUV"
  // unknown.
  ASSERT_EQ(518400u, yuv.size());
  ASSERT_EQ(622080u, yuvPal.size());

  // The three AVI files share one MPEG-2 payload and differ in a single header field each, so a
  // changed answer can come only from the handler or from the stream type.
  avitest::AviLayout mmes;
  mmes.payload = m2v;
  avitest::AviLayout otherHandler = mmes;
  otherHandler.handler = "mpg2";
  avitest::AviLayout audioFirst = mmes;
  audioFirst.streamType = "auds";

  // Literals that contain zero bytes are given with their length, because a plain C string would
  // end at the first zero. In "dts-late.aiff" twenty 7F bytes replace the first twenty of the
  // data, so the first full sync word stays at 45000. Two sync words leave an AIFF file an AIFF,
  // while the four of "dts.aiff" make it DTS.
  const struct {
    std::string name;
    std::string bytes;
    file_type_t expected;
  } kFiles[] = {
      // MPEG video and program streams.
      {"video.m1v", m1v, kFileTypeMpeg1Video},
      {"video.m2v", m2v, kFileTypeMpeg2Video},
      {"zeros-video.m2v", std::string(1000, '\0') + m2v, kFileTypeMpeg2Video},  // past the scanner's window
      {"program.mpg", ps, kFileTypeMpegProgram},
      {"zeros-program.mpg", std::string(3, '\0') + ps, kFileTypeMpegProgram},  // 00 00 00 00 00 01 BA
      {"broken-sequence.m2v", std::string("\0\0\x01\xB3", 4) + std::string(60, '\x55'), kFileTypeUnknown},
      {"one-zero.mpg", std::string(1, '\0') + std::string("\x01\xBA", 2) + std::string(60, '\x44'),
       kFileTypeUnknown},
      {"zeros.bin", std::string(300, '\0') + std::string(40, '\xAA'), kFileTypeUnknown},
      {"all-zeros.bin", std::string(5000, '\0'), kFileTypeUnknown},
      {"mmes.avi", avitest::BuildAvi(mmes), kFileTypeMpeg2Video},
      {"other-handler.avi", avitest::BuildAvi(otherHandler), kFileTypeUnknown},
      {"audio-stream.avi", avitest::BuildAvi(audioFirst), kFileTypeUnknown},
      // AC-3 and DTS.
      {"audio.ac3", ac3, kFileTypeAc3},
      {"swapped.ac3", Swapped(ac3), kFileTypeAc3},
      {"stamped.ac3", std::string(16, '\0') + ac3, kFileTypeAc3},
      {"stamped-swapped.ac3", std::string("\x01", 1) + std::string(15, '\0') + Swapped(ac3), kFileTypeAc3},
      {"audio.dts", dts, kFileTypeDts},
      {"dts.wav", DtsInWav(), kFileTypeDts},
      {"dts.aiff", DtsInAiff(DtsData(0, 8192)), kFileTypeDts},
      // Stray 7F bytes first, the frames beyond the scanner's first window.
      {"dts-late.aiff", DtsInAiff(std::string(20, '\x7F') + DtsData(45000, 60000).substr(20)), kFileTypeDts},
      {"two-syncs.aiff", DtsInAiff(DtsData(0, 4096)), kFileTypeAiff},
      // MPEG audio, bare and in AIFF-C.
      {"audio.mp2", mp2, kFileTypeMpegAudio},
      {"plain.mpa", PlainFrames(), kFileTypeMpegAudio},
      {"multichannel.mpa", MultichannelFrames(), kFileTypeMpegAudioMultichannel},
      {"plain.aifc", audiotest::BuildAiffC(PlainFrames()), kFileTypeMpegAudio},
      {"multichannel.aifc", audiotest::BuildAiffC(MultichannelFrames()), kFileTypeMpegAudioMultichannel},
      {"garbage.aifc", audiotest::BuildAiffC(std::string(3000, '\x20')), kFileTypeUnknown},
      // Linear PCM.
      {"sowt.aifc", sowt, kFileTypeAiffCompressed},
      {"pcm.aiff", aiff, kFileTypeAiff},
      {"pcm.wav", wav, kFileTypeWav},
      // Raw YUV stills: by name and length only.
      {"still.YUV", yuv, kFileTypeYuv},
      {"pal.yuv", yuvPal, kFileTypeYuv},
      {"zeros.yuv", std::string(518400, '\0'), kFileTypeYuv},
      {"long.YUV", yuv + "x", kFileTypeUnknown},
      {"still.yu", yuv, kFileTypeUnknown},
      // Texts.
      {"upper.stf", PaddedLine("ST_F subtitles"), kFileTypeSubtitleStf},
      {"lower.stf", PaddedLine("st_f subtitles"), kFileTypeSubtitleStf},
      {"hyphen.stf", PaddedLine("ST-F subtitles"), kFileTypeUnknown},
      {"caption.scc", PaddedLine("Quillmark_SCC 1.0"), kFileTypeCaptionQuillmark},
      {"lower.scc", PaddedLine("quillmark_scc 1.0"), kFileTypeCaptionQuillmark},
      {"caption.txl", PaddedLine("Quillmark_TXL V1.0"), kFileTypeCaptionQuillmark},
      {"upper.scc", PaddedLine("QUILLMARK_SCC 1.0"), kFileTypeUnknown},  // the second letter must be "u"
      {"vbr.txt", PaddedLine("VBR Closed Captioning Parser"), kFileTypeCaptionVbr},
      {"vbr-lower.txt", PaddedLine("Vbr closed captioning parser"), kFileTypeCaptionVbr},
      {"vbr-first-lower.txt", PaddedLine("vBR Closed Captioning Parser"), kFileTypeUnknown},
      {"subtitle.evc", PaddedLine("EVC subtitles"), kFileTypeSubtitleEvc},
      {"lower.evc", PaddedLine("evc subtitles"), kFileTypeUnknown},
      {"short.evc", "EVC short", kFileTypeUnknown},  // under 32 bytes
      {"empty", "", kFileTypeUnknown},
  };
  for (const auto& f : kFiles) {
    ASSERT_EQ(f.expected, UQuillmarkFileType::GetFileType(Put(f.name, f.bytes).c_str())) << f.name;
  }
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(mFolder.Wide("missing.m2v").c_str()));
  // The cast chooses between the path overload and the MFiles overload; a bare nullptr would fit
  // both and not compile. Null, an empty name and a missing file all give the unknown kind.
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(static_cast<const char16_t*>(nullptr)));
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(u""));
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(static_cast<MFiles*>(nullptr)));
}

// Stills are known through the image library, whatever their first bytes
// look like (a PICT starts with zeros, a Photo CD with FF bytes, an SGI
// with 01, a Targa has no signature at all); formats outside the still
// kinds are unknown.
TEST_F(QuillmarkFileTypeTest, StillImages) {
  const struct {
    std::string format, extension;
    file_type_t expected;
  } kStills[] = {
      {"BMP", ".bmp", kFileTypeBmp},     {"GIF", ".gif", kFileTypeGif},       {"JPEG", ".jpg", kFileTypeJpeg},
      {"PCD", ".pcd", kFileTypePhotoCd}, {"PSD", ".psd", kFileTypePhotoshop}, {"PICT", ".pct", kFileTypePict},
      {"TGA", ".tga", kFileTypeTarga},   {"TIFF", ".tif", kFileTypeTiff},     {"SGI", ".sgi", kFileTypeSgi},
      {"PNG", ".png", kFileTypeUnknown}, {"PCX", ".pcx", kFileTypeUnknown},
  };
  for (const auto& s : kStills) {
    const std::string path = Still(s.format, s.extension);
    // An empty path means the tool wrote no picture. Without this stop, the formats expected to be
    // unknown could pass with no file at all.
    ASSERT_FALSE(path.empty()) << s.format;
    EXPECT_EQ(s.expected, UQuillmarkFileType::GetFileType(MString::FromUtf8(path).c_str())) << s.format;
  }
}

// The file object is read as one stream over its parts, and closed again.
TEST_F(QuillmarkFileTypeTest, ThroughPartFiles) {
  const std::string ps = ProgramStream();
  const std::string m2v = Video(2);
  ASSERT_FALSE(ps.empty());
  ASSERT_FALSE(m2v.empty());
  const struct {
    std::string name;
    std::string bytes;
    // Each split cuts through something the recogniser has to read as a whole. At 3 the video's
    // start code 00 00 01 B3 is divided before its last byte, and at 10 the cut falls inside the
    // 16 bytes before the AC-3 data.
    size_t split;
    file_type_t expected;
  } kSets[] = {
      {"program", ps, 20, kFileTypeMpegProgram},
      {"video", m2v, 3, kFileTypeMpeg2Video},
      {"ac3", std::string(16, '\0') + Audio("ac3", "ac3", ".ac3"), 10, kFileTypeAc3},
  };
  for (const auto& s : kSets) {
    const MString first = Put(s.name + ".0", s.bytes.substr(0, s.split));
    const MString second = Put(s.name + ".1", s.bytes.substr(s.split));
    // The info file holds a marker line and then one part path per line. The parts are listed in
    // stream order, so swapping the two lines would put the tail before the head.
    Put(s.name + ".info", "# Quillmark c_files \r\n" + first.ToUtf8() + "\r\n" + second.ToUtf8() + "\r\n");
    MFiles files;
    files.SetFileSpec(MFileSpecWin(mFolder.Wide(s.name + ".info")));
    EXPECT_EQ(s.expected, UQuillmarkFileType::GetFileType(&files)) << s.name;
    char byte = 0;
    // A read on a file object that isn't open returns -1, which shows that GetFileType closed what
    // it had opened.
    EXPECT_EQ(-1, files.FRead(&byte, 1)) << s.name;  // closed again
  }

  avitest::AviLayout mmes;
  mmes.payload = m2v;
  MFiles avi;
  // Here the object names an ordinary AVI file and not a list of parts, so the AVI rule is also
  // reached through the MFiles overload.
  avi.SetFileSpec(MFileSpecWin(Put("mmes.avi", avitest::BuildAvi(mmes))));
  EXPECT_EQ(kFileTypeMpeg2Video, UQuillmarkFileType::GetFileType(&avi));
  char byte = 0;
  EXPECT_EQ(-1, avi.FRead(&byte, 1));
  // An object that was never given a file name is answered with the unknown kind, like a null
  // pointer.
  MFiles unset;
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(&unset));
}

// Cut and damaged files of every content kind give some kind (or none)
// without crashing or hanging; a folder is no kind.
TEST_F(QuillmarkFileTypeTest, DamagedFiles) {
  avitest::AviLayout mmes;
  mmes.payload = Video(2);
  const std::string sources[] = {
      ProgramStream(),
      Video(1),
      avitest::BuildAvi(mmes),
      Audio("ac3", "ac3", ".ac3"),
      Audio("dca", "dts", ".dts", {"-strict", "-2"}),
      Audio("mp2", "mp2", ".mp2"),
      audiotest::BuildAiffC(MultichannelFrames()),
      DtsInWav(),
      DtsInAiff(DtsData(0, 8192)),
      std::string(16, '\0') + Audio("ac3", "ac3", ".ac3"),
      std::string(700, '\0') + ProgramStream(),
  };
  // These are the values GetFileType may return here. 5, 27 and 33 are missing on purpose of the
  // check: the group test counts them as supported, yet an answer with one of them fails this
  // test.
  const std::set<int> kinds{-1, 1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13,
                            14, 15, 17, 18, 19, 20, 22, 23, 26, 34, 35, 36};
  // The fixed seed makes the generator give the same sequence on each run, so a failing file can
  // be produced again from the same sources.
  std::mt19937 random(2024);
  int made = 0;
  for (const std::string& source : sources) {
    // The fixed cuts up to 60 must really shorten the source. The cut at 600 may exceed a small
    // one, and substr then returns the whole of it.
    ASSERT_GT(source.size(), 64u);
    std::vector<std::string> variants;
    for (size_t cut :
         {size_t{4}, size_t{17}, size_t{31}, size_t{33}, size_t{60}, size_t{600}, source.size() / 2})
      variants.push_back(source.substr(0, cut));
    // Damage stays within the first 4096 bytes, near the headers. Two hits may fall on one offset
    // or write the byte already there, so the number is an upper limit on the bytes changed.
    for (int flips : {1, 4, 40}) {
      std::string damaged = source;
      for (int i = 0; i < flips; ++i)
        damaged[random() % std::min<size_t>(damaged.size(), 4096)] = char(random());
      variants.push_back(damaged);
    }
    for (const std::string& bytes : variants) {
      // The running number gives each variant its own file: 11 sources with 7 cuts and 3 damaged
      // copies each make 110. The names have no extension, so the YUV rule on names can't answer
      // for the content.
      const std::string name = "damaged" + std::to_string(made++);
      EXPECT_EQ(1u, kinds.count(UQuillmarkFileType::GetFileType(Put(name, bytes).c_str()))) << name;
    }
  }
  EXPECT_EQ(kFileTypeUnknown, UQuillmarkFileType::GetFileType(MString::FromUtf8(mFolder.Path()).c_str()));
}

TEST(QuillmarkFileTypeGroups, Groups) {
  // The sets hold the numeric values of the kinds, so renumbering the enum breaks this test. The
  // AIFF and MPEG audio sets lie within the audio set, and the MPEG video set within the video
  // set.
  const std::set<int> audio{3, 6, 18, 19, 20, 22}, aif{18, 19}, mpegAudio{3, 6},
      image{7, 8, 9, 10, 11, 12, 13, 14, 15}, mpegVideo{1, 4}, video{1, 2, 4, 5},
      text{26, 27, 33, 34, 35, 36};
  // The range goes beyond the smallest and the largest listed value, so numbers outside the groups
  // are checked to be refused too.
  for (int v = -2; v <= 40; ++v) {
    const auto type = static_cast<file_type_t>(v);
    EXPECT_EQ(audio.count(v) == 1, UQuillmarkFileType::isSupportedAudio(type)) << v;
    EXPECT_EQ(aif.count(v) == 1, UQuillmarkFileType::isSupportedAudioAif(type)) << v;
    EXPECT_EQ(mpegAudio.count(v) == 1, UQuillmarkFileType::isSupportedAudioMpeg(type)) << v;
    EXPECT_EQ(image.count(v) == 1, UQuillmarkFileType::isSupportedImage(type)) << v;
    EXPECT_EQ(mpegVideo.count(v) == 1, UQuillmarkFileType::isSupportedVideoMpeg(type)) << v;
    EXPECT_EQ(video.count(v) == 1, UQuillmarkFileType::isSupportedVideo(type)) << v;
    EXPECT_EQ(text.count(v) == 1, UQuillmarkFileType::isSupportedText(type)) << v;
    // Four sets are enough for the union, since the three narrower ones are contained in them.
    const bool any = audio.count(v) + image.count(v) + video.count(v) + text.count(v) > 0;
    EXPECT_EQ(any, UQuillmarkFileType::isSupported(type)) << v;
  }
  // DTS and raw YUV are recognised by GetFileType but belong to no group, so recognising a file
  // doesn't mean that it is supported.
  EXPECT_FALSE(UQuillmarkFileType::isSupported(kFileTypeDts));
  EXPECT_FALSE(UQuillmarkFileType::isSupported(kFileTypeYuv));
  EXPECT_TRUE(UQuillmarkFileType::isSupported(kFileTypeCaptionQuillmark));
}

}  // namespace

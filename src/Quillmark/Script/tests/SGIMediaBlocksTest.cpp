// Tests of the "Video", "Still" and "Audio" blocks of an older script: their
// keywords and refusals, the script check's file preparation on media that
// ffmpeg makes (durations judged by ffprobe, the audio type from the file,
// multi-part lists moved into the work folder, paths kept inside the
// script folder, watched with inotify) and the conversion into the assets
// of a project made by the data model's builder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AC3File.h"
#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "MVolManager.h"
#include "MpegVideoData.h"
#include "MpegProbeSupport.h"
#include "OAudio.h"
#include "OStill.h"
#include "OVideo.h"
#include "OutsideJudge.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"
#include "dmAudioAssetTest.h"
#include "SGITestMedia.h"

namespace sgimediatest {

using Lines = std::vector<std::string>;

// The tests that make or probe media pass this to QM_REQUIRE_JUDGE before they make a file. It
// asks for four programs at once, even where a test's message names fewer, so a test that needs a
// further program has to have it added here.
bool MediaJudgesPresent() {
  return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()) &&
         qm::test::JudgeProgramPresent(mpegprobe::kMpeg2enc) &&
         qm::test::JudgeProgramPresent(audiotest::kTwolame.c_str());
}

// Two seconds of ffmpeg's test pictures.
mpegprobe::Fixture TwoSecondVideo(const char* name, const char* size, const char* rate, const char* codec) {
  // Both counts come to about two seconds: 50 pictures at 25 a second, or 60 at 30000/1001, which
  // last 2.002 seconds. The duration tests rely on these counts being shorter than the lengths
  // their scripts claim.
  const std::string frames = std::string(rate) == "25" ? "50" : "60";
  // codec and rate are plain character pointers, so the comparisons go through std::string; a bare
  // == would compare addresses.
  return {name,
          codec == std::string("mpeg1video") ? 1 : 2,
          std::string(rate) == "25" ? 1 : 0,
          false,
          {std::string("testsrc=size=") + size + ":rate=" + rate, "-frames:v", frames, "-c:v", codec,
           "-aspect", "4:3", "-b:v", "2M", "-maxrate", "4M", "-bufsize", "327680", "-g", "12", "-bf", "2"},
          {}};
}

// These constants are filled in before main runs, so TwoSecondVideo must not rely on objects that
// other source files initialise. The files themselves are asked for later, through FixturePath.
const mpegprobe::Fixture kNtscVideo = TwoSecondVideo("sgi-ntsc.m2v", "720x480", "30000/1001", "mpeg2video");
const mpegprobe::Fixture kPalVideo = TwoSecondVideo("sgi-pal.m2v", "720x576", "25", "mpeg2video");
const mpegprobe::Fixture kMpeg1Video = TwoSecondVideo("sgi-mpeg1.m1v", "352x240", "30000/1001", "mpeg1video");

// Two seconds of noise through ffmpeg's encoder into the format.
std::string TwoSecondAudio(const std::vector<std::string>& options, const std::string& extension) {
  // An empty path means that making the file failed. It is passed on unchanged, so a caller needs
  // just one check for empty at the end.
  const std::string wav = audiotest::NoiseWav(48000, 2, 2.0);
  return wav.empty() ? wav : audiotest::FfmpegFile(wav, options, extension);
}

// DVD-Video wants MPEG audio with CRC words, which ffmpeg's encoder does not
// write: twolame's stream, and ffmpeg's as a file that breaks the rules.
std::string Mp2File() {
  const std::string wav = audiotest::NoiseWav(48000, 2, 2.0);
  return wav.empty() ? wav : audiotest::TwolameFile(wav, {"-p", "-m", "s", "-b", "192"});
}
std::string Mp2WithoutCrc() { return TwoSecondAudio({"-c:a", "mp2", "-b:a", "192k", "-f", "mp2"}, ".mp2"); }
std::string Ac3File() { return TwoSecondAudio({"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3"); }
std::string AiffFile() { return TwoSecondAudio({"-c:a", "pcm_s16be", "-f", "aiff"}, ".aif"); }
// ffmpeg's DTS frames at 1509 kbit/s (2012 bytes each) padded to the
// 2013 bytes of DVD-Video's frame size of that rate.
std::string DtsBytes() {
  // ffmpeg counts its DTS encoder as experimental and refuses to use it without "-strict -2".
  const std::string made =
      TwoSecondAudio({"-c:a", "dca", "-strict", "-2", "-b:a", "1509000", "-f", "dts"}, ".dts");
  // Without a file there are no frame sizes to pad by, so the empty string goes back to the caller
  // as the sign of failure.
  if (made.empty()) return made;
  return audiotest::PadDtsFrames(filetest::ReadAll(made), audiotest::ProbeFile(made, "dts").sizes, 2013);
}

// MPEG-2 audio: main frames with a multichannel header and their
// extension frames, made by hand (ffmpeg writes no such stream).
std::string Mpeg2AudioBytes() {
  std::string bytes;
  // A main frame is followed directly by its extension frame. TheFileDecidesTheAudioType expects
  // this stream to be told apart from MPEG-1 audio.
  for (int i = 0; i < 6; ++i)
    bytes += audiotest::BuildMainFrame(audiotest::MainFrameFields()) + audiotest::BuildExtFrame(800);
  return bytes;
}

// ffprobe's frame count of a video stream and its duration in seconds of
// an audio file.
using sgimedia::ProbedFrames;

double ProbedSeconds(const std::string& path) {
  const std::string out = audiotest::Run({audiotest::kFfprobe, "-v", "error", "-show_entries",
                                          "format=duration", "-of", "default=nw=1:nk=1", path});
  // atof gives 0 for empty or unreadable output, so a failed ffprobe run appears as an expected
  // length of zero, not as an exception.
  return std::atof(out.c_str());
}

// The tests go through the same steps: Place puts a file into the restore folder, Read parses a
// script, Find fetches the media by name, Prepare resolves and examines its files, and ConvertInto
// with Converted gives the project object. Read replaces the importer, so a media pointer from
// Find must not be used after the next Read.
class SGIMediaBlocks : public dmAudioAssetTest {
 protected:
  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the base's has to be called here or its
    // preparation would be missed.
    dmAudioAssetTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works in a folder that
    // could not be made.
    ASSERT_TRUE(outer.Valid() && work.Valid());
    // The restore folder is one level below outer, so "../../etc" seen from restore/video leads to
    // outer/etc. PathsLeavingTheScriptFolderOpenNothing depends on this depth.
    restore = outer.File("restore");
    for (const char* kind : {"", "/video", "/audio", "/still"})
      std::filesystem::create_directories(restore + kind);
  }

  // A script of that format version with the body, read into importer.
  sgiimport::Imported Read(const std::string& body, int version = 12) {
    // The script lies beside the restore folder, not in it. The media files are found through the
    // folder given to Prepare, not through the script's place.
    filetest::WriteAll(outer.File("test.scp"),
                       "QuillmarkDVD.Script." + std::to_string(version) + "\n" + body);
    // A new importer for each script keeps media of an earlier Read out of FindMedia.
    importer = std::make_unique<CSGIScriptImporter>();
    sgiimport::Imported imported = sgiimport::ReadPath(*importer, outer.File("test.scp"));
    // The work folder is where relocated lists are written, so it has to be set before a list is
    // prepared.
    importer->GetRoot().SetWorkFolder(MString::FromUtf8(work.Path()));
    return imported;
  }
  template <class Media>
  Media* Find(const char16_t* name) {
    // A media of another class gives null, so the tests check the result before they use it.
    return dynamic_cast<Media*>(importer->GetRoot().FindMedia(name));
  }
  // The preparation under the restore folder, with what it reported.
  bool Prepare(MDataFile* media, const char16_t* kind, Lines& messages) {
    // The log lives just as long as this call, so it holds the messages of this preparation alone.
    filetest::MessageLog log;
    const MString folder = MString::FromUtf8(restore);
    const bool prepared = media->PrepareFiles(importer->GetRoot(), &folder, kind);
    // The list is replaced, not added to. Tests can pass the same vector again and count the
    // messages of the latest run.
    messages = log.messages;
    return prepared;
  }
  // The file copied into the restore folder's kind folder.
  std::string Place(const std::string& made, const std::string& kind, const std::string& name) {
    const std::string path = restore + "/" + kind + "/" + name;
    // An empty source writes no file but still returns the path, which is how the stills test gets
    // a file that is not there.
    if (!made.empty()) filetest::WriteAll(path, filetest::ReadAll(made));
    return path;
  }
  // A length in frames (a timecode counts 00:00:00:00 as frame 1).
  static int32_t Frames(const CTimecode& length) { return length.GetTotalFrame() - 1; }
  // The inner call goes to the timecode overload, which already takes off the one; taking it off
  // here as well would lose a frame.
  static int32_t Frames(const CDuration& duration) { return Frames(duration.GetDuration()); }
  // The project object the media converted into, of the class.
  template <class Project>
  Project* Converted(const MElement& media, int32_t classId) {
    // Null can mean that nothing was found or that the object is of another class, so callers
    // check for it before reading fields.
    return dynamic_cast<Project*>(FindConvertedObject(database.Get(), media, classId));
  }
  static std::string NameOf(OElement* element) {
    // GetName is given no size, so names used in these tests have to fit into 255 characters and
    // the terminator.
    char16_t name[256] = {};
    element->GetName(name);
    return MString(name).ToUtf8();
  }

  filetest::TempFolder outer;
  filetest::TempFolder work;
  std::string restore;
  // Declared last, so it is destroyed first, while both temporary folders still exist.
  std::unique_ptr<CSGIScriptImporter> importer;
};

// ---- reading -------------------------------------------------------------------

TEST_F(SGIMediaBlocks, KeywordsAndRefusals) {
  const struct {
    const char* body;
    const char* error;       // the last error; empty: read
    // Rows that leave this out get the empty string, which find() meets at position 0, so the
    // check of the first error passes for them.
    const char* first = "";  // the first error, when another
  } cases[] = {
      {"Video v {\n Line21File = \"\"\n}\n", ""},
      {"Video v {\n IconTime = 00:00:01:05\n Resolution = PAL\n Line21File = \"cc.scc\"\n"
       " ISRC {\n  ValidityFlag = True\n  CountryCode = \"Japan\"\n  RecordingYear = 2001\n }\n}\n",
       ""},
      {"Video v {\n ISRC {\n  CountryCode = \"Atlantis\"\n }\n}\n", "syntax error at keyword(ISRC)"},
      {"Video v {\n ISRC {\n  Colour = 3\n }\n}\n", "syntax error at keyword(ISRC)"},
      {"Still s {\n EncodeType = mpeg1\n VideoSize = 720x576\n AspectRatio = 9x16\n Size = (720, 576)\n}\n",
       ""},
      {"Still s {\n FrameRate = 30\n}\n", "syntax error at keyword(FrameRate)"},
      {"Audio a {\n DynamicRange = (4, 0)\n Mute = True\n RangeControl = True\n Channel = 1\n}\n", ""},
      {"Audio a {\n DynamicRange = (4)\n}\n", "syntax error at keyword(DynamicRange)",
       "Illegal integer member"},
      {"Audio a {\n AudioType = Wav\n}\n", "syntax error at keyword(AudioType)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    CSGIScriptImporter reader;
    const sgiimport::Imported imported = sgiimport::ReadBody(reader, c.body);
    // An empty expected error stands for a script that must be read successfully.
    EXPECT_EQ(imported.result, *c.error == 0);
    const Lines errors = sgiimport::Errors(imported);
    if (*c.error) {
      // back() and front() on an empty list are undefined, so the test has to stop here when no
      // error was reported.
      ASSERT_FALSE(errors.empty());
      // A refusal inside a value or block is followed by one for the keyword around it.
      // "DynamicRange = (4)" first gives "Illegal integer member" and then the syntax error at
      // DynamicRange; a bad name inside ISRC is reported at ISRC.
      EXPECT_NE(errors.back().find(c.error), std::string::npos) << errors.back();
      EXPECT_NE(errors.front().find(c.first), std::string::npos) << errors.front();
    }
  }
  CSGIScriptImporter reader;
  // This reads the second row of the table again, so reordering the rows would break the checks
  // below.
  ASSERT_TRUE(sgiimport::ReadBody(reader, cases[1].body).result);
  auto* video = dynamic_cast<MVideo*>(reader.GetRoot().FindMedia(u"v"));
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->GetHasLine21(), 1);
  // The time counts at 25 frames a second although "Resolution = PAL" comes after IconTime in the
  // script, so the frame type cannot be fixed from the lines read before it.
  EXPECT_EQ(video->GetVideoAttributes().iconTime, CTimecode(0, 0, 1, 5, kFrameType25));
  // The ISRC block is checked for its syntax, but its values are not kept: the record still equals
  // a new one.
  EXPECT_EQ(video->GetVideoAttributes().isrc, SGIIsrcRecord{});
}

TEST_F(SGIMediaBlocks, AudioRecordsAndTheirDefaults) {
  ASSERT_TRUE(
      Read("Audio a {\n AudioType = MPEG2Audio\n DynamicRange = (5, 7)\n Emphasis = True\n}\n").result);
  auto* audio = Find<MAudio>(u"a");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->GetAudioType(), kSGIAudioMpeg2);
  EXPECT_EQ(audio->GetMpegAttributes().kind, kSGIAudioMpeg2);
  // The dynamic range and emphasis go into the PCM record although the type is MPEG-2. The records
  // of the formats exist side by side, whichever type is chosen.
  EXPECT_EQ(audio->GetPcmAttributes().dynamicRangeX, 5);
  EXPECT_EQ(audio->GetPcmAttributes().dynamicRangeY, 7);
  EXPECT_EQ(audio->GetPcmAttributes().emphasis, 1);
  // The script says nothing about AC-3 or DTS, so these two lines pin the defaults of their
  // records.
  EXPECT_EQ(audio->GetAc3Attributes().channelMode, 7);
  EXPECT_EQ(audio->GetDtsAttributes().bitRate, 384000);
  SGIDtsAttributes dts;
  dts.channels = 2;
  // Setting a format's record also makes it the current type, here changing MPEG-2 to DTS.
  audio->SetDtsAttributes(dts);
  EXPECT_EQ(audio->GetAudioType(), kSGIAudioDts);
  EXPECT_EQ(audio->GetDtsAttributes().channels, 2);
}

// ---- durations -------------------------------------------------------------------

TEST_F(SGIMediaBlocks, DurationsComeFromTheFile) {
  QM_REQUIRE_JUDGE(MediaJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  const std::string ntsc = mpegprobe::FixturePath(kNtscVideo);
  const std::string pal = mpegprobe::FixturePath(kPalVideo);
  const std::string mpeg1 = mpegprobe::FixturePath(kMpeg1Video);
  const std::string ac3 = Ac3File();
  const std::string mp2 = Mp2File();
  ASSERT_FALSE(ntsc.empty() || pal.empty() || mpeg1.empty() || ac3.empty() || mp2.empty());
  const struct {
    const char* kind;
    std::string made;
    const char* file;
    bool pal;
    const char* play;  // the script's play duration
    int version;
    // The corrected length is expected in every row, but the warning depends on the script
    // version. In these rows video warns at 12 and not at 11 or 10, and audio warns at 11 and not
    // at 10.
    bool warned;
  } cases[] = {
      {"Video", ntsc, "n.m2v", false, "(00:00:00:00, 00:00:02:29)", 12, true},
      {"Video", pal, "p.m2v", true, "(00:00:00:00, 00:00:02:24)", 12, true},
      {"Video", mpeg1, "m.m1v", false, "(00:00:00:00, 00:00:02:29)", 11, false},
      {"Video", ntsc, "n.m2v", false, "(00:00:00:00, 00:00:00:29)", 10, false},
      {"Audio", ac3, "a.ac3", false, "(00:00:00:00, 00:00:02:29)", 11, true},
      {"Audio", mp2, "a.mp2", true, "(00:00:00:00, 00:00:02:24)", 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " version " + std::to_string(c.version));
    const std::string kind = c.kind == std::string("Video") ? "video" : "audio";
    const std::string path = Place(c.made, kind, c.file);
    // With both ends counted, 00:00:02:29 is 90 frames at 30 and 00:00:02:24 is 75 at 25. The
    // files last about two seconds, so the script's length is wrong in every row.
    const std::string end = c.pal ? "00:00:02:24" : "00:00:02:29";
    const std::string body = std::string(c.kind) + " m {\n FilePath = \"" + c.file +
                             "\"\n DataDuration = (00:00:00:00, " + end + ")\n PlayDuration = " + c.play +
                             "\n Resolution = " + (c.pal ? "PAL" : "NTSC") + "\n}\n";
    ASSERT_TRUE(Read(body, c.version).result);
    auto* media = Find<MDataFile>(u"m");
    ASSERT_NE(media, nullptr);
    // Taken before Prepare, which may change the play duration; the last check needs the script's
    // own value.
    const int32_t scriptPlay = Frames(media->GetPlayDuration());
    Lines messages;
    ASSERT_TRUE(Prepare(media, MString::FromUtf8(kind).c_str(), messages))
        << testing::PrintToString(messages);
    const char* warning =
        kind == "video" ? "W:The data duration is different between script and actual MPEG stream. Fixed."
                        : "W:The data duration is different between script and actual audio stream. Fixed.";
    EXPECT_EQ(std::count(messages.begin(), messages.end(), warning), c.warned ? 1 : 0)
        << testing::PrintToString(messages);
    // NTSC lengths are counted at 30 frames a second, as in the timecode, not at 30000/1001.
    const double rate = c.pal ? 25.0 : 30.0;
    // Pictures can be counted exactly, but audio has to be rounded from seconds and need not end
    // on a frame border, hence the tolerance of one. For example, 2.016 seconds at 30 is 60.48 and
    // rounds to 60.
    const long expected = kind == "video" ? ProbedFrames(path) : std::lround(ProbedSeconds(path) * rate);
    EXPECT_NEAR(Frames(media->GetDataDuration()), expected, kind == "video" ? 0 : 1);
    // A play duration as long as the script's data duration follows the
    // file; a shorter one stays.
    const int32_t play = Frames(media->GetPlayDuration());
    // The limit is the script's data duration, 90 or 75 frames. The row that ends at 00:00:00:29
    // has 30 frames, falls below it and must keep them.
    if (scriptPlay >= 3 * int(rate)) {
      EXPECT_EQ(play, Frames(media->GetDataDuration()));
    } else {
      EXPECT_EQ(play, scriptPlay);
    }
  }
}

// ---- audio types ---------------------------------------------------------------------

TEST_F(SGIMediaBlocks, TheFileDecidesTheAudioType) {
  QM_REQUIRE_JUDGE(MediaJudgesPresent(), "ffmpeg and ffprobe");
  const std::string dts = outer.File("dvd.dts");
  filetest::WriteAll(dts, DtsBytes());
  const std::string mp2 = Mp2File();
  const std::string aiff = AiffFile();
  const std::string ac3 = Ac3File();
  ASSERT_FALSE(dts.empty() || mp2.empty() || aiff.empty() || ac3.empty());
  const std::string mpeg2 = outer.File("mpeg2.mpa");
  filetest::WriteAll(mpeg2, Mpeg2AudioBytes());
  const struct {
    std::string made;
    const char* file;
    // In every row this names another type than the file holds, so the test fails if the script's
    // word is believed.
    const char* type;  // the script's "AudioType"
    int32_t classId;
    int32_t audioType;
  } cases[] = {
      {dts, "a.dts", "AC3", kODtsAudioClassId, kSGIAudioDts},
      {mpeg2, "a.mpa", "MPEG1Audio", kOMpegAudioClassId, kSGIAudioMpeg2},
      {mp2, "a.mp2", "AC3", kOMpegAudioClassId, kSGIAudioMpeg1},
      {aiff, "a.aif", "AC3", kOPcmAudioClassId, kSGIAudioPcm},
      {ac3, "a.ac3", "Dts", kOAC3AudioClassId, kSGIAudioAc3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Place(c.made, "audio", c.file);
    // The PCM settings are written for every format, but just the AIFF row ends in an asset that
    // is checked for them.
    ASSERT_TRUE(Read(std::string("Audio a {\n FilePath = \"") + c.file + "\"\n AudioType = " + c.type +
                     "\n Mute = True\n Emphasis = True\n DynamicRange = (3, 5)\n}\n")
                    .result);
    auto* audio = Find<MAudio>(u"a");
    ASSERT_NE(audio, nullptr);
    Lines messages;
    ASSERT_TRUE(Prepare(audio, u"audio", messages)) << testing::PrintToString(messages);
    EXPECT_EQ(audio->GetAudioType(), c.audioType);
    // The context is not passed to ConvertInto. In these tests one made from the script's root is
    // in scope during every conversion.
    CSGIConversionContext context(importer->GetRoot());
    // This root is the project's, where the new asset goes; the script's own root comes from the
    // importer.
    ASSERT_TRUE(audio->ConvertInto(root));
    auto* asset = Keep(Converted<OAudio>(*audio, c.classId));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetClassID(), c.classId);
    // The qualified call picks the version of ODataFile, whatever a derived class may declare
    // under the same name.
    EXPECT_EQ(MString(asset->ODataFile::GetFilePath()).ToUtf8(), path);
    if (auto* pcm = dynamic_cast<OPcmAudio*>(asset)) {
      EXPECT_EQ(pcm->GetMute(), 1);
      EXPECT_EQ(pcm->GetEmphasis(), 1);
      EXPECT_EQ(pcm->GetDynamicRangeX(), 3);
      EXPECT_EQ(pcm->GetDynamicRangeY(), 5);
    }
    // The script gave no AC-3 details, so these must come from the file. The bit rate is compared
    // with ffprobe's reading, and the two-channel noise has no low-frequency channel.
    if (c.audioType == kSGIAudioAc3) {
      const audiotest::Probe probe = audiotest::ProbeFile(path, "ac3", false);
      EXPECT_EQ(audio->GetAc3Attributes().bitRate, std::stoi(probe.stream.at("bit_rate")));
      EXPECT_EQ(audio->GetAc3Attributes().channelMode, kAc3Stereo);
      EXPECT_EQ(audio->GetAc3Attributes().lfe, 0);
    }
  }
}

TEST_F(SGIMediaBlocks, FilesOfTheWrongKindFailThePreparation) {
  QM_REQUIRE_JUDGE(MediaJudgesPresent(), "ffmpeg and twolame");
  const std::string noCrc = Mp2WithoutCrc();
  ASSERT_FALSE(noCrc.empty());
  const std::string ac3 = Ac3File();
  const std::string dts = DtsBytes();
  ASSERT_FALSE(ac3.empty() || dts.empty());
  const std::string text = outer.File("text.txt");
  filetest::WriteAll(text, "not a media file\n");
  // An AC-3 frame followed by bytes that are no second frame; a DTS frame
  // sync word before a header of zeros.
  const std::string brokenAc3 = outer.File("broken.ac3");
  // An AC-3 frame at 192 kbit/s and 48 kHz lasts 32 ms and takes 768 bytes, so the cut falls
  // exactly at the end of the first frame.
  filetest::WriteAll(brokenAc3, filetest::ReadAll(ac3).substr(0, 768) + std::string(2000, 'x'));
  const std::string brokenDts = outer.File("broken.dts");
  // The first four bytes are the sync word, so the file is recognised as DTS and then fails on its
  // header, with another message than the text file gets.
  filetest::WriteAll(brokenDts, dts.substr(0, 4) + std::string(60, '\0'));
  // The same file can fail in two ways: the MPEG audio without CRC breaks the rules as audio, but
  // as video it is simply no video file.
  const struct {
    const char* kind;
    std::string made;
    const char* error;   // after the path
    const char* before;  // before it
  } cases[] = {
      {"Audio", noCrc, ") is specification violation", "MPEG audio file("},
      {"Audio", text, " is not audio file.", ""},
      {"Audio", brokenAc3, ")", "failed to open  ac-3 file ("},
      {"Audio", brokenDts, ")", "failed to open  DTS file ("},
      {"Video", text, " is not video file.", ""},
      {"Video", noCrc, " is not video file.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    const std::string kind = c.kind == std::string("Video") ? "video" : "audio";
    // The extension says nothing about the format, so the file's content has to decide.
    const std::string path = Place(c.made, kind, "m.dat");
    ASSERT_TRUE(Read(std::string(c.kind) + " m {\n FilePath = \"m.dat\"\n}\n").result);
    Lines messages;
    EXPECT_FALSE(Prepare(Find<MDataFile>(u"m"), MString::FromUtf8(kind).c_str(), messages));
    // The whole list is compared, so the preparation must report this one error and nothing else.
    EXPECT_EQ(messages, Lines{"E:" + std::string(c.before) + path + c.error});
  }
}

// ---- stills -------------------------------------------------------------------------

TEST_F(SGIMediaBlocks, StillsByTheirFile) {
  QM_REQUIRE_JUDGE(MediaJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  const std::string mpeg = mpegprobe::FixturePath(
      {"sgi-still.m2v",
       2,
       0,
       false,
       {"testsrc=size=720x480:rate=30000/1001", "-frames:v", "1", "-c:v", "mpeg2video"},
       {}});
  const std::string bmp = audiotest::LavfiFile("testsrc=size=720x576:rate=1",
                                               {"-frames:v", "1", "-c:v", "bmp", "-f", "image2"}, ".bmp");
  ASSERT_FALSE(mpeg.empty() || bmp.empty());
  const struct {
    std::string made;  // empty: no file
    const char* file;
    bool encoded;
    // Expected for the row without a file: the still is converted all the same, as a place holder.
    bool placeHolder;
  } cases[] = {
      {mpeg, "s.m2v", true, false},
      {bmp, "s.bmp", false, false},
      {"", "gone.bmp", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Place(c.made, "still", c.file);
    ASSERT_TRUE(Read(std::string("Still s {\n FilePath = \"") + c.file +
                     "\"\n VideoSize = 720x576\n BitRate = 6000000\n Resolution = PAL\n}\n")
                    .result);
    auto* still = Find<MStill>(u"s");
    ASSERT_NE(still, nullptr);
    Lines messages;
    // A still that is missing does not fail the preparation, unlike a missing video list, and its
    // path is resolved as usual.
    ASSERT_TRUE(Prepare(still, u"still", messages));
    EXPECT_EQ(still->GetFilePath().ToUtf8(), path);
    CSGIConversionContext context(importer->GetRoot());
    EXPECT_TRUE(still->ConvertInto(root));
    auto* asset = Keep(Converted<OStill>(*still, kOStillClassId));
    ASSERT_NE(asset, nullptr);
    // An MPEG picture becomes the derived class OMpiStill. The lookup by kOStillClassId finds both
    // kinds, so the cast has to tell them apart.
    EXPECT_EQ(dynamic_cast<OMpiStill*>(asset) != nullptr, c.encoded);
    EXPECT_EQ(asset->IsPlaceHolder(), c.placeHolder);
    // The size and bit rate of the script are checked where the file is no MPEG picture. The MPEG
    // file is 720x480 against the script's 720x576, and its values are left out of the check.
    if (!c.encoded) {
      EXPECT_EQ(asset->GetSize(), kSize720x576);
      EXPECT_EQ(asset->GetBitRate(), 6000000);
    }
  }
}

// ---- video conversion -------------------------------------------------------------------

TEST_F(SGIMediaBlocks, VideoConvertsWithItsLine21FileAndIconTime) {
  QM_REQUIRE_JUDGE(MediaJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  const std::string made = mpegprobe::FixturePath(kNtscVideo);
  ASSERT_FALSE(made.empty());
  const std::string path = Place(made, "video", "v.m2v");
  filetest::WriteAll(restore + "/video/cc.scc", "Quillmark_SCC\r\n");
  ASSERT_TRUE(Read("Video v {\n FilePath = \"v.m2v\"\n Line21File = \"cc.scc\"\n IconTime = 00:00:01:00\n"
                   " DataDuration = (00:00:00:00, 00:00:01:29)\n}\n")
                  .result);
  auto* video = Find<MVideo>(u"v");
  ASSERT_NE(video, nullptr);
  Lines messages;
  ASSERT_TRUE(Prepare(video, u"video", messages)) << testing::PrintToString(messages);
  // The stream's information file is made on the first reading only.
  const std::string creating = "I:Creating video information file...";
  // The count of one needs a folder where this video has not been read before, which the fixture's
  // own temporary folder gives.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), creating), 1);
  const mpegprobe::Record stream = mpegprobe::Probe(path, "stream=width,height", "stream").front();
  EXPECT_EQ(video->GetVideoAttributes().width, mpegprobe::Number(stream, "width"));
  EXPECT_EQ(video->GetVideoAttributes().height, mpegprobe::Number(stream, "height"));
  EXPECT_EQ(video->GetVideoAttributes().isMpeg1, 0);
  EXPECT_EQ(video->GetLine21File().ToUtf8(), restore + "/video/cc.scc");
  CSGIConversionContext context(importer->GetRoot());
  // Made after Prepare, so that the loop below sees the messages of the conversion alone.
  filetest::MessageLog log;
  ASSERT_TRUE(video->ConvertInto(root));
  for (const std::string& message : log.messages) EXPECT_FALSE(message.starts_with("E:")) << message;
  auto* asset = Keep(Converted<OVideo>(*video, kOVideoClassId));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(MString(asset->ODataFile::GetFilePath()).ToUtf8(), path);
  EXPECT_EQ(NameOf(asset), "v");
  EXPECT_EQ(asset->GetLine21Switch1(), 1);
  EXPECT_EQ(asset->GetLine21File1().ToUtf8(), restore + "/video/cc.scc");
  // The script names no resolution here, and the icon time counts at 30 frames a second.
  EXPECT_EQ(asset->GetIconTime(), CTimecode(0, 0, 1, 0, kFrameType30));
  EXPECT_EQ(Frames(asset->GetDuration()), ProbedFrames(path));
  // This replaces the importer, so video must not be used from here on. The file in the restore
  // folder stays, along with what the first reading made.
  ASSERT_TRUE(Read("Video again {\n FilePath = \"v.m2v\"\n}\n").result);
  ASSERT_TRUE(Prepare(Find<MVideo>(u"again"), u"video", messages));
  EXPECT_EQ(std::count(messages.begin(), messages.end(), creating), 0);
}

// ---- multi-part lists ---------------------------------------------------------------------

TEST_F(SGIMediaBlocks, MultiPartListsAreMovedIntoTheWorkFolder) {
  QM_REQUIRE_JUDGE(MediaJudgesPresent(), "ffmpeg, ffprobe and mpeg2enc");
  const std::string made = mpegprobe::FixturePath(kNtscVideo);
  ASSERT_FALSE(made.empty());
  const std::string bytes = filetest::ReadAll(made);
  // The cut ignores picture borders, so neither half is a whole stream. The right frame count
  // further down can come only from reading the parts joined together.
  filetest::WriteAll(restore + "/video/clip-1.m2v", bytes.substr(0, bytes.size() / 2));
  filetest::WriteAll(restore + "/video/clip-2.m2v", bytes.substr(bytes.size() / 2));
  // The blank before the first line end and the CR LF endings belong to the format compared here.
  // Of an old Windows path just the file name is kept: C:\old\clip-1.m2v becomes
  // restore/video/clip-1.m2v.
  const std::string written = "# Quillmark c_files \r\nC:\\old\\clip-1.m2v\r\nC:\\old\\clip-2.m2v\r\n";
  const std::string moved =
      "# Quillmark c_files \r\n" + restore + "/video/clip-1.m2v\r\n" + restore + "/video/clip-2.m2v\r\n";
  filetest::WriteAll(restore + "/video/clip.lst", written);
  filetest::WriteAll(restore + "/video/moved.lst", moved);
  // Reads a new script and prepares its video, giving null on failure. The pointer is good until
  // the next call, which replaces the importer.
  const auto prepare = [&](const char* file, Lines& messages) {
    // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // lambda that returns a pointer.
    EXPECT_TRUE(Read(std::string("Video v {\n FilePath = \"") + file + "\"\n}\n").result);
    MVideo* video = Find<MVideo>(u"v");
    return video && Prepare(video, u"video", messages) ? video : nullptr;
  };
  Lines messages;
  // Relocated into a new list in the work folder, twice under two names;
  // the user's list stays as it was.
  for (const char* copy : {"/clip.lst", "/clip_1.lst"}) {
    MVideo* video = prepare("clip.lst", messages);
    ASSERT_NE(video, nullptr) << testing::PrintToString(messages);
    // The second round finds clip.lst already in the work folder and must take the name
    // clip_1.lst, leaving the first copy alone.
    EXPECT_EQ(video->GetFilePath().ToUtf8(), work.Path() + copy);
    EXPECT_EQ(filetest::ReadAll(work.Path() + copy), moved);
    // The expected count is that of the uncut file, which shows that both halves were read.
    EXPECT_EQ(Frames(video->GetDataDuration()), ProbedFrames(made));
  }
  EXPECT_EQ(filetest::ReadAll(restore + "/video/clip.lst"), written);
  // A list already moved is used where it is.
  MVideo* video = prepare("moved.lst", messages);
  ASSERT_NE(video, nullptr) << testing::PrintToString(messages);
  EXPECT_EQ(video->GetFilePath().ToUtf8(), restore + "/video/moved.lst");
  EXPECT_EQ(filetest::ReadAll(restore + "/video/moved.lst"), moved);
  // No copy is made when the parts already lie where the list says.
  EXPECT_FALSE(filetest::Exists(work.Path() + "/moved.lst"));
  // A list that is not there, or whose parts are not, fails the
  // preparation.
  EXPECT_EQ(prepare("missing.lst", messages), nullptr);
  // A missing list is reported under its restore path, since there was nothing to relocate.
  EXPECT_EQ(messages, Lines{"E:" + restore + "/video/missing.lst is not video file."});
  filetest::WriteAll(restore + "/video/lost.lst", "# Quillmark c_files \r\nC:\\old\\lost-1.m2v\r\n");
  EXPECT_EQ(prepare("lost.lst", messages), nullptr);
  // Here the error names the copy in the work folder: the list was relocated first, and then its
  // part could not be found.
  EXPECT_EQ(messages, Lines{"E:" + work.Path() + "/lost.lst is not video file."});
}

// ---- the script folder ------------------------------------------------------------------------

TEST_F(SGIMediaBlocks, PathsLeavingTheScriptFolderOpenNothing) {
  // A list that any opening would read, where "../../etc/passwd" leads.
  std::filesystem::create_directories(outer.File("etc"));
  // The content is a valid list, so nothing but the folder check stands in the way of reading it.
  filetest::WriteAll(outer.File("etc/passwd"), "# Quillmark c_files \r\nC:\\x.m2v\r\n");
  // Without IN_NONBLOCK the read at the end would wait forever when no event has come, which is
  // the expected outcome.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch starts after the file is written, so the test's own access leaves no event behind.
  ASSERT_GE(::inotify_add_watch(watch, outer.File("etc").c_str(), IN_OPEN | IN_ACCESS), 0);
  // The path is reported as it was joined, with its ".." parts still in it. In the audio row the
  // backslashes have become slashes.
  const std::string leaving = restore + "/video/../../etc/passwd";
  const struct {
    const char* body;
    const char16_t* kind;
    std::string reported;
  } cases[] = {
      {"Video m {\n FilePath = \"../../etc/passwd\"\n}\n", u"video", leaving},
      {"Audio m {\n FilePath = \"..\\..\\etc\\passwd\"\n}\n", u"audio", restore + "/audio/../../etc/passwd"},
      {"Still m {\n FilePath = \"../../etc/passwd\"\n}\n", u"still", restore + "/still/../../etc/passwd"},
      {"Video m {\n FilePath = \"v.m2v\"\n Line21File = \"../../etc/passwd\"\n}\n", u"video", leaving},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_TRUE(Read(c.body).result);
    Lines messages;
    EXPECT_FALSE(Prepare(Find<MDataFile>(u"m"), c.kind, messages));
    // In the last row v.m2v does not exist either, yet the Line21File path is the one thing
    // reported, so the folder check has to come before a missing video is noticed.
    EXPECT_EQ(messages, Lines{"E:" + c.reported + " is outside the script folder."});
  }
  char events[4096];
  // With no event waiting, read returns -1 at once; a positive count would mean that the folder or
  // a file in it had been opened or read.
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "a file outside the script folder was opened";
  ::close(watch);
}

}  // namespace sgimediatest

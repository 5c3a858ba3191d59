// Tests of the AIFF PCM reader: the LPCM frame geometry, frames of ffmpeg's
// AIFF files (16 and 24 bits) and of hand-made 20-bit files judged by
// ffmpeg's DVD LPCM decoder, the way back from LPCM frames to samples,
// result codes and conformance masks, positioning (also beyond 2 GiB in a
// sparse 3 GiB file), start times and durations, the AC-3 opening and the
// AIFF attribute holder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioFile.h"
#include "Duration.h"
#include "FileSpec.h"
#include "LpcmTestSupport.h"

namespace {

using filetest::TempFolder;
using lpcmtest::AiffSpec;
using lpcmtest::BuildAiff;

class AudioFileTest : public testing::Test {
 protected:
  // Returns the path in the wide form that the readers take. Tests reuse one name from case to
  // case, each file taking the place of the one before.
  MString Put(const std::string& name, const std::string& bytes) {
    filetest::WriteAll(mFolder.File(name), bytes);
    return mFolder.Wide(name);
  }
  TempFolder mFolder;
};

// A run that ended at the end of the data has result 0; any other value is the error that cut it
// short, with the frames read until then kept.
struct FrameRun {
  std::vector<std::string> frames;
  int result = 0;  // of the call that ended the run
};

// Frames until byte count 0 (or an error).
FrameRun ReadFrames(CAudioFile& reader, bool inverse = false) {
  FrameRun run;
  // The size comes from the reader, so it must already be open with its geometry worked out.
  std::vector<uint8_t> buffer(static_cast<size_t>(reader.GetFrameSize()) + 16);
  for (;;) {
    // Starting at -1 makes an output that the reader left untouched visible; an untouched count
    // also ends the run instead of looping on.
    int32_t frameInGof = -1, gof = -1, count = -1;
    // Both directions share one signature and one end condition, so a single loop serves packing
    // and unpacking.
    run.result = inverse ? reader.PcmToAiffFrame(buffer.data(), frameInGof, gof, count)
                         : reader.ReadPCMFrame(buffer.data(), frameInGof, gof, count);
    if (run.result != 0 || count <= 0) return run;
    run.frames.emplace_back(reinterpret_cast<const char*>(buffer.data()), count);
  }
}

std::string Joined(const std::vector<std::string>& frames) {
  std::string all;
  for (const std::string& f : frames) all += f;
  return all;
}

// A 16-bit stereo 48 kHz file of the sample frames, each sample frame
// counting up.
AiffSpec AiffStereo16(uint32_t frames) {
  AiffSpec s;
  s.frames = frames;
  // Two channels of 2 bytes make 4 bytes a sample frame.
  s.data = filetest::Pattern(frames * 4, frames);
  return s;
}

TEST_F(AudioFileTest, FrameGeometry) {
  struct Case {
    const char* name;
    int16_t channels, bits;
    int rate;
    uint32_t frames;
    double bytesPerSample;  // as stored
    int32_t frameSize, delivered, gofSize;
    uint32_t frameTotal;
    int32_t gofTotal;
    bool padded;
  };
  // A frame holds 80 sample frames at 48 kHz and below and 160 at 96 kHz, and a group 20 frames.
  // The group total is frames / 20 + 1, so 200 frames give 11 and 10 give 1. Samples short of a
  // frame are not counted: 8050 / 80 is 100 and 1639 / 80 is 20.
  const Case cases[] = {
      {"48k stereo 16", 2, 16, 48000, 16000, 2, 320, 320, 6400, 200, 11, false},
      {"48k 6ch 24", 6, 24, 48000, 800, 3, 1440, 1440, 28800, 10, 1, false},
      {"96k stereo 20 padded", 2, 20, 96000, 1600, 3, 960, 800, 19200, 10, 1, true},
      {"96k stereo 20 packed", 2, 20, 96000, 1600, 2.5, 800, 800, 16000, 10, 1, false},
      {"44.1k mono 16", 1, 16, 44100, 8050, 2, 160, 160, 3200, 100, 6, false},
      {"32k 8ch 24 with a partial frame", 8, 24, 32000, 1639, 3, 1920, 1920, 38400, 20, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AiffSpec s;
    s.channels = c.channels;
    s.bits = c.bits;
    s.rate = c.rate;
    s.frames = c.frames;
    // For packed 20-bit stereo this is 1600 x 2 x 2.5 = 8000 bytes, against 9600 for the padded
    // case. The header is the same in both, so the data size is what tells them apart.
    s.data = std::string(static_cast<size_t>(c.frames * c.channels * c.bytesPerSample), '\x11');
    CAudioFile reader;
    ASSERT_EQ(0, reader.Open(Put("g.aiff", BuildAiff(s)).c_str(), kAfOpenRead));
    // The frame size is what is read from the file, not what is handed out: a padded 20-bit frame
    // takes 160 x 2 x 3 = 960 bytes and delivers 800.
    EXPECT_EQ(c.frameSize, reader.GetFrameSize());
    EXPECT_EQ(c.gofSize, reader.GetGOFSize());
    EXPECT_EQ(c.frameTotal, reader.GetFrameTotal());
    EXPECT_EQ(c.gofTotal, reader.GetGOFTotal());
    EXPECT_EQ(c.padded, reader.IsSampleZeroPadded());
    EXPECT_EQ(c.bits, reader.GetSampleQuantization());
    // Computed from the real sample size, so padded and packed 20-bit files have the same rate,
    // 96000 x 20 x 2.
    EXPECT_EQ(c.rate * c.bits * c.channels, reader.GetBitrate());
    // Here the samples of a partial last frame do count, unlike in the frame total.
    EXPECT_EQ(c.frames, reader.GetTotalAIFFFrames());
    // The form header takes 12 bytes, the COMM chunk 8 + 18, and the SSND chunk 8 for its header
    // and 8 for its offset and block size fields.
    EXPECT_EQ(static_cast<int64_t>(12 + 26 + 16), reader.GetDataOffset());
    const FrameRun run = ReadFrames(reader);
    EXPECT_EQ(0, run.result);
    ASSERT_EQ(c.frameTotal, run.frames.size());
    EXPECT_EQ(static_cast<size_t>(c.delivered), run.frames[0].size());
    EXPECT_TRUE(reader.IsEndOfData());
  }
}

TEST_F(AudioFileTest, FramesAreNumberedInGroupsAndEndCleanly) {
  AiffSpec s = AiffStereo16(16000);
  // 100 bytes are less than a 320-byte frame, so the total stays at 16000 / 80 = 200.
  s.data += std::string(100, '\x7E');  // bytes after the sound: no whole frame
  CAudioFile reader;
  ASSERT_EQ(0, reader.Open(Put("n.aiff", BuildAiff(s)).c_str(), kAfOpenRead));
  std::vector<uint8_t> buffer(320);
  for (int i = 0; i < 200; ++i) {
    int32_t frameInGof = -1, gof = -1, count = -1;
    // Asked before the read, since it tells whether the coming frame opens a group: true at 0, 20,
    // 40 and so on.
    EXPECT_TRUE(reader.GOFHead() == (i % 20 == 0));
    ASSERT_EQ(0, reader.ReadPCMFrame(buffer.data(), frameInGof, gof, count));
    ASSERT_EQ(320, count);
    EXPECT_EQ(i % 20, frameInGof);
    EXPECT_EQ(i / 20, gof);
    // 16-bit stereo needs no regrouping, so frame i is simply the 320 source bytes at i x 320.
    ASSERT_EQ(s.data.substr(static_cast<size_t>(i) * 320, 320),
              std::string(reinterpret_cast<char*>(buffer.data()), 320));
  }
  // The end has to be repeatable: a second call gives the same answer as the first. The numbers
  // are those the next frame would have, 200 / 20 = group 10, frame 0.
  for (int i = 0; i < 2; ++i) {
    int32_t frameInGof = -1, gof = -1, count = -1;
    EXPECT_EQ(0, reader.ReadPCMFrame(buffer.data(), frameInGof, gof, count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, frameInGof);
    EXPECT_EQ(10, gof);
    EXPECT_TRUE(reader.IsEndOfData());
  }
}

// ffmpeg's files, and 20-bit files made from ffmpeg's 24-bit samples: the
// frames hold the source samples in the DVD grouping, and carried in a
// program stream they decode with ffmpeg's DVD LPCM decoder to the samples
// ffmpeg reads from the source (where its grouping is the DVD one: every
// 16-bit stream, and stereo at 20 and 24 bits).
TEST_F(AudioFileTest, FramesCarryTheSourceSamples) {
  struct Case {
    const char* name;
    int rate, channels, bits;
    const char* layout;  // "ffmpeg", "packed20" or "padded20"
  };
  const Case cases[] = {
      {"16 bit 48k stereo", 48000, 2, 16, "ffmpeg"},
      {"16 bit 48k 8ch", 48000, 8, 16, "ffmpeg"},
      {"24 bit 96k stereo", 96000, 2, 24, "ffmpeg"},
      {"24 bit 48k 6ch", 48000, 6, 24, "ffmpeg"},
      {"24 bit 48k mono", 48000, 1, 24, "ffmpeg"},
      {"20 bit packed 48k stereo", 48000, 2, 20, "packed20"},
      {"20 bit packed 48k 6ch", 48000, 6, 20, "packed20"},
      {"20 bit padded 96k stereo", 96000, 2, 20, "padded20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ffmpeg supplies no 20-bit AIFF here, so those cases start from 24-bit noise that is cut down
    // below.
    const int sourceBits = c.bits == 16 ? 16 : 24;
    const std::string source = lpcmtest::FfmpegNoise(
        c.rate, c.channels, 0.1, sourceBits == 16 ? "pcm_s16be" : "pcm_s24be", "aiff", ".aiff");
    ASSERT_FALSE(source.empty());
    const std::string samples = lpcmtest::RawSamples(source, sourceBits);
    ASSERT_FALSE(samples.empty());
    std::string path = source;
    if (c.bits == 20) {
      AiffSpec s;
      s.channels = static_cast<int16_t>(c.channels);
      s.bits = 20;
      s.rate = c.rate;
      // The samples are still 3 bytes each at this point, whichever 20-bit layout the file gets.
      s.frames = static_cast<uint32_t>(samples.size() / 3 / c.channels);
      // Padded samples keep their lowest 4 bits, which the frames drop.
      s.data = std::string(c.layout) == "packed20" ? lpcmtest::Packed20(samples) : samples;
      path = mFolder.File("s20.aiff");
      filetest::WriteAll(path, BuildAiff(s));
    } else {
      const audiotest::Probe probe = audiotest::ProbeFile(source, "aiff");
      EXPECT_EQ(std::to_string(c.rate), probe.stream.at("sample_rate"));
      EXPECT_EQ(std::to_string(c.channels), probe.stream.at("channels"));
    }
    CAudioFile reader;
    ASSERT_EQ(0, reader.Open(MString::FromUtf8(path).c_str(), kAfOpenRead));
    EXPECT_EQ(c.channels, reader.GetNumberOfChannels());
    EXPECT_EQ(c.rate, reader.GetSamplingFrequency());
    EXPECT_EQ(c.bits, reader.GetSampleQuantization());
    const FrameRun run = ReadFrames(reader);
    ASSERT_EQ(reader.GetFrameTotal(), run.frames.size());
    // This comparison covers all layouts, including those whose channel grouping the ffmpeg
    // decoder does not share and which leave the loop at the next line.
    EXPECT_TRUE(run.frames == lpcmtest::DvdFrames(samples, c.bits, c.channels, reader.GetSamplesPerFrame()));
    if (c.bits != 16 && c.channels != 2) continue;
    const std::string decoded = lpcmtest::DecodeLpcm(mFolder, run.frames, c.bits, c.channels, c.rate);
    // Decoded 20-bit sound comes back in 3-byte samples, so the source width counts here: 6 bytes
    // a stereo sample frame for both 20 and 24 bits.
    const size_t bytesPerSampleFrame = static_cast<size_t>(c.channels * sourceBits / 8);
    ASSERT_EQ(run.frames.size() * reader.GetSamplesPerFrame() * bytesPerSampleFrame, decoded.size());
    // The lowest 4 bits of each 24-bit sample are lost in a 20-bit frame, so they are cleared in
    // the expected samples too.
    const std::string expected = c.bits == 20 ? lpcmtest::Top20(samples) : samples;
    // Only whole frames are delivered, so the source is cut to the decoded length before
    // comparing.
    EXPECT_TRUE(decoded == expected.substr(0, decoded.size()));
  }
}

// A raw file of the frames, opened with OpenPcm, gives the stored samples
// back; padded 20-bit samples come back packed, without their lowest 4 bits.
TEST_F(AudioFileTest, PcmToAiffFrameInvertsReadPCMFrame) {
  struct Case {
    const char* name;
    int bits;
    bool padded;
  };
  const Case cases[] = {
      {"16", 16, false}, {"24", 24, false}, {"packed 20", 20, false}, {"padded 20", 20, true}};
  const std::string source = lpcmtest::FfmpegNoise(96000, 6, 0.05, "pcm_s24be", "aiff", ".aiff");
  const std::string samples24 = lpcmtest::RawSamples(source, 24);
  ASSERT_FALSE(samples24.empty());
  // Six channels of 3 bytes are 18 bytes a sample frame.
  const uint32_t sampleFrames = static_cast<uint32_t>(samples24.size() / 18);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AiffSpec s;
    s.channels = 6;
    s.rate = 96000;
    s.bits = static_cast<int16_t>(c.bits);
    s.frames = sampleFrames;
    std::string stored;  // the samples as the file keeps them
    if (c.bits == 16) {
      // The samples are big-endian, so the first two of every three bytes are the upper 16 bits.
      for (size_t i = 0; i < samples24.size(); i += 3) stored += samples24.substr(i, 2);
      s.data = stored;
    } else if (c.bits == 24) {
      s.data = stored = samples24;
    } else {
      stored = lpcmtest::Packed20(samples24);
      // The padded file holds 3-byte samples, yet stored keeps the packed form, because that is
      // what the way back gives.
      s.data = c.padded ? samples24 : stored;
    }
    CAudioFile reader;
    ASSERT_EQ(0, reader.Open(Put("i.aiff", BuildAiff(s)).c_str(), kAfOpenRead));
    const std::string frames = Joined(ReadFrames(reader).frames);
    // Seven stray bytes are less than any frame size used here, so neither the total nor the
    // frames may change.
    const MString raw = Put("i.lpcm", frames + std::string(7, '\x55'));  // no whole frame behind

    CAudioFile back;
    // A raw file has no header to ask, so channels, rate and sample size have to be given, and
    // must be those the frames were made with.
    ASSERT_EQ(0, back.OpenPcm(raw.c_str(), kAfOpenRead, 6, 96000, c.bits));
    // 160 sample frames at 96 kHz: 1920 bytes for 16 bits, 2400 for 20 and 2880 for 24. The padded
    // case also has 2400, since the frames carry packed samples.
    const int32_t frameSize = 160 * c.bits * 6 / 8;
    EXPECT_EQ(frameSize, back.GetFrameSize());
    EXPECT_EQ(frames.size() / frameSize, back.GetFrameTotal());
    EXPECT_EQ(back.GetFrameTotal() / 20 + 1, static_cast<uint32_t>(back.GetGOFTotal()));
    const std::string restored = Joined(ReadFrames(back, true).frames);
    ASSERT_EQ(frames.size(), restored.size());
    // The stored samples may run past the last whole frame, so only the part that went through
    // frames is compared.
    EXPECT_TRUE(restored == stored.substr(0, restored.size()));
  }
}

TEST_F(AudioFileTest, ResultCodesAndConformanceMasks) {
  struct Case {
    const char* name;
    AiffSpec spec;
    int open;     // Open's result
    int setPath;  // SetPath's result (the mask)
  };
  std::vector<Case> cases;
  // Takes the spec by value and fills in silence when sound is expected but none was given, so
  // that a case fails for its header and not for missing data. A case without SSND or without
  // sample frames stays empty.
  auto add = [&cases](const char* name, AiffSpec s, int open, int setPath) {
    if (s.data.empty() && s.frames > 0 && s.ssnd) {
      s.data = std::string(static_cast<size_t>(s.frames) * s.channels * s.bits / 8, '\0');
    }
    cases.push_back({name, s, open, setPath});
  };
  AiffSpec good;
  good.frames = 1600;
  add("fit", good, 0, 0);
  AiffSpec s = good;
  // A COMM chunk of an uncompressed AIFF file has 18 data bytes; another size counts as a damaged
  // structure.
  s.commSize = 22;
  add("COMM of 22 bytes", s, kAfFileStructure, kAfFileStructure);
  s = good;
  s.rate = 44100;
  // Open and SetPath differ here: 44.1 kHz can be read, but the conformance mask marks it as
  // outside the DVD rules.
  add("44.1 kHz", s, 0, kAfFrequency);
  s = good;
  s.channels = 9;
  add("nine channels", s, kAfChannels, kAfChannels);
  s.rate = 22050;
  s.bits = 8;
  // The nine channels are kept from the case before. Open answers with a single code, the
  // channels, while SetPath collects all three bits.
  add("nine channels, 8 bits at 22.05 kHz", s, kAfChannels, kAfChannels | kAfSampleSize | kAfFrequency);
  s = good;
  s.channels = 0;
  add("no channels", s, kAfChannels, kAfChannels);
  s = good;
  s.bits = 8;
  add("8 bits", s, kAfSampleSize, kAfSampleSize);
  s = good;
  s.rate = 22050;
  add("22.05 kHz", s, kAfFrequency, kAfFrequency);
  s = good;
  s.frames = 0;
  // The SSND chunk is present but holds no sample frames: nothing to read for Open, nothing
  // against the mask for SetPath.
  add("no sample frames", s, kAfNoSound, 0);
  s = good;
  s.ssnd = false;
  add("no SSND", s, kAfNoSound, kAfNoSound);
  s = good;
  // The chunk size has to include the 8 bytes of the offset and block size fields, so 6400 is 8
  // short of the 6408 needed for 1600 sample frames.
  s.ssndSize = 1600 * 4;
  add("SSND shorter than declared", s, kAfShortSound, kAfShortSound);
  s = good;
  s.rate = 44100;
  s.ssnd = false;
  add("44.1 kHz without SSND", s, kAfNoSound, kAfNoSound | kAfFrequency);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MString path = Put("r.aiff", BuildAiff(c.spec));
    CAudioFile reader;
    EXPECT_EQ(c.open, reader.Open(path.c_str(), kAfOpenRead));
    // A refused Open must leave no file open.
    EXPECT_EQ(c.open == 0, reader.IsOpen());
    EXPECT_EQ(c.setPath, reader.SetPath(path.c_str()));
    // Sound that cannot be found or a damaged header close the reader.
    const bool closes = (c.setPath & (kAfFileStructure | kAfNoSound | kAfShortSound)) != 0;
    EXPECT_EQ(!closes, reader.IsOpen());
  }

  struct Bytes {
    const char* name;
    std::string bytes;
  };
  const std::string fit = BuildAiff(cases[0].spec);
  std::string aifc = fit;
  // The form type follows the "FORM" tag and the 4-byte size, at offset 8.
  aifc.replace(8, 4, "AIFC");
  // Each entry breaks one step of the header: the first tag, the form type, the missing rest of
  // the form, and a COMM chunk that runs from 12 to 38 but ends at 30.
  const Bytes damaged[] = {{"RIFF", "RIFF" + fit.substr(4)},
                           {"AIFC form", aifc},
                           {"FORM header only", fit.substr(0, 8)},
                           {"cut inside COMM", fit.substr(0, 30)},
                           {"empty", ""}};
  for (const Bytes& d : damaged) {
    SCOPED_TRACE(d.name);
    const MString path = Put("d.aiff", d.bytes);
    CAudioFile reader;
    EXPECT_EQ(kAfFileStructure, reader.Open(path.c_str(), kAfOpenRead));
    EXPECT_EQ(kAfFileStructure, reader.SetPath(path.c_str()));
    EXPECT_FALSE(reader.IsOpen());
  }
}

TEST_F(AudioFileTest, OpeningRefusals) {
  const MString path = Put("o.aiff", BuildAiff(AiffStereo16(800)));
  const MString missing = mFolder.Wide("missing.aiff");
  CAudioFile reader;
  EXPECT_EQ(kAfNoPath, reader.Open(nullptr, kAfOpenRead));
  EXPECT_EQ(kAfNoPath, reader.SetPath(nullptr));
  EXPECT_EQ(kAfNoPath, reader.OpenPcm(nullptr, kAfOpenRead, 2, 48000, 16));
  // The casts give values outside the reading and creating modes, which must be refused before the
  // path matters.
  EXPECT_EQ(kAfBadMode, reader.Open(path.c_str(), static_cast<afopenmode_t>(7)));
  EXPECT_EQ(kAfBadMode, reader.OpenForAC3(path.c_str(), static_cast<afopenmode_t>(2)));
  EXPECT_EQ(kAfCannotOpen, reader.Open(missing.c_str(), kAfOpenRead));
  EXPECT_EQ(kAfCannotOpen, reader.OpenPcm(missing.c_str(), kAfOpenRead, 2, 48000, 16));
  // A missing file gives a different code here than from Open, and callers that tell the two apart
  // depend on it.
  EXPECT_EQ(kAfBadMode, reader.SetPath(missing.c_str()));
  EXPECT_FALSE(reader.IsOpen());

  uint8_t buffer[320];
  int32_t a = 0, b = 0, count = -1;
  // After the failed openings the reader is closed, and each call that needs a file has to say so
  // instead of touching the buffer.
  EXPECT_EQ(kAfNotOpen, reader.ReadPCMFrame(buffer, a, b, count));
  EXPECT_EQ(kAfNotOpen, reader.PcmToAiffFrame(buffer, a, b, count));
  EXPECT_EQ(kAfNotOpen, reader.Rewind());
  EXPECT_EQ(kAfNotOpen, reader.SeekToFrame(0));

  // Mode 1 creates the file and parses nothing.
  const MString created = mFolder.Wide("created.aiff");
  EXPECT_EQ(0, reader.Open(created.c_str(), kAfOpenCreate));
  EXPECT_TRUE(reader.IsOpen());
  EXPECT_EQ(0, filetest::SizeOf(mFolder.File("created.aiff")));
  // A reader opened for inspection has no frames to give.
  EXPECT_EQ(0, reader.SetPath(path.c_str()));
  // SetPath opens the file without a read buffer, so reading is refused although IsOpen would be
  // true.
  EXPECT_EQ(kAfNotOpen, reader.ReadPCMFrame(buffer, a, b, count));
  // Reopening reads the new file.
  EXPECT_EQ(0, reader.Open(path.c_str(), kAfOpenRead));
  // 800 sample frames at 80 a frame; the attributes of the earlier openings are gone.
  EXPECT_EQ(10u, reader.GetFrameTotal());
}

TEST_F(AudioFileTest, SeekToFrameAndRewind) {
  const AiffSpec s = AiffStereo16(16000);
  const MString path = Put("s.aiff", BuildAiff(s));
  std::vector<uint8_t> buffer(320);
  // Returns the next frame's bytes, or an empty string at the end of the data, and passes the
  // frame numbers out through the references.
  auto next = [&buffer](CAudioFile& r, int32_t& frameInGof, int32_t& gof) {
    int32_t count = -1;
    EXPECT_EQ(0, r.ReadPCMFrame(buffer.data(), frameInGof, gof, count));
    return std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(count));
  };
  int32_t frameInGof = -1, gof = -1;

  CAudioFile reader;
  ASSERT_EQ(0, reader.Open(path.c_str(), kAfOpenRead));
  EXPECT_EQ(0, reader.SeekToFrame(57));
  // Frame 57 starts 57 x 320 = 18240 bytes into the sound.
  EXPECT_EQ(s.data.substr(57 * 320, 320), next(reader, frameInGof, gof));
  // The frame numbers start over, whatever the frame.
  EXPECT_EQ(0, frameInGof);
  EXPECT_EQ(0, gof);

  // Reading goes on from the new place, also after frames were read.
  for (int i = 0; i < 30; ++i) next(reader, frameInGof, gof);
  EXPECT_EQ(0, reader.Rewind());
  EXPECT_EQ(s.data.substr(0, 320), next(reader, frameInGof, gof));
  EXPECT_EQ(0, reader.SeekToFrame(199));
  EXPECT_EQ(s.data.substr(199 * 320, 320), next(reader, frameInGof, gof));
  EXPECT_EQ("", next(reader, frameInGof, gof));
  // Rewinding from the end has to clear the end state, or the full run of 200 frames below would
  // come out empty.
  EXPECT_EQ(0, reader.Rewind());
  EXPECT_EQ(200u, ReadFrames(reader).frames.size());

  // The frame total itself is a valid target, meaning the end; one past it and negative numbers
  // are refused without closing the reader.
  EXPECT_EQ(0, reader.SeekToFrame(200));
  EXPECT_EQ("", next(reader, frameInGof, gof));
  EXPECT_TRUE(reader.IsEndOfData());
  EXPECT_EQ(kAfBeyondLast, reader.SeekToFrame(201));
  EXPECT_EQ(kAfBeyondLast, reader.SeekToFrame(-1));
  EXPECT_TRUE(reader.IsOpen());
}

// Sound of 3 GiB: sizes beyond 2^31 are read unsigned and the frames are
// found by 64-bit offsets.
TEST_F(AudioFileTest, SparseThreeGibFile) {
  const uint32_t sampleFrames = 805306368;  // 3 GiB of 16-bit stereo
  AiffSpec s;
  s.frames = sampleFrames;
  const std::string head = "FORM";
  std::string header = head;
  // The form size counts the form type, the COMM chunk, the SSND chunk header and the sound. The
  // sum is made in 64 bits and still fits an unsigned 32-bit field, though not a signed one.
  lpcmtest::PutBig32(header, static_cast<uint32_t>(4 + 26 + 16 + uint64_t{sampleFrames} * 4));
  header += "AIFF" + lpcmtest::Comm(s) + lpcmtest::SsndHeader(s, uint64_t{sampleFrames} * 4);
  const int64_t dataOffset = static_cast<int64_t>(header.size());
  const std::string path = mFolder.File("big.aiff");
  // Only the header is written; the sound is a hole, so the test needs little disk space and
  // unmarked frames read as zeros.
  ASSERT_TRUE(lpcmtest::MakeSparse(path, header, dataOffset + int64_t{sampleFrames} * 4));
  const uint32_t frameTotal = sampleFrames / 80;
  // Frame 7000000 lies 2,240,000,000 bytes into the sound, past 2^31 = 2,147,483,648, so an offset
  // kept in 32 signed bits would miss it. The other mark is the last whole frame.
  const int32_t marked[] = {7000000, static_cast<int32_t>(frameTotal - 1)};
  for (const int32_t frame : marked) {
    ASSERT_TRUE(lpcmtest::WriteAt(path, dataOffset + int64_t{frame} * 320,
                                  filetest::Pattern(320, static_cast<uint32_t>(frame))));
  }

  CAudioFile reader;
  ASSERT_EQ(0, reader.Open(MString::FromUtf8(path).c_str(), kAfOpenRead));
  EXPECT_EQ(frameTotal, reader.GetFrameTotal());
  EXPECT_EQ(uint64_t{sampleFrames} * 4, reader.GetAudioDataSize());
  std::vector<uint8_t> buffer(320);
  for (const int32_t frame : marked) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(0, reader.SeekToFrame(frame));
    int32_t a = 0, b = 0, count = 0;
    ASSERT_EQ(0, reader.ReadPCMFrame(buffer.data(), a, b, count));
    ASSERT_EQ(320, count);
    EXPECT_EQ(filetest::Pattern(320, static_cast<uint32_t>(frame)),
              std::string(reinterpret_cast<char*>(buffer.data()), 320));
  }
  int32_t a = 0, b = 0, count = -1;
  EXPECT_EQ(0, reader.ReadPCMFrame(buffer.data(), a, b, count));
  // 805306368 / 80 leaves 48 sample frames over, which are not a whole frame, so the reader is at
  // its end.
  EXPECT_EQ(0, count);
  EXPECT_EQ(0, reader.SetPath(MString::FromUtf8(path).c_str()));
}

TEST_F(AudioFileTest, StartTimeAndDuration) {
  // 10 s of 48 kHz stereo, the sound starting 8 bytes into the SSND data.
  AiffSpec s;
  s.frames = 480000;
  s.ssndOffset = 8;
  s.before = lpcmtest::Offs(10.0);
  // The size covers the 8 bytes of the offset and block size fields and the 8 bytes skipped before
  // the sound.
  s.ssndSize = 480000 * 4 + 8 + 8;
  const std::string header = BuildAiff(s);
  const std::string path = mFolder.File("t.aiff");
  ASSERT_TRUE(lpcmtest::MakeSparse(path, header, static_cast<int64_t>(header.size()) + 480000 * 4));
  CAudioFile reader;
  ASSERT_EQ(0, reader.SetPath(MString::FromUtf8(path).c_str()));
  // The skipped 8 bytes are two 16-bit stereo sample frames, which add 2 / 48000 s to the 10 s of
  // the OFFS chunk.
  EXPECT_DOUBLE_EQ(10.0 + 2.0 / 48000, reader.GetStartTime());
  CDuration duration;
  reader.GetDuration(&duration, kFrameType25);
  MString start;
  duration.GetStartTime().GetTime(start);
  EXPECT_EQ(u"00:00:10;00", start.view());
  // The total is one above the frame count, so 10 s at 25 a second gives 251. The checks below
  // subtract the one instead.
  EXPECT_EQ(251, duration.GetDuration().GetTotalFrame());  // 250 frames
  reader.GetDuration(&duration, kFrameType30);
  EXPECT_EQ(299, duration.GetStartTime().GetTotalFrame() - 1);  // trunc(29.97 x 10.00004)
  EXPECT_EQ(300, duration.GetDuration().GetTotalFrame() - 1);   // trunc(299.7 + 0.5)
  reader.GetDuration(&duration, kFrameType24);
  EXPECT_EQ(240, duration.GetDuration().GetTotalFrame() - 1);

  // An OFFS chunk behind the sound data is not a start time.
  AiffSpec late = AiffStereo16(800);
  late.after = lpcmtest::Offs(10.0);
  ASSERT_EQ(0, reader.Open(Put("late.aiff", BuildAiff(late)).c_str(), kAfOpenRead));
  // Only an OFFS chunk in front of the sound sets the start time, so it stays at zero here.
  EXPECT_EQ(0.0, reader.GetStartTime());
  // A start time no timecode can hold is held at the largest.
  AiffSpec huge = AiffStereo16(800);
  huge.before = lpcmtest::Offs(1e300);
  ASSERT_EQ(0, reader.Open(Put("huge.aiff", BuildAiff(huge)).c_str(), kAfOpenRead));
  reader.GetDuration(&duration, kFrameType25);
  // Asks only for a positive hour: an overflow in the conversion would show as zero or a negative
  // number.
  EXPECT_GT(duration.GetStartTime().GetHour(), 0);
}

// The chunks are walked by their sizes: tags inside another chunk's data
// are passed over, and a file whose chunk sizes are broken is still read by
// searching its bytes.
TEST_F(AudioFileTest, ChunksAreFoundByTheirHeaders) {
  AiffSpec s = AiffStereo16(800);
  // The annotation's text imitates an SSND and a COMM header. Its size field is right, 30 bytes,
  // so a walk by sizes steps over both, whereas a plain search for tags would stop at the false
  // SSND.
  std::string decoy = "ANNO";
  std::string text = "SSND";
  lpcmtest::PutBig32(text, 64);
  text += std::string(8, '\0') + "COMM" + std::string(10, 'x');
  lpcmtest::PutBig32(decoy, static_cast<uint32_t>(text.size()));
  s.before = decoy + text;
  CAudioFile reader;
  ASSERT_EQ(0, reader.Open(Put("decoy.aiff", BuildAiff(s)).c_str(), kAfOpenRead));
  EXPECT_EQ(s.data.substr(0, 320), Joined(ReadFrames(reader).frames).substr(0, 320));

  // A chunk whose size overshoots the file: the walk stops, the search
  // finds SSND behind it.
  AiffSpec broken = AiffStereo16(800);
  // The size reads 0x7F000000, far past the end of this small file. The length 8 is passed because
  // the literal contains zero bytes.
  broken.before = std::string("JUNK\x7F\x00\x00\x00", 8);
  ASSERT_EQ(0, reader.Open(Put("broken.aiff", BuildAiff(broken)).c_str(), kAfOpenRead));
  // 800 sample frames are exactly 10 frames, so all the sound must come back, from its first byte.
  EXPECT_EQ(broken.data, Joined(ReadFrames(reader).frames));
}

// The DVD check of a 20-bit file at a rate without an LPCM frame geometry
// neither divides by zero nor changes the mask.
TEST_F(AudioFileTest, TwentyBitCheckAtAnUnknownRate) {
  AiffSpec s;
  s.bits = 20;
  s.frames = 1600;
  // Three bytes for each 20-bit sample make the file a padded one, which is recognised from the
  // data size even at rates that have no frame geometry.
  s.data = std::string(1600 * 2 * 3, '\0');
  for (const int rate : {44100, 22050}) {
    SCOPED_TRACE(rate);
    s.rate = rate;
    CAudioFile reader;
    EXPECT_EQ(kAfFrequency, reader.SetPath(Put("c.aiff", BuildAiff(s)).c_str()));
    EXPECT_TRUE(reader.IsSampleZeroPadded());
    // Without a geometry there is no frame size to divide by, so the total has to stay 0.
    EXPECT_EQ(0u, reader.GetFrameTotal());
  }
  s.rate = 96000;
  CAudioFile reader;
  EXPECT_EQ(0, reader.SetPath(Put("c.aiff", BuildAiff(s)).c_str()));
  EXPECT_EQ(10u, reader.GetFrameTotal());
}

TEST_F(AudioFileTest, OpenForAC3) {
  // 9316 sample frames are 37264 bytes, or six AC-3 frames of 6144 bytes and a remainder that is
  // not delivered.
  AiffSpec s = AiffStereo16(3072 * 3 + 100);
  CAudioFile reader;
  ASSERT_EQ(0, reader.OpenForAC3(Put("a.aiff", BuildAiff(s)).c_str(), kAfOpenRead));
  // 1536 sample frames of 16-bit stereo take 6144 bytes; twenty of them make the group size of
  // 122880.
  EXPECT_EQ(6144, reader.GetFrameSize());
  EXPECT_EQ(6u, reader.GetFrameTotal());
  EXPECT_EQ(122880, reader.GetGOFSize());
  EXPECT_EQ(1, reader.GetGOFTotal());
  EXPECT_EQ(1536, reader.GetSamplesPerFrame());
  const FrameRun run = ReadFrames(reader);
  ASSERT_EQ(6u, run.frames.size());
  EXPECT_EQ(s.data.substr(0, 6 * 6144), Joined(run.frames));

  struct Case {
    const char* name;
    int16_t channels, bits;
    double rate;
    int result;
  };
  const Case refused[] = {{"24 bits", 2, 24, 48000, kAfSampleSize},
                          {"3 channels", 3, 16, 48000, kAfChannels},
                          {"96 kHz", 2, 16, 96000, kAfFrequency}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    AiffSpec r = s;
    r.channels = c.channels;
    r.bits = c.bits;
    r.rate = c.rate;
    // A size far beyond the file would count as short sound if it were checked first, so the
    // expected codes also prove the order of the checks.
    r.ssndSize = 1 << 30;  // not looked at before the header passes
    EXPECT_EQ(c.result, reader.OpenForAC3(Put("r.aiff", BuildAiff(r)).c_str(), kAfOpenRead));
  }
}

TEST_F(AudioFileTest, ExtendedRates) {
  struct Case {
    std::string bytes;
    double value;
  };
  const Case cases[] = {
      {lpcmtest::Extended(48000), 48000.0},
      {lpcmtest::Extended(44100), 44100.0},
      {lpcmtest::Extended(96000), 96000.0},
      {std::string(10, '\0'), 0.0},
      {std::string("\xC0\x0E\xBB\x80\x00\x00\x00\x00\x00\x00", 10), -48000.0},
  };
  for (const Case& c : cases) {
    // Compared exactly, since whole rates like these have an exact double value. The last case has
    // the sign bit set, exponent 15 and mantissa 0xBB80 = 48000.
    EXPECT_EQ(c.value, CAudioFile::ExtendedToDouble(reinterpret_cast<const uint8_t*>(c.bytes.data())));
  }
  // An exponent with all its bits set and no fraction is infinity in the 80-bit format.
  const std::string infinite("\x7F\xFF\x80\x00\x00\x00\x00\x00\x00\x00", 10);
  EXPECT_TRUE(std::isinf(CAudioFile::ExtendedToDouble(reinterpret_cast<const uint8_t*>(infinite.data()))));
  // Such rates are refused, not converted.
  AiffSpec s = AiffStereo16(800);
  s.rate = 0;
  std::string bytes = BuildAiff(s);
  // The rate follows the 12-byte form header, the 8-byte chunk header, and 8 bytes of channels,
  // frame count and sample size. The ten bytes written there replace the zero rate set above.
  bytes.replace(12 + 16, 10, infinite);
  CAudioFile reader;
  EXPECT_EQ(kAfFrequency, reader.Open(Put("inf.aiff", bytes).c_str(), kAfOpenRead));
}

TEST_F(AudioFileTest, AiffAttributeHolder) {
  const MString path = Put("h.aiff", BuildAiff(AiffStereo16(800)));
  CAiffFile holder;
  MFileSpecWin spec(path);
  EXPECT_EQ(0, holder.SetFile(spec));
  // SetFile succeeds but does not supply the file for extraction; only SetFileSpec does.
  EXPECT_FALSE(holder.ExtractAttributes());  // no file given yet
  holder.SetFileSpec(spec);
  ASSERT_TRUE(holder.ExtractAttributes());
  // The channel value is a code and not a count: stereo gives 1. The rate is in kHz, 48 and not
  // 48000.
  EXPECT_EQ(1, holder.GetChannel());
  EXPECT_EQ(48, holder.GetSampleRate());
  EXPECT_EQ(16, holder.GetQuantization());
  // Extraction does not fill in a duration; it stays equal to a default one.
  EXPECT_TRUE(holder.GetDuration(kFrameType30) == CDuration());
  MFileSpecWin missing(mFolder.Wide("missing.aiff"));
  holder.SetFileSpec(missing);
  // A new file specification replaces the old one, so the attributes found before must not make
  // this succeed.
  EXPECT_FALSE(holder.ExtractAttributes());
}

}  // namespace

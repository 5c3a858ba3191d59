// Media files for the wizard tests, made at test time by ffmpeg and gm
// (kept beside the test program, so each is made once) and confirmed by
// ffprobe before any test asks the track model about them: what each file
// is comes from the outside tools, not from our own reading.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "OutsideJudge.h"

namespace wizardmedia {

inline constexpr char kGm[] = "/usr/bin/gm";

struct Fixture {
  std::string path;
  // What ffprobe must find: the first stream's codec, and the container
  // when it matters.
  std::string codec;
  std::string format;
};

struct Media {
  Fixture m2v, m1v, mpg, bmp, tif, tga, png, wav, ac3, mp2;
  // Empty when every fixture was made and ffprobe agreed; else what failed.
  std::string fault;
};

inline bool JudgesPresent() {
  return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()) && qm::test::JudgeProgramPresent(kGm);
}

using audiotest::LavfiFile;

inline std::string VideoFile(const std::string& codec, const std::string& format,
                             const std::string& extension) {
  // A size, shape and rate DVD-Video takes for MPEG-1 and MPEG-2: the
  // import takes the clip.
  const bool mpeg1 = codec == "mpeg1video";
  return LavfiFile("testsrc=size=352x288:rate=25",
                   {"-t", "1", "-c:v", codec, "-aspect", "4:3", "-b:v", mpeg1 ? "1150k" : "4M", "-maxrate",
                    mpeg1 ? "1150k" : "8M", "-bufsize", mpeg1 ? "327680" : "1835008", "-f", format},
                   extension);
}

inline std::string AudioFile(const std::string& codec, const std::string& format,
                             const std::string& extension) {
  return LavfiFile("sine=f=440:d=1:r=48000", {"-ac", "2", "-c:a", codec, "-f", format}, extension);
}

inline std::string PictureFile(const std::string& format, const std::string& extension) {
  return audiotest::Made({kGm, "convert", "-size", "64x48", "gradient:orange-navy", format + ":{out}"},
                         extension);
}

// "codec_name" of the first stream and "format_name" as ffprobe reports
// them.
inline std::map<std::string, std::string> Probe(const std::string& path) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(
      audiotest::Run({audiotest::kFfprobe, "-v", "error", "-show_entries",
                      "stream=codec_name:format=format_name", "-of", "default=nw=1", path}));
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos && !fields.count(line.substr(0, equals))) {
      fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return fields;
}

inline std::string Confirm(const Fixture& fixture) {
  if (fixture.path.empty()) return "a fixture (" + fixture.codec + ") could not be made";
  std::map<std::string, std::string> found = Probe(fixture.path);
  if (found["codec_name"] != fixture.codec) {
    return fixture.path + ": ffprobe finds codec '" + found["codec_name"] + "', not " + fixture.codec;
  }
  if (!fixture.format.empty() && found["format_name"] != fixture.format) {
    return fixture.path + ": ffprobe finds format '" + found["format_name"] + "', not " + fixture.format;
  }
  return std::string();
}

// A clip of DVD size for the preview: 720 x 480 at 29.97 frames a second
// (NTSC) or 720 x 576 at 25 (PAL), MPEG-2 video elementary stream, made
// from ffmpeg's test pattern within DVD-Video's limits (the import takes
// it).
inline std::string DvdClip(bool pal) {
  return LavfiFile(pal ? "testsrc=size=720x576:rate=25" : "testsrc=size=720x480:rate=30000/1001",
                   {"-t", "0.5", "-c:v", "mpeg2video", "-aspect", "4:3", "-b:v", "6M", "-maxrate", "8M",
                    "-bufsize", "1835008", "-f", "mpeg2video"},
                   ".m2v");
}

// Made and confirmed once per process.
inline const Media& GetMedia() {
  static const Media media = [] {
    Media m;
    m.m2v = {VideoFile("mpeg2video", "mpeg2video", ".m2v"), "mpeg2video", "mpegvideo"};
    m.m1v = {VideoFile("mpeg1video", "mpeg1video", ".m1v"), "mpeg1video", "mpegvideo"};
    m.mpg = {VideoFile("mpeg1video", "mpeg", ".mpg"), "mpeg1video", "mpeg"};
    m.bmp = {PictureFile("BMP", ".bmp"), "bmp", ""};
    m.tif = {PictureFile("TIFF", ".tif"), "tiff", ""};
    m.tga = {PictureFile("TGA", ".tga"), "targa", ""};
    m.png = {PictureFile("PNG", ".png"), "png", ""};
    m.wav = {AudioFile("pcm_s16le", "wav", ".wav"), "pcm_s16le", "wav"};
    m.ac3 = {AudioFile("ac3", "ac3", ".ac3"), "ac3", "ac3"};
    m.mp2 = {AudioFile("mp2", "mp2", ".mp2"), "mp2", ""};
    for (const Fixture* f :
         {&m.m2v, &m.m1v, &m.mpg, &m.bmp, &m.tif, &m.tga, &m.png, &m.wav, &m.ac3, &m.mp2}) {
      if (m.fault.empty()) m.fault = Confirm(*f);
    }
    return m;
  }();
  return media;
}

}  // namespace wizardmedia

// At the top of a test that uses the media: the judges are there, and
// every fixture is what they say.
#define WIZARD_REQUIRE_MEDIA()                                                          \
  do {                                                                                  \
    QM_REQUIRE_JUDGE(::wizardmedia::JudgesPresent(), "ffmpeg, ffprobe and gm");         \
    ASSERT_EQ("", ::wizardmedia::GetMedia().fault) << "a fixture is not what it seems"; \
  } while (0)

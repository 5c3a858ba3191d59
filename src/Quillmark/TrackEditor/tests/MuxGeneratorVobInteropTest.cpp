// The preview generator's lists of every kind of object, made from
// ffmpeg's MPEG-2 video, AC-3 and LPCM WAV and from the project's own
// still and sub-picture encoders, handed to the VOB maker with the real
// multiplexer: ffprobe finds the expected streams, the video's pictures
// and the navigation packs span the mux range to the frame, and libdvdread
// reads every navigation pack.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MuxGeneratorVobInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "MuxListEncoder.h"
#include "MuxListVobRun.h"
#include "QimQtTestEnvironment.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace {

// Text sub-pictures are drawn by the imaging kit on Qt's offscreen
// platform.
const auto* gMuxGeneratorQt =
    ::testing::AddGlobalTestEnvironment(new QimQtTestEnvironment("TrackEditorInteropTests"));

class MuxGeneratorVob : public MuxListVobRun {
 protected:
  // ffmpeg's 440 Hz tone of the frames (at 30000/1001) as AC-3 or as
  // 16-bit stereo WAV at 48 kHz, placed as an asset (the file made once).
  OAudio* Sound(const std::string& name, int32_t frames, bool pcm) {
    const std::string path = folder.File(name);
    if (!filetest::Exists(path)) MakeSound(path, frames, pcm);
    auto* audio = NewAsset<OAudio>(pcm ? kOPcmAudioClassId : kOAC3AudioClassId,
                                   std::u16string(MString::FromUtf8(path).view()),
                                   MString::FromUtf8(name).c_str(), frames);
    if (pcm) {
      dmPokeMember(audio, kOPcmAudioChannelId, int32_t(2));
      dmPokeMember(audio, kOPcmAudioQuantizationId, int32_t(0));
    }
    return audio;
  }
  static void MakeSound(const std::string& path, int32_t frames, bool pcm) {
    const std::string seconds = std::to_string(frames * 1001 / 30000.0);
    std::vector<std::string> argv =
        muxtest::LavfiArguments("sine=frequency=440:sample_rate=48000:duration=" + seconds);
    argv.insert(argv.end(), {"-ac", "2"});
    if (pcm)
      argv.insert(argv.end(), {"-c:a", "pcm_s16le", "-f", "wav", path});
    else
      argv.insert(argv.end(), {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3", path});
    int status = -1;
    filetest::RunAndCapture(argv, &status);
    EXPECT_EQ(status, 0) << path;
  }
  OSubPic* Caption(const std::string& name, int32_t frames) {
    const MString file = Picture(name + ".bmp", 96, 32);
    return NewAsset<OSubPic>(kOSubPicClassId, std::u16string(file.view()), MString::FromUtf8(name).c_str(),
                             frames);
  }
  // A text sub-picture of the frames whose picture is not drawn yet: the
  // preview draws it before it encodes it.
  OSubPic* Spoken(int32_t frames) {
    OSubPic* spoken = Keep(OSubPic::Create(kResolutionNTSC));
    spoken->SetImageType(kOSubPicImageTypeText);
    root->AddData(spoken);
    spoken->SetName(u"Spoken", false, false);
    spoken->SetImageSizeType(kOSubPicImageSizeTypeTextArea);
    spoken->SetText(
        std::string("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\\pard\\qc\\f0\\fs32 Spoken "
                    "words}"));
    CDuration record = dmSpan(At(0), At(frames));
    record.SetResolution(kResolutionNTSC);
    spoken->SetDurationRecord(record);
    EXPECT_TRUE(spoken->IsRenderPending());
    EXPECT_FALSE(filetest::Exists(spoken->GetTextImagePath().ToUtf8()));
    return spoken;
  }
  // A track of ffmpeg's test pattern for the frames, with the scenes
  // "Opening" and "Close" (at the half), AC-3 audio stream 1 over it and
  // a sub-picture on stream 1 from the frame given for 60 frames.
  OVideoTrack* FullTrack(int32_t frames, int32_t captionAt) {
    OVideoTrack* track = NewTrack(u"T1");
    MainVideo(track, Encoded("main.m2v", "testsrc", frames), 0, frames);
    dmAddScene(track, At(0), u"Opening");
    dmAddScene(track, At(frames / 2), u"Close");
    Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), Sound("track.ac3", frames, false),
         At(0), At(frames));
    Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(captionAt), Caption("caption", 60), At(0),
         At(60));
    return track;
  }

  // What one ffprobe run reads of the VOB (a start of ffprobe costs more
  // than the reading): its streams, "codec id" each, sorted; the first
  // video stream's codec and the pictures it decodes; and the time from
  // each stream's first packet to the end of its last (a packet without a
  // duration ends where it starts), in 90 kHz ticks, by stream id.
  struct VobSeen {
    std::vector<std::string> streams;
    std::string video;
    std::map<std::string, int64_t> spans;
  };
  VobSeen Seen() const {
    const std::string out = folder.File("seen.out"), err = folder.File("seen.err");
    EXPECT_EQ(muxtest::RunToFiles(
                  {muxrun::kFfprobe, "-v", "error", "-count_frames", "-show_entries",
                   "stream=index,id,codec_name,codec_type,nb_read_frames", "-show_entries",
                   "packet=stream_index,pts,duration", "-of", "compact", folder.File("VTS_01_1.VOB")},
                  out, err),
              0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    VobSeen seen;
    std::map<std::string, std::string> ids;
    std::map<std::string, std::pair<int64_t, int64_t>> extents;
    std::istringstream lines(filetest::ReadAll(out));
    for (std::string line; std::getline(lines, line);) {
      std::map<std::string, std::string> f;
      std::istringstream cut(line);
      std::string section;
      std::getline(cut, section, '|');
      for (std::string field; std::getline(cut, field, '|');) {
        const size_t equals = field.find('=');
        if (equals != std::string::npos) f[field.substr(0, equals)] = field.substr(equals + 1);
      }
      if (section == "stream") {
        ids[f["index"]] = f["id"];
        seen.streams.push_back(f["codec_name"] + " " + f["id"]);
        if (f["codec_type"] == "video" && seen.video.empty())
          seen.video = "codec_name=" + f["codec_name"] + "\nnb_read_frames=" + f["nb_read_frames"] + "\n";
      } else if (section == "packet" && f["pts"] != "N/A" && !f["pts"].empty()) {
        const int64_t pts = std::stoll(f["pts"]),
                      end = pts + (f["duration"] == "N/A" ? 0 : std::stoll(f["duration"]));
        auto [it, made] = extents.try_emplace(f["stream_index"], pts, end);
        if (!made) it->second = {std::min(it->second.first, pts), std::max(it->second.second, end)};
      }
    }
    std::sort(seen.streams.begin(), seen.streams.end());
    for (const auto& [index, e] : extents) seen.spans[ids[index]] = e.second - e.first;
    return seen;
  }

  // The MD5s of the clip's picture n and of the VOB's first picture as one
  // ffmpeg run decodes them.
  std::pair<std::string, std::string> PictureMd5s(const std::string& clip, int32_t n) const {
    const std::string theirs = folder.File("clip.md5"), ours = folder.File("vob.md5");
    const std::string out = folder.File("md5.out"), err = folder.File("md5.err");
    EXPECT_EQ(
        muxtest::RunToFiles({muxtest::kFfmpeg,
                             "-nostdin",
                             "-v",
                             "error",
                             "-y",
                             "-i",
                             clip,
                             "-i",
                             folder.File("VTS_01_1.VOB"),
                             "-filter_complex",
                             "[0:v]select=eq(n\\," + std::to_string(n) + ")[clip];[1:v]select=eq(n\\,0)[vob]",
                             "-map",
                             "[clip]",
                             "-frames:v",
                             "1",
                             "-f",
                             "md5",
                             theirs,
                             "-map",
                             "[vob]",
                             "-frames:v",
                             "1",
                             "-f",
                             "md5",
                             ours},
                            out, err),
        0)
        << filetest::ReadAll(err);
    return {filetest::ReadAll(theirs), filetest::ReadAll(ours)};
  }

  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

// One preview: the object, the angle and stretch asked for, the streams
// ffprobe must find (by id), and the mux range's length in frames.
struct VobRow {
  const char* what;
  std::function<ooObj*()> select;
  int32_t number;    // the angle
  int32_t from, to;  // the stretch; from < 0 for none
  std::vector<std::string> streams;
  int32_t frames;
  bool moving;  // the video is the object's own (else one still picture)
  // The clip (in the job's folder) and its picture that the VOB's first
  // picture decodes to; none for a still.
  const char* firstFrom = nullptr;
  int32_t firstAt = 0;
};

TEST_F(MuxGeneratorVob, EachPreviewIsAVobOfItsStreamsAndLength) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffmpeg and ffprobe");
  const std::vector<std::string> all = {"ac3 0x80", "dvd_nav_packet 0x1bf", "dvd_subtitle 0x20",
                                        "mpeg2video 0x1e0"};
  const auto angles = [this](int32_t angleType) -> ooObj* {
    OVideoTrack* track = FullTrack(270, 90);
    OScene* block = dmAddScene(track, At(90), u"Block");
    dmPokeMember(block, kOSceneAngleTypeId, angleType);
    dmAddScene(track, At(180), u"After");
    for (int16_t number : {1, 2}) {
      OAngleScene* scene = Keep(dmAddAngleScene(block, Keep(dmAddAngle(track, number)), u"Angle"));
      auto* play = dynamic_cast<OVideoPlay*>(scene->GetVideoPlay());
      dmPokeMember(play, kOPlayDurationId, At(90));
      play->SetData(
          Encoded("angle" + std::to_string(number) + ".m2v", number == 1 ? "smptebars" : "rgbtestsrc", 90),
          false);
      if (angleType == 1 && number == 2) {
        // A non-seamless angle plays its own audio.
        auto* own =
            Keep(dmAddNumberedStream<OAudioStream>(play->GetAudioStreamList(), kOAudioStreamClassId, 1));
        Play(own, kOAudioPlayClassId, At(0), Sound("own.ac3", 90, false), At(0), At(90));
      }
    }
    return track;
  };
  const VobRow rows[] = {
      {"a whole track", [this] { return FullTrack(270, 30); }, 0, -1, 0, all, 270, true, "main.m2v", 0},
      {"a stretch of a track", [this] { return FullTrack(270, 30); }, 0, 30, 119, all, 90, true, "main.m2v",
       30},
      {"a seamless angle", [&angles] { return angles(0); }, 2, 90, 179, all, 90, true, "angle2.m2v", 0},
      {"a non-seamless angle with its own audio",
       [&angles] { return angles(1); },
       2,
       90,
       179,
       {"ac3 0x80", "dvd_nav_packet 0x1bf", "mpeg2video 0x1e0"},
       90,
       true,
       "angle2.m2v",
       0},
      {"a video asset",
       [this] { return Encoded("clip.m2v", "testsrc", 60); },
       0,
       -1,
       0,
       {"dvd_nav_packet 0x1bf", "mpeg2video 0x1e0"},
       60,
       true,
       "clip.m2v",
       0},
      {"a still asset",
       [this] {
         return NewAsset<OStill>(kOYuvStillClassId, std::u16string(Picture("still.bmp", 64, 48).view()),
                                 u"Still", 150);
       },
       0,
       -1,
       0,
       {"dvd_nav_packet 0x1bf", "mpeg2video 0x1e0"},
       15,
       false},
      {"an AC-3 asset",
       [this] { return Sound("sound.ac3", 90, false); },
       0,
       -1,
       0,
       {"ac3 0x80", "dvd_nav_packet 0x1bf", "mpeg2video 0x1e0"},
       90,
       false},
      {"an LPCM asset",
       [this] { return Sound("sound.wav", 90, true); },
       0,
       -1,
       0,
       {"dvd_nav_packet 0x1bf", "mpeg2video 0x1e0", "pcm_dvd 0xa0"},
       90,
       false},
      {"a text sub-picture asset, its text drawn first",
       [this] { return Spoken(60); },
       0,
       -1,
       0,
       {"dvd_nav_packet 0x1bf", "dvd_subtitle 0x20", "mpeg2video 0x1e0"},
       60,
       false},
      {"a sub-picture asset",
       [this] { return Caption("alone", 60); },
       0,
       -1,
       0,
       {"dvd_nav_packet 0x1bf", "dvd_subtitle 0x20", "mpeg2video 0x1e0"},
       60,
       false},
  };
  for (const VobRow& row : rows) {
    SCOPED_TRACE(row.what);
    ooObj* object = row.select();
    const CDuration stretch = dmSpan(At(row.from), At(row.to - row.from + 1));
    ASSERT_TRUE(Generate(object, row.number, row.from < 0 ? nullptr : &stretch));
    ASSERT_TRUE(RunMakeVob(1));
    // The navigation packs present the mux range, to the frame.
    const navjudge::Judgement judged = navjudge::Judge(folder.File("VTS_01_1.VOB"), kMuxListLbnBase);
    EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
    for (const navjudge::NavPack& p : judged.packs)
      EXPECT_TRUE(navjudge::CheckFailures(p.complaints).empty()) << p.pack << ": " << p.complaints;
    ASSERT_FALSE(judged.packs.empty());
    const int64_t presented = int64_t(judged.packs.back().pci.pci_gi.vobu_e_ptm) -
                              int64_t(judged.packs.front().pci.pci_gi.vobu_s_ptm);
    EXPECT_NEAR(presented, int64_t(row.frames) * 3003, 3003);
    const VobSeen seen = Seen();
    EXPECT_EQ(seen.streams, row.streams);
    // The pictures: every frame of the range, or the one still.
    EXPECT_EQ(seen.video,
              "codec_name=mpeg2video\nnb_read_frames=" + std::to_string(row.moving ? row.frames : 1) + "\n");
    if (row.firstFrom) {
      const auto [expected, first] = PictureMd5s(folder.File(row.firstFrom), row.firstAt);
      EXPECT_EQ(expected.rfind("MD5=", 0), 0u) << expected;
      EXPECT_EQ(first, expected);
    }
    const std::map<std::string, int64_t>& spans = seen.spans;
    if (spans.count("0x80")) {
      EXPECT_NEAR(spans.at("0x80"), int64_t(row.frames) * 3003, 3003);
    }
    if (spans.count("0xa0")) {
      EXPECT_NEAR(spans.at("0xa0"), int64_t(row.frames) * 3003, 3003);
    }
    EXPECT_EQ(complaints, std::vector<std::string>{});
    complaints.clear();
  }
}

}  // namespace

#endif

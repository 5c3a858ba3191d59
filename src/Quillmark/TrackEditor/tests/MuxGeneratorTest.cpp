// The preview generator's lists for each kind of object it previews: the
// lines of a whole track, of a stretch and of an angle, of every asset
// kind with the background under audio and sub-pictures, the cells, the
// one block of the info list, the question before a long encoding run,
// and names and paths that a list cannot carry.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"

#include "ScriptedAnswerer.h"

#include <filesystem>
#include <functional>

namespace {

class MuxGenerator : public MuxListFixture {
 protected:
  // A track of 300 frames from /media/clip.m2v with the scenes "Opening"
  // at 0 and "Close" at 150.
  OVideoTrack* ClipTrack(const std::u16string& name) {
    OVideoTrack* track = NewTrack(name);
    MainVideo(track, NewClip(u"/media/clip.m2v", 300), 0, 300);
    dmAddScene(track, At(0), u"Opening");
    dmAddScene(track, At(150), u"Close");
    return track;
  }
  OSubPic* Caption(const std::u16string& name, int32_t frames = 60) {
    const MString file = Picture(MString(name).ToUtf8() + ".bmp", 16, 8);
    return NewAsset<OSubPic>(kOSubPicClassId, std::u16string(file.view()), name, frames);
  }
  OStill* Still(const std::u16string& name, resolution_t resolution) {
    const MString file = Picture(MString(name).ToUtf8() + ".bmp", 64, 48);
    return NewAsset<OStill>(kOYuvStillClassId, std::u16string(file.view()), name, 150, resolution);
  }
  CDuration Stretch(int32_t from, int32_t to) const { return dmSpan(At(from), At(to - from + 1)); }

  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

// What one preview gives: the object and the stretch it is asked for, its
// mux list (folders written neutrally), the cell list, and the info list's
// two times.
struct PreviewRow {
  const char* what;
  std::function<ooObj*()> select;
  std::vector<std::string> mux;
  std::vector<std::string> cells;
  const char* times;     // the MAIN line's last frame and length
  bool stretch = false;  // previewed from frame 100 to 199
};

TEST_F(MuxGenerator, EachObjectGivesItsLines) {
  const char* first = "CEL 1 00:00:00:00 \"First Scene\"";
  const PreviewRow rows[] = {
      {"an AC-3 asset under the NTSC background",
       [this]() -> ooObj* { return NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"Sound", 90); },
       {"SL 1 00:00:00:00 \"<data>/bg_ntsc.mps\" 00:00:00:00 00:00:02:29   00:00:00:00 00:00:02:29 "
        "\"Background\"",
        "A  1  00:00:00:00 \"/media/a.ac3\" 00:00:00:00 00:00:02:29 00:00:00:00 00:00:02:29 \"Sound\" "},
       {first},
       "00:00:02:29 00:00:03:00"},
      {"a PAL PCM asset, with its seven numbers",
       [this]() -> ooObj* {
         auto* pcm = NewAsset<OPcmAudio>(kOPcmAudioClassId, u"/media/p.wav", u"Pcm", 50, kResolutionPAL);
         dmPokeMember(pcm, kOPcmAudioChannelId, int32_t(2));
         dmPokeMember(pcm, kOPcmAudioQuantizationId, int32_t(1));
         return pcm;
       },
       {"SL 1 00:00:00;00 \"<data>/bg_pal.mps\" 00:00:00:00 00:00:01;24   00:00:00:00 00:00:01;24 "
        "\"Background\"",
        "A  1  00:00:00;00 \"/media/p.wav\" 00:00:00;00 00:00:01;24 00:00:00;00 00:00:01;24 \"Pcm\" 2 1 "
        "48000 0 0 4 0"},
       {"CEL 1 00:00:00;00 \"First Scene\""},
       "00:00:01;24 00:00:02;00"},
      {"a sub-picture asset under the background",
       [this]() -> ooObj* { return Caption(u"Caption"); },
       {"SL 1 00:00:00:00 \"<data>/bg_ntsc.mps\" 00:00:00:00 00:00:01:29   00:00:00:00 00:00:01:29 "
        "\"Background\"",
        "SP  1  00:00:00:00 \"<enc>/Caption.sp\" 00:00:00:00 00:00:01:29 00:00:00:00 00:00:01:29 \"Caption\" "
        "0"},
       {first},
       "00:00:01:29 00:00:02:00"},
      {"an NTSC still, half a second",
       [this]() -> ooObj* { return Still(u"Frame", kResolutionNTSC); },
       {"ST 1 00:00:00:00 \"<enc>/Frame.mps\" 00:00:00:00 00:00:00:14   00:00:00:00 00:00:00:14 \"Frame\""},
       {first},
       "00:00:00:14 00:00:00:15"},
      {"a PAL still, half a second",
       [this]() -> ooObj* { return Still(u"Frame", kResolutionPAL); },
       {"ST 1 00:00:00;00 \"<enc>/Frame.mps\" 00:00:00:00 00:00:00;11   00:00:00:00 00:00:00;11 \"Frame\""},
       {"CEL 1 00:00:00;00 \"First Scene\""},
       "00:00:00;11 00:00:00;12"},
      {"a video asset whose own time starts at one hour",
       [this]() -> ooObj* {
         OVideo* clip = NewClip(u"/media/v.m2v", 200);
         CDuration record = *clip->GetDurationRecord();
         record.SetStartTime(CTimecode(1, 0, 0, 0, kFrameType30));
         clip->SetDurationRecord(record);
         clip->SetName(u"Clip", false, false);
         return clip;
       },
       {"V  1  00:00:00:00 \"/media/v.m2v\" 01:00:00:00 01:00:06:19 00:00:00:00 00:00:06:19 \"Clip\" 0 \"\" "
        "\"\" "},
       {first},
       "00:00:06:19 00:00:06:20"},
      {"a whole track: its streams, one cell per scene",
       [this]() -> ooObj* {
         OVideoTrack* track = ClipTrack(u"Whole");
         auto* sound = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"Sound", 300);
         Play(Keep(dmAddAudioStream(track, 2)), kOAudioPlayClassId, At(0), sound, At(0), At(300));
         Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(30), Caption(u"Caption"), At(0),
              At(60));
         return track;
       },
       {"V  1  00:00:00:00 \"/media/clip.m2v\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 \"Whole\" 0 "
        "\"\" \"\" ",
        "A  2  00:00:00:00 \"/media/a.ac3\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 \"Sound\" ",
        "SP  1  00:00:01:00 \"<enc>/Caption.sp\" 00:00:00:00 00:00:01:29 00:00:00:00 00:00:01:29 \"Caption\" "
        "0"},
       {"CEL 1 00:00:00:00 \"Opening\"", "CEL 2 00:00:05:00 \"Close\""},
       "00:00:09:29 00:00:10:00"},
      {"a stretch: video and audio cut at its start, a sub-picture from before kept whole at 0, "
       "an end cut to its end, plays outside it left out",
       [this]() -> ooObj* {
         OVideoTrack* track = ClipTrack(u"Stretch");
         auto* sound = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"Sound", 300);
         OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
         Play(audio, kOAudioPlayClassId, At(0), sound, At(0), At(120));
         Play(audio, kOAudioPlayClassId, At(150), sound, At(150), At(150));
         OSubPicStream* pictures = Keep(dmAddSubPicStream(track, 1));
         Play(pictures, kOSubPicPlayClassId, At(10), Caption(u"Gone", 30), At(0), At(30));
         Play(pictures, kOSubPicPlayClassId, At(90), Caption(u"Early"), At(0), At(60));
         Play(pictures, kOSubPicPlayClassId, At(250), Caption(u"Late"), At(0), At(30));
         return track;
       },
       {"V  1  00:00:00:00 \"/media/clip.m2v\" 00:00:00:00 00:00:09:29 00:00:03:10 00:00:06:19 \"Stretch\" 0 "
        "\"\" \"\" ",
        "A  1  00:00:00:00 \"/media/a.ac3\" 00:00:00:00 00:00:09:29 00:00:03:10 00:00:03:29 \"Sound\" ",
        "A  1  00:00:01:20 \"/media/a.ac3\" 00:00:00:00 00:00:09:29 00:00:05:00 00:00:06:19 \"Sound\" ",
        "SP  1  00:00:00:00 \"<enc>/Early.sp\" 00:00:00:00 00:00:01:29 00:00:00:00 00:00:01:29 \"Early\" 0"},
       {first},
       "00:00:03:09 00:00:03:10",
       true},
  };
  for (const PreviewRow& row : rows) {
    SCOPED_TRACE(row.what);
    const CDuration stretch = Stretch(100, 199);
    ASSERT_TRUE(Generate(row.select(), 0, row.stretch ? &stretch : nullptr));
    EXPECT_EQ(NeutralList("mux"), row.mux);
    EXPECT_EQ(List("cel", 1), row.cells);
    // One block: the MAIN line names lists 1.
    EXPECT_EQ(Info(), std::vector<std::string>{"MAIN  0  1   00:00:00:00 " + std::string(row.times) +
                                               "   \"" + Path("mux", 1) + "\" \"" + Path("cel", 1) + "\" \"" +
                                               Path("nav", 1) + "\" 0"});
    EXPECT_EQ(Read(Path("mux", 1)).size(), row.mux.size());
    EXPECT_FALSE(filetest::Exists(Path("mux", 2)));
  }
}

}  // namespace

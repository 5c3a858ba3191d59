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

// Shared ground for the list tests below. The helpers build tracks and assets whose frame counts
// reappear as timecodes in the expected lines: at 30 frames a second, frame 100 is 00:00:03:10.
// Changing a length here changes the expected text of the rows that use it.
class MuxGenerator : public MuxListFixture {
 protected:
  // A track of 300 frames from /media/clip.m2v with the scenes "Opening"
  // at 0 and "Close" at 150.
  OVideoTrack* ClipTrack(const std::u16string& name) {
    // The track's name matters beyond the track itself: the video line carries it as its label,
    // not the clip's name, so a track called "Whole" gives a V line ending in "Whole".
    OVideoTrack* track = NewTrack(name);
    MainVideo(track, NewClip(u"/media/clip.m2v", 300), 0, 300);
    dmAddScene(track, At(0), u"Opening");
    dmAddScene(track, At(150), u"Close");
    return track;
  }
  // The bitmap is really written to disk and takes the asset's name, and the expected lines show
  // the encoded file with the same base name: "Caption" gives Caption.bmp and then
  // "<enc>/Caption.sp". Two captions of one name in a test would therefore share a bitmap.
  OSubPic* Caption(const std::u16string& name, int32_t frames = 60) {
    const MString file = Picture(MString(name).ToUtf8() + ".bmp", 16, 8);
    return NewAsset<OSubPic>(kOSubPicClassId, std::u16string(file.view()), name, frames);
  }
  // The 150 frames given to the asset do not show when the still is previewed by itself: the rows
  // expect half a second, 15 frames for NTSC and 12 for PAL. On a slide show the play's length
  // counts instead.
  OStill* Still(const std::u16string& name, resolution_t resolution) {
    const MString file = Picture(MString(name).ToUtf8() + ".bmp", 64, 48);
    return NewAsset<OStill>(kOYuvStillClassId, std::u16string(file.view()), name, 150, resolution);
  }
  // Both ends are inclusive, hence the added one: 100 to 199 is a span of 100 frames, which the
  // MAIN line gives as last frame 00:00:03:09 and length 00:00:03:10.
  CDuration Stretch(int32_t from, int32_t to) const { return dmSpan(At(from), At(to - from + 1)); }

  MuxListEncoder encoder;
  // Declared after the encoder because it holds its address: members are destroyed in reverse
  // order, so the scope ends while the encoder still exists.
  MuxListEncoderScope installed{&encoder};
};

// What one preview gives: the object and the stretch it is asked for, its
// mux list (folders written neutrally), the cell list, and the info list's
// two times.
struct PreviewRow {
  const char* what;
  // Called inside the test loop, so a row's object is built only when its turn comes, in the
  // database that the rows share.
  std::function<ooObj*()> select;
  // The media folders stand as "<data>" and "<enc>", since the real ones differ from run to run.
  // Lines must match to the last space, including those after a label.
  std::vector<std::string> mux;
  // A whole track gives a cell for each scene under the scene's name, with times counted from the
  // track's start. An asset or a stretch gives a single cell called "First Scene".
  std::vector<std::string> cells;
  // The last frame is one less than the length: 90 frames give "00:00:02:29 00:00:03:00". PAL
  // times put ";" before the frames and count 25 to the second, so 50 frames give "00:00:01;24
  // 00:00:02;00".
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
         // The asset's channel and quantization members are set directly. Their values, 2 and 1,
         // are the first two of the seven numbers expected after the label; an AC-3 line ends at
         // its label.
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
         // The 200 frames are moved to start at one hour. The asset's own times in the line then
         // run from 01:00:00:00 to 01:00:06:19, while the part to be used still counts from zero,
         // 00:00:00:00 to 00:00:06:19. Mixing the two time bases would break this row.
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
         // The audio sits on stream 2 with stream 1 absent, so the "A  2" line shows that the
         // stream's own number is written, not a running count. The sub-picture at frame 30 lands
         // at 00:00:01:00, and the scene at frame 150 starts cell 2 at 00:00:05:00.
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
      {"a slide show: its stills from the track's start, then its audio, not cut",
       [this]() -> ooObj* {
         // The first still lies at frame 60, and that becomes the list's zero: the stills at 60
         // and 150 are written at 0 and 90 frames (00:00:03:00), and the scene at 60 at 0.
         auto* group = Keep(OTrackGroup::Create());
         ooObj::InsertIntoDatabase(database.Get(), group);
         auto* slides = Keep(dmAddTrack<OStillTrack>(group, kOSlideShowTrackClassId, u"Slides"));
         Play(slides->GetStillStream(), kOSlideShowPlayClassId, At(60), Still(u"One", kResolutionNTSC), At(0),
              At(90));
         Play(slides->GetStillStream(), kOSlideShowPlayClassId, At(150), Still(u"Two", kResolutionNTSC),
              At(0), At(60));
         dmAddScene(slides, At(60), u"Show");
         // The audio starts at frame 30, before the first still, and is written at 0 with all of
         // its 300 frames, although the MAIN line gives the show only the stills' 90 + 60 frames,
         // 00:00:05:00.
         auto* sound = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"Sound", 300);
         Play(Keep(dmAddAudioStream(slides, 1)), kOAudioPlayClassId, At(30), sound, At(0), At(300));
         return slides;
       },
       {"SL 1 00:00:00:00 \"<enc>/One.mps\" 00:00:00:00 00:00:02:29   00:00:00:00 00:00:02:29 \"One\"",
        "SL 1 00:00:03:00 \"<enc>/Two.mps\" 00:00:00:00 00:00:01:29   00:00:00:00 00:00:01:29 \"Two\"",
        "A  1  00:00:00:00 \"/media/a.ac3\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 \"Sound\" "},
       {"CEL 1 00:00:00:00 \"Show\""},
       "00:00:04:29 00:00:05:00"},
      {"a track without a main stream: an empty list, written",
       [this]() -> ooObj* {
         // A plain track has no video or stills to measure. Generating still succeeds: the three
         // lists are written without entries, and the MAIN line carries a length of one frame.
         auto* group = Keep(OTrackGroup::Create());
         ooObj::InsertIntoDatabase(database.Get(), group);
         return Keep(dmAddTrack<OTrack>(group, kOTrackClassId, u"Bare"));
       },
       {},
       {},
       "00:00:00:00 00:00:00:01"},
      {"a stretch: video and audio cut at its start, a sub-picture from before kept whole at 0, "
       "an end cut to its end, plays outside it left out",
       [this]() -> ooObj* {
         // The stretch is frames 100 to 199. The first audio play covers 0 to 119, so 100 to 119
         // remain, placed at 0. The second starts at 150, so it is placed 50 frames in
         // (00:00:01:20) and its source runs from 150 to 199.
         OVideoTrack* track = ClipTrack(u"Stretch");
         auto* sound = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a.ac3", u"Sound", 300);
         OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
         Play(audio, kOAudioPlayClassId, At(0), sound, At(0), At(120));
         Play(audio, kOAudioPlayClassId, At(150), sound, At(150), At(150));
         // Three sub-pictures around the stretch: "Gone" ends at frame 39 and is dropped, "Early"
         // runs from 90 to 149 and keeps its 60 frames but starts at 0, and "Late" begins at 250,
         // past the end.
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
    // The rows write to the same paths, so the lists of the row before are deleted first;
    // otherwise the existence checks below could pass on old files. Removing a file that is not
    // there is no error.
    for (const char* kind : {"mux", "cel", "nav"}) std::filesystem::remove(Path(kind, 1));
    // A null stretch asks for the whole object, and angle 0 is passed because no row here previews
    // an angle.
    ASSERT_TRUE(Generate(row.select(), 0, row.stretch ? &stretch : nullptr));
    // Every list is written, an empty one too.
    for (const char* kind : {"mux", "cel", "nav"}) EXPECT_TRUE(filetest::Exists(Path(kind, 1))) << kind;
    EXPECT_EQ(NeutralList("mux"), row.mux);
    EXPECT_EQ(List("cel", 1), row.cells);
    // One block: the MAIN line names lists 1.
    EXPECT_EQ(Info(), std::vector<std::string>{"MAIN  0  1   00:00:00:00 " + std::string(row.times) +
                                               "   \"" + Path("mux", 1) + "\" \"" + Path("cel", 1) + "\" \"" +
                                               Path("nav", 1) + "\" 0"});
    // The text is also read back as entries, such as "V 1". Equal counts show that each written
    // line is taken as one entry.
    EXPECT_EQ(Read(Path("mux", 1)).size(), row.mux.size());
    // Without highlights a navigation point starts each cell, with its
    // two templates.
    std::vector<std::string> points;
    // The count comes from the cells, so the track without a main stream expects no points and an
    // empty navigation list.
    for (size_t n = 1; n <= row.cells.size(); ++n) {
      points.push_back("PCI " + std::to_string(n));
      points.push_back("DSI " + std::to_string(n));
      for (const char* kind : {".pci", ".dsi"})
        EXPECT_TRUE(filetest::Exists(Path("nav", 1) + "." + std::to_string(n) + kind)) << n << kind;
    }
    EXPECT_EQ(Read(Path("nav", 1)), points);
    // Even the track with two scenes stays in one block, so no second mux list may appear.
    EXPECT_FALSE(filetest::Exists(Path("mux", 2)));
  }
}

// One track for the question test. The number of pictures is also the number of plays, so the
// count in the question, the encoder runs and the messages can all be checked against it.
struct QuestionRow {
  const char* what;
  int pictures;        // sub-pictures on the track, one play each
  bool encodedBefore;  // all encoded by an earlier preview
  // The scripted answer is always No, so a row that is asked must end without a list, and one that
  // is not asked must be made in spite of that answer.
  bool asked;
};

// More than ten sub-pictures to encode ask first; a No writes no list.
TEST_F(MuxGenerator, ElevenSubPicturesToEncodeAskFirst) {
  // Ten and eleven stand on either side of the limit. The third row has eleven plays too, but
  // nothing left to encode, which shows that the question depends on the work to do and not on the
  // number of plays.
  const QuestionRow rows[] = {
      {"ten", 10, false, false}, {"eleven", 11, false, true}, {"eleven encoded already", 11, true, false}};
  for (const QuestionRow& row : rows) {
    SCOPED_TRACE(row.what);
    OVideoTrack* track = ClipTrack(MString::FromUtf8(row.what).c_str());
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    for (int i = 0; i < row.pictures; ++i) {
      // The row's text is part of each name ("ten 0", "eleven 0"), so rows do not share bitmaps.
      const std::u16string name = MString::FromUtf8(std::string(row.what) + " " + std::to_string(i)).c_str();
      // Plays of 10 frames every 20 do not overlap, and the last of eleven ends at frame 209,
      // inside the 300 frames of the track.
      Play(stream, kOSubPicPlayClassId, At(20 * i), Caption(name, 10), At(0), At(10));
    }
    if (row.encodedBefore) {
      // The earlier preview has eleven to encode and so meets the question itself; it needs a Yes
      // to go on. This answerer ends with the block, before the refusing one is made.
      ScriptedAnswerer yes;
      yes.Accept();
      ASSERT_TRUE(Generate(track));
    }
    // The encoder counts over the whole test, so runs are measured as a difference from here,
    // after any earlier preview.
    const int encodedBefore = encoder.subPictures.load();
    // The earlier preview or the row before may have left a list at this path, which would hide
    // whether the No really kept one from being written.
    std::filesystem::remove(Path("mux", 1));
    ScriptedAnswerer answers;
    answers.Refuse();
    dmMessageCapture messages;
    const bool made = Generate(track);
    ASSERT_EQ(answers.asked.size(), row.asked ? 1u : 0u);
    if (row.asked) {
      const SAskUserQuestion& question = answers.asked[0];
      EXPECT_EQ(question.kind, kAskYesNo);
      EXPECT_EQ(question.icon, kAskIconExclamation);
      EXPECT_EQ(question.title.ToUtf8(), "Subpicture");
      EXPECT_EQ(question.text.ToUtf8(),
                "To simulate this track 11 subpictures must first be encoded.  Proceed?");
      // The refusal comes before any work: the call fails, no list appears and the encoder has not
      // run even once.
      EXPECT_FALSE(made);
      EXPECT_FALSE(filetest::Exists(Path("mux", 1)));
      EXPECT_EQ(encoder.subPictures.load(), encodedBefore);
      continue;
    }
    ASSERT_TRUE(made);
    // One entry for each sub-picture play, plus one for the main video: ten pictures give eleven.
    EXPECT_EQ(Read(Path("mux", 1)).size(), size_t(row.pictures) + 1);
    const int runs = row.encodedBefore ? 0 : row.pictures;
    EXPECT_EQ(encoder.subPictures.load(), encodedBefore + runs);
    // Each run reports one line, and pictures encoded already report nothing. The capture starts
    // after the earlier preview, so that preview's messages are not counted.
    EXPECT_EQ(messages.messages.size(), size_t(runs));
    for (const dmMessageCapture::Message& m : messages.messages) {
      EXPECT_EQ(m.text.find("Encoding subpicture "), 0u) << m.text;
      EXPECT_EQ(m.page, kMessageTargetGeneral);
      EXPECT_EQ(m.sender, nullptr);
    }
  }
}

class MuxGeneratorAngles : public MuxGenerator {
 protected:
  // "Opening" at 0, two angle blocks of two angles at 300 and 600 (of the
  // type), each angle with a clip of its own from 00:00:00:00, and the
  // track's audio over the whole 900 frames.
  void SetUp() override {
    MuxGenerator::SetUp();
    track = NewTrack(u"T1");
    MainVideo(track, NewClip(u"/media/main.m2v", 900), 0, 900);
    dmAddScene(track, At(0), u"Opening");
    for (int32_t at : {300, 600}) {
      OScene* block = dmAddScene(track, At(at), u"Block");
      blocks.push_back(block);
      for (int16_t number : {1, 2}) {
        // Angles belong to the track and are shared by its blocks: the pass at 300 adds angles 1
        // and 2, and the pass at 600 finds them and adds only the angle scenes.
        OAngle* angle = track->GetAngle(number) ? track->GetAngle(number) : Keep(dmAddAngle(track, number));
        OAngleScene* scene = Keep(dmAddAngleScene(block, angle, u"Angle"));
        auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
        // Each angle's play lasts as long as its block, so the blocks cover 300 to 599 and 600 to
        // 899 of the track while their clips count from 0.
        dmPokeMember(play, kOPlayDurationId, At(300));
        // The file name holds the block's start and the angle's number, so "/media/300-2.m2v" in
        // an expected line tells which play was chosen.
        const std::string file = "/media/" + std::to_string(at) + "-" + std::to_string(number) + ".m2v";
        play->SetData(NewClip(MString::FromUtf8(file).c_str(), 300), false);
      }
    }
    auto* sound = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/track.ac3", u"Track", 900);
    Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), sound, At(0), At(900));
  }
  OVideoTrack* track = nullptr;
  // In time order: blocks[0] starts at frame 300, blocks[1] at 600.
  std::vector<OScene*> blocks;
};

// One preview of an angle. The stretch is in the track's frames with both ends included, while the
// V line expects the times of the clip that is used.
struct AngleRow {
  const char* what;
  int32_t number, from, to;  // the angle asked for and the stretch
  std::vector<std::string> mux;
  const char* times;
};

// An angle is previewed from its own clip in that clip's time, with the
// track's audio cut to the stretch; only the angle's play at the
// stretch's start counts. Where the main video stands in, the stretch ends
// before the angle block it reaches.
TEST_F(MuxGeneratorAngles, AnAngleIsPreviewedFromItsOwnPlay) {
  // The second row traces both time bases. The stretch 400 to 800 is cut at 599, the end of the
  // angle's play, leaving 200 frames (00:00:06:20). In the clip they are 100 to 299, from
  // 00:00:03:10; in the track's audio they are 400 to 599, from 00:00:13:10. In the last row the
  // main video runs from 250 to 299, just before the first block.
  const AngleRow rows[] = {
      {"the first block's angle 2, whole",
       2,
       300,
       599,
       {"V  1  00:00:00:00 \"/media/300-2.m2v\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 \"T1\" 0 "
        "\"\" \"\" ",
        "A  1  00:00:00:00 \"/media/track.ac3\" 00:00:00:00 00:00:29:29 00:00:10:00 00:00:19:29 \"Track\" "},
       "00:00:09:29 00:00:10:00"},
      {"from inside the block past its end: cut to the angle's play",
       2,
       400,
       800,
       {"V  1  00:00:00:00 \"/media/300-2.m2v\" 00:00:00:00 00:00:09:29 00:00:03:10 00:00:09:29 \"T1\" 0 "
        "\"\" \"\" ",
        "A  1  00:00:00:00 \"/media/track.ac3\" 00:00:00:00 00:00:29:29 00:00:13:10 00:00:19:29 \"Track\" "},
       "00:00:06:19 00:00:06:20"},
      {"the second block's angle 1",
       1,
       600,
       899,
       {"V  1  00:00:00:00 \"/media/600-1.m2v\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 \"T1\" 0 "
        "\"\" \"\" ",
        "A  1  00:00:00:00 \"/media/track.ac3\" 00:00:00:00 00:00:29:29 00:00:20:00 00:00:29:29 \"Track\" "},
       "00:00:09:29 00:00:10:00"},
      {"from before the blocks: the main video up to the first",
       2,
       250,
       650,
       {"V  1  00:00:00:00 \"/media/main.m2v\" 00:00:00:00 00:00:29:29 00:00:08:10 00:00:09:29 \"T1\" 0 \"\" "
        "\"\" ",
        "A  1  00:00:00:00 \"/media/track.ac3\" 00:00:00:00 00:00:29:29 00:00:08:10 00:00:09:29 \"Track\" "},
       "00:00:01:19 00:00:01:20"},
  };
  for (const AngleRow& row : rows) {
    SCOPED_TRACE(row.what);
    const CDuration stretch = Stretch(row.from, row.to);
    ASSERT_TRUE(Generate(track, row.number, &stretch));
    EXPECT_EQ(List("mux", 1), row.mux);
    EXPECT_EQ(List("cel", 1), std::vector<std::string>{"CEL 1 00:00:00:00 \"First Scene\""});
    // Only the start of the line is compared, up to the quote that opens the first path; the paths
    // themselves are checked in the test of each object.
    EXPECT_EQ(Info().at(0).find("MAIN  0  1   00:00:00:00 " + std::string(row.times) + "   \""), 0u)
        << Info()[0];
  }
  // An angle the block lacks gives no video stream: no list.
  std::filesystem::remove(Path("mux", 1));
  // The set-up makes angles 1 and 2 only. The stretch begins inside a block, so the main video
  // does not stand in as it does for a stretch that starts before the blocks.
  const CDuration stretch = Stretch(300, 599);
  EXPECT_FALSE(Generate(track, 3, &stretch));
  EXPECT_FALSE(filetest::Exists(Path("mux", 1)));
}

// A non-seamless angle plays its own audio (placed in its clip's time),
// not the track's.
TEST_F(MuxGeneratorAngles, ANonSeamlessAngleTakesItsOwnStreams) {
  // Only the first block changes its type; the stretch below covers exactly that block.
  dmPokeMember(blocks[0], kOSceneAngleTypeId, int32_t(1));
  OAngleScene* scene = blocks[0]->GetAngleScene(2);
  ASSERT_NE(scene, nullptr);
  auto* play = dynamic_cast<OVideoPlay*>(scene->GetVideoPlay());
  // The stream has the same number as the track's audio stream. The single "A  1" line expected,
  // naming own.ac3, thus shows that the track's audio was replaced and not added to.
  auto* own = Keep(dmAddNumberedStream<OAudioStream>(play->GetAudioStreamList(), kOAudioStreamClassId, 1));
  auto* sound = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/own.ac3", u"Own", 300);
  // Frame 30 is in the clip's time and is written at 00:00:01:00. Read as track time it would lie
  // before the stretch, which begins at 300. The 270 frames end with the clip, so the part used
  // stops at 00:00:08:29.
  Play(own, kOAudioPlayClassId, At(30), sound, At(0), At(270));
  const CDuration stretch = Stretch(300, 599);
  ASSERT_TRUE(Generate(track, 2, &stretch));
  EXPECT_EQ(
      List("mux", 1),
      (std::vector<std::string>{
          "V  1  00:00:00:00 \"/media/300-2.m2v\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 \"T1\" 0 "
          "\"\" \"\" ",
          "A  1  00:00:01:00 \"/media/own.ac3\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:08:29 \"Own\" "}));
}

// A name ending its field or line would add or cut entries: it is written
// with "_" in their place. A path no list can name is refused with its
// asset named; the rest of the list is written.
TEST_F(MuxGenerator, NamesAreLabelsAndAPathNoListCanNameIsLeftOut) {
  // Each offending character becomes one "_": the two quotes and the line break here give "Say
  // _hi__V  1", and the quote, carriage return and line feed in the scene's name below give three
  // in a row.
  OVideoTrack* track = ClipTrack(u"Say \"hi\"\nV  1");
  track->GetScene(2)->SetName(u"Close\"\r\nCEL 3", false, false);
  // Here the quote is in the path. Unlike a label, a path cannot be altered and still name its
  // file, so the entry is dropped.
  auto* quoted = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/a\"b.ac3", u"Quoted", 300);
  auto* plain = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/plain.ac3", u"Plain\nA  2", 300);
  // The refused audio is on stream 1 and the good one on stream 2, which keeps its number in the
  // list although no "A  1" line comes before it.
  Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), quoted, At(0), At(300));
  Play(Keep(dmAddAudioStream(track, 2)), kOAudioPlayClassId, At(0), plain, At(0), At(300));
  dmMessageCapture messages;
  // Leaving out an entry does not fail the preview; the error message is the sign of it.
  ASSERT_TRUE(Generate(track));
  EXPECT_EQ(List("mux", 1),
            (std::vector<std::string>{
                "V  1  00:00:00:00 \"/media/clip.m2v\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 "
                "\"Say _hi__V  1\" 0 \"\" \"\" ",
                "A  2  00:00:00:00 \"/media/plain.ac3\" 00:00:00:00 00:00:09:29 00:00:00:00 00:00:09:29 "
                "\"Plain_A  2\" "}));
  EXPECT_EQ(List("cel", 1), (std::vector<std::string>{"CEL 1 00:00:00:00 \"Opening\"",
                                                      "CEL 2 00:00:05:00 \"Close___CEL 3\""}));
  // Reading the list back gives exactly two entries. Had a name's line break been kept, the rest
  // of that name would have stood on a line of its own and could be taken for another entry.
  EXPECT_EQ(Read(Path("mux", 1)), (std::vector<std::string>{"V 1", "A 2"}));
  // One message, for the path. The changed names are not reported.
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].kind, kMessageKindError);
  EXPECT_EQ(messages.messages[0].page, kMessageTargetGeneral);
  EXPECT_NE(messages.messages[0].text.find("Quoted"), std::string::npos) << messages.messages[0].text;
}

}  // namespace

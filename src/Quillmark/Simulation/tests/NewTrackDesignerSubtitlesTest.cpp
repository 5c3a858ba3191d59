// Sub-pictures placed while a track is previewed, without a window: the
// default subtitle durations in the profile, when a subtitle text may be
// added and what a failed one leaves behind, dropped image files (through
// a maker that stands in for the data module's) and stepping from one
// sub-picture play to the next.
#include <gtest/gtest.h>

#include "DesignerTestRig.h"
#include "NewTrackDesigner.h"
#include "SimTrackTest.h"

#include "OData.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoTrack.h"
#include "ooList.h"
#include "ooObj.h"

#include "AskUser.h"
#include "QuillmarkProfile.h"

#include <string>
#include <vector>

namespace {

class TsubDesigner : public CNewTrackDesigner {
 public:
  int32_t GetAllowedModes() override { return kDesignerModeDesign | kDesignerModeSoftwareSimulation; }
};

class CTsubTextEditor : public IDesignTextEditor {
 public:
  bool IsVisible() override { return visible; }
  void MoveTo(const SViewRect&) override {}
  void SetRichText(const std::string& text) override { rtf = text; }
  std::string GetRichText() override { return rtf; }
  void SetDefaultStyle(const MString&, int32_t, int32_t, int32_t) override {}
  void ShowForEditing() override { visible = true; }
  void Hide() override { visible = false; }
  bool visible = false;
  std::string rtf = "{\\rtf1 Hello\\par}";
};

class CTsubAnswers : public IAskUserAnswerer {
 public:
  CTsubAnswers() : before(CAskUser::SetAnswerer(this)) {}
  ~CTsubAnswers() override { CAskUser::SetAnswerer(before); }
  bool Answer(SAskUserQuestion& question) override {
    asked.push_back(question.text.ToUtf8());
    return true;
  }
  IAskUserAnswerer* before;
  std::vector<std::string> asked;
};

std::string TsubText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

class TrackDesignerSubtitles : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    track = SceneTrack(u"Main", 90, 90);
  }
  void TearDown() override {
    // The durations are the program's: back to the profile's defaults.
    CNewTrackDesigner::StoreNtscSubtitleDuration(CTimecode(0, 0, 2, 0, kFrameType30));
    CNewTrackDesigner::StorePalSubtitleDuration(CTimecode(0, 0, 2, 0, kFrameType25));
    CSimTrackTest::TearDown();
  }

  // A sub-picture played on the stream from the frame for `frames`; with
  // `stops` it has a display stop.
  OSubPic* Picture(OSubPicStream* stream, int32_t start, int32_t frames, bool stops) {
    auto* picture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(picture);
    picture->GetDisplayStart();
    picture->SetDisplayStopTime(At(stops ? frames - 1 : 0));
    Play(stream, kOSubPicPlayClassId, At(start), picture, At(0), At(frames));
    return picture;
  }
  int32_t SubtitleCount() {
    ODataGroup* folder = ODataGroup::GetSubtitlesFolder(database.Get());
    return folder && folder->GetDataList() ? folder->GetDataList()->GetCount() : 0;
  }

  simtest::CNoPlayers noPlayers;
  OVideoTrack* track = nullptr;
};

TEST_F(TrackDesignerSubtitles, DurationsComeFromTheProfileAndGoBackToIt) {
  // Empty profile: two seconds each, at the standard's rate.
  TsubDesigner first;
  EXPECT_EQ(TsubText(gNtscSubtitleDuration), "00:00:02:00");
  EXPECT_EQ(gNtscSubtitleDuration.GetFrameType(), kFrameType30);
  EXPECT_EQ(TsubText(gPalSubtitleDuration), "00:00:02;00");
  EXPECT_EQ(gPalSubtitleDuration.GetFrameType(), kFrameType25);
  CNewTrackDesigner::StoreNtscSubtitleDuration(gNtscSubtitleDuration);
  CNewTrackDesigner::StorePalSubtitleDuration(gPalSubtitleDuration);
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"NTSC Subtitle Duration", u"").ToUtf8(),
            "00:00:02:00");
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"PAL Subtitle Duration", u"").ToUtf8(),
            "00:00:02;00");

  // A store takes the standard's frame type whatever the timecode had.
  CNewTrackDesigner::StoreNtscSubtitleDuration(CTimecode(0, 0, 3, 0, kFrameType25));
  CNewTrackDesigner::StorePalSubtitleDuration(CTimecode(0, 0, 4, 5, kFrameType30));
  EXPECT_EQ(gNtscSubtitleDuration.GetFrameType(), kFrameType30);
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"NTSC Subtitle Duration", u"").ToUtf8(),
            "00:00:03:00");
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"PAL Subtitle Duration", u"").ToUtf8(),
            "00:00:04;05");

  // The profile is read again by each designer made.
  CQuillmarkProfile::WriteProfileStringW(u"Preference", u"NTSC Subtitle Duration", u"00:00:05:10");
  TsubDesigner second;
  EXPECT_EQ(TsubText(gNtscSubtitleDuration), "00:00:05:10");
  EXPECT_EQ(second.GetNtscSubtitleDuration(), gNtscSubtitleDuration.GetTotalFrame());
  // Reading the same text again keeps it.
  TsubDesigner third;
  EXPECT_EQ(TsubText(gNtscSubtitleDuration), "00:00:05:10");

  // The preferences' reader keeps the frame rates of the timecodes given.
  CTimecode ntsc(0, 0, 0, 0, kFrameType30), pal(0, 0, 0, 0, kFrameType25);
  CNewTrackDesigner::GetSubtitleDurations(ntsc, pal);
  EXPECT_EQ(TsubText(ntsc), "00:00:05:10");
  EXPECT_EQ(TsubText(pal), "00:00:04;05");
  EXPECT_EQ(pal.GetFrameType(), kFrameType25);
}

TEST_F(TrackDesignerSubtitles, WhenASubtitleTextMayBeAdded) {
  TsubDesigner designer;
  EXPECT_FALSE(designer.CanAddSubtitleText());  // no track

  auto* show = Keep(dmAddTrack<OStillShowTrack>(tracks, kOStillShowTrackClassId, u"Show"));
  designer.SetContent(show);
  EXPECT_FALSE(designer.CanAddSubtitleText());

  designer.SetContent(track);
  designer.SetTime(At(10), false);
  EXPECT_TRUE(designer.CanAddSubtitleText());  // no sub-picture shown

  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
  Picture(stream, 0, 30, false);
  OSubPic* stopping = Picture(stream, 40, 30, true);
  designer.Reset();
  struct Case {
    int32_t frame;
    bool may;
  };
  // Shown without a display stop: not at its play's start. With one: never.
  for (const Case& test : {Case{10, true}, Case{0, false}, Case{50, false}, Case{40, false}}) {
    designer.SetTime(At(test.frame), false);
    ASSERT_NE(designer.GetSubPicAsset(), nullptr) << test.frame;
    EXPECT_EQ(designer.CanAddSubtitleText(), test.may) << test.frame;
  }

  // While the stopping one is shown nothing is added.
  designer.SetTime(At(50), false);
  ASSERT_EQ(designer.GetSubPicAsset(), stopping);
  const int32_t before = SubtitleCount();
  designer.AddSubtitleText();
  EXPECT_EQ(SubtitleCount(), before);
  EXPECT_EQ(designer.GetSubPicColorMode(), 4);
}

TEST_F(TrackDesignerSubtitles, ASubtitleWhoseTextCannotBeSavedLeavesNothingBehind) {
  // No text renderer here: the picture cannot be made, which the data
  // designer reports.
  CTsubAnswers answers;
  CTsubTextEditor editor;
  TsubDesigner designer;
  designer.SetDesignTextEditor(&editor);
  designer.SetContent(track);
  designer.SetTime(At(10), false);
  designer.SetHalfSize(true);
  ASSERT_EQ(track->GetSubPicStreamCount(), 0);

  designer.AddSubtitleText();
  // The stream is added first and followed.
  ASSERT_EQ(track->GetSubPicStreamCount(), 1);
  OSubPicStream* stream = track->GetSubPicStream(1);
  EXPECT_EQ(designer.GetSubPicStream(), stream);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_NE(answers.asked[0].find("Cannot save a subtitle image file"), std::string::npos);
  // Not placed, and not left unused in "Subtitles".
  EXPECT_EQ(stream->GetFirstPlay(), nullptr);
  EXPECT_EQ(SubtitleCount(), 0);
  // The text view at full size in every case.
  EXPECT_EQ(designer.GetSubPicColorMode(), 1);
  EXPECT_FALSE(designer.IsHalfSize());
}

TEST_F(TrackDesignerSubtitles, DroppedFilesPlaceTheFirstAcceptedOneAtTheCurrentTime) {
  const StServices services;
  std::vector<std::string> offered;
  SimulationServices().makeDroppedSubPicture = [&](const MString& path, resolution_t standard,
                                                   TZuzSwizzler<ooObj>& made) {
    offered.push_back(path.ToUtf8() + (standard == kResolutionNTSC ? " ntsc" : " pal"));
    if (path.ToUtf8() == "bad.txt") return false;
    auto* picture = OSubPic::Create(standard);
    picture->SetName(path.c_str(), true, false);
    made = picture;
    return true;
  };
  TsubDesigner designer;
  EXPECT_FALSE(designer.CanDropFiles());  // no track
  designer.SetContent(track);
  designer.SetTime(At(20), false);
  EXPECT_TRUE(designer.CanDropFiles());
  designer.SetMode(kDesignerModeSoftwareSimulation);
  EXPECT_FALSE(designer.CanDropFiles());
  designer.SetMode(kDesignerModeDesign);

  designer.DropFiles({MString(u"bad.txt"), MString(u""), MString(u"one.bmp"), MString(u"two.bmp")});
  EXPECT_EQ(offered, (std::vector<std::string>{"bad.txt ntsc", "one.bmp ntsc"}));
  ASSERT_EQ(track->GetSubPicStreamCount(), 1);
  OSubPicStream* stream = track->GetSubPicStream(1);
  OPlayReference* play = stream->GetFirstPlay();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetStartTimeToVideo(), designer.GetCurrentTime());
  EXPECT_EQ(stream->GetPlayAfterPlay(play), nullptr);
  ASSERT_NE(designer.GetSubPicAsset(), nullptr);
  EXPECT_EQ(play->GetData(), static_cast<ooObj*>(designer.GetSubPicAsset()));
  EXPECT_EQ(ODataGroup::GetRoot(database.Get())->GetDataList()->Contains(play->GetData()), true);
  // With a sub-picture shown no more drops.
  EXPECT_FALSE(designer.CanDropFiles());
}

TEST_F(TrackDesignerSubtitles, StepsGoFromPlayToPlayAndStopAtTheEnds) {
  TsubDesigner designer;
  designer.SetContent(track);
  EXPECT_FALSE(designer.CanStepSubPicture());
  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
  for (int32_t start : {0, 30, 60}) Picture(stream, start, 10, false);
  designer.Reset();
  ASSERT_TRUE(designer.CanStepSubPicture());
  designer.SetTime(At(45), false);
  struct Step {
    bool next;
    int32_t frame;
  };
  for (const Step& step :
       {Step{false, 30}, Step{false, 0}, Step{false, 0}, Step{true, 30}, Step{true, 60}, Step{true, 60}}) {
    if (step.next)
      designer.NextSubPicture();
    else
      designer.PreviousSubPicture();
    EXPECT_EQ(designer.GetCurrentTime(), At(step.frame)) << step.next << " " << step.frame;
    EXPECT_EQ(designer.GetTime(), At(step.frame)) << step.next << " " << step.frame;
  }
}

}  // namespace

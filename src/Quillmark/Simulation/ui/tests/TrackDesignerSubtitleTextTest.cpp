// A subtitle text added while a track is previewed, with the design view
// offscreen rendering the text: its play starts at the current time, its
// display stop at the default duration of its own standard, and it opens
// for typing; the same through the design view's own editor, whose empty
// text is drawn as a blank picture (judged by gm); and the preferences
// dialog's OK storing the two durations through the shell's hook, which
// the next track designer reads back.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "DesignerTestRig.h"
#include "ModalAnswer.h"
#include "NewObjectDesignView.h"
#include "NewTrackDesigner.h"
#include "Services.h"
#include "ShellServices.h"
#include "SimTrackTest.h"

#include "OData.h"
#include "OPoint.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoTrack.h"
#include "ooList.h"

#include "PreferenceDialog.h"
#include "ProjectCommands.h"
#include "QtProjectDialogs.h"

#include "AskUser.h"
#include "OutsideJudge.h"
#include "QimColor.h"
#include "dmGmJudge.h"
#include "QuillmarkProfile.h"

#include <vector>

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// Registers itself on construction and puts the earlier answerer back on destruction, so instances
// must end in the reverse order of their creation. Answer accepts each question at once, leaves it
// unchanged and keeps its text, which lets a test tell that nothing was asked.
class CTstAnswers : public IAskUserAnswerer {
 public:
  CTstAnswers() : before(CAskUser::SetAnswerer(this)) {}
  ~CTstAnswers() override { CAskUser::SetAnswerer(before); }
  bool Answer(SAskUserQuestion& question) override {
    asked.push_back(question.text.ToUtf8());
    return true;
  }
  IAskUserAnswerer* before;
  std::vector<std::string> asked;
};

// An editor without a widget: text and visibility are plain members, so whatever was last set is
// what the designer reads back. A test can seed rtf before editing begins, as if an author had
// typed it.
class CTstTextEditor : public IDesignTextEditor {
 public:
  bool IsVisible() override { return visible; }
  void MoveTo(const SViewRect&) override {}
  void SetRichText(const std::string& text) override { rtf = text; }
  std::string GetRichText() override { return rtf; }
  void SetDefaultStyle(const MString&, int32_t, int32_t, int32_t) override {}
  void ShowForEditing() override { visible = true; }
  void Hide() override { visible = false; }
  bool visible = false;
  std::string rtf;
};

// Writes a time as text for comparison. The mark before the frames differs by frame type, as in
// "00:00:05:00" for 30 and "00:00:03;00" for 25, so comparing texts also tells the standards
// apart.
std::string TstText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

class TrackDesignerSubtitleText : public CSimTrackTest {
 protected:
  // The durations are stored through static functions and outlive the designer that used them.
  // Putting both back to two seconds keeps one test's lengths from reaching the next.
  void TearDown() override {
    CNewTrackDesigner::StoreNtscSubtitleDuration(CTimecode(0, 0, 2, 0, kFrameType30));
    CNewTrackDesigner::StorePalSubtitleDuration(CTimecode(0, 0, 2, 0, kFrameType25));
    CSimTrackTest::TearDown();
  }
  simtest::CNoPlayers noPlayers;
};

TEST_F(TrackDesignerSubtitleText, ANewSubtitleStartsNowAndStopsAfterItsOwnStandardsDuration) {
  // Different lengths, so that the standard's choice shows.
  CNewTrackDesigner::StoreNtscSubtitleDuration(CTimecode(0, 0, 5, 0, kFrameType30));
  CNewTrackDesigner::StorePalSubtitleDuration(CTimecode(0, 0, 3, 0, kFrameType25));
  const std::string encoded =
      CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str()).ToUtf8();
  ASSERT_FALSE(encoded.empty());
  CTstAnswers answers;
  // The subtitle's picture is expected on disk further down, so its folder is made first; the call
  // does nothing when the folder already exists.
  std::filesystem::create_directories(encoded);

  struct Row {
    const char16_t* name;
    resolution_t resolution;
    const char* stop;
  };
  for (const Row& row :
       {Row{u"Ntsc", kResolutionNTSC, "00:00:05:00"}, Row{u"Pal", kResolutionPAL, "00:00:03;00"}}) {
    SCOPED_TRACE(row.stop);
    OVideoTrack* track = SceneTrack(row.name, 150, 150, 0, row.resolution);
    CNewTrackDesigner designer;
    std::unique_ptr<CNewObjectDesignView> view(CNewObjectDesignView::Create(&designer, nullptr));
    // The editor over the picture, answering a line in the subtitle style.
    CTstTextEditor editor;
    // The text must carry its own font and style, because this editor ignores SetDefaultStyle.
    editor.rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}  "
        "\\uc1\\pard\\qj\\plain\\f0\\fs20 Hello\\par}\r\n";
    // Set after the view is created: the next test shows that the designer uses the view's own
    // editor without any such call, so this one has to come later to take its place.
    designer.SetDesignTextEditor(&editor);
    designer.SetContent(track);
    designer.SetTime(At(40, row.resolution), false);
    // Starts at half size on purpose, so that the full size expected after adding the text is a
    // real change.
    designer.SetHalfSize(true);
    ASSERT_TRUE(designer.CanAddSubtitleText());

    designer.AddSubtitleText();
    ASSERT_EQ(track->GetSubPicStreamCount(), 1);
    OPlayReference* play = track->GetSubPicStream(1)->GetFirstPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetStartTimeToVideo(), At(40, row.resolution));
    EXPECT_EQ(play->GetStartTimeToVideo(), designer.GetCurrentTime());
    auto* subPic = dynamic_cast<OSubPic*>(play->GetData());
    ASSERT_NE(subPic, nullptr);
    EXPECT_EQ(subPic->GetResolution(), row.resolution);
    EXPECT_EQ(subPic->GetImageType(), kOSubPicImageTypeText);
    char16_t name[256];
    // With position 0, rfind can match only at the very start, so a result of 0 means the name
    // begins with these words; whatever follows them is left open.
    EXPECT_EQ(MString(subPic->GetName(name)).ToUtf8().rfind("Subtitle Text", 0), 0u);
    EXPECT_TRUE(ODataGroup::GetSubtitlesFolder(database.Get())->GetDataList()->Contains(subPic));
    OSubPicDcs* stop = subPic->GetDisplayStop();
    ASSERT_NE(stop, nullptr);
    // The stop counts from the subtitle's own start, not from the track's. For NTSC it reads 5
    // seconds, or 150 frames; counted on the track from frame 40 it would be frame 190,
    // "00:00:06:10".
    EXPECT_EQ(TstText(stop->GetStartTimeToVideo()), row.stop);
    EXPECT_TRUE(std::filesystem::exists(subPic->GetTextImagePath().ToUtf8()));
    EXPECT_TRUE(subPic->GetRender());
    EXPECT_FALSE(subPic->IsForcedStart());
    // Open for typing over the picture at full size.
    EXPECT_EQ(designer.GetSubPicColorMode(), 1);
    EXPECT_FALSE(designer.IsHalfSize());
    EXPECT_TRUE(designer.IsTextEditing());
    // Editing has to end inside the loop body, since the editor is declared last and is therefore
    // destroyed before the view and the designer.
    designer.StopTextEditing();
  }
}

TEST_F(TrackDesignerSubtitleText, TheDesignViewsOwnEditorPlacesANewEmptySubtitle) {
  // The view's rich-edit child starts empty, so the text saved is a
  // document without characters: it is drawn as a blank picture of the
  // text area, and the subtitle placed at the current time.
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kdmGm), "gm");
  const std::string encoded =
      CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str()).ToUtf8();
  ASSERT_FALSE(encoded.empty());
  std::filesystem::create_directories(encoded);
  CTstAnswers answers;
  OVideoTrack* track = SceneTrack(u"Own", 150, 150);
  CNewTrackDesigner designer;
  std::unique_ptr<CNewObjectDesignView> view(CNewObjectDesignView::Create(&designer, nullptr));
  ASSERT_NE(view->GetTextEditor(), nullptr);
  designer.SetContent(track);
  designer.SetTime(At(40), false);
  ASSERT_TRUE(designer.CanAddSubtitleText());

  designer.AddSubtitleText();
  // The streamed text is evaluated only when the expectation fails, that is when a question
  // exists, so front() is not reached on an empty list.
  EXPECT_TRUE(answers.asked.empty()) << answers.asked.front();
  ASSERT_EQ(track->GetSubPicStreamCount(), 1);
  OPlayReference* play = track->GetSubPicStream(1)->GetFirstPlay();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetStartTimeToVideo(), At(40));
  auto* subPic = dynamic_cast<OSubPic*>(play->GetData());
  ASSERT_NE(subPic, nullptr);
  EXPECT_TRUE(ODataGroup::GetSubtitlesFolder(database.Get())->GetDataList()->Contains(subPic));
  // The picture covers the text area, or the screen for a full-screen text.
  ORect* area = subPic->GetTextRect();
  ASSERT_NE(area, nullptr);
  const bool fullScreen = subPic->GetImageSizeType() == kOSubPicImageSizeTypeFullScreen;
  const dmGmPicture picture = dmGmPixels(subPic->GetTextImagePath().ToUtf8());
  EXPECT_EQ(picture.width, fullScreen ? subPic->GetWidth() : area->GetWidth());
  EXPECT_EQ(picture.height, fullScreen ? subPic->GetHeight() : area->GetHeight());
  const CQimColor background = OSubPic::GetTextPixelColor(0);
  // Packs the background as 0xRRGGBB to match the picture's pixels: red 1, green 2, blue 3 would
  // give 0x010203. Each part is widened before shifting.
  const uint32_t blank = uint32_t(background.getRed()) << 16 | uint32_t(background.getGreen()) << 8 |
                         uint32_t(background.getBlue());
  // Without this check an unreadable picture with no pixels would pass below, as zero blank pixels
  // equal a size of zero.
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), blank),
            std::ptrdiff_t(picture.pixels.size()));
  EXPECT_TRUE(designer.IsTextEditing());
  designer.StopTextEditing();
}

TEST_F(TrackDesignerSubtitleText, ASubtitleNameNeverLeadsItsPictureOutOfTheEncodedFolder) {
  const std::filesystem::path encoded =
      CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str()).ToUtf8();
  auto* subPic = Keep(OSubPic::Create(kResolutionNTSC));
  root->AddData(subPic);
  subPic->SetName(u"a/../b", false, false);
  const std::filesystem::path picture = subPic->GetTextImagePath().ToUtf8();
  // Appending an empty name gives both paths a closing separator, so "x/enc" and "x/enc/" compare
  // equal. Normalising works on the text alone, so neither path needs to exist.
  EXPECT_EQ((picture.parent_path() / "").lexically_normal(), (encoded / "").lexically_normal());
  EXPECT_EQ(picture.extension(), ".bmp");
}

TEST_F(TrackDesignerSubtitleText, ThePreferenceDialogsOkReachesTheNextDesigner) {
  {
    StServices replaced;
    // The shell reaches the designer's store functions only through these two pointers, so they
    // must be set before the dialog is accepted.
    ShellServices().storeNtscSubtitleDuration = &CNewTrackDesigner::StoreNtscSubtitleDuration;
    ShellServices().storePalSubtitleDuration = &CNewTrackDesigner::StorePalSubtitleDuration;
    CQtProjectDialogs dialogs;
    // Has to be armed before EditPreferences, which runs the dialog modally and does not return
    // until accept closes it. Wait then reports an empty string when the answer went through.
    CModalAnswer answer = AnswerModal<CPreferenceDialog>("Preference", [](CPreferenceDialog* dialog) {
      dialog->SetNtscSubtitleDuration(CTimecode(0, 0, 3, 0, kFrameType30));
      dialog->SetPalSubtitleDuration(CTimecode(0, 0, 4, 12, kFrameType25));
      dialog->accept();
    });
    EditPreferences();
    EXPECT_EQ(answer.Wait(), "");
  }

  // The fallback is empty, so a duration that was not stored shows up as "" instead of a plausible
  // time.
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"NTSC Subtitle Duration", u"").ToUtf8(),
            "00:00:03:00");
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"PAL Subtitle Duration", u"").ToUtf8(),
            "00:00:04;12");
  // Reset the globals, then a new designer loads the stored values.
  gNtscSubtitleDuration = CTimecode(0, 0, 2, 0, kFrameType30);
  gPalSubtitleDuration = CTimecode(0, 0, 2, 0, kFrameType25);
  // Storing may already have set the globals, so only after the reset do the next lines prove that
  // constructing a designer reads the profile: two seconds must turn into 3:00 and 4;12.
  CNewTrackDesigner designer;
  EXPECT_EQ(TstText(gNtscSubtitleDuration), "00:00:03:00");
  EXPECT_EQ(TstText(gPalSubtitleDuration), "00:00:04;12");
  EXPECT_EQ(gPalSubtitleDuration.GetFrameType(), kFrameType25);
}

}  // namespace

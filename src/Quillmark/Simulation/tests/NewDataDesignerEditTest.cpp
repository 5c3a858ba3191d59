// The asset designer's files and edits without a display: the still and
// sub-picture files the frame grabber gets (encoded on demand through a
// recording encoder), the held objects' notifications, the colour views
// and subtitle text editing through a recording editor, the drags of the
// display command's areas, colour picking and the used colours' search.
#include <gtest/gtest.h>

#include "DesignerEncoder.h"
#include "DesignerTestRig.h"
#include "NewDataDesigner.h"
#include "SimBroadcastRecorder.h"
#include "SimTrackTest.h"

#include "ODcsStream.h"
#include "OStill.h"
#include "OAudio.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OVideo.h"
#include "ooDataModelFaces.h"

#include "OConversion.h"
#include "OPoint.h"
#include "ORGBColor.h"

#include "AskUser.h"
#include "BoundedWait.h"
#include "EditViewMakers.h"
#include "SimThread.h"
#include "DragSpace.h"
#include "Image.h"
#include "QimFormats.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void DddTouch(const MString& path) {
  std::filesystem::create_directories(std::filesystem::path(path.ToUtf8()).parent_path());
  std::ofstream(path.ToUtf8()) << "encoded";
}

// Makes the encoded file of what it is asked to encode (unless told not
// to) and records the calls.
class CDddRecordingEncoder : public IDesignerEncoder {
 public:
  CDddRecordingEncoder() { SimulationServices().designerEncoder = this; }
  void EncodeStill(OStill* still) override {
    ++stills;
    if (makes) DddTouch(still->GetFilePath());
  }
  void EncodeSubPicture(OSubPic* subPic) override {
    ++subPictures;
    if (makes) DddTouch(subPic->GetFilePath());
  }
  int stills = 0;
  int subPictures = 0;
  bool makes = true;

 private:
  StServices mServices;
};

class CDddTextEditor : public IDesignTextEditor {
 public:
  bool IsVisible() override { return visible; }
  void MoveTo(const SViewRect& rect) override { where = rect; }
  void SetRichText(const std::string& text) override { rtf = text; }
  std::string GetRichText() override { return rtf; }
  void SetDefaultStyle(const MString& face, int32_t size, int32_t bits, int32_t align) override {
    rtf.clear();
    style =
        face.ToUtf8() + "/" + std::to_string(size) + "/" + std::to_string(bits) + "/" + std::to_string(align);
  }
  void ShowForEditing() override { visible = true; }
  void Hide() override { visible = false; }
  bool visible = false;
  SViewRect where;
  std::string rtf;
  std::string style;
};

// Answers the colour selector with a fixed item (or cancels) and records
// the messages.
class CDddAnswers : public IAskUserAnswerer {
 public:
  CDddAnswers() { before = CAskUser::SetAnswerer(this); }
  ~CDddAnswers() override { CAskUser::SetAnswerer(before); }
  bool Answer(SAskUserQuestion& question) override {
    asked.push_back(question.text.ToUtf8());
    if (question.kind != kAskChoice) return true;
    items = question.items;
    if (choice.empty()) return false;
    question.answer = MString::FromUtf8(choice);
    return true;
  }
  std::string choice;
  std::vector<std::string> asked;
  std::vector<MString> items;
  IAskUserAnswerer* before = nullptr;
};

class NewDataDesignerEdit : public CSimTrackTest {
 protected:
  // A picture file of the size, one colour a column band of a quarter of
  // the width each (red, green, blue, white).
  MString Picture(const std::string& name, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    const uint8_t bands[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          pixels[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] = bands[x * 4 / width][c];
    std::unique_ptr<CImage> image(CImage::newImage(width, height, pixels.data(), ePixelColorOrderRGB, 3));
    const MString path = MString::FromUtf8(media.File(name));
    EXPECT_TRUE(image &&
                image->bufferSave(path.c_str(), 0, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)));
    return path;
  }

  OStill* Still(const char16_t* name, const MString& picture) {
    auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId)));
    root->AddData(still);
    PlaceHolderSpan(still, kResolutionNTSC, kNonDrop);
    still->SetName(name, true, false);
    still->SetPlaceHolder(false, false);
    EXPECT_TRUE(still->SetFilePath(picture, false));
    return still;
  }

  OSubPic* SubPicture(const char16_t* name, const MString& picture) {
    OSubPic* subPic = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(subPic);
    subPic->SetName(name, false, false);
    EXPECT_TRUE(subPic->SetFilePath(picture));
    return subPic;
  }

  simtest::CNoPlayers noPlayers;
  CDddRecordingEncoder encoder;
  CNewDataDesigner designer;
};

TEST_F(NewDataDesignerEdit, AStillIsEncodedWhenItsFileIsMissingAndMarkedByTheFile) {
  const MString picture = Picture("still.bmp", 64, 32);
  struct Case {
    const char16_t* name;
    bool encodedBefore;  // the MPEG still is there and marked
    bool sourceThere;
    int encodings;
    bool shown;
  };
  const Case cases[] = {
      {u"Missing", false, true, 1, true},
      {u"Done", true, true, 0, true},
      // Deleted with its source: nothing to encode from.
      {u"Gone", false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MString(c.name).ToUtf8());
    OStill* still = Still(c.name, c.sourceThere ? picture : MString::FromUtf8(media.File("none.bmp")));
    if (c.encodedBefore) {
      DddTouch(still->GetFilePath());
      still->SetEncoded(true);
    } else {
      still->SetEncoded(true);  // marked, but its file was deleted
    }
    encoder.stills = 0;
    designer.SetContent(still);
    EXPECT_EQ(encoder.stills, c.encodings);
    EXPECT_EQ(still->IsEncoded(), c.shown);
    const MString expected = c.shown ? still->GetFilePath() : MString();
    EXPECT_EQ(designer.GetFrameGrabber().GetVideoFile().GetFilePath(), expected);
    EXPECT_EQ(designer.GetVideoFile().GetFilePath(), expected);
    EXPECT_EQ(designer.GetVideoDataFile().GetFilePath(), still->ODataFile::GetFilePath());
  }
}

TEST_F(NewDataDesignerEdit, TheSubPicturesUnitReachesTheGrabberWhenShownOrForced) {
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, At(0), At(30));
  OSubPic* subPic = SubPicture(u"Sub", Picture("sub.bmp", 64, 32));

  // Alone it is encoded and shown; its picture is its source image.
  designer.SetContent(subPic);
  EXPECT_EQ(encoder.subPictures, 1);
  EXPECT_TRUE(subPic->IsEncoded());
  EXPECT_EQ(designer.GetFrameGrabber().GetSubPicFile().GetFilePath(), subPic->GetFilePath());
  EXPECT_EQ(designer.GetSubPicImageFile().GetFilePath(), subPic->ODataFile::GetFilePath());
  EXPECT_EQ(designer.GetDisplayCommand(), subPic->GetDisplayStart());

  // Over a picture with the overlay switched off it is hidden, unless it
  // is forced to start.
  designer.SetContent(nullptr);
  ASSERT_TRUE(subPic->SetForcedStart(false));
  designer.SetImageAsset(video);
  designer.SwitchSubPic();
  ASSERT_FALSE(designer.IsSubPicOnSelf());
  designer.SetSubPicAsset(subPic);
  EXPECT_TRUE(designer.GetFrameGrabber().GetSubPicFile().IsNull());
  EXPECT_FALSE(designer.GetFrameGrabber().IsSubPicForcedStart());
  designer.SetSubPicAsset(nullptr);
  ASSERT_TRUE(subPic->SetForcedStart(true));
  designer.SetSubPicAsset(subPic);
  EXPECT_EQ(designer.GetFrameGrabber().GetSubPicFile().GetFilePath(), subPic->GetFilePath());
  EXPECT_TRUE(designer.GetFrameGrabber().IsSubPicForcedStart());

  // Without the picture the overlay comes back on.
  designer.SetImageAsset(nullptr);
  designer.SetSubPicAsset(nullptr);
  designer.SetSubPicAsset(subPic);
  EXPECT_TRUE(designer.IsSubPicOnSelf());
}

TEST_F(NewDataDesignerEdit, TheHeldObjectsNotificationsReachTheGrabberAndTheWindow) {
  OStill* still = Still(u"Still", Picture("still.bmp", 64, 32));
  designer.SetContent(still);
  const MString encoded = still->GetFilePath();
  ASSERT_EQ(designer.GetVideoFile().GetFilePath(), encoded);
  still->Notify(kStillEncodeBegin, 0, 0);
  EXPECT_TRUE(designer.GetFrameGrabber().GetVideoFile().IsNull());
  still->Notify(kStillEncodeEnd, 0, 0);
  EXPECT_EQ(designer.GetFrameGrabber().GetVideoFile().GetFilePath(), encoded);

  OSubPic* subPic = SubPicture(u"Sub", Picture("sub.bmp", 64, 32));
  designer.SetContent(subPic);
  subPic->Notify(kSubPicEncodeBegin, 0, 0);
  EXPECT_TRUE(designer.GetFrameGrabber().GetSubPicFile().IsNull());
  subPic->Notify(kSubPicEncodeEnd, 0, 0);
  EXPECT_EQ(designer.GetFrameGrabber().GetSubPicFile().GetFilePath(), subPic->GetFilePath());

  CSimBroadcastRecorder heard(designer);
  OPixelArea* pixels = subPic->GetDisplayStart()->GetPixelArea();
  ASSERT_NE(pixels, nullptr);
  pixels->SetTop(int16_t(pixels->GetTop() + 1), true);
  EXPECT_EQ(heard.Messages(), std::vector<int32_t>{kMessageDesignerLinksChanged});

  // An asset that goes away is let go of.
  heard.heard.clear();
  subPic->Notify(kooMessageTrashed, 0, 0);
  EXPECT_EQ(designer.GetSubPicAsset(), nullptr);
  const std::vector<int32_t> messages = heard.Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), kMessageDesignerObjectShown), messages.end());
}

TEST_F(NewDataDesignerEdit, ColourViewsToolsAndTextEditing) {
  CDddTextEditor editor;
  CDddAnswers answers;
  designer.SetDesignTextEditor(&editor);
  OSubPic* text = SubPicture(u"Text", Picture("text.bmp", 64, 32));
  ASSERT_TRUE(text->SetImageType(kOSubPicImageTypeText));
  designer.SetContent(text);
  ASSERT_EQ(designer.GetTextSubPic(), text);
  SViewRect rect;
  ASSERT_TRUE(CNewObjectDesigner::ObjectToRect(text->GetTextRect(), rect));
  const SViewPoint inside{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};

  // The picker only in the display-colour view without a text.
  designer.SetSubPicColorMode(2);
  EXPECT_EQ(designer.GetAllowedToolModes(), 1);

  // At half size: the tool tip says why, and a click does not edit.
  designer.SetSubPicColorMode(1);
  designer.SetHalfSize(true);
  MString tip;
  SViewRect tipRect;
  EXPECT_TRUE(designer.GetToolTipText(inside, tip, tipRect));
  EXPECT_EQ(tip.ToUtf8(), "Subtitle text editing is only enabled in \"Full Size\" mode.");
  designer.MouseUpSelf(inside);
  EXPECT_FALSE(designer.IsTextEditing());

  // At full size a click edits: the editor over the rectangle shrunk by a
  // pixel, emptied in the project's default style.
  designer.SetHalfSize(false);
  EXPECT_FALSE(designer.GetToolTipText(inside, tip, tipRect));
  designer.MouseUpSelf(inside);
  ASSERT_TRUE(designer.IsTextEditing());
  EXPECT_EQ(editor.where, (SViewRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}));
  EXPECT_FALSE(editor.style.empty());

  // Leaving the text view saves the text. Without a text renderer (the
  // window layer installs it) the picture cannot be made: the message
  // names the picture file and the editor stays open with the text.
  editor.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs40 Hello\\par}";
  CSimBroadcastRecorder heard(designer);
  designer.SetSubPicColorMode(4);
  EXPECT_EQ(text->GetTextBytes(), editor.rtf);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0], "Cannot save a subtitle image file (" + text->GetTextImagePath().ToUtf8() +
                                  ").\nPlease check the disk capacity or permission.");
  EXPECT_TRUE(designer.IsTextEditing());
  const std::vector<int32_t> messages = heard.Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), kMessageDesignerColorViewChanged), messages.end());

  // An image sub-picture allows the picker in the display-colour view.
  OSubPic* image = SubPicture(u"Image", Picture("image.bmp", 64, 32));
  designer.SetContent(image);
  designer.SetSubPicColorMode(2);
  EXPECT_EQ(designer.GetAllowedToolModes(), 0x101);
}

TEST_F(NewDataDesignerEdit, DragsMoveTheAreasAndTheTextRectangle) {
  OSubPic* subPic = SubPicture(u"Sub", Picture("sub.bmp", 64, 32));
  designer.SetContent(subPic);
  designer.SetSubPicColorMode(2);
  OSubPicDcs* start = subPic->GetDisplayStart();
  OImageArea* image = start->GetImageArea();
  OPixelArea* pixels = start->GetPixelArea();
  ASSERT_TRUE(image && pixels);
  SViewRect area;
  ASSERT_TRUE(CNewObjectDesigner::ObjectToRect(image, area));
  const int32_t top = area.top + pixels->GetTop(), bottom = area.top + pixels->GetBottom();

  // The pixel area's top edge: its top line moves.
  SViewRect rect;
  EXPECT_EQ(designer.MouseDownDragSelf({(area.left + area.right) / 2, top}, rect, true), kDragTop);
  SViewRect dragged = rect;
  dragged.top += 2;
  const int16_t oldBottom = pixels->GetBottom();
  designer.MouseUpDragSelf({0, 0}, dragged);
  EXPECT_EQ(pixels->GetTop(), int16_t(top + 2 - area.top));
  EXPECT_EQ(pixels->GetBottom(), oldBottom);
  (void)bottom;

  // Inside the image area away from the edges: it moves.
  ASSERT_TRUE(CNewObjectDesigner::ObjectToRect(image, area));
  const SViewPoint middle{(area.left + area.right) / 2,
                          area.top + (pixels->GetTop() + pixels->GetBottom()) / 2};
  const int32_t type = designer.MouseDownDragSelf(middle, rect, true);
  EXPECT_EQ(type, kDragMove);
  dragged = {rect.left - 4, rect.top - 2, rect.right - 4, rect.bottom - 2};
  designer.MouseUpDragSelf({0, 0}, dragged);
  SViewRect moved;
  ASSERT_TRUE(CNewObjectDesigner::ObjectToRect(image, moved));
  EXPECT_EQ(moved.left, area.left - 4);

  // Nothing to drag in the other views, or without a sub-picture.
  designer.SetSubPicColorMode(4);
  EXPECT_EQ(designer.MouseDownDragSelf(middle, rect, true), 0);
  designer.SetContent(nullptr);
  designer.SetSubPicColorMode(2);
  EXPECT_EQ(designer.MouseDownDragSelf(middle, rect, true), 0);
}

TEST_F(NewDataDesignerEdit, PickedAndSoughtColoursBecomeConversions) {
  CDddAnswers answers;
  OSubPic* subPic = SubPicture(u"Sub", Picture("sub.bmp", 64, 32));
  designer.SetContent(subPic);
  designer.SetSubPicColorMode(2);
  designer.SetToolMode(0x100);
  OSubPicDcs* start = subPic->GetDisplayStart();
  ODisplayArea* display = start->GetDisplayArea();
  OPixelArea* pixels = start->GetPixelArea();
  ASSERT_TRUE(display && pixels);
  OConversionRule* rule = subPic->GetConversionRule();
  // Column 40 of the picture is in its third band: blue.
  const SViewPoint point{display->GetLeft() + 40, display->GetTop() - pixels->GetTop()};

  struct Case {
    std::string choice;
    int32_t conversion;  // -1: nothing changes
  };
  for (const Case& c : {Case{"", -1}, Case{"Color 4 (Bg)", 0}, Case{"Color 1 (E2)", 3}}) {
    SCOPED_TRACE(c.choice);
    for (int32_t n = 0; n < 4; ++n) rule->GetConversion(n)->GetRGBColor()->SetRGB(CColor(1, 2, 3));
    answers.choice = c.choice;
    designer.MouseUpSelf(point);
    EXPECT_EQ(answers.asked.back(), "Which color do you want to set?");
    ASSERT_EQ(answers.items.size(), 4u);
    EXPECT_EQ(answers.items[3].ToUtf8(), "Color 4 (Bg)");
    for (int32_t n = 0; n < 4; ++n) {
      ORGBColor* color = rule->GetConversion(n)->GetRGBColor();
      const bool picked = n == c.conversion;
      EXPECT_EQ(color->GetBlue(), picked ? 255 : 3) << n;
      if (picked) {
        EXPECT_EQ(rule->GetConversion(n)->GetRed(), kOConversionEqual);
      }
    }
  }

  // The picture's four colours: each takes the lowest conversion that no
  // used colour holds; a second search finds them all and only encodes.
  designer.SeekImageColors();
  std::vector<int> blues;
  for (int32_t n = 0; n < 4; ++n) blues.push_back(rule->GetConversion(n)->GetRGBColor()->GetBlue());
  const int before = encoder.subPictures;
  subPic->SetEncoded(false);
  designer.SeekImageColors();
  std::vector<int> again;
  for (int32_t n = 0; n < 4; ++n) again.push_back(rule->GetConversion(n)->GetRGBColor()->GetBlue());
  EXPECT_EQ(again, blues);
  EXPECT_EQ(encoder.subPictures, before + 1);
  std::sort(blues.begin(), blues.end());
  EXPECT_EQ(blues, (std::vector<int>{0, 0, 255, 255}));
}

}  // namespace

namespace {

// PAL player threads that say they play, counted until deleted.
class CDddPalPlayer : public CSimThread {
 public:
  explicit CDddPalPlayer(std::atomic<int>& alive) : mAlive(alive) {
    ++mAlive;
    SetResolution(kResolutionPAL);
    mPlaying = true;
  }
  ~CDddPalPlayer() override { --mAlive; }

 private:
  std::atomic<int>& mAlive;
};

class CDddPalPlayers : public IPlayerThreadFactory {
 public:
  CDddPalPlayers() { SimulationServices().playerThreads = this; }
  ~CDddPalPlayers() override {
    qm::test::PollUntil([&] { return alive.load() == 0; }, "every player thread deleted");
  }
  CSimThread* CreateHardwareThread() override { return new CDddPalPlayer(alive); }
  CSimThread* CreateSoftwareThread() override { return new CDddPalPlayer(alive); }
  std::atomic<int> alive{0};

 private:
  StServices mServices;
};

// Records what is drawn on it.
class CDddCanvas : public IDesignCanvas {
 public:
  void DrawImage(CImage*, int32_t, int32_t, int32_t, int32_t) override { calls.push_back("DrawImage"); }
  void FrameObject(const SViewRect&, bool) override { calls.push_back("FrameObject"); }
  void FrameRect(const SViewRect&, Color_Brush color) override {
    calls.push_back("FrameRect " + std::to_string(int(color)));
  }
  void FillRect(const SViewRect&, Draw_Affect, Color_Brush, Color_Brush) override {
    calls.push_back("FillRect");
  }
  void LineWithArrowAtEnd(SViewPoint, SViewPoint, Color_Brush, int32_t) override { calls.push_back("Line"); }
  uint32_t SetTextColor(uint32_t) override { return 0; }
  bool TextOut(int32_t, int32_t, const MString&, int32_t) override { return true; }
  void DrawLabel(const MString& text, bool) override { calls.push_back("DrawLabel " + text.ToUtf8()); }
  std::vector<std::string> calls;
};

class CDddSimulatingDesigner : public CNewDataDesigner {
 public:
  int32_t GetAllowedModes() override { return kDesignerModeDesign | kDesignerModeSoftwareSimulation; }
};

TEST_F(NewDataDesignerEdit, WithoutContentThePalPlayerMakesThePicture576High) {
  CDddPalPlayers players;
  CDddSimulatingDesigner simulating;
  EXPECT_EQ(simulating.GetDisplayHeight(), 480);
  simulating.SetMode(kDesignerModeSoftwareSimulation);
  ASSERT_NE(simulating.GetPlayerThread(), nullptr);
  EXPECT_EQ(simulating.GetDisplayHeight(), 576);
  EXPECT_EQ(simulating.GetDisplayWidth(), 720);
  // In a playback mode the cursor is the simulation's, and no picture is
  // made.
  simulating.MouseMoveSelf({10, 10});
  EXPECT_EQ(simulating.GetDesignCursor(), kDesignCursorSimulation);
  EXPECT_EQ(simulating.CreateImage(), nullptr);
  simulating.SetMode(kDesignerModeDesign);
  EXPECT_EQ(simulating.GetDisplayHeight(), 480);
}

TEST_F(NewDataDesignerEdit, TabsViewsCursorsAndDrawingFollowTheAsset) {
  const StServices services;
  struct Made {
    std::string tab;
    ooObj* object;
    int32_t classId;
  };
  std::vector<std::string> tabs;
  std::vector<Made> made;
  SSimulationServices& simulation = SimulationServices();
  simulation.addEditTab = [&](CNewObjectEditPage*, const MString& name) { tabs.push_back(name.ToUtf8()); };
  for (const char16_t* name : {u"Still", u"Video", u"Audio", u"Subpicture"})
    simulation.editViews[name] = [&, name](CNewObjectEditPage*, CNewObjectDesigner* d, ooObj* object,
                                           int32_t id) -> CNewObjectEditView* {
      EXPECT_EQ(d, &designer);
      made.push_back({MString(name).ToUtf8(), object, id});
      return nullptr;
    };

  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, At(0), At(30));
  OStill* still = Still(u"Still", Picture("still.bmp", 64, 32));
  auto* audio = Keep(dynamic_cast<OAudio*>(ooObj::CreateHeld(kOAC3AudioClassId)));
  root->AddData(audio);
  OSubPic* subPic = SubPicture(u"Sub", Picture("sub.bmp", 64, 32));
  struct Case {
    ooObj* shown;
    std::string tab;
    int32_t classId;
  };
  for (const Case& c : {Case{still, "Still", kOStillClassId}, Case{video, "Video", kOVideoClassId},
                        Case{audio, "Audio", kOAudioClassId}, Case{subPic, "Subpicture", kOSubPicClassId}}) {
    SCOPED_TRACE(c.tab);
    tabs.clear();
    made.clear();
    designer.SetContent(c.shown);
    designer.AddEditTabs(nullptr);
    EXPECT_EQ(tabs, std::vector<std::string>{c.tab});
    EXPECT_EQ(designer.CreateEditView(nullptr, MString::FromUtf8(c.tab)), nullptr);
    EXPECT_EQ(designer.CreateEditView(nullptr, MString(u"Highlight")), nullptr);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].tab, c.tab);
    EXPECT_EQ(made[0].object, c.shown);
    EXPECT_EQ(made[0].classId, c.classId);
  }

  // The design cursor by the tool: the picker only over a sub-picture's
  // source picture.
  struct Cursor {
    int32_t colorMode;
    int32_t tool;
    int32_t cursor;
  };
  for (const Cursor& c : {Cursor{2, 0x100, 0x100}, Cursor{4, 0x100, kDesignCursorKeep},
                          Cursor{2, 1, kDesignCursorKeep}, Cursor{4, 0x40, 0x40}, Cursor{4, 2, 2}}) {
    designer.SetSubPicColorMode(c.colorMode);
    designer.SetToolMode(c.tool);
    designer.MouseMoveSelf({1, 1});
    EXPECT_EQ(designer.GetDesignCursor(), c.cursor) << c.colorMode << " " << c.tool;
  }

  // Drawn: the display command's frames over the source picture in the
  // display-colour view, the caption for an audio file alone.
  CDddCanvas canvas;
  designer.SetSubPicColorMode(2);
  designer.DrawDesign(&canvas);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"DrawImage", "FrameRect 27", "FrameRect 51"}));
  designer.SetContent(audio);
  designer.SetSubPicColorMode(4);
  canvas.calls.clear();
  designer.DrawDesign(&canvas);
  EXPECT_EQ(canvas.calls, std::vector<std::string>{"DrawLabel Audio"});
}

}  // namespace

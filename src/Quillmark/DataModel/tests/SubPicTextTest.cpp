// Text sub-pictures without a window layer: the text rectangle a new
// asset takes from the subtitle style's anchor, the text and rectangle
// setters and what they leave pending, the image area on the text
// rectangle, what rendering answers when there is nothing to draw, and the
// picture's path following a project copied under another name.
#include "dmAssetTest.h"

#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"

#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"

#include "FileSpec.h"
#include "FileTestSupport.h"
#include "QuillmarkProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Holds a rectangle as four plain numbers, so one EXPECT_EQ compares all of it. The braces in
// TextRectOf forbid narrowing, so a getter that returned a wider integer would no longer compile
// there.
struct TextRectValues {
  int16_t left, top, width, height;
  bool operator==(const TextRectValues&) const = default;
};

TextRectValues TextRectOf(OSubPic& s) {
  ORect* r = s.GetTextRect();
  return {r->GetLeft(), r->GetTop(), r->GetWidth(), r->GetHeight()};
}

class TextSubPics : public dmAssetTest {
 protected:
  // Looks the style up through the open project's database on each call, so a change made here
  // belongs to that project and is there for the sub-pictures added after it.
  ODefaultSubtitleText* Style() {
    return ODefaultInfoDE::GetDefaultInfoDE(database.Get())->GetDefaultSubtitleText();
  }
  // A sub-picture of the image type added to the project.
  OSubPic* AddTextSubPic(resolution_t resolution, int32_t imageType = kOSubPicImageTypeText) {
    // The image type is set before AddData, so the asset already is a text or an image sub-picture
    // when it joins the project. Keep holds a reference until the test clears kept.
    OSubPic* made = Keep(OSubPic::Create(resolution));
    made->SetImageType(imageType);
    root->AddData(made);
    return made;
  }
};

TEST_F(TextSubPics, ANewAssetTakesTheStylesAnchorAndImageType) {
  // Every row spans 528 of 720 columns from 96, which leaves 720 - 96 - 528 = 96 on the right as
  // well. On NTSC, anchor 0 fills the height between margins of 48 lines: 480 - 2 * 48 = 384.
  // Anchor 3 ends at 351 + 80 = 431, just inside the lower margin; on PAL it ends at 438 + 80 =
  // 518 of 576 lines.
  const struct {
    resolution_t resolution;
    int32_t anchor;
    TextRectValues text;
  } rows[] = {
      {kResolutionNTSC, 3, {96, 351, 528, 80}}, {kResolutionNTSC, 1, {96, 48, 528, 80}},
      {kResolutionNTSC, 2, {96, 151, 528, 80}}, {kResolutionNTSC, 0, {96, 48, 528, 384}},
      {kResolutionPAL, 3, {96, 438, 528, 80}},  {kResolutionPAL, 2, {96, 190, 528, 80}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << "resolution " << row.resolution << ", anchor " << row.anchor);
    // The style is shared by all rows, so both values are set anew before the asset is added; an
    // asset added earlier would be compared with the previous row's anchor.
    Style()->SetAnchor(row.anchor, true);
    // Only the anchor 1 row gets image type 1. The change from 2 to 1 and back shows that the
    // asset's size type comes from the style and is not a constant.
    Style()->SetImageType(row.anchor == 1 ? 1 : 2, true);
    OSubPic* s = AddTextSubPic(row.resolution);
    EXPECT_EQ(TextRectOf(*s), row.text);
    EXPECT_EQ(s->GetImageSizeType(), row.anchor == 1 ? 1 : 2);
    EXPECT_TRUE(s->IsRenderPending());
  }
}

TEST_F(TextSubPics, OnlyATextSubPictureTakesTheStylesColours) {
  auto* colour = dynamic_cast<OColor*>(Style()->GetDefaultTextColor());
  auto* contrast = dynamic_cast<OContrast*>(Style()->GetDefaultTextContrast());
  ASSERT_TRUE(colour && contrast);
  // Gives the style the colours 11, 10, 9, 8 and the contrasts 4, 5, 6, 7. Within each set no two
  // levels are alike, so a copy that mixes up the indexes fails.
  for (int32_t i = 0; i < 4; ++i) {
    colour->SetLevel(i, 11 - i);
    contrast->SetLevel(i, 4 + i);
  }
  for (const int32_t imageType : {0, kOSubPicImageTypeText}) {
    SCOPED_TRACE(imageType);
    OSubPic* s = AddTextSubPic(kResolutionNTSC, imageType);
    OSubPicDcsDisplayStart* start = s->GetDisplayStart();
    for (int32_t i = 0; i < 4; ++i) {
      // For image type 0 the comparison must be false at every index, so the levels chosen above
      // also have to differ from the ones a display start has by itself. Keep that in mind when
      // changing them or the built-in levels.
      EXPECT_EQ(start->GetColor()->GetLevel(i) == colour->GetLevel(i), imageType != 0) << i;
      EXPECT_EQ(start->GetContrast()->GetLevel(i) == contrast->GetLevel(i), imageType != 0) << i;
    }
  }
}

TEST_F(TextSubPics, WithoutDefaultsANewAssetKeepsItsOwnRectangle) {
  // A project file that has no root, settings or defaults yet: nothing is
  // made for it and the asset keeps the bottom 80 lines.
  TZuzSwizzler<CZuzDatabaseBase> bare = ZuzNewDatabaseFile(folder.WidePath("bare.scn"));
  ASSERT_TRUE(bare);
  dmPrepareDatabase(*bare);
  OSubPic* s = Keep(OSubPic::Create(kResolutionNTSC));
  s->SetImageType(kOSubPicImageTypeText);
  // Inserted directly, since this file has no root whose AddData could take the asset.
  ooObj::InsertIntoDatabase(bare.Get(), s);
  EXPECT_EQ(TextRectOf(*s), (TextRectValues{0, 400, 720, 80}));
  EXPECT_EQ(s->GetImageSizeType(), 1);
  // Looking for the defaults must not create a project root as a side effect.
  EXPECT_EQ(ODVD::FindDVD(bare.Get()), nullptr);
  kept.clear();
  ASSERT_TRUE(ooObj::CommitDatabase(bare.Get()));
  EXPECT_EQ(CloseFile(bare), 0);
}

TEST_F(TextSubPics, TheSameTextLeavesRenderAsItIs) {
  OSubPic* s = AddTextSubPic(kResolutionNTSC);
  const std::string text = "{\\rtf1\\ansi Hello}";
  EXPECT_TRUE(s->SetText(text));
  s->SetRender(false);
  // The text has 18 bytes, and 19 are passed here. The answer is false only because the string
  // overload above stored the terminating zero too.
  EXPECT_FALSE(s->SetText(text.c_str(), uint32_t(text.size() + 1)));
  EXPECT_FALSE(s->IsRenderPending());
  // The terminating zero counts: without it the bytes differ.
  EXPECT_TRUE(s->SetText(text.c_str(), uint32_t(text.size())));
  EXPECT_TRUE(s->IsRenderPending());
  // Cleared again, or the next check would pass on the flag left by the call before.
  s->SetRender(false);
  std::string changed = text;
  // Index 12 is the H of Hello, so the text keeps its length and differs in one byte. A comparison
  // by length alone would miss it.
  changed[12] = 'J';
  EXPECT_TRUE(s->SetText(changed));
  EXPECT_TRUE(s->IsRenderPending());
  EXPECT_EQ(s->GetTextBytes(), changed);
}

TEST_F(TextSubPics, TheImageAreaLiesOnTheTextRectangleOnlyForTheTextArea) {
  for (const int32_t sizeType : {kOSubPicImageSizeTypeTextArea, kOSubPicImageSizeTypeFullScreen}) {
    SCOPED_TRACE(sizeType);
    // The new asset takes its image size type from the style, so this has to come before
    // AddTextSubPic.
    Style()->SetImageType(sizeType, true);
    OSubPic* s = AddTextSubPic(kResolutionNTSC);
    // A new asset starts with Render pending; it is cleared so that the check below shows the
    // effect of SetTextRect.
    s->SetRender(false);
    dmNotificationRecorder heard(s);
    EXPECT_TRUE(s->SetTextRect(MRect(40, 300, 600, 90), true));
    EXPECT_FALSE(s->SetTextRect(MRect(40, 300, 600, 90), true));
    EXPECT_TRUE(s->IsRenderPending());
    // Searches for the message instead of comparing the whole list, so further notifications sent
    // by the same call do no harm.
    const bool told = std::any_of(heard.notifications.begin(), heard.notifications.end(),
                                  [](const auto& n) { return n.message == int32_t(kOSubPicTextRectId); });
    EXPECT_TRUE(told);
    // The pointer is fetched once and read again after the second move, so the image area has to
    // be updated in place and not replaced by a new object.
    OImageArea* image = s->GetDisplayStart()->GetImageArea();
    const bool onText = sizeType == kOSubPicImageSizeTypeTextArea;
    EXPECT_EQ(image->GetLeft(), onText ? 40 : 0);
    EXPECT_EQ(image->GetTop(), onText ? 300 : 0);
    // Without notification the rectangle moves, Render stays as it was.
    s->SetRender(false);
    EXPECT_TRUE(s->SetTextRect(MRect(50, 310, 600, 90), false));
    EXPECT_FALSE(s->IsRenderPending());
    // The image area follows to 50 even without notification; only the Render flag is left out.
    // With the full screen type it stays at 0 through both moves.
    EXPECT_EQ(image->GetLeft(), onText ? 50 : 0);
  }
}

TEST_F(TextSubPics, NothingToRenderAnswersWithoutWriting) {
  const MString encoded = CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str());
  // An image sub-picture has no text to render.
  OSubPic* image = AddTextSubPic(kResolutionNTSC, 0);
  EXPECT_FALSE(image->RenderTextToFile());
  // An empty text: nothing drawn, nothing changed.
  OSubPic* empty = AddTextSubPic(kResolutionNTSC);
  // The picture's path is made from the name, so each sub-picture here gets a name of its own and
  // the files cannot be mixed up.
  empty->SetName(u"Empty", false, false);
  // True means that nothing went wrong, not that a picture exists: Render stays pending and no
  // file appears.
  EXPECT_TRUE(empty->RenderTextToFile());
  EXPECT_TRUE(empty->IsRenderPending());
  EXPECT_FALSE(filetest::Exists(empty->GetTextImagePath().ToUtf8()));
  // Rendered and still there: the file is left alone.
  OSubPic* done = AddTextSubPic(kResolutionNTSC);
  done->SetName(u"Done", false, false);
  done->SetText("{\\rtf1 done}");
  const std::string picture = done->GetTextImagePath().ToUtf8();
  // The content is no picture at all, so any rendering over it would show in the comparison below.
  filetest::WriteAll(picture, "kept as it is");
  done->SetFilePath(done->GetTextImagePath(), false);
  // Comes after SetText, which sets Render pending again. The path has to be set and the file has
  // to exist as well for this case to be the one that leaves the file alone.
  done->SetRender(false);
  EXPECT_TRUE(done->RenderTextToFile());
  EXPECT_EQ(filetest::ReadAll(picture), "kept as it is");
  // Outside a project there is no folder to render into.
  OSubPic* loose = Keep(OSubPic::Create(kResolutionNTSC));
  loose->SetImageType(kOSubPicImageTypeText);
  loose->SetText("{\\rtf1 loose}");
  EXPECT_FALSE(loose->RenderTextToFile());
  EXPECT_TRUE(loose->IsRenderPending());
  EXPECT_TRUE(LiesDirectlyIn(encoded.c_str(), done->GetTextImagePath().c_str()));
}

TEST_F(TextSubPics, ACopiedProjectRepointsEveryTextPicture) {
  OSubPic* text = AddTextSubPic(kResolutionNTSC);
  text->SetName(u"Line", false, false);
  text->SetFilePath(text->GetTextImagePath(), false);
  // Not pending and encoded is the finished state. Re-pointing has to turn both flags round, so
  // both start with the value that it changes.
  text->SetRender(false);
  text->SetEncoded(true);
  OSubPic* image = AddTextSubPic(kResolutionNTSC, 0);
  image->SetFilePath(MString(u"/pictures/kept.bmp"), false);
  // The IDs and the path are read now, because the objects may go with kept.clear(); later lookups
  // use only these values.
  const int32_t textId = text->GetObjectID();
  const int32_t imageId = image->GetObjectID();
  const std::string original = text->ODataFile::GetFilePath().ToUtf8();
  kept.clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  // The project is committed and closed before it is copied, so the copies hold the stored state.
  ASSERT_EQ(CloseFile(database), 0);
  std::filesystem::copy_file(folder.Path("project.scn"), folder.Path("Copied Project.scn"));
  // A folder deep enough that the picture's path would pass 255 characters.
  const std::string deep = folder.Path(std::string(120, 'd')) + "/" + std::string(120, 'e');
  std::filesystem::create_directories(deep);
  std::filesystem::copy_file(folder.Path("project.scn"), deep + "/Deep.scn");
  const std::string tooLong = deep + "/Deep Cache/Encoded Files/Line.bmp";

  enum Outcome { kKept, kRepointed, kRefused };
  struct Opened {
    const char* what;
    std::u16string file;
    Outcome outcome;
  } opened[] = {{"the same project", path, kKept},
                {"a copy under another name", folder.WidePath("Copied Project.scn"), kRepointed},
                {"a copy too deep for the path", MString::FromUtf8(deep + "/Deep.scn").c_str(), kRefused}};
  // Each file is opened, checked, committed and closed in turn. The unchanged project comes first
  // and the copies already exist, so no pass affects the file of another.
  for (const Opened& o : opened) {
    SCOPED_TRACE(o.what);
    dmMessageCapture capture;
    database = ZuzOpenDatabaseFile(o.file, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    auto* read =
        Keep(dynamic_cast<OSubPic*>(ooObj::FindObject(database.Get(), kOSubPicClassId, textId, false)));
    ASSERT_NE(read, nullptr);
    const std::string file = read->ODataFile::GetFilePath().ToUtf8();
    if (o.outcome == kRefused) {
      // When the new path cannot be stored, the old one stays whole rather than cut short, and the
      // user gets a single message naming the path that was too long.
      EXPECT_EQ(file, original);
      ASSERT_EQ(capture.messages.size(), 1u);
      EXPECT_EQ(capture.messages[0].text, tooLong + " is longer than 255 characters and cannot be stored.");
    } else {
      const MString encoded = CQuillmarkDirectories::GetEncodedDataDirectory(o.file.c_str());
      EXPECT_TRUE(LiesDirectlyIn(encoded.c_str(), read->ODataFile::GetFilePath().c_str())) << file;
      EXPECT_EQ(file, read->GetTextImagePath().ToUtf8());
      EXPECT_TRUE(capture.messages.empty());
    }
    // Only a path that was really changed asks for a new rendering and drops the encoded state;
    // the kept and the refused case leave both flags as they were stored.
    EXPECT_EQ(read->IsRenderPending(), o.outcome == kRepointed);
    EXPECT_EQ(read->IsEncoded(), o.outcome != kRepointed);
    auto* other =
        Keep(dynamic_cast<OSubPic*>(ooObj::FindObject(database.Get(), kOSubPicClassId, imageId, false)));
    ASSERT_NE(other, nullptr);
    // An image sub-picture's file is the user's own and not made by rendering, so its path stays
    // the same in all three cases.
    EXPECT_EQ(other->ODataFile::GetFilePath(), MString(u"/pictures/kept.bmp"));
    // The re-pointed path is stored with the next commit.
    kept.clear();
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    ASSERT_EQ(CloseFile(database), 0);
  }
  database = ZuzOpenDatabaseFile(folder.WidePath("Copied Project.scn"), kZuzAccessReadWrite);
  auto* again =
      Keep(dynamic_cast<OSubPic*>(ooObj::FindObject(database.Get(), kOSubPicClassId, textId, false)));
  ASSERT_NE(again, nullptr);
  // The path was stored by the commit in the loop and now fits the file's name, so opening the
  // copy a second time changes nothing and the object is not marked for writing.
  EXPECT_EQ(again->GetChangeState(), kZuzClean);
}

}  // namespace

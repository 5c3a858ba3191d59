// Sub-picture assets: a new asset's members by resolution, the size code
// and screen following the resolution, what clears Is Encoded, the
// picture's width rule and replacing a place holder, and the generated
// files staying in the encoded-data folder.
#include "dmAssetTest.h"
#include "dmGmJudge.h"
#include "dmTrackBuilders.h"

#include "OSubPic.h"
#include "ODcsStream.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

#include "OConversion.h"
#include "OPoint.h"
#include "ooObjectCache.h"
#include "PropertyEntry.h"
#include "QfoRichEditCtrl.h"

#include "FileSpec.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

namespace {}  // namespace

// Timecodes print as they read.
void PrintTo(const CTimecode& time, std::ostream* out) {
  // gtest finds PrintTo by argument-dependent lookup, which does not search the unnamed namespace,
  // so this function has to stay outside it. Otherwise failed time checks would not print as
  // timecodes.
  MString text;
  time.GetTime(text);
  *out << text.ToUtf8();
}

namespace {

// Fixture for the asset tests. Objects pass through Keep, so they stay alive after the thread's
// held object moves on to a newer one. The reopening test empties that list before it closes the
// database.
class SubPicAssets : public dmAssetTest {
 protected:
  // The asset is kept before it goes into the project, and adding it to root is what puts it under
  // the project's subtitle style. Tests that compare default text rectangles use LooseSubPic
  // instead.
  OSubPic* NewSubPic(resolution_t resolution) {
    OSubPic* made = Keep(OSubPic::Create(resolution));
    root->AddData(made);
    return made;
  }
  // A sub-picture in no project: its own defaults, not the subtitle
  // style's.
  OSubPic* LooseSubPic(resolution_t resolution) { return Keep(OSubPic::Create(resolution)); }
  // A command of the class at 30 frames a second, lasting the frames,
  // stored without checks.
  OSubPicDcs* Command(int32_t classId, const CTimecode& start, int32_t frames) {
    // The command belongs to no stream yet; a test hands it to AddCommand or straight to the data
    // stream.
    auto* command = Keep(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(classId)));
    // The record is a copy: it is changed here and takes effect when it is stored back. The 30
    // frames a second frame type goes in before the duration, which is counted in the same type.
    CDuration record = command->GetDurationRecord();
    record.SetFrameType(kFrameType30);
    // The length counts the first frame, so the end is start + frames - 1: 30 frames from 2:00 end
    // at 2:29.
    record.SetDuration(CTimecode(0, 0, 0, 0, kFrameType30) + frames);
    command->SetDurationRecord(record, false);
    command->SetStartTimeToVideo(start, false);
    return command;
  }
};

// A white picture of the size made by gm in the folder.
std::string GmPicture(const CZuzTempFolder& folder, int width, int height) {
  // The same text serves as gm's -size argument and as part of the file name, so two calls with
  // one size write the same path, and different sizes never overwrite each other.
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string path = folder.Path("picture_" + size + ".bmp");
  // Starts as a failure, so a run that never sets the status is not taken for success.
  int status = -1;
  filetest::RunAndCapture({kdmGm, "convert", "-size", size, "xc:white", path}, &status);
  EXPECT_EQ(status, 0) << path;
  return path;
}

// Test paths are UTF-8 strings, while the asset's setters take an MString.
MString Wide(const std::string& text) { return MString::FromUtf8(text.c_str()); }

// Asks the OImage base for the picture's own size, which is not the same question as the GetWidth
// and GetHeight used in StateOf. The text has the form dmGmSize answers, so the two can be
// compared directly.
std::string SizeOf(OSubPic& s) {
  return std::to_string(s.OImage::GetWidth()) + "x" + std::to_string(s.OImage::GetHeight());
}

// Seconds and frames at 30 frames a second, so At(2, 29) + 1 is At(3, 0).
CTimecode At(uint16_t s, uint16_t f) { return CTimecode(0, 0, s, f, kFrameType30); }

// What a resolution or size code can change, gathered so that one comparison covers it all. The
// rows fill it by position: in {4, 720, 576, 720, 576, 0, 496, 720, 80, ...} the code is 4, screen
// and size are 720 x 576, and the text rectangle starts at 496 and ends at 496 + 80 = 576, the
// bottom of the screen.
struct SubPicState {
  int32_t sizeType;
  int16_t screenWidth, screenHeight, width, height;
  int16_t textLeft, textTop, textWidth, textHeight;
  CTimecode duration;
  bool operator==(const SubPicState&) const = default;
};

// The braces fill SubPicState by position, so the order here must follow the order of its members.
// Two swapped members of one type would still compile.
SubPicState StateOf(OSubPic& s) {
  ORect* text = s.GetTextRect();
  return {s.GetSizeType(),
          s.GetScreenSize()->GetWidth(),
          s.GetScreenSize()->GetHeight(),
          s.GetWidth(),
          s.GetHeight(),
          text->GetLeft(),
          text->GetTop(),
          text->GetWidth(),
          text->GetHeight(),
          s.GetDuration()};
}

// A new asset lasts one frame, counted at the frame rate of its resolution.
const CTimecode kOneFrame30(0, 0, 0, 1, kFrameType30);
const CTimecode kOneFrame25(0, 0, 0, 1, kFrameType25);

// A code that belongs to the other standard leaves the default, 0 on NTSC and 4 on PAL. Code 2 on
// NTSC is taken and changes the asset's width to 704, but the screen stays 720 wide. The last row
// shows what a later resolution change leaves alone: the screen grows to 576 lines, yet the text
// rectangle keeps its NTSC top of 400 and does not move to 496.
TEST_F(SubPicAssets, SizeCodeAndScreenFollowTheResolution) {
  const struct {
    const char* what;
    resolution_t resolution;
    int32_t sizeTypeAsked;  // -1: none asked
    resolution_t changeTo;  // same: no change
    SubPicState after;
  } rows[] = {
      {"new NTSC",
       kResolutionNTSC,
       -1,
       kResolutionNTSC,
       {0, 720, 480, 720, 480, 0, 400, 720, 80, kOneFrame30}},
      {"new PAL", kResolutionPAL, -1, kResolutionPAL, {4, 720, 576, 720, 576, 0, 496, 720, 80, kOneFrame25}},
      {"352 x 480 on NTSC",
       kResolutionNTSC,
       2,
       kResolutionNTSC,
       {2, 720, 480, 704, 480, 0, 400, 720, 80, kOneFrame30}},
      {"a PAL code on NTSC",
       kResolutionNTSC,
       5,
       kResolutionNTSC,
       {0, 720, 480, 720, 480, 0, 400, 720, 80, kOneFrame30}},
      {"an NTSC code on PAL",
       kResolutionPAL,
       2,
       kResolutionPAL,
       {4, 720, 576, 720, 576, 0, 496, 720, 80, kOneFrame25}},
      {"704 x 480 then PAL",
       kResolutionNTSC,
       1,
       kResolutionPAL,
       {4, 720, 576, 720, 576, 0, 400, 720, 80, kOneFrame25}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OSubPic* s = LooseSubPic(row.resolution);
    EXPECT_EQ(s->GetType(), 0);
    EXPECT_EQ(s->GetImageType(), 0);
    EXPECT_TRUE(s->GetRender());
    EXPECT_EQ(s->GetImageSizeType(), 1);
    // The answer is not looked at, because some rows ask for a code that does not stick; the state
    // at the end of the loop tells which code is in force.
    if (row.sizeTypeAsked >= 0) s->SetSizeType(row.sizeTypeAsked);
    // Set by hand so that the resolution change below has something to clear.
    s->SetEncoded(true);
    if (row.changeTo != row.resolution) {
      EXPECT_TRUE(s->SetResolution(row.changeTo));
      EXPECT_FALSE(s->IsEncoded());
      // The start time is restated at 25 frames a second along with the duration, so the asset
      // does not mix two frame rates.
      EXPECT_EQ(s->GetStartTime(), CTimecode(0, 0, 0, 0, kFrameType25));
    }
    // For rows without a change this also shows that setting Is Encoded touches none of the
    // compared values.
    EXPECT_EQ(StateOf(*s), row.after);
  }
  // Any code is kept at an unknown resolution.
  OSubPic* other = LooseSubPic(resolution_t(2));
  // There is no NTSC or PAL list to hold the code against here, so 6 is taken, whereas 5 does not
  // stick on an NTSC asset in the rows above.
  EXPECT_TRUE(other->SetSizeType(6));
  EXPECT_EQ(other->GetSizeType(), 6);
}

TEST_F(SubPicAssets, AnAssetOnlyTheThreadHoldsTakesAResolutionAsAStoredOneDoes) {
  // A new asset as the object layer hands it over: kept by nothing but the
  // thread's held object. Its setters must not hand the thread another
  // object (which would let go of the asset under the caller), and must
  // leave it as the same steps leave an asset in the project.
  const struct {
    const char* what;
    bool factory;  // made by class id (NTSC), else by Create at `from`
    resolution_t from, to;
    int16_t screenHeight;
  } rows[] = {
      {"by class id, then PAL", true, kResolutionNTSC, kResolutionPAL, 576},
      {"by class id, NTSC again", true, kResolutionNTSC, kResolutionNTSC, 480},
      {"PAL, then NTSC", false, kResolutionPAL, kResolutionNTSC, 480},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The stored twin is made first. The asset under test must be the last object created, or it
    // would no longer be the thread's held one when the loop starts.
    OSubPic* stored = NewSubPic(row.from);
    OSubPic* held =
        row.factory ? dynamic_cast<OSubPic*>(ooObj::CreateHeld(kOSubPicClassId)) : OSubPic::Create(row.from);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(ooObjectHolder::GetHeld(), held);
    // The order matters: the held asset goes through its setters before the stored one is touched,
    // because work on another object could replace the thread's held object.
    for (OSubPic* s : {held, stored}) {
      // The second row asks for the resolution the asset already has, which must be as harmless to
      // the held object as a real change.
      s->SetResolution(row.to);
      // Any size asked gives the screen of the Size Type.
      EXPECT_TRUE(s->SetScreenSize(352, 240));
      if (s == held) {
        // This has to be checked before Keep. Once the asset is kept, losing the thread's hold
        // would no longer endanger it and the check would prove less.
        EXPECT_EQ(ooObjectHolder::GetHeld(), held);
        Keep(held);
      }
    }
    // The screen is 720 by the row's height, 576 or 480, and not the 352 x 240 asked for above.
    EXPECT_EQ(held->GetScreenSize()->GetHeight(), row.screenHeight);
    EXPECT_EQ(held->GetScreenSize()->GetWidth(), 720);
    // The text rectangle is left out: the project's subtitle style places
    // a stored asset's.
    SubPicState heldState = StateOf(*held), storedState = StateOf(*stored);
    // Both copies get the same zeros, so the comparison below still covers the size code, screen,
    // size and duration.
    heldState.textLeft = heldState.textTop = heldState.textWidth = heldState.textHeight = 0;
    storedState.textLeft = storedState.textTop = storedState.textWidth = storedState.textHeight = 0;
    EXPECT_EQ(heldState, storedState);
  }
}

TEST_F(SubPicAssets, RenamingAndDropTypeChangesClearIsEncoded) {
  OSubPic* s = NewSubPic(kResolutionNTSC);
  // Is Encoded is set again before the second change, so the rename and the drop type are each
  // shown to clear it on their own.
  s->SetEncoded(true);
  s->SetName(u"Renamed", false, true);
  EXPECT_FALSE(s->IsEncoded());
  s->SetEncoded(true);
  EXPECT_TRUE(s->SetDropType(kDropFrame));
  EXPECT_FALSE(s->IsEncoded());
  // The drop type is passed on to the display start, so the asset and its command count time the
  // same way.
  EXPECT_EQ(s->GetDisplayStart()->GetDropType(), kDropFrame);
}

TEST_F(SubPicAssets, PicturesWiderThanTheScreenAreRefused) {
  // gm both makes the pictures and measures them, so the size check does not rest on the code
  // under test.
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kdmGm), "gm");
  // One pixel on either side of the limit: 721 is refused and 720 is taken.
  const std::string wide = GmPicture(folder, 721, 100);
  const std::string fits = GmPicture(folder, 720, 100);
  OSubPic* s = NewSubPic(kResolutionNTSC);
  dmMessageCapture capture;
  // SetFilePath has to find the width from the file, while SetImageFile below is told it by the
  // caller. Both must refuse, with one message each, and a refusal leaves the old, empty path in
  // place.
  EXPECT_FALSE(s->SetFilePath(Wide(wide)));
  EXPECT_TRUE(s->ODataFile::GetFilePath().IsEmpty());
  EXPECT_FALSE(s->SetImageFile(Wide(wide), 721, 100));
  const std::string tooWide =
      "This image size is too big. The width should be smaller than 720 pixel for Sub-picture.";
  EXPECT_EQ(capture.messages.size(), 2u);
  for (const auto& message : capture.messages) EXPECT_EQ(message.text, tooWide);
  // Set after the refusals, so the accepted picture is what clears it.
  s->SetEncoded(true);
  EXPECT_TRUE(s->SetFilePath(Wide(fits)));
  EXPECT_EQ(SizeOf(*s), dmGmSize(fits));
  EXPECT_FALSE(s->IsEncoded());
  // The display start puts the picture on the bottom of the screen.
  OImageArea* image = s->GetDisplayStart()->GetImageArea();
  EXPECT_EQ(image->GetHeight(), 100);
  // The check is on the bottom edge: a picture 100 high has to start between 300 and 380 to end
  // between 400 and 480.
  EXPECT_GE(image->GetTop() + image->GetHeight(), 400);
  EXPECT_LE(image->GetTop() + image->GetHeight(), 480);
}

TEST_F(SubPicAssets, APlaceHolderIsReplacedOnlyByAPictureOfItsSize) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kdmGm), "gm");
  const std::string ntsc = GmPicture(folder, 720, 480);
  const std::string pal = GmPicture(folder, 720, 576);
  const std::string text = folder.Path("notes.txt");
  filetest::WriteAll(text, "not a picture\n");
  // A place holder is given up only when the new file is a picture of the recorded size. With no
  // recorded size there is nothing to compare, and the change is refused without a message.
  const struct {
    const char* what;
    std::string recordedFrom;  // the place holder's picture; empty: size 0
    std::string replacement;
    bool replaced;
    std::vector<std::string> messages;
  } rows[] = {
      {"the same size", ntsc, ntsc, true, {}},
      {"another size", ntsc, pal, false, {"This image size should be 720x480."}},
      {"no recorded size", "", ntsc, false, {}},
      {"not a picture", ntsc, text, false, {"This is not image file. [" + text + "]"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OSubPic* s = NewSubPic(kResolutionNTSC);
    // The asset becomes a place holder before it gets a picture, so the size recorded next is the
    // one its replacement has to match.
    s->SetPlaceHolder(true, false);
    if (!row.recordedFrom.empty()) {
      s->SetFilePath(Wide(row.recordedFrom));
      EXPECT_EQ(SizeOf(*s), dmGmSize(row.recordedFrom));
    }
    // Passing false stores the path but leaves the recorded size alone. In the second row the path
    // is then the 720 x 576 picture while the size is still 720 x 480, and that is the size the
    // message asks for.
    s->SetFilePath(Wide(row.replacement), false);
    // Opened after the set-up, so the messages compared below come from giving up the place holder
    // alone.
    dmMessageCapture capture;
    s->SetPlaceHolder(false, true);
    // A refused replacement leaves the asset a place holder.
    EXPECT_EQ(s->IsPlaceHolder(), !row.replaced);
    std::vector<std::string> seen;
    for (const auto& message : capture.messages) seen.push_back(message.text);
    EXPECT_EQ(seen, row.messages);
  }
}

TEST_F(SubPicAssets, GeneratedFilesStayInTheEncodedFolderAndGoOnlyWithTheAsset) {
  const MString encoded = CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str());
  // Names with separators, parent steps and control characters. If one went into a path as it
  // stands, the file could land outside the folder or have no usable name.
  for (const char16_t* name : {u"a/b", u"..", u"../../escape", u"bell\x07tab\t"}) {
    OSubPic* s = NewSubPic(kResolutionNTSC);
    s->SetName(name, false, false);
    for (const MString& path : {s->GetFilePath(), s->GetTextImagePath()}) {
      EXPECT_TRUE(LiesDirectlyIn(encoded.c_str(), path.c_str())) << path.ToUtf8();
      // The unit file and the text picture share the folder and are told apart by their endings:
      // the path equal to GetFilePath must end in .sp, the other in .bmp.
      EXPECT_TRUE(path.ToUtf8().ends_with(path == s->GetFilePath() ? ".sp" : ".bmp")) << path.ToUtf8();
    }
  }
  for (const bool used : {true, false}) {
    SCOPED_TRACE(used ? "used by a play" : "free");
    OSubPic* s = NewSubPic(kResolutionNTSC);
    s->SetName(used ? u"Used" : u"Free", false, false);
    s->SetImageType(1);
    // Both paths are copied out before the removal, since the asset may not be asked for them
    // afterwards.
    const std::string unit = s->GetFilePath().ToUtf8();
    const std::string picture = s->GetTextImagePath().ToUtf8();
    filetest::WriteAll(unit, "unit");
    filetest::WriteAll(picture, "picture");
    // A dependent is what makes the asset count as used. The reference needs no stream or track
    // for that.
    if (used) s->AddDependent(Keep(ooObj::CreateHeld(kOPlayReferenceClassId)));
    dmMessageCapture capture;
    // While something depends on the asset the removal answers false and both files stay;
    // otherwise it answers true and both are gone. The files must never go without the asset.
    EXPECT_EQ(s->RemoveThisSelf(), !used);
    EXPECT_EQ(filetest::Exists(unit), used);
    EXPECT_EQ(filetest::Exists(picture), used);
  }
}

// A property entry moving the asset out (copied) or in (pasted).
class SubPicRows : public CPropertyEntry {
 public:
  // These two marks set a copy or a paste apart from a plain property call, which passes a null
  // entry: (true, false) copies out and (false, true) pastes in.
  SubPicRows(bool out, bool in) {
    SetCopying(out);
    SetPasting(in);
  }
};

TEST_F(SubPicAssets, RowsHideTheCodesAndKeepATextPictureOutOfCopies) {
  OSubPic* s = NewSubPic(kResolutionPAL);
  // Shown and modifiable are separate answers, and the last row is the case where they differ.
  const struct {
    uint32_t id;
    bool shown, modifiable;
  } rows[] = {
      {kOSubPicScreenSizeId, false, false},
      {kOSubPicSizeTypeId, false, false},
      {kOSubPicTypeId, false, false},
      {kOSubPicRenderId, false, false},
      {kOSubPicTextId, false, false},
      {kOSubPicTextRectId, true, true},
      // Drop Type: hidden on PAL by the data item, but always modifiable.
      {kODataDropTypeId, false, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(s->CanShow(nullptr, row.id), row.shown) << std::hex << row.id;
    EXPECT_EQ(s->CanModify(nullptr, row.id), row.modifiable) << std::hex << row.id;
  }
  // The text row follows the asset's type: at the type 0 of a new asset it is hidden and locked,
  // at 2 it is open.
  s->SetType(2);
  EXPECT_TRUE(s->CanShow(nullptr, kOSubPicTextId));
  EXPECT_TRUE(s->CanModify(nullptr, kOSubPicTextId));
  // Pasted codes are stored as they come.
  int32_t ntscCode = 1;
  SubPicRows pasted(false, true);
  // The asset is PAL, and SetSizeType would not keep an NTSC code there. A paste bypasses that
  // check, so the 1 has to come back unchanged.
  EXPECT_TRUE(s->SetPropertyValue(&pasted, kOSubPicSizeTypeId, &ntscCode));
  EXPECT_EQ(s->GetSizeType(), 1);
  // A text sub-picture's File is left out of a copy.
  MString file(u"/pictures/text.bmp");
  // Stored without a check, so no file needs to exist at this path.
  s->SetFilePath(file, false);
  s->SetImageType(1);
  SubPicRows copied(true, false);
  // Starts with text in it, so an empty result proves that the call answered true and also wrote
  // the value.
  MString seen(u"unchanged");
  EXPECT_TRUE(s->GetPropertyValue(&copied, kODataFileFileId, &seen));
  EXPECT_TRUE(seen.IsEmpty());
  // The same row read without a copying entry still gives the path, so the copy leaves it out and
  // the asset does not lose it.
  EXPECT_TRUE(s->GetPropertyValue(nullptr, kODataFileFileId, &seen));
  EXPECT_EQ(seen, file);
}

// The text a rich-text control reads from the RTF bytes.
std::u16string RtfReadBack(const std::string& rtf) {
  // The bytes and how far they have been read. The lambda below captures nothing, so this state
  // reaches it through the cookie.
  struct Source {
    std::string bytes;
    size_t at = 0;
  } source{rtf};
  SQfoEditStream in;
  // The cookie is the address of a local, which is good enough because StreamIn does its reading
  // before this function returns.
  in.cookie = uintptr_t(&source);
  in.callback = [](uintptr_t cookie, uint8_t* buffer, int32_t count, int32_t* done) -> uint32_t {
    auto* from = reinterpret_cast<Source*>(cookie);
    // Hands out no more than the buffer holds or the source has left. With 30 bytes left and room
    // for 100, n is 30; on the next call it is 0, which tells the reader that the text has ended.
    const size_t n = std::min(from->bytes.size() - from->at, size_t(count));
    std::memcpy(buffer, from->bytes.data() + from->at, n);
    from->at += n;
    *done = int32_t(n);
    // Zero reports no error; the end of the text is told through the byte count.
    return 0;
  };
  CQfoRichEditCtrl control;
  // The control has to be created before it can take a stream.
  EXPECT_TRUE(control.create(CQimRect(0, 0, 200, 100)));
  control.StreamIn(CQfoRichEditCtrl::SF_RTF, in);
  return control.document().text();
}

// Text that fits Windows-1252 has a fixed stored form, one byte a character, so é is E9 and € is
// 80. Other scripts may be stored with whatever escapes the asset uses, as long as a rich-text
// control reads back the same characters.
TEST_F(SubPicAssets, TextRowsKeepEveryCharacterAsRtf) {
  const struct {
    const char* what;
    std::u16string text;
    const char* bytes;  // null: any escape, judged by reading back
  } rows[] = {
      {"Windows-1252", u"Caf\u00e9 \u00ff \u20ac", "{\\rtf1\\ansi Caf\xE9 \xFF \x80}"},
      {"Greek", u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", nullptr},
      {"Cyrillic", u"\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430", nullptr},
      {"CJK", u"\u6f22\u5b57 \u304b\u306a", nullptr},
  };
  OSubPic* s = NewSubPic(kResolutionNTSC);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The characters go in raw inside the smallest RTF wrapper, so any escaping in the stored
    // bytes was done by the asset.
    MString rtf((u"{\\rtf1\\ansi " + row.text + u"}").c_str());
    EXPECT_TRUE(s->SetPropertyValue(nullptr, kOSubPicTextId, &rtf));
    const std::string stored = s->GetTextBytes();
    if (row.bytes) {
      EXPECT_EQ(stored, row.bytes);
    }
    // A zero byte would cut the text short wherever it is read as a C string. It would also show
    // up if 16-bit characters were stored as they are: a space would become 20 00.
    for (const char c : stored) EXPECT_NE(c, '\0');
    EXPECT_EQ(RtfReadBack(stored), row.text) << stored;
  }
}

TEST_F(SubPicAssets, CommandsRuleAndTextReadBackAfterReopening) {
  OSubPic* s = NewSubPic(kResolutionNTSC);
  OSubPic* source = NewSubPic(kResolutionNTSC);
  s->GetDisplayStart();
  // Asked for now so that the rule exists at the first commit. The copy below then has to change a
  // stored rule, not add a new one.
  s->GetConversionRule();
  // The fade ends at 2:29, well before the stop at 4:00, so both are taken.
  ASSERT_TRUE(s->AddCommand(Command(kOSubPicDcsFadeClassId, At(2, 0), 30), true));
  ASSERT_TRUE(s->SetDisplayStopTime(At(4, 0)));
  s->SetText("{\\rtf1 plain}");
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  // Copied onto a rule already stored: the copy must be stored too.
  for (int32_t i = 0; i < 4; ++i) {
    // Conversion i gets i + 1, i + 2 and i + 3. The three channels differ within a conversion and
    // shift from one to the next, so swapped channels or entries would show.
    OConversion* c = source->GetConversionRule()->GetConversion(i);
    c->SetRed(i + 1);
    c->SetGreen(i + 2);
    c->SetBlue(i + 3);
  }
  s->CopyConversionRule(*source);
  // The id is read while the object is still at hand; after reopening it is the way back to the
  // asset.
  const int32_t id = s->GetObjectID();
  // References to the old objects are dropped before the file closes, so what is checked below was
  // read from the file and is not left over in memory.
  kept.clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  auto* read = Keep(dynamic_cast<OSubPic*>(ooObj::FindObject(database.Get(), kOSubPicClassId, id, false)));
  ASSERT_NE(read, nullptr);
  // The display start, the fade and the display stop.
  EXPECT_EQ(read->GetDataStream()->GetPlayCount(), 3);
  EXPECT_TRUE(read->HasDisplayStop());
  EXPECT_TRUE(read->HasEffects());
  EXPECT_EQ(read->GetEndTime(), At(4, 0));
  EXPECT_EQ(read->GetTextBytes(), "{\\rtf1 plain}");
  EXPECT_EQ(read->GetSizeType(), 0);
  EXPECT_EQ(read->GetScreenSize()->GetHeight(), 480);
  for (int32_t i = 0; i < 4; ++i) {
    OConversion* c = read->GetConversionRule()->GetConversion(i);
    EXPECT_EQ(c->GetRed(), i + 1) << i;
    EXPECT_EQ(c->GetGreen(), i + 2) << i;
    EXPECT_EQ(c->GetBlue(), i + 3) << i;
  }
}

TEST_F(SubPicAssets, PlaysFollowTheLengthAndStillTracksRefuseCommands) {
  // The same steps on an ordinary and on a still-show track, so the track class is the one thing
  // that can change the answer.
  for (const int32_t trackClass : {kOTrackClassId, kOStillShowTrackClassId}) {
    SCOPED_TRACE(trackClass);
    const bool still = trackClass != kOTrackClassId;
    OSubPic* s = NewSubPic(kResolutionNTSC);
    s->GetDisplayStart();
    // This local hides the fixture's temporary folder of the same name.
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    OTrack* track = Keep(dmAddTrack(folder, trackClass, u"Track"));
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    // The play has to be in place before the command is added: the refusal comes from the track
    // the asset's play lies on, not from the asset itself.
    OPlayReference* play = Keep(dmAddPlay(stream, kOSubPicPlayClassId, At(1, 0), s));
    dmMessageCapture capture;
    EXPECT_EQ(s->AddCommand(Command(kOSubPicDcsFadeClassId, At(2, 0), 30), true), !still);
    ASSERT_EQ(capture.messages.size(), still ? 1u : 0u);
    if (still) {
      EXPECT_EQ(capture.messages[0].text, "Can't add subpicture DCS on still and still-show track.");
    }
    if (!still) {
      // The play starts where it was put and lasts as long as the asset.
      EXPECT_EQ(play->GetStartTimeToVideo(), At(1, 0));
      EXPECT_EQ(s->GetEndTime(), At(2, 29));
      // Times in the asset count from its own start, so the fade's end at 2:29 makes it 90 frames
      // long, and the play takes that length wherever it starts on the track.
      EXPECT_EQ(play->GetDuration(), s->GetDuration());
    }
  }
}

// One AddCommand call: what to make, where, how long, and whether the asset may adjust it to fit.
struct DcsPlan {
  int32_t classId;
  CTimecode start;
  int32_t frames;
  bool adjust;
};

// What is left after the last planned step. Start and end are read from the command even when it
// was refused, which shows whether it was changed on the way.
struct DcsOutcome {
  bool added;
  CTimecode start, end;  // of the last planned command
  CTimecode assetEnd;
  size_t commands;
  std::vector<std::string> errors;
};

const char kBeforeStopText[] =
    "Can't add DCS in this timecode. The DCS time should be smaller than DisplayStop time.";

TEST_F(SubPicAssets, CommandsFitBetweenTheirNeighboursAndTheDisplayStop) {
  const int32_t fade = kOSubPicDcsFadeClassId;
  const int32_t wipe = kOSubPicDcsWipeClassId;
  const int32_t stop = kOSubPicDcsDisplayStopClassId;
  // With adjust, a fade at 1:10 inside one lasting 1:00 to 1:29 moves to 2:00 and keeps its 10
  // frames, ending at 2:09. A 60-frame fade from 2:00 would reach 3:29, but is cut to end at 2:29,
  // a frame before the wipe at 3:00; the asset still ends with the wipe. A fade that reaches the
  // stop at 5:00 is refused with its times untouched, and one of a single frame is refused without
  // a message.
  const struct {
    const char* what;
    std::vector<DcsPlan> plan;  // after the display start; the last is judged
    DcsOutcome outcome;
  } rows[] = {
      {"only the display start", {}, {true, At(0, 0), At(0, 0), At(0, 0), 1, {}}},
      {"a fade ends the asset", {{fade, At(2, 0), 30, true}}, {true, At(2, 0), At(2, 29), At(2, 29), 2, {}}},
      {"inside a fade, moved behind it",
       {{fade, At(1, 0), 30, true}, {fade, At(1, 10), 10, true}},
       {true, At(2, 0), At(2, 9), At(2, 9), 3, {}}},
      // The stream then ends the earlier fade before it.
      {"inside a fade, kept without adjust",
       {{fade, At(1, 0), 30, true}, {fade, At(1, 10), 10, false}},
       {true, At(1, 10), At(1, 19), At(1, 19), 3, {}}},
      {"after a fade's end, kept",
       {{fade, At(1, 0), 30, true}, {fade, At(3, 0), 10, true}},
       {true, At(3, 0), At(3, 9), At(3, 9), 3, {}}},
      {"a display start never moves one",
       {{fade, At(0, 0) + 1, 10, true}},
       {true, At(0, 1), At(0, 10), At(0, 10), 2, {}}},
      {"before a wipe, ends a frame before it",
       {{wipe, At(3, 0), 30, true}, {fade, At(2, 0), 60, true}},
       {true, At(2, 0), At(2, 29), At(3, 29), 3, {}}},
      {"at the display stop",
       {{stop, At(5, 0), 30, true}, {fade, At(5, 0), 10, true}},
       {false, At(5, 0), At(5, 9), At(5, 0), 2, {kBeforeStopText}}},
      {"past the display stop",
       {{stop, At(5, 0), 30, true}, {fade, At(4, 10), 30, true}},
       {false, At(4, 10), At(5, 9), At(5, 0), 2, {kBeforeStopText}}},
      {"one frame long", {{fade, At(2, 0), 1, true}}, {false, At(2, 0), At(2, 0), At(0, 0), 1, {}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OSubPic* s = NewSubPic(kResolutionNTSC);
    ASSERT_NE(s->GetDisplayStart(), nullptr);
    // The first call makes the display start; later calls must return that one and not add
    // another, or the command counts below would be off.
    EXPECT_EQ(s->GetDisplayStart(), s->GetDisplayStart());
    // Starts as the answer for an empty plan, where the display start is the command that gets
    // judged.
    DcsOutcome seen{true, At(0, 0), At(0, 0), At(0, 0), 0, {}};
    OSubPicDcs* last = s->GetDisplayStart();
    dmMessageCapture capture;
    for (const DcsPlan& step : row.plan) {
      last = Command(step.classId, step.start, step.frames);
      s->SetEncoded(true);
      seen.added = s->AddCommand(last, step.adjust);
      // Is Encoded is set before each step: an added command changes the picture data and clears
      // it, a refused one leaves it as it was.
      EXPECT_EQ(s->IsEncoded(), !seen.added);
    }
    seen.start = last->GetStartTimeToVideo();
    seen.end = last->GetEndTimeToVideo();
    seen.assetEnd = s->GetEndTime();
    seen.commands = size_t(s->GetDataStream()->GetPlayCount());
    for (const auto& message : capture.messages) seen.errors.push_back(message.text);
    EXPECT_EQ(seen.added, row.outcome.added);
    EXPECT_EQ(seen.start, row.outcome.start);
    EXPECT_EQ(seen.end, row.outcome.end);
    EXPECT_EQ(seen.assetEnd, row.outcome.assetEnd);
    EXPECT_EQ(seen.commands, row.outcome.commands);
    EXPECT_EQ(seen.errors, row.outcome.errors);
    if (!seen.added) {
      // A refused command must not stay attached to the asset's stream.
      EXPECT_EQ(last->GetParent(), nullptr);
    }
  }
}

TEST_F(SubPicAssets, TheEndTimeEditsTheDisplayStop) {
  OSubPic* s = NewSubPic(kResolutionNTSC);
  s->GetDisplayStart();
  // There is no stop to remove yet, so a zero time answers false. The same call further down has a
  // stop to remove and answers true.
  EXPECT_FALSE(s->SetDisplayStopTime(At(0, 0)));
  EXPECT_TRUE(s->SetDisplayStopTime(At(4, 0)));
  ASSERT_TRUE(s->HasDisplayStop());
  EXPECT_EQ(s->GetEndTime(), At(4, 0));
  EXPECT_FALSE(s->HasEffects());
  // While a display stop exists it alone decides the end, so the asset cannot be extended past it.
  EXPECT_FALSE(s->ExtendEndTime(At(9, 0)));
  EXPECT_TRUE(s->SetDisplayStopTime(At(6, 0)));
  EXPECT_EQ(s->GetEndTime(), At(6, 0));
  // The second time moved the existing stop: the display start and one stop, not two.
  EXPECT_EQ(s->GetDataStream()->GetPlayCount(), 2);
  EXPECT_TRUE(s->SetDisplayStopTime(At(0, 0)));
  EXPECT_FALSE(s->HasDisplayStop());
  EXPECT_EQ(s->GetDataStream()->GetPlayCount(), 1);
  // With the stop gone the end falls back to the display start.
  EXPECT_EQ(s->GetEndTime(), At(0, 0));
  // Without a display stop the asset grows, never shrinks.
  EXPECT_TRUE(s->ExtendEndTime(At(9, 0)));
  EXPECT_EQ(s->GetEndTime(), At(9, 0));
  EXPECT_FALSE(s->ExtendEndTime(At(3, 0)));
  // A stop that would last one frame (a fade right behind it) is refused,
  // answers false and leaves no command behind.
  EXPECT_TRUE(s->AddCommand(Command(kOSubPicDcsFadeClassId, At(4, 1), 10), true));
  EXPECT_TRUE(s->HasEffects());
  // The fade starts at 4:01, so a stop at 4:00 would have just one frame before it.
  EXPECT_FALSE(s->SetDisplayStopTime(At(4, 0)));
  EXPECT_FALSE(s->HasDisplayStop());
  // The display start and the fade.
  EXPECT_EQ(s->GetDataStream()->GetPlayCount(), 2);
}

TEST_F(SubPicAssets, TheLastCommandEndsLatestAndComesFirst) {
  OSubPic* s = NewSubPic(kResolutionNTSC);
  s->GetDisplayStart();
  // The lengths are chosen for their ends: 61 frames from 1:00 end at 3:00, 31 from 4:00 end at
  // 5:00, and one frame at 5:00 ends there too.
  OSubPicDcs* first = Command(kOSubPicDcsFadeClassId, At(1, 0), 61);
  OSubPicDcs* second = Command(kOSubPicDcsFadeClassId, At(4, 0), 31);
  OSubPicDcs* third = Command(kOSubPicDcsFadeClassId, At(5, 0), 1);
  // The commands go straight into the stream because AddCommand would refuse the one-frame fade
  // and the tie could not be set up.
  for (OSubPicDcs* command : {first, second, third}) s->GetDataStream()->AddPlay(command, false, false);
  EXPECT_EQ(first->GetEndTimeToVideo(), At(3, 0));
  EXPECT_EQ(second->GetEndTimeToVideo(), At(5, 0));
  EXPECT_EQ(third->GetEndTimeToVideo(), At(5, 0));
  // The second and third both end at 5:00, and the earlier one in the stream wins the tie.
  EXPECT_EQ(s->GetLastCommand(), second);
  // Areas in force with only a display start are its own.
  EXPECT_EQ(s->GetDisplayAreaAt(At(9, 0)), s->GetDisplayStart()->GetDisplayArea());
  EXPECT_EQ(s->GetPixelAreaAt(At(9, 0)), s->GetDisplayStart()->GetPixelArea());
}

}  // namespace

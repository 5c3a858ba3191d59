// The editors' default settings: the standard switch and its messages, the
// still encoding rules, the defaults a new asset takes, copying between a
// free-standing set and a project's, the subtitle text style and its rows,
// and everything surviving DeleteContents, commit and reopen.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"

#include "OAudio.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODefaultSubtitleText.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OVideo.h"

#include "OConversion.h"
#include "ORGBColor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs a project's default settings through switching the standard, filling new assets, copying
// and reloading, and checks both the stored values and the messages sent. The tests reach the
// settings from the open database, either through Defaults() or from the container that GetRoot()
// returns. Most changes go in through the editor object, which passes a change of standard on to
// its still part. Small recorders collect the notifications or the property rows, and the tests
// compare them with literal lists, so the order counts as much as the content. Stored codes are
// compared as plain numbers; the enumeration tests tie several of them to the texts shown.
class DefaultSettings : public dmAssetTest {
 protected:
  // Asks the database on every call and keeps no pointer in the fixture, so a test that replaces
  // the database cannot be handed an object of the old one.
  ODefaultInfoDE* Defaults() { return ODefaultInfoDE::GetDefaultInfoDE(database.Get()); }
};

// Every notification of several objects, in the order they were sent.
struct dsHeard {
  struct Sent {
    LNotifier* from;
    int32_t message;
    // std::vector's comparison needs this for EXPECT_EQ. The sender is compared by address, so the
    // same message from a different object counts as a mismatch.
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
};

// One responder joins several notifiers, so their messages land in a single list and the order
// between objects can be checked, which a recorder per object could not show.
class dsRecorder : public LResponder {
 public:
  explicit dsRecorder(std::initializer_list<LNotifier*> objects) {
    for (LNotifier* object : objects) object->AddResponder(this);
  }
  // Leaves the notifiers before the heard list is destroyed; otherwise a later message could reach
  // a responder that no longer exists.
  ~dsRecorder() override { LeaveAllBroadcasters(); }
  bool Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t) override {
    heard.sent.push_back({notifier, message});
    return true;
  }
  dsHeard heard;
};

// The texts of an object's enumeration row, in order.
std::vector<std::string> dsChoices(CPropertyObject* object, uint32_t id) {
  dmRowRecorder entry;
  // The tag selects which enumeration AddEnum fills in, so it has to be set before the call.
  entry.SetTag(id);
  object->AddEnum(&entry);
  return entry.texts;
}

// Under NTSC the drop type is visible and can be 1. Switching to PAL updates the still part first,
// then the editor's own values, and sends the general "standard changed" message last. The drop
// type is announced twice, once on each side of the resolution message.
TEST_F(DefaultSettings, SwitchingToPalLeavesDropFrameAndAnnouncesItInOrder) {
  ODefaultInfoDE* defaults = Defaults();
  ASSERT_NE(defaults, nullptr);
  ODefaultInfoStill* still = defaults->GetDefaultStill();
  // Drop counting is switched on first so that the switch to PAL has something to reset; starting
  // from 0, the later check for 0 would prove nothing.
  ASSERT_TRUE(defaults->SetDropType(1));
  EXPECT_TRUE(defaults->CanShow(nullptr, kODefaultInfoDEDropTypeId));

  // Created after SetDropType, so the message from that preparation is not in the list.
  dsRecorder recorder({defaults, still});
  EXPECT_TRUE(defaults->SetResolution(1));
  const std::vector<dsHeard::Sent> expected = {
      {still, int32_t(kODefaultInfoStillResolutionId)}, {still, int32_t(kODefaultInfoStillSizeId)},
      {defaults, int32_t(kODefaultInfoDEDropTypeId)},   {defaults, int32_t(kODefaultInfoDEResolutionId)},
      {defaults, int32_t(kODefaultInfoDEDropTypeId)},   {defaults, kODefaultInfoStandardChanged}};
  EXPECT_EQ(recorder.heard.sent, expected);
  EXPECT_EQ(defaults->GetDropType(), 0);
  // The size moves from code 0, 720 x 480, to code 4, 720 x 576, without being set directly.
  EXPECT_EQ(still->GetSize(), 4);
  EXPECT_EQ(still->GetResolution(), 1);
  EXPECT_FALSE(defaults->CanShow(nullptr, kODefaultInfoDEDropTypeId));
  EXPECT_FALSE(defaults->CanModify(nullptr, kODefaultInfoDEDropTypeId));

  // Emptied so that the repeated call is judged alone: setting the standard already in force must
  // answer false and send nothing.
  recorder.heard.sent.clear();
  EXPECT_FALSE(defaults->SetResolution(1));
  EXPECT_TRUE(recorder.heard.sent.empty());
  EXPECT_EQ(dsChoices(defaults, kODefaultInfoDEResolutionId), (std::vector<std::string>{"NTSC", "PAL"}));
  EXPECT_EQ(dsChoices(defaults, kODefaultInfoDEDropTypeId), (std::vector<std::string>{"Non Drop", "Drop"}));
}

// Table of setter sequences and the values left afterwards. A new still starts as NTSC, MPEG 2
// (0), 720 x 480 (0), 4 : 3 (0) and 8000000 bits per second. Size codes 0 to 3 are the NTSC
// pictures and 4 to 7 the PAL ones. Bit rates are held to a range: 0 is stored as 200000 and
// 10000000 as 9800000.
TEST_F(DefaultSettings, StillValuesFollowTheEncodingRules) {
  using Step = std::function<void(ODefaultInfoStill&)>;
  const struct {
    const char* what;
    Step steps;
    int32_t encodeType, size, aspectRatio;
    uint32_t bitRate;
  } rows[] = {
      {"PAL from 720 x 480", [](auto& s) { s.SetResolution(1, true); }, 0, 4, 0, 8000000},
      {"PAL from 352 x 480",
       [](auto& s) {
         // The smaller width is not carried over: 352 x 480 (2) becomes 720 x 576 (4), not 352 x
         // 576 (6).
         s.SetSize(2);
         s.SetResolution(1, true);
       },
       0, 4, 0, 8000000},
      {"PAL from 352 x 240",
       [](auto& s) {
         s.SetSize(3);
         s.SetResolution(1, true);
       },
       0, 4, 0, 8000000},
      {"MPEG 1 under NTSC",
       [](auto& s) {
         // Set first so the row shows MPEG 1 pushing the aspect ratio back to 0. The same step
         // moves the size to 352 x 240 (3) and the bit rate from 8000000 to 1856000.
         s.SetAspectRatio(1);
         s.SetEncodeType(1);
       },
       1, 3, 0, 1856000},
      {"MPEG 1 under PAL",
       [](auto& s) {
         // With PAL chosen first, MPEG 1 picks the PAL counterpart 352 x 288 (7) instead of 3.
         s.SetResolution(1, true);
         s.SetEncodeType(1);
       },
       1, 7, 0, 1856000},
      {"back to MPEG 2",
       [](auto& s) {
         // Returning to MPEG 2 does not undo what MPEG 1 forced: size 3 and bit rate 1856000 stay.
         s.SetEncodeType(1);
         s.SetEncodeType(0);
       },
       0, 3, 0, 1856000},
      {"bit rate 0", [](auto& s) { s.SetBitRate(0); }, 0, 0, 0, 200000},
      {"bit rate 10000000", [](auto& s) { s.SetBitRate(10000000); }, 0, 0, 0, 9800000},
      {"352 x 480 forces 4 : 3",
       [](auto& s) {
         // The aspect ratio goes in before the size; in the other order the setter itself would
         // refuse it and the size rule would not be exercised.
         s.SetAspectRatio(1);
         s.SetSize(2);
       },
       0, 2, 0, 8000000},
      {"352 x 240 forces 4 : 3",
       [](auto& s) {
         s.SetAspectRatio(2);
         s.SetSize(3);
       },
       0, 3, 0, 8000000},
      {"352 x 576 forces 4 : 3",
       [](auto& s) {
         // PAL must come first, because size 6 is not accepted while the standard is NTSC.
         s.SetResolution(1, true);
         s.SetAspectRatio(1);
         s.SetSize(6);
       },
       0, 6, 0, 8000000},
      {"352 x 288 forces 4 : 3",
       [](auto& s) {
         s.SetResolution(1, true);
         s.SetAspectRatio(1);
         s.SetSize(7);
       },
       0, 7, 0, 8000000},
      {"a wide size keeps 16 : 9",
       [](auto& s) {
         // Counterpart of the rows above: size 1, 704 x 480, leaves aspect ratio code 1 in place,
         // while the 352 wide sizes reset it to 0.
         s.SetAspectRatio(1);
         s.SetSize(1);
       },
       0, 1, 1, 8000000},
  };
  for (const auto& row : rows) {
    // A new object for each row, so no row inherits values from the one before it.
    ODefaultInfoStill* still = ODefaultInfoStill::Create();
    row.steps(*still);
    EXPECT_EQ(still->GetEncodeType(), row.encodeType) << row.what;
    EXPECT_EQ(still->GetSize(), row.size) << row.what;
    EXPECT_EQ(still->GetAspectRatio(), row.aspectRatio) << row.what;
    EXPECT_EQ(still->GetBitRate(), row.bitRate) << row.what;
  }
}

// Setters correct the value first and then compare it with the stored one. With size 2 held,
// aspect ratio 1 is corrected to 0, which is already stored, so the call answers false and sends
// no message even though the argument differed.
TEST_F(DefaultSettings, StillSettersAnswerFalseSilentlyWhenTheCheckedValueIsStored) {
  ODefaultInfoStill* still = ODefaultInfoStill::Create();
  ASSERT_TRUE(still->SetSize(2));  // 352 x 480: aspect ratio held at 4 : 3
  const struct {
    const char* what;
    std::function<bool()> set;
  } rows[] = {
      {"bit rate", [&] { return still->SetBitRate(8000000); }},
      {"encode type", [&] { return still->SetEncodeType(0); }},
      {"size", [&] { return still->SetSize(2); }},
      {"size out of the standard", [&] { return still->SetSize(6); }},
      {"aspect ratio forced back", [&] { return still->SetAspectRatio(1); }},
  };
  for (const auto& row : rows) {
    const dmHeardChange heard = dmHearChange(still, row.set);
    EXPECT_FALSE(heard.answer) << row.what;
    EXPECT_TRUE(heard.sent.empty()) << row.what;
  }
  // The still's SetResolution is the exception: it answers true and sends its message although 0
  // is already stored. The editor's SetResolution, in contrast, answers false on a repeat.
  const dmHeardChange same = dmHearChange(still, [&] { return still->SetResolution(0, false); });
  EXPECT_TRUE(same.answer);
  EXPECT_EQ(same.sent, (std::vector<int32_t>{int32_t(kODefaultInfoStillResolutionId)}));
}

// What ApplyDefaults may change in an asset.
struct dsAssetState {
  // Fields start at 0 and stay so when an asset has no such property. An audio asset therefore
  // shows 0 for width in both snapshots, and no difference is reported.
  int32_t resolution = 0, dropType = 0, width = 0, height = 0;
  int32_t bitRate = 0, aspectRatio = 0, encodeType = 0, size = 0;
};

dsAssetState dsStateOf(ooObj* object) {
  dsAssetState state;
  // The object must be an OData, since this cast is used unchecked; the image and video casts
  // below are tested because only some kinds have those parts.
  auto* data = dynamic_cast<OData*>(object);
  state.resolution = data->GetResolution();
  state.dropType = data->GetDropType();
  if (auto* image = dynamic_cast<OImage*>(object)) {
    // The stored picture, not the one an MPEG size code gives.
    state.width = image->OImage::GetWidth();
    state.height = image->OImage::GetHeight();
  }
  if (auto* video = dynamic_cast<OMpegVideo*>(object)) {
    state.bitRate = video->GetBitRate();
    state.aspectRatio = video->GetAspectRatio();
    state.encodeType = video->GetEncodeType();
    state.size = video->GetSize();
  }
  return state;
}

// Names the fields that differ, separated by single spaces and in the fixed order of the calls
// below. Expected strings must follow that order: "drop bitrate" can match, "bitrate drop" cannot.
std::string dsChanged(const dsAssetState& before, const dsAssetState& after) {
  std::string changed;
  const auto note = [&](const char* name, int32_t a, int32_t b) {
    if (a != b) changed += std::string(changed.empty() ? "" : " ") + name;
  };
  note("resolution", before.resolution, after.resolution);
  note("drop", before.dropType, after.dropType);
  note("width", before.width, after.width);
  note("height", before.height, after.height);
  note("bitrate", before.bitRate, after.bitRate);
  note("aspect", before.aspectRatio, after.aspectRatio);
  note("encode", before.encodeType, after.encodeType);
  note("size", before.size, after.size);
  return changed;
}

// Which defaults are taken depends on the class and, for video, on the place holder flag. An
// ordinary video takes only the drop type, while a place holder also takes the standard and its
// picture. A still of kOStillClassId takes the encoding values too.
TEST_F(DefaultSettings, ANewAssetTakesTheDefaultsOfItsKind) {
  ODefaultInfoDE* defaults = Defaults();
  ODefaultInfoStill* still = defaults->GetDefaultStill();
  // NTSC with drop-frame counting; assets start as PAL, non-drop.
  defaults->SetDropType(1);
  // These values differ from the ones given to the assets below, so a field that is copied shows
  // up as a change. The aspect ratio survives SetSize(1) because that size does not force it back
  // to 0.
  still->SetBitRate(5000000);
  still->SetAspectRatio(1);
  still->SetSize(1);
  const struct {
    int32_t classId;
    bool placeHolder;
    const char* changed;
  } rows[] = {
      {kOVideoClassId, false, "drop"},
      // The picture's size code and aspect ratio follow the new standard.
      {kOVideoClassId, true, "resolution drop width height aspect size"},
      {kOMpiStillClassId, false, "drop"},
      {kOYuvStillClassId, false, "drop bitrate aspect encode"},
      {kOStillClassId, false, "resolution drop bitrate aspect encode size"},
      {kOAC3AudioClassId, false, "resolution drop"},
  };
  for (const auto& row : rows) {
    auto* asset = Keep(dynamic_cast<ODataFile*>(ooObj::CreateHeld(row.classId)));
    ASSERT_NE(asset, nullptr) << row.classId;
    root->AddData(asset);
    asset->SetPlaceHolder(row.placeHolder, false);
    // Starting values chosen to disagree with the defaults: PAL against NTSC, bit rate 3000000
    // against 5000000, aspect ratio 2 against 1, encode type 1 against 0, size 4 against 1. An
    // equal pair would hide a copy.
    asset->SetResolution(kResolutionPAL);
    asset->SetDropType(drop_nondrop_t(0));
    if (auto* image = dynamic_cast<OImage*>(asset)) {
      image->SetWidth(100);
      image->SetHeight(100);
    }
    if (auto* picture = dynamic_cast<OMpegVideo*>(asset)) {
      picture->SetBitRate(3000000, false);
      picture->SetAspectRatio(2, false);
      picture->SetEncodeType(1, false);
      picture->SetSize(4, false);
    }
    // Read back from the asset instead of taken from the numbers above, so a correction made by a
    // setter is not counted as the work of ApplyDefaults.
    const dsAssetState before = dsStateOf(asset);
    defaults->ApplyDefaults(asset);
    const dsAssetState after = dsStateOf(asset);
    EXPECT_EQ(dsChanged(before, after), row.changed) << row.classId << " place holder " << row.placeHolder;
    if (row.placeHolder) {
      // The place holder gets the full NTSC picture, not the 704 x 480 chosen as the default
      // still's size.
      EXPECT_EQ(after.width, 720);
      EXPECT_EQ(after.height, 480);
    }
  }
}

// A new sub-picture has no display commands: applying the defaults makes
// its display start, carrying the default colours and contrasts, and gives
// it a copy of the default conversion rule.
TEST_F(DefaultSettings, ANewSubPictureTakesTheDefaultRuleColoursAndContrasts) {
  ODefaultInfoSubPic* defaults = Defaults()->GetDefaultSubPic();
  auto* rule = dynamic_cast<OConversionRule*>(defaults->GetConversionRule());
  ASSERT_NE(rule, nullptr);
  rule->GetEmphasis2()->SetRed(kOConversionGreater);
  for (int32_t index = 0; index < 4; ++index) {
    // Gives colours 12, 11, 10, 9 and contrasts 3, 4, 5, 6. No value repeats, so entries copied to
    // the wrong index would fail.
    dynamic_cast<OColor*>(defaults->GetColor())->SetIndex(index, 12 - index);
    dynamic_cast<OContrast*>(defaults->GetContrast())->SetContrast(index, 3 + index);
  }
  auto* asset = Keep(dynamic_cast<OSubPic*>(ooObj::CreateHeld(kOSubPicClassId)));
  root->AddData(asset);
  // Changed after the asset was added but before ApplyDefaults, which is the call that has to
  // bring the new standard across.
  Defaults()->SetResolution(1);
  Defaults()->ApplyDefaults(asset);
  EXPECT_EQ(asset->GetResolution(), kResolutionPAL);
  EXPECT_EQ(asset->GetConversionRule()->GetEmphasis2()->GetRed(), kOConversionGreater);
  // The asset must own a separate rule with equal values; with a shared one, editing the
  // sub-picture would alter the defaults.
  EXPECT_NE(asset->GetConversionRule(), rule);
  OSubPicDcsDisplayStart* start = asset->GetDisplayStart();
  ASSERT_NE(start, nullptr);
  for (int32_t index = 0; index < 4; ++index) {
    EXPECT_EQ(start->GetColor()->GetIndex(index), 12 - index) << index;
    EXPECT_EQ(start->GetContrast()->GetContrast(index), 3 + index) << index;
  }
}

// Copies project to dialog and then back with different values. CopyFrom has to move values down
// through the nested parts while both sides keep their own objects: the dialog's remain outside
// any database and the project's keep their identity in it.
TEST_F(DefaultSettings, CopyingKeepsEachSidesPartsAndCopiesTheValues) {
  ODefaultInfo* project = ODefaultInfo::GetRoot(database.Get());
  TZuzSwizzler<ODefaultInfo> dialog(ODefaultInfo::Create());
  ASSERT_NE(dialog->GetDefaultInfoDE(), nullptr);
  EXPECT_EQ(dialog->GetDefaultInfoDE()->GetDefaultStill()->GetDatabase(), nullptr);

  // Touches the editor itself and its still, sub-picture and subtitle parts, so a copy that misses
  // one of them is noticed.
  const auto change = [](ODefaultInfo* settings, int32_t standard, uint32_t bitRate, int32_t index,
                         const char16_t* font) {
    ODefaultInfoDE* editor = settings->GetDefaultInfoDE();
    editor->SetResolution(standard);
    editor->GetDefaultStill()->SetBitRate(bitRate);
    dynamic_cast<OColor*>(editor->GetDefaultSubPic()->GetColor())->SetIndex(1, index);
    editor->GetDefaultSubtitleText()->SetName(font, true);
  };
  const auto same = [](ODefaultInfo* a, ODefaultInfo* b) {
    ODefaultInfoDE* x = a->GetDefaultInfoDE();
    ODefaultInfoDE* y = b->GetDefaultInfoDE();
    // Distinct pointers are required as well as equal values; otherwise merely sharing the part
    // would pass the comparisons below.
    EXPECT_NE(x, y);
    EXPECT_NE(x->GetDefaultStill(), y->GetDefaultStill());
    EXPECT_EQ(x->GetResolution(), y->GetResolution());
    EXPECT_EQ(x->GetDefaultStill()->GetBitRate(), y->GetDefaultStill()->GetBitRate());
    // The size is not set by the change helper. It follows from the standard, so this checks that
    // the derived value agrees too.
    EXPECT_EQ(x->GetDefaultStill()->GetSize(), y->GetDefaultStill()->GetSize());
    EXPECT_EQ(dynamic_cast<OColor*>(x->GetDefaultSubPic()->GetColor())->GetIndex(1),
              dynamic_cast<OColor*>(y->GetDefaultSubPic()->GetColor())->GetIndex(1));
    EXPECT_EQ(x->GetDefaultSubtitleText()->GetFontName(), y->GetDefaultSubtitleText()->GetFontName());
  };

  change(project, 1, 4000000, 9, u"Arial");
  // Noted before the copy back, to show later that CopyFrom filled the existing editor object and
  // did not put another in its place.
  const int32_t projectEditorId = project->GetDefaultInfoDE()->GetObjectID();
  dialog->CopyFrom(project);
  same(dialog.Get(), project);
  EXPECT_EQ(dialog->GetDefaultInfoDE()->GetDefaultStill()->GetDatabase(), nullptr);

  // Every value differs from the first round (standard 1 to 0, bit rate 4000000 to 6000000, colour
  // 9 to 12, another font), so one left over from it would be caught.
  change(dialog.Get(), 0, 6000000, 12, u"Courier");
  project->CopyFrom(dialog.Get());
  same(project, dialog.Get());
  EXPECT_EQ(project->GetDefaultInfoDE()->GetObjectID(), projectEditorId);
  EXPECT_EQ(project->GetDefaultInfoDE()->GetDefaultStill()->GetDatabase(), database.Get());
}

// Checks the rows at each level in display order. A plain value is listed under the object that
// holds it, while an "obj " row carries the nested part itself, as do the colour and contrast
// rows.
TEST_F(DefaultSettings, TheContainerShowsBothEditorsDefaults) {
  ODefaultInfo* settings = ODefaultInfo::GetRoot(database.Get());
  dmRowRecorder rows;
  settings->AddPropertyEntry(&rows);
  const std::vector<dmRowRecorder::Row> expected = {
      {settings->GetDefaultInfoDE(), kODefaultInfoDataEditorId, PropertyKind("obj ")},
      {settings->GetDefaultInfoTE(), kODefaultInfoTrackEditorId, PropertyKind("obj ")}};
  EXPECT_EQ(rows.rows, expected);
  EXPECT_EQ(settings->GetViewChild(0, 3), settings->GetDefaultInfoDE());
  EXPECT_EQ(settings->GetViewChild(1, 0), settings->GetDefaultInfoTE());
  // Only children 0 and 1 exist; the index after the last gives null.
  EXPECT_EQ(settings->GetViewChild(2, 0), nullptr);

  ODefaultInfoDE* editor = settings->GetDefaultInfoDE();
  dmRowRecorder editorRows;
  editor->AddPropertyEntry(&editorRows);
  ODefaultInfoStill* still = editor->GetDefaultStill();
  ODefaultInfoSubPic* subPic = editor->GetDefaultSubPic();
  const std::vector<dmRowRecorder::Row> editorExpected = {
      {editor, kODefaultInfoDEResolutionId, PropertyKind("enum")},
      {editor, kODefaultInfoDEDropTypeId, PropertyKind("enum")},
      {still, kODefaultInfoDEStillId, PropertyKind("obj ")},
      {subPic, kODefaultInfoDESubPicId, PropertyKind("obj ")},
      {editor->GetDefaultSubtitleText(), kODefaultInfoDESubtitleTextId, PropertyKind("obj ")}};
  EXPECT_EQ(editorRows.rows, editorExpected);

  dmRowRecorder stillRows;
  still->AddPropertyEntry(&stillRows);
  const std::vector<dmRowRecorder::Row> stillExpected = {
      {still, kODefaultInfoStillBitRateId, PropertyKind("ulng")},
      {still, kODefaultInfoStillEncodeTypeId, PropertyKind("enum")},
      {still, kODefaultInfoStillSizeId, PropertyKind("enum")},
      {still, kODefaultInfoStillAspectRatioId, PropertyKind("enum")}};
  EXPECT_EQ(stillRows.rows, stillExpected);
  // The still keeps a standard of its own but does not show it, and its row is missing from the
  // list above; the visible choice is the editor's.
  EXPECT_FALSE(still->CanShow(nullptr, kODefaultInfoStillResolutionId));
  // The sizes of both standards are listed even though the project is still NTSC, and the position
  // in the list is the stored code.
  EXPECT_EQ(dsChoices(still, kODefaultInfoStillSizeId),
            (std::vector<std::string>{"720 x 480", "704 x 480", "352 x 480", "352 x 240", "720 x 576",
                                      "704 x 576", "352 x 576", "352 x 288"}));
  EXPECT_EQ(dsChoices(still, kODefaultInfoStillAspectRatioId),
            (std::vector<std::string>{"4 : 3", "4 : 3 (Pan-scan)", "16 : 9"}));
  EXPECT_EQ(dsChoices(still, kODefaultInfoStillEncodeTypeId), (std::vector<std::string>{"MPEG 2", "MPEG 1"}));

  dmRowRecorder subPicRows;
  subPic->AddPropertyEntry(&subPicRows);
  const std::vector<dmRowRecorder::Row> subPicExpected = {
      {subPic->GetConversionRule(), kODefaultInfoSubPicRuleId, PropertyKind("obj ")},
      {subPic->GetColor(), kODefaultInfoSubPicColorId, PropertyKind("colr")},
      {subPic->GetContrast(), kODefaultInfoSubPicContrastId, PropertyKind("ctst")}};
  EXPECT_EQ(subPicRows.rows, subPicExpected);
}

TEST_F(DefaultSettings, ANewSubtitleStyleShowsItsDefaults) {
  ODefaultSubtitleText* style = Defaults()->GetDefaultSubtitleText();
  ASSERT_NE(style, nullptr);
  MString name;
  ASSERT_TRUE(style->GetPropertyValue(nullptr, kODefaultSubtitleTextNameId, &name));
  EXPECT_EQ(name, MString(u"Times New Roman (Western)"));
  const auto byte = [&](uint32_t id) {
    // Starts at 9, which is none of the expected answers, so a call that leaves the variable
    // untouched fails. The properties are written through a pointer, so the variable's width must
    // suit each: a byte here, 16 bits for the font size, 32 for the enumerations.
    uint8_t value = 9;
    EXPECT_TRUE(style->GetPropertyValue(nullptr, id, &value));
    return value;
  };
  EXPECT_EQ(byte(kODefaultSubtitleTextBoldId), 1);
  EXPECT_EQ(byte(kODefaultSubtitleTextItalicId), 0);
  EXPECT_EQ(byte(kODefaultSubtitleTextUnderlineId), 0);
  uint16_t size = 0;
  ASSERT_TRUE(style->GetPropertyValue(nullptr, kODefaultSubtitleTextFontSizeId, &size));
  EXPECT_EQ(size, 24);
  // The shown text of each enumeration: the choice whose value is stored.
  const auto shown = [&](uint32_t id) {
    dmRowRecorder entry;
    entry.SetTag(id);
    style->AddEnum(&entry);
    int32_t value = 0;
    EXPECT_TRUE(style->GetPropertyValue(nullptr, id, &value));
    // Searches by value because a choice's value need not be its position: Bottom is the third
    // text, at index 2, but its value is 3. If no choice matches, "?" is returned and the
    // comparison fails.
    for (size_t i = 0; i < entry.choices.size(); ++i)
      if (entry.choices[i] == value) return entry.texts[i];
    return std::string("?");
  };
  EXPECT_EQ(shown(kODefaultSubtitleTextAlignmentId), "Center");
  EXPECT_EQ(shown(kODefaultSubtitleTextAnchorId), "Bottom");
  EXPECT_EQ(shown(kODefaultSubtitleTextImageTypeId), "Full Screen");
  EXPECT_EQ(dsChoices(style, kODefaultSubtitleTextAnchorId),
            (std::vector<std::string>{"Top", "Middle", "Bottom"}));
  EXPECT_EQ(dsChoices(style, kODefaultSubtitleTextAlignmentId),
            (std::vector<std::string>{"Left", "Right", "Center", "Justified"}));

  dmRowRecorder rows;
  style->AddPropertyEntry(&rows);
  std::vector<uint32_t> ids;
  for (const auto& row : rows.rows) ids.push_back(row.id);
  EXPECT_EQ(ids, (std::vector<uint32_t>{kODefaultSubtitleTextNameId, kODefaultSubtitleTextBoldId,
                                        kODefaultSubtitleTextItalicId, kODefaultSubtitleTextUnderlineId,
                                        kODefaultSubtitleTextFontSizeId, kODefaultSubtitleTextAlignmentId,
                                        kODefaultSubtitleTextAnchorId, kODefaultSubtitleTextImageTypeId,
                                        kODefaultSubtitleTextColorId, kODefaultSubtitleTextContrastId}));

  // 3 is the anchor a new style already has, so nothing changes and nothing is sent.
  const dmHeardChange equal = dmHearChange(style, [&] { return style->SetAnchor(3, true); });
  EXPECT_FALSE(equal.answer);
  EXPECT_TRUE(equal.sent.empty());
  EXPECT_TRUE(style->SetAnchor(0, true));
  EXPECT_EQ(style->GetAnchor(), 0);
  // A longer name keeps what the stored member holds: 126 characters.
  const std::u16string longer(200, u'g');
  EXPECT_TRUE(style->SetName(longer, true));
  EXPECT_EQ(style->GetFontName(), MString(longer.substr(0, 126).c_str()));
  // The name is cut before it is compared: 127 characters shorten to the 126 already stored, so
  // the call reports no change.
  EXPECT_FALSE(style->SetName(longer.substr(0, 127), true));
}

// Only italic, alignment and anchor are made to differ, so name, bold, underline and font size
// must stay silent. The contrast is copied as well, but the style sends no message of its own for
// it.
TEST_F(DefaultSettings, TheStylesCopyAnnouncesOnlyWhatDiffers) {
  ODefaultSubtitleText* style = ODefaultSubtitleText::Create();
  TZuzSwizzler<ODefaultSubtitleText> kept(style);
  ODefaultSubtitleText* other = ODefaultSubtitleText::Create();
  other->SetItalic(1, true);
  other->SetAlignment(1, true);
  other->SetAnchor(2, true);
  dynamic_cast<OContrast*>(other->GetTextContrast())->SetContrast(0, 7);
  const dmHeardChange heard = dmHearChange(style, [&] {
    style->CopyFrom(other);
    // dmHearChange expects an answer from the callback; this one is a filler, and only the
    // messages are examined.
    return true;
  });
  EXPECT_EQ(heard.sent, (std::vector<int32_t>{int32_t(kODefaultSubtitleTextItalicId),
                                              int32_t(kODefaultSubtitleTextAlignmentId),
                                              int32_t(kODefaultSubtitleTextAnchorId)}));
  EXPECT_EQ(dynamic_cast<OContrast*>(style->GetTextContrast())->GetContrast(0), 7);
  EXPECT_EQ(style->GetAlignment(), 1);
}

// Changes a value in several nested parts, commits, then discards and reloads in three ways: from
// the container, from the single parts, and by closing and reopening the file.
TEST_F(DefaultSettings, EverythingReadsBackAfterDeleteContentsAndReopening) {
  ODefaultInfo* settings = ODefaultInfo::GetRoot(database.Get());
  ODefaultInfoDE* editor = settings->GetDefaultInfoDE();
  editor->SetResolution(1);
  editor->GetDefaultStill()->SetBitRate(3000000);
  dynamic_cast<OContrast*>(editor->GetDefaultSubPic()->GetContrast())->SetContrast(2, 5);
  ODefaultSubtitleText* style = editor->GetDefaultSubtitleText();
  // 126 characters is the longest name stored whole, so the round trip runs at the limit.
  const std::u16string longName(126, u'f');
  style->SetName(longName, true);
  style->SetFontSize(31, true);
  dynamic_cast<OColor*>(style->GetTextColor())->SetIndex(3, 11);
  // The identifiers are kept as numbers so that they outlive the objects. Comparing them later
  // shows that the same stored objects came back, not new ones holding equal values.
  const std::vector<int32_t> ids = {editor->GetObjectID(),
                                    editor->GetDefaultStill()->GetObjectID(),
                                    editor->GetDefaultSubPic()->GetObjectID(),
                                    editor->GetDefaultSubPic()->GetContrast()->GetObjectID(),
                                    style->GetObjectID(),
                                    style->GetTextColor()->GetObjectID()};
  // Fetches every part anew from the container it is given, which makes the getters load what was
  // dropped. The identifiers must be listed in the same order as in ids.
  const auto check = [&](ODefaultInfo* again, const char* when) {
    ODefaultInfoDE* e = again->GetDefaultInfoDE();
    ODefaultSubtitleText* s = e->GetDefaultSubtitleText();
    const std::vector<int32_t> now = {e->GetObjectID(),
                                      e->GetDefaultStill()->GetObjectID(),
                                      e->GetDefaultSubPic()->GetObjectID(),
                                      e->GetDefaultSubPic()->GetContrast()->GetObjectID(),
                                      s->GetObjectID(),
                                      s->GetTextColor()->GetObjectID()};
    EXPECT_EQ(now, ids) << when;
    EXPECT_EQ(e->GetResolution(), 1) << when;
    EXPECT_EQ(e->GetDefaultStill()->GetBitRate(), 3000000u) << when;
    EXPECT_EQ(e->GetDefaultStill()->GetSize(), 4) << when;
    EXPECT_EQ(dynamic_cast<OContrast*>(e->GetDefaultSubPic()->GetContrast())->GetContrast(2), 5) << when;
    EXPECT_EQ(s->GetFontName(), MString(longName.c_str())) << when;
    EXPECT_EQ(s->GetFontSize(), 31) << when;
    EXPECT_EQ(dynamic_cast<OColor*>(s->GetTextColor())->GetIndex(3), 11) << when;
  };
  // Commits before anything is dropped, since the contents are then read back from the database
  // and changes held only in memory could be lost.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  settings->DeleteContents();
  check(settings, "after DeleteContents");
  // Fetched again instead of reusing the pointer taken before the container dropped its contents.
  editor = settings->GetDefaultInfoDE();
  editor->DeleteContents();
  // The getter runs after the editor's own DeleteContents, so it has to bring the part back before
  // that part is emptied in turn.
  editor->GetDefaultSubPic()->DeleteContents();
  editor->GetDefaultSubtitleText()->DeleteContents();
  check(settings, "after the parts' DeleteContents");

  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  // Starts from the new database's root, because the pointers above belong to the one that was
  // closed.
  check(ODefaultInfo::GetRoot(database.Get()), "after reopening");
}

}  // namespace

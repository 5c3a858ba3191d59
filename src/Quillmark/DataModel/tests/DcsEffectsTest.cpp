// The fade, scroll and wipe commands: each kind's start time, parts and
// rows side by side in one table, the scroll's and the wipe's type
// changes and what they tell, and the areas a new scroll or wipe takes
// from the commands in force at its start.
#include "dmAssetTest.h"
#include "dmDcsAreas.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

#include "OPoint.h"
#include "ORGBColor.h"

#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class DcsEffects : public dmAssetTest {
 protected:
  OSubPicDcs* Effect(int32_t classId) { return Keep(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(classId))); }
  // A sub-picture of a stored picture size at NTSC, its display start
  // placing that picture.
  OSubPic* PlacedSubPicture(int16_t width, int16_t height) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->SetValue(kOImageWidthId, kZuzShortType, &width);
    made->SetValue(kOImageHeightId, kZuzShortType, &height);
    made->GetDisplayStart()->SetupForImage(width, height, kResolutionNTSC);
    return made;
  }
  // An effect lasting the frames at 30 frames a second, added to the
  // sub-picture at the time.
  OSubPicDcs* AddEffect(OSubPic& subPicture, int32_t classId, const CTimecode& start, int32_t frames) {
    OSubPicDcs* command = Effect(classId);
    command->SetDuration(CTimecode(0, 0, 0, 0, kFrameType30) + frames, false);
    command->SetStartTimeToVideo(start, false);
    EXPECT_TRUE(subPicture.AddCommand(command, true)) << classId;
    return command;
  }
};

CTimecode FxAt(uint16_t s, uint16_t f, frame_type_t type = kFrameType30) {
  return CTimecode(0, 0, s, f, type);
}

// A row a command adds after those of every command: its id and kind.
struct FxRow {
  uint32_t id;
  uint32_t kind;
};

// The class id a part shown as the kind has.
std::set<uint32_t> FxClassesOfKind(uint32_t kind) {
  if (kind == PropertyKind("rect")) return {uint32_t(kOImageAreaClassId), uint32_t(kODisplayAreaClassId)};
  if (kind == PropertyKind("pxar")) return {uint32_t(kOPixelAreaClassId)};
  if (kind == PropertyKind("colr")) return {uint32_t(kOColorClassId)};
  if (kind == PropertyKind("ctst")) return {uint32_t(kOContrastClassId)};
  return {};
}

TEST_F(DcsEffects, EachKindStartsAfterTheVeryStartAndAnswersItsOwnParts) {
  const struct {
    const char* name;
    int32_t classId;
    int32_t dcsType;
    bool colour, areas, wipeLines;
    uint32_t typeId;  // 0: none
    std::vector<std::string> typeTexts;
    std::vector<FxRow> rows;
  } kinds[] = {
      {"fade",
       kOSubPicDcsFadeClassId,
       kDcsTypeFade,
       false,
       false,
       false,
       0,
       {},
       {{kOSubPicDcsFadeStartContrastId, PropertyKind("ctst")},
        {kOSubPicDcsFadeStopContrastId, PropertyKind("ctst")}}},
      {"scroll",
       kOSubPicDcsScrollClassId,
       kDcsTypeScroll,
       false,
       true,
       false,
       kOSubPicDcsScrollTypeId,
       {"Down In", "Down Out", "Up In", "Up Out"},
       {{kOSubPicDcsScrollTypeId, PropertyKind("enum")},
        {kOSubPicDcsImageAreaId, PropertyKind("rect")},
        {kOSubPicDcsDisplayAreaId, PropertyKind("rect")},
        {kOSubPicDcsPixelAreaId, PropertyKind("pxar")},
        {kOSubPicDcsContrastId, PropertyKind("ctst")}}},
      {"wipe",
       kOSubPicDcsWipeClassId,
       kDcsTypeWipe,
       true,
       true,
       true,
       kOSubPicDcsWipeTypeId,
       {"Left", "Right"},
       {{kOSubPicDcsWipeTypeId, PropertyKind("enum")},
        {kOSubPicDcsImageAreaId, PropertyKind("rect")},
        {kOSubPicDcsDisplayAreaId, PropertyKind("rect")},
        {kOSubPicDcsPixelAreaId, PropertyKind("pxar")},
        {kOSubPicDcsColorId, PropertyKind("colr")},
        {kOSubPicDcsContrastId, PropertyKind("ctst")},
        {kOSubPicDcsWipePixelAreaId, PropertyKind("pxar")},
        {kOSubPicDcsWipeInitialColorId, PropertyKind("colr")},
        {kOSubPicDcsWipeInitialContrastId, PropertyKind("ctst")},
        {kOSubPicDcsWipeChangeColorId, PropertyKind("colr")},
        {kOSubPicDcsWipeChangeContrastId, PropertyKind("ctst")}}},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // 00:00:00:00 is never kept, checked or not, and the length stays;
    // any other time is taken as it is.
    for (const frame_type_t type : {kFrameType30, kFrameType25}) {
      for (const bool validate : {true, false}) {
        OSubPicDcs* command = Effect(kind.classId);
        command->SetDuration(FxAt(0, 10, type), false);
        command->SetStartTimeToVideo(FxAt(2, 0, type), false);
        EXPECT_TRUE(command->SetStartTimeToVideo(FxAt(0, 0, type), validate));
        EXPECT_EQ(command->GetStartTimeToVideo(), FxAt(0, 1, type)) << type << validate;
        EXPECT_EQ(command->GetDuration(), FxAt(0, 10, type)) << type << validate;
        EXPECT_TRUE(command->SetStartTimeToVideo(FxAt(0, 2, type), validate));
        EXPECT_EQ(command->GetStartTimeToVideo(), FxAt(0, 2, type)) << type << validate;
      }
    }
    OSubPicDcs* command = Effect(kind.classId);
    ooObj::InsertIntoDatabase(database.Get(), command);
    EXPECT_EQ(command->GetDcsType(), kind.dcsType);
    EXPECT_EQ(command->GetKind(), kOSubPicDcsClassId);
    for (const int32_t ancestor : {kOSubPicDcsTimedClassId, kOSubPicDcsClassId, kOPlayReferenceClassId})
      EXPECT_TRUE(command->IsInstanceOf(ancestor)) << ancestor;
    EXPECT_FALSE(command->IsInstanceOf(kOSubPicDcsDisplayStartClassId));

    // The parts each kind has, made on first access and owned by it.
    EXPECT_EQ(command->GetColor() != nullptr, kind.colour);
    EXPECT_EQ(command->GetImageArea() != nullptr, kind.areas);
    EXPECT_EQ(command->GetDisplayArea() != nullptr, kind.areas);
    EXPECT_EQ(command->GetPixelArea() != nullptr, kind.areas);
    EXPECT_EQ(command->GetWipePixelArea() != nullptr, kind.wipeLines);
    ASSERT_NE(command->GetContrast(), nullptr);
    EXPECT_EQ(command->GetContrast(), command->GetContrast());
    if (auto* fade = dynamic_cast<OSubPicDcsFade*>(command)) {
      EXPECT_EQ(command->GetContrast(), fade->GetStartContrast());
      EXPECT_NE(fade->GetStopContrast(), fade->GetStartContrast());
    }

    // Its own rows come last, each part its own object under the command.
    dmRowRecorder group;
    command->AddPropertyEntry(&group);
    ASSERT_GT(group.rows.size(), kind.rows.size());
    const std::vector<dmRowRecorder::Row> own(group.rows.end() - std::ptrdiff_t(kind.rows.size()),
                                              group.rows.end());
    std::set<CPropertyObject*> parts;
    for (size_t i = 0; i < own.size(); ++i) {
      SCOPED_TRACE(kind.rows[i].id);
      EXPECT_EQ(own[i].id, kind.rows[i].id);
      EXPECT_EQ(own[i].kind, kind.rows[i].kind);
      EXPECT_TRUE(command->CanModify(nullptr, own[i].id));
      EXPECT_TRUE(command->CanShow(nullptr, own[i].id));
      if (own[i].id == kind.typeId) {
        EXPECT_EQ(own[i].object, command);
        continue;
      }
      auto* part = dynamic_cast<ooObj*>(own[i].object);
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(part->GetParent(), command);
      EXPECT_EQ(FxClassesOfKind(kind.rows[i].kind).count(part->GetClassID()), 1u) << part->GetClassID();
      EXPECT_TRUE(parts.insert(own[i].object).second) << "shared part";
    }
    if (kind.areas) {
      EXPECT_EQ(parts.count(command->GetPixelArea()), 1u);
      EXPECT_EQ(parts.count(command->GetContrast()), 1u);
    }
    // The play's rules for the rest: the timing editable and shown, the
    // command type hidden.
    EXPECT_TRUE(command->CanModify(nullptr, kOPlayStartTimeToVideoId));
    EXPECT_TRUE(command->CanModify(nullptr, kOPlayDurationId));
    EXPECT_TRUE(command->CanShow(nullptr, kOPlayDurationId));
    EXPECT_FALSE(command->CanModify(nullptr, kOPlayResolutionId));
    EXPECT_FALSE(command->CanShow(nullptr, kOSubPicDcsTypeId));

    // The type's choices, and the play's for its resolution.
    if (kind.typeId != 0) {
      dmRowRecorder choices;
      choices.SetTag(kind.typeId);
      command->AddEnum(&choices);
      EXPECT_EQ(choices.texts, kind.typeTexts);
      EXPECT_EQ(choices.choices.front(), 1);
    }
    dmRowRecorder resolutions;
    resolutions.SetTag(kOPlayResolutionId);
    command->AddEnum(&resolutions);
    EXPECT_EQ(resolutions.texts, (std::vector<std::string>{"NTSC", "PAL"}));
  }
}

// Steps on one scroll and one wipe in order: the value set, by the setter
// or the row, what the change answered and told, and whether the
// scroll's contrast then shows.
TEST_F(DcsEffects, TypeChangesAreToldOnceAndShowTheContrastOnlyWhileScrollingIn) {
  const int32_t scrollType = int32_t(kOSubPicDcsScrollTypeId);
  const int32_t contrast = int32_t(kOSubPicDcsContrastId);
  const int32_t changed = kOSubPicDcsScrollTypeChangedMessage;
  const int32_t wipeType = int32_t(kOSubPicDcsWipeTypeId);
  OSubPicDcs* scroll = Effect(kOSubPicDcsScrollClassId);
  OSubPicDcs* wipe = Effect(kOSubPicDcsWipeClassId);
  ooObj::InsertIntoDatabase(database.Get(), scroll);
  ooObj::InsertIntoDatabase(database.Get(), wipe);
  // Stored before the changes: each change must mark what it changed.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  const struct {
    const char* name;
    OSubPicDcs* command;
    int32_t value;
    bool byRow;
    bool answer;
    std::vector<int32_t> sent;
    bool contrastShown;
  } steps[] = {
      {"new scroll down in", scroll, 1, false, false, {}, true},
      {"down out", scroll, kDcsScrollDownOut, false, true, {scrollType, contrast, changed}, false},
      {"down out again", scroll, kDcsScrollDownOut, false, false, {}, false},
      {"up in", scroll, kDcsScrollUpIn, true, true, {scrollType, contrast, changed}, true},
      {"up out", scroll, kDcsScrollUpOut, false, true, {scrollType, contrast, changed}, false},
      {"outside the choices, kept", scroll, 9, true, true, {scrollType, contrast, changed}, true},
      {"new wipe left", wipe, kDcsWipeLeft, false, false, {}, true},
      {"right", wipe, kDcsWipeRight, false, true, {wipeType}, true},
      {"right again", wipe, kDcsWipeRight, true, false, {}, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const bool isScroll = step.command == scroll;
    const uint32_t typeId = isScroll ? kOSubPicDcsScrollTypeId : kOSubPicDcsWipeTypeId;
    const dmHeardChange heard = dmHearChange(step.command, [&] {
      int32_t value = step.value;
      if (step.byRow) return step.command->SetPropertyValue(nullptr, typeId, &value);
      if (isScroll) return static_cast<OSubPicDcsScroll*>(step.command)->SetType(value);
      return static_cast<OSubPicDcsWipe*>(step.command)->SetType(value);
    });
    EXPECT_EQ(heard.answer, step.answer);
    EXPECT_EQ(heard.sent, step.sent);
    int32_t read = 0;
    ASSERT_TRUE(step.command->GetPropertyValue(nullptr, typeId, &read));
    EXPECT_EQ(read, step.value);
    EXPECT_EQ(step.command->CanShow(nullptr, kOSubPicDcsContrastId), step.contrastShown);
  }
  // The types are stored.
  const int32_t scrollId = scroll->GetObjectID();
  const int32_t wipeId = wipe->GetObjectID();
  ASSERT_NE(Reopen(), nullptr);
  auto* readScroll = Keep(dynamic_cast<OSubPicDcsScroll*>(
      ooObj::FindObject(database.Get(), kOSubPicDcsScrollClassId, scrollId, false)));
  auto* readWipe = Keep(dynamic_cast<OSubPicDcsWipe*>(
      ooObj::FindObject(database.Get(), kOSubPicDcsWipeClassId, wipeId, false)));
  ASSERT_NE(readScroll, nullptr);
  ASSERT_NE(readWipe, nullptr);
  EXPECT_EQ(readScroll->GetType(), 9);
  EXPECT_EQ(readWipe->GetType(), kDcsWipeRight);
}

// A 700 x 100 picture sits at 10, 380 on lines 0 to 99; a wipe at 1 s
// then shows lines 20 to 60 only. What comes after it takes that.
TEST_F(DcsEffects, ANewScrollOrWipeTakesTheAreasInForceAtItsStart) {
  OSubPic* subPicture = PlacedSubPicture(700, 100);
  OSubPicDcs* first = AddEffect(*subPicture, kOSubPicDcsWipeClassId, FxAt(1, 0), 30);
  const dmDcsAreas placed{10, 380, 700, 100, 0, 99, 10, 380, 700, 100};
  EXPECT_EQ(dmDcsAreasOf(*first), placed) << dmDescribeDcsAreas(dmDcsAreasOf(*first));
  EXPECT_EQ(first->GetWipePixelArea()->GetTop(), 0);
  EXPECT_EQ(first->GetWipePixelArea()->GetBottom(), 99);
  first->GetPixelArea()->SetTop(20, true);
  first->GetPixelArea()->SetBottom(60, true);
  const dmDcsAreas narrowed{10, 400, 700, 41, 20, 60, 10, 380, 700, 100};
  ASSERT_EQ(dmDcsAreasOf(*first), narrowed) << dmDescribeDcsAreas(dmDcsAreasOf(*first));

  const struct {
    const char* name;
    int32_t classId;
    CTimecode start;
    dmDcsAreas expected;
  } rows[] = {
      {"scroll after the wipe", kOSubPicDcsScrollClassId, FxAt(3, 0), narrowed},
      {"wipe after the wipe", kOSubPicDcsWipeClassId, FxAt(5, 0), narrowed},
      {"scroll before the wipe", kOSubPicDcsScrollClassId, FxAt(0, 10), placed},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OSubPicDcs* added = AddEffect(*subPicture, row.classId, row.start, 10);
    EXPECT_EQ(dmDcsAreasOf(*added), row.expected) << dmDescribeDcsAreas(dmDcsAreasOf(*added));
    if (OPixelArea* wipeLines = added->GetWipePixelArea()) {
      EXPECT_EQ(wipeLines->GetTop(), row.expected.firstLine);
      EXPECT_EQ(wipeLines->GetBottom(), row.expected.lastLine);
    }
  }
  // The earlier commands keep theirs.
  EXPECT_EQ(dmDcsAreasOf(*first), narrowed);
  EXPECT_EQ(dmDcsAreasOf(*subPicture->GetDisplayStart()), placed);
}

TEST_F(DcsEffects, AWipesOwnLinesStayInsideItsPixelArea) {
  OSubPic* subPicture = PlacedSubPicture(720, 480);
  OSubPicDcs* wipe = AddEffect(*subPicture, kOSubPicDcsWipeClassId, FxAt(1, 0), 30);
  OPixelArea* lines = wipe->GetPixelArea();
  OPixelArea* swept = wipe->GetWipePixelArea();
  // Stored as they come; the next derived display area pulls them in.
  lines->SetLines(10, 90);
  swept->SetLines(0, 200);
  lines->SetBottom(100, true);
  EXPECT_EQ(swept->GetTop(), 10);
  EXPECT_EQ(swept->GetBottom(), 100);
  EXPECT_EQ(wipe->GetDisplayArea()->GetHeight(), 91);
  // Lines already inside stay.
  swept->SetLines(30, 40);
  lines->SetTop(20, true);
  EXPECT_EQ(swept->GetTop(), 30);
  EXPECT_EQ(swept->GetBottom(), 40);
  // A picture of a new size is swept whole.
  const int16_t height = 120;
  subPicture->SetValue(kOImageHeightId, kZuzShortType, &height);
  wipe->ImageChanged(true);
  EXPECT_EQ(swept->GetTop(), 0);
  EXPECT_EQ(swept->GetBottom(), 119);
  EXPECT_EQ(lines->GetBottom(), 119);
}

}  // namespace

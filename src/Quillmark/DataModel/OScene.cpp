// Scenes of a track: member table, stored values, lists and the palette
// link.
#include "OScene.h"

#include "dmLink.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OColorPalette.h"
#include "OTimecode.h"
#include "ooList.h"

#include "MString.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// The labels of UOP0 to UOP24 as the file keeps them: the four fixed ones
// (0, 1, 2, 17) are never shown and carry what the table gives.
constexpr const char* kSceneUOPLabels[kOSceneUOPCount] = {
    "UOP1",
    "UOP1",
    "UOP2",
    "UOP3 Stop()",
    "UOP4  GoUp()",
    "UOP5  Time_Search(), PTT_Search()",
    "UOP6  PrevPG_Search(), TopPG_Search()",
    "UOP7  NextPG_Search()",
    "UOP8  Forward_Scan()",
    "UOP9  Backward_Search()",
    "UOP10  Menu_Call(Title)",
    "UOP11  Menu_Call(Root)",
    "UOP12  Menu_Call(Sub-picture)",
    "UOP13  Menu_Call(Audio)",
    "UOP14  Menu_Call(Angle)",
    "UOP15  Menu_Call(PTT)",
    "UOP16  Resume()",
    "UOP1",
    "UOP18  Still_Off()",
    "UOP19  Pause_On()",
    "UOP20  Audio_Sream_Change()",
    "UOP21  Sub-picture_Sream_Change()",
    "UOP22  Angle_Change()",
    "UOP23  Karaoke_Audio()",
    "UOP24  Video_Presentation()",
};

}  // namespace

ooClassRegistration OSceneAbstract::sClass(kOSceneAbstractClassId, kOIconElementClassId, "OSceneAbstract",
                                           "Scene Abstract", OSceneAbstract::New);
ooClassRegistration OScene::sClass(kOSceneClassId, kOSceneAbstractClassId, "OScene", "Scene", OScene::New);

DM_DEFINE_PERSISTENT(OSceneAbstract, OIconElement, kOSceneAbstractClassId)
DM_DEFINE_PERSISTENT(OScene, OSceneAbstract, kOSceneClassId)
DM_PROPERTY_PLACEHOLDERS(OScene, OSceneAbstract)

CZuzRecordMember* OSceneAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OIconElement>(sClass, nullptr, members, classId);
}

ooObj* OSceneAbstract::GetTrack() { return nullptr; }
bool OSceneAbstract::IsOnStillMenuTrack() { return false; }
bool OSceneAbstract::IsOnStillShowTrack() { return false; }
bool OSceneAbstract::IsOnSlideShowTrack() { return false; }
bool OSceneAbstract::IsFirstScene() { return false; }
bool OSceneAbstract::IsLastScene() { return false; }
CDuration OSceneAbstract::GetDuration() { return CDuration(); }
OColorPalette* OSceneAbstract::GetColorPalette() { return nullptr; }
void OSceneAbstract::LinkCellsToHighlightPlay(ooObj*) {}
int32_t OSceneAbstract::GetSceneNumber() { return -1; }
CTimecode OSceneAbstract::GetSceneTime() { return CTimecode(); }
CTimecode OSceneAbstract::GetEndTime() { return CTimecode(); }
int32_t OSceneAbstract::GetAngleType() { return 0; }
uint16_t OSceneAbstract::GetStreamNumber() { return 0xFFFF; }
ooKey* OSceneAbstract::MakeHighlightRangeKey(ooKey*&, ooKey*&) { return nullptr; }
ooIterator* OSceneAbstract::NewHighlightPlayIterator(ooKey*) { return nullptr; }
void OSceneAbstract::NameChanged(const char16_t* oldName) { OIconElement::NameChanged(oldName); }
void OSceneAbstract::DescendantChanged(ooObj* changed, uint32_t id) {
  OIconElement::DescendantChanged(changed, id);
}
void OSceneAbstract::AddCommands(ooObjectCommands* commands) { OIconElement::AddCommands(commands); }
bool OSceneAbstract::DoCommand(MString& text, int32_t number) {
  return OIconElement::DoCommand(text, number);
}

CZuzRecordMember* OScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OScene, mAngleType), kOSceneAngleTypeId, "Angle Type")
      .Handle(ZUZ_FIELD_OFFSET(OScene, mStoryScenes), kOSceneStoryScenesId, "Story Scenes",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OScene, mAngleScenes), kOSceneAngleScenesId, "Angle Scenes",
              kooOrderedListClassId)
      .Timecode(ZUZ_FIELD_OFFSET(OScene, mSceneTime), kOTimecodeTimeId, "Scene Time");
  for (int32_t n = 0; n < kOSceneUOPCount; ++n)
    own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OScene, mUOP) + n * int32_t(sizeof(int32_t)),
              kOSceneUOPFirstId + uint32_t(n), kSceneUOPLabels[n]);
  own.Reference(ZUZ_FIELD_OFFSET(OScene, mColorPalette), kOSceneColorPaletteId, "Color Palette",
                kOColorPaletteClassId);
  return dmFinishMetaClass<OSceneAbstract>(sClass, own.Take(), members, classId);
}

int32_t OScene::GetStoredUOP(int32_t n) const { return n >= 0 && n < kOSceneUOPCount ? mUOP[n] : 0; }

ooOrderedList* OScene::GetStorySceneList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mStoryScenes, kooOrderedListClassId));
}

ooOrderedList* OScene::GetAngleSceneList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mAngleScenes, kooOrderedListClassId));
}

OColorPalette* OScene::GetStoredColorPalette() {
  return dynamic_cast<OColorPalette*>(dmLinkedObject(mColorPalette, kOColorPaletteClassId));
}

void OScene::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id == kOSceneColorPaletteId && (!object || object->IsInstanceOf(kOColorPaletteClassId))) {
    dmLink(this, mColorPalette, kOColorPaletteClassId, object, kOSceneColorPaletteId);
    return;
  }
  OSceneAbstract::LinkObject(object, id, value);
}

void OScene::DropReferences() {
  OSceneAbstract::DropReferences();
  dmLink(this, mColorPalette, kOColorPaletteClassId, nullptr, kOSceneColorPaletteId);
}

ooObj* OScene::GetTrack() { return OSceneAbstract::GetTrack(); }
bool OScene::IsOnStillMenuTrack() { return OSceneAbstract::IsOnStillMenuTrack(); }
bool OScene::IsOnStillShowTrack() { return OSceneAbstract::IsOnStillShowTrack(); }
bool OScene::IsOnSlideShowTrack() { return OSceneAbstract::IsOnSlideShowTrack(); }
bool OScene::IsFirstScene() { return OSceneAbstract::IsFirstScene(); }
bool OScene::IsLastScene() { return OSceneAbstract::IsLastScene(); }
CDuration OScene::GetDuration() { return OSceneAbstract::GetDuration(); }
OColorPalette* OScene::GetColorPalette() { return OSceneAbstract::GetColorPalette(); }
int32_t OScene::GetSceneNumber() { return OSceneAbstract::GetSceneNumber(); }
CTimecode OScene::GetSceneTime() { return OSceneAbstract::GetSceneTime(); }
CTimecode OScene::GetEndTime() { return OSceneAbstract::GetEndTime(); }
int32_t OScene::GetAngleType() { return OSceneAbstract::GetAngleType(); }
uint16_t OScene::GetStreamNumber() { return OSceneAbstract::GetStreamNumber(); }
ooKey* OScene::MakeHighlightRangeKey(ooKey*& lowKey, ooKey*& highKey) {
  return OSceneAbstract::MakeHighlightRangeKey(lowKey, highKey);
}
ooIterator* OScene::NewHighlightPlayIterator(ooKey* key) {
  return OSceneAbstract::NewHighlightPlayIterator(key);
}

bool OScene::SetAngleType(int32_t, bool) { return false; }
int32_t OScene::ValidateAngleType(int32_t) { return 0; }
void OScene::OnAngleTypeChanged() {}
bool OScene::SetSceneTime(const CTimecode&, int32_t, bool) { return false; }
CTimecode OScene::CorrectSceneTime(const CTimecode&, int32_t, bool) { return CTimecode(); }
void OScene::OnSceneTimeChanged() {}
CTimecode OScene::GetSceneTimeInData() { return CTimecode(); }
bool OScene::SetSceneTimeUI(const CTimecode&, int32_t) { return false; }
CTimecode OScene::GetSceneTimeUI() { return CTimecode(); }
bool OScene::CanAddStoryScene(ooObj*) { return false; }
void OScene::OnStorySceneAdded(ooObj*) {}
bool OScene::RemoveStorySceneOfStream(int32_t) { return false; }
bool OScene::RemoveStoryScene(ooObj*) { return false; }
bool OScene::CanRemoveStoryScene(ooObj*) { return false; }
void OScene::OnStorySceneRemoved(ooObj*) {}
bool OScene::CanAddAngleScene(ooObj*) { return false; }
void OScene::OnAngleSceneAdded(ooObj*) {}
bool OScene::RemoveAngleSceneOfStream(int32_t) { return false; }
bool OScene::RemoveAngleScene(ooObj*) { return false; }
bool OScene::RemoveAngleSceneOfPlay(ooObj*) { return false; }
bool OScene::CanRemoveAngleScene(ooObj*) { return false; }
bool OScene::CanRemoveAngleSceneOfPlay(ooObj*) { return false; }
void OScene::OnAngleSceneRemoved(ooObj*) {}
int32_t OScene::GetEstimatedSize() { return 0; }

int32_t OScene::GetDropType() { return 0; }
CTimecode OScene::GetDataStartTime() { return CTimecode(); }
OScene* OScene::GetPreviousScene() { return nullptr; }
OScene* OScene::GetNextScene() { return nullptr; }
int32_t OScene::GetUOP(int32_t) { return 0; }
bool OScene::SetUOP(int32_t, int32_t) { return false; }
int32_t OScene::ValidateUOP(int32_t, int32_t) { return 0; }
uint32_t OScene::GetUOPMask() { return 0; }
bool OScene::SetColorPalette(OColorPalette*, bool) { return false; }
bool OScene::CheckMinimumLength(OScene*) { return false; }

void OScene::DeleteContents() { OSceneAbstract::DeleteContents(); }
ooObj* OScene::CreateChild(int32_t classId) { return OSceneAbstract::CreateChild(classId); }
void OScene::MakeIcon() { OSceneAbstract::MakeIcon(); }
bool OScene::CheckValidity(message_action_t target) { return OSceneAbstract::CheckValidity(target); }
bool OScene::GetPropertyName(uint32_t id, MString& name) const {
  return OSceneAbstract::GetPropertyName(id, name);
}
bool OScene::RemoveThisSelf() { return OSceneAbstract::RemoveThisSelf(); }

// Highlight plays and buttons: member tables, owned parts, the Buttons
// list and the neighbour links.
#include "OHighlightPlay.h"

#include "dmLink.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OIcon.h"
#include "OPoint.h"
#include "ooList.h"

#include "MRect.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

constexpr int16_t kHighlightScreenWidth = 720;
constexpr int16_t kHighlightScreenHeight = 480;

}  // namespace

ooClassRegistration OHighlightPlay::sClass(kOHighlightPlayClassId, kOTrackPlayClassId, "OHighlightPlay",
                                           "Highlight Play", OHighlightPlay::New);
ooClassRegistration OButton::sClass(kOButtonClassId, kOElementClassId, "OButton", "Button", OButton::New);

DM_DEFINE_PERSISTENT(OHighlightPlay, OTrackPlay, kOHighlightPlayClassId)
DM_PROPERTY_PLACEHOLDERS(OHighlightPlay, OTrackPlay)
DM_DEFINE_PERSISTENT(OButton, OElement, kOButtonClassId)
DM_PROPERTY_PLACEHOLDERS(OButton, OElement)

OHighlightPlay::OHighlightPlay() = default;

CZuzRecordMember* OHighlightPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OHighlightPlay, mIcon), kOHighlightPlayIconId, "Icon", kOIconClassId)
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OHighlightPlay, mHasStop), kOHighlightPlayHasStopId,
             "Has Stop")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OHighlightPlay, mTotal), kOHighlightPlayTotalId, "Total")
      .Family(kZuzCharDataType, ZUZ_FIELD_OFFSET(OHighlightPlay, mButtonMode), 1, kOHighlightPlayButtonModeId,
              "Button Mode ", 1, kOHighlightButtonGroups)
      .HandleFamily(ZUZ_FIELD_OFFSET(OHighlightPlay, mButtonColor), int32_t(sizeof(TZuzIDSwizzler<ooObj>)),
                    kOHighlightPlayButtonColorId, "Button Color ", 1, kOHighlightButtonGroups,
                    kOButtonColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OHighlightPlay, mButtons), kOHighlightPlayButtonsId, "Buttons",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OHighlightPlay, mScreenSize), kOHighlightPlayScreenSizeId, "Screen Size",
              kOSizeClassId)
      .Timecode(ZUZ_FIELD_OFFSET(OHighlightPlay, mEndTimeOfSelect), kOHighlightPlayEndTimeOfSelectId,
                "End Time of Select")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OHighlightPlay, mOffsetNumber),
             kOHighlightPlayOffsetNumberId, "Offset Number")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OHighlightPlay, mNumericalSelectButtons),
             kOHighlightPlayNumericalSelectButtonsId, "# of Numerical Select Buttons")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OHighlightPlay, mForcedSelectedButton),
             kOHighlightPlayForcedSelectedButtonId, "Forced Selected Button #")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OHighlightPlay, mForcedActivatedButton),
             kOHighlightPlayForcedActivatedButtonId, "Forced Activated Button #");
  return dmFinishMetaClass<OTrackPlay>(sClass, own.Take(), members, classId);
}

void OHighlightPlay::InitNew() {
  OTrackPlay::InitNew();
  if (ooList* buttons = dmPrepareList(this, mButtons, kooOrderedListClassId, kOButtonClassId, false)) {
    buttons->SetListClassId(kListShortKey);
    buttons->SetListTag(kOButtonNumberId);
  }
  if (OSize* size = GetScreenSize()) {
    size->SetX(kHighlightScreenWidth, false);
    size->SetY(kHighlightScreenHeight, false);
  }
}

uint8_t OHighlightPlay::GetButtonMode(int32_t group) const {
  return group >= 0 && group < kOHighlightButtonGroups ? mButtonMode[group] : 0;
}

ooOrderedList* OHighlightPlay::GetButtonList() {
  return dmReachPart<ooOrderedList>(this, mButtons, kooOrderedListClassId);
}

int32_t OHighlightPlay::GetButtonCount() {
  ooOrderedList* buttons = GetButtonList();
  return buttons ? buttons->GetCount() : 0;
}

OButtonColor* OHighlightPlay::GetButtonColor(int32_t group) {
  if (group < 0 || group >= kOHighlightButtonGroups) return nullptr;
  return dmReachPart<OButtonColor>(this, mButtonColor[group], kOButtonColorClassId);
}

OSize* OHighlightPlay::GetScreenSize() { return dmReachPart<OSize>(this, mScreenSize, kOSizeClassId); }

// PENDING: Plays IV (an empty icon is drawn from the track's picture).
OIcon* OHighlightPlay::GetIcon() { return dmReachPart<OIcon>(this, mIcon, kOIconClassId); }

ooIterator* OHighlightPlay::NewButtonIterator(ooKey*, bool, int32_t) { return nullptr; }
OButton* OHighlightPlay::GetButton(int32_t) { return nullptr; }
bool OHighlightPlay::CanAddButton() { return false; }
OButton* OHighlightPlay::CreateButton(const char16_t*) { return nullptr; }
bool OHighlightPlay::RemoveButton(int32_t) { return false; }
bool OHighlightPlay::RenumberButton(OButton*, int32_t) { return false; }
void OHighlightPlay::LinkButtons(int32_t) {}
bool OHighlightPlay::SetTotal(uint16_t, bool) { return false; }
bool OHighlightPlay::SetButtonMode(int32_t, uint8_t, bool) { return false; }
bool OHighlightPlay::SetOffsetNumber(uint16_t, bool) { return false; }
bool OHighlightPlay::SetNumericalSelectButtons(uint16_t, bool) { return false; }
bool OHighlightPlay::SetForcedSelectedButton(uint16_t, bool) { return false; }
bool OHighlightPlay::SetForcedActivatedButton(uint16_t, bool) { return false; }
bool OHighlightPlay::SetHasStop(bool) { return false; }
bool OHighlightPlay::SetEndTimeOfSelect(const CTimecode&, bool) { return false; }
bool OHighlightPlay::SetScreenSize(int16_t, int16_t) { return false; }
bool OHighlightPlay::HasDisplayStop() { return false; }
ooObj* OHighlightPlay::GetTrack() { return nullptr; }
ooObj* OHighlightPlay::GetMainPicture() { return nullptr; }
ooObj* OHighlightPlay::GetSubPicStream(int32_t) { return nullptr; }
ooObj* OHighlightPlay::GetSubPicData(int32_t) { return nullptr; }
ooObj* OHighlightPlay::GetScene() { return nullptr; }
void OHighlightPlay::BeforeInsert(CZuzDatabaseBase* database) { OTrackPlay::BeforeInsert(database); }
void OHighlightPlay::DescendantChanged(ooObj* changed, uint32_t id) {
  OTrackPlay::DescendantChanged(changed, id);
}
bool OHighlightPlay::RemoveChild(ooObj* child) { return OTrackPlay::RemoveChild(child); }
bool OHighlightPlay::CheckValidity(message_action_t target) { return OTrackPlay::CheckValidity(target); }
bool OHighlightPlay::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OTrackPlay::CleanUp(entry, where);
}
void OHighlightPlay::AddCommands(ooObjectCommands* commands) { OTrackPlay::AddCommands(commands); }
bool OHighlightPlay::DoCommand(MString& text, int32_t number) { return OTrackPlay::DoCommand(text, number); }

CZuzRecordMember* OButton::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OButton, mButtonNumber), kOButtonNumberId, "Button Number")
      .HandleFamily(ZUZ_FIELD_OFFSET(OButton, mHighlightArea), int32_t(sizeof(TZuzIDSwizzler<ooObj>)),
                    kOButtonHighlightAreaId, "Highlight Area No.", 1, kOHighlightButtonGroups, kORectClassId)
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OButton, mColorIndex), kOButtonColorIndexId, "Color Index")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OButton, mAutoActionMode), kOButtonAutoActionModeId,
             "Auto Action Mode")
      .Reference(ZUZ_FIELD_OFFSET(OButton, mLeftButton), kOButtonLeftButtonId, "Left Button", kOButtonClassId)
      .Reference(ZUZ_FIELD_OFFSET(OButton, mRightButton), kOButtonRightButtonId, "Right Button",
                 kOButtonClassId)
      .Reference(ZUZ_FIELD_OFFSET(OButton, mUpButton), kOButtonUpButtonId, "Up Button", kOButtonClassId)
      .Reference(ZUZ_FIELD_OFFSET(OButton, mDownButton), kOButtonDownButtonId, "Down Button",
                 kOButtonClassId);
  return dmFinishMetaClass<OElement>(sClass, own.Take(), members, classId);
}

ORect* OButton::GetHighlightArea(int32_t group) {
  if (group < 0 || group >= kOHighlightButtonGroups) return nullptr;
  return dmReachPart<ORect>(this, mHighlightArea[group], kORectClassId);
}

TZuzIDSwizzler<ooObj>* OButton::NeighbourField(uint32_t id) {
  switch (id) {
    case kOButtonLeftButtonId:
      return &mLeftButton;
    case kOButtonRightButtonId:
      return &mRightButton;
    case kOButtonUpButtonId:
      return &mUpButton;
    case kOButtonDownButtonId:
      return &mDownButton;
    default:
      return nullptr;
  }
}

OButton* OButton::GetLeftButton() {
  return dynamic_cast<OButton*>(dmLinkedObject(mLeftButton, kOButtonClassId));
}
OButton* OButton::GetRightButton() {
  return dynamic_cast<OButton*>(dmLinkedObject(mRightButton, kOButtonClassId));
}
OButton* OButton::GetUpButton() { return dynamic_cast<OButton*>(dmLinkedObject(mUpButton, kOButtonClassId)); }
OButton* OButton::GetDownButton() {
  return dynamic_cast<OButton*>(dmLinkedObject(mDownButton, kOButtonClassId));
}

void OButton::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  TZuzIDSwizzler<ooObj>* field = NeighbourField(id);
  if (field && (!object || object->IsInstanceOf(kOButtonClassId))) {
    dmLink(this, *field, kOButtonClassId, object, id);
    return;
  }
  OElement::LinkObject(object, id, value);
}

void OButton::DropReferences() {
  OElement::DropReferences();
  for (const uint32_t id :
       {kOButtonLeftButtonId, kOButtonRightButtonId, kOButtonUpButtonId, kOButtonDownButtonId})
    dmLink(this, *NeighbourField(id), kOButtonClassId, nullptr, id);
}

bool OButton::SetButtonNumber(uint16_t) { return false; }
void OButton::StoreButtonNumber(uint16_t) {}
bool OButton::SetColorIndex(int16_t) { return false; }
bool OButton::SetAutoActionMode(uint8_t) { return false; }
bool OButton::SetHighlightArea(int32_t, ORect*) { return false; }
bool OButton::SetHighlightAreaRect(int32_t, const MRect&) { return false; }
bool OButton::GetHighlightAreaRect(int32_t, MRect&) { return false; }
bool OButton::ValidateHighlightArea(int32_t, MRect&) { return false; }
void OButton::RefreshHighlightAreas() {}
MString OButton::GetAreaText(int32_t) { return MString(); }
bool OButton::SetLeftButton(OButton*) { return false; }
bool OButton::SetRightButton(OButton*) { return false; }
bool OButton::SetUpButton(OButton*) { return false; }
bool OButton::SetDownButton(OButton*) { return false; }
void OButton::OnButtonRemoved(OButton*) {}
OHighlightPlay* OButton::GetHighlightPlay() { return nullptr; }
void OButton::InitNew() { OElement::InitNew(); }
MString OButton::GetObjectText() { return OElement::GetObjectText(); }
bool OButton::RemoveThisSelf() { return OElement::RemoveThisSelf(); }
bool OButton::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OElement::CleanUp(entry, where);
}
MString OButton::GetQuickDescription(int32_t kind) { return OElement::GetQuickDescription(kind); }
void OButton::AddCommands(ooObjectCommands* commands) { OElement::AddCommands(commands); }
bool OButton::DoCommand(MString& text, int32_t number) { return OElement::DoCommand(text, number); }

// Button colour sets: the four owned sub-objects, their defaults, the
// setters with their track hook, and the rows.
#include "OButtonColor.h"

#include "OHighlightPlay.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ORGBColor.h"

#include "Color.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"

namespace {

// Background, pattern, emphasis 1, emphasis 2.
constexpr int32_t kButtonSelectionColors[4] = {8, 7, 6, 5};
// Same order as the selection colours, with each index 4 higher: background 8 becomes 12, emphasis
// 2 goes from 5 to 9.
constexpr int32_t kButtonActionColors[4] = {12, 11, 10, 9};
// Shared by the selection and the action pair, so in a new set the two differ in colour only. The
// background gets 7 and the other three get 13.
constexpr int32_t kButtonContrasts[4] = {7, 13, 13, 13};

// Serves colours and contrasts alike, since both are OSubPictureLevels. A part that could not be
// reached is skipped.
void SetButtonLevels(OSubPictureLevels* levels, const int32_t (&values)[4]) {
  if (!levels) return;
  levels->SetBackground(values[0]);
  levels->SetPattern(values[1]);
  levels->SetEmphasis1(values[2]);
  levels->SetEmphasis2(values[3]);
}

// Every stored value of the source into the part, which is marked changed.
void CopyLevelsInto(ooObj* part, const OSubPictureLevels& source) {
  // CopyAttributes only reads its source.
  if (part) part->CopyAttributes(const_cast<OSubPictureLevels*>(&source));
}

// The pair in the navigation pack's order: emphasis 2 first, background
// last.
void FillButtonColor(CButtonColor& colors, const OColor* color, const OContrast* contrast) {
  // Levels are stored from background to emphasis 2 and handed over in reverse: the default
  // selection colours 8, 7, 6, 5 go out as 5, 6, 7, 8. A missing part leaves its half of the
  // result as the caller had it.
  if (color) colors.SetColor(color->GetIndex(3), color->GetIndex(2), color->GetIndex(1), color->GetIndex(0));
  if (contrast)
    colors.SetContrast(contrast->GetContrast(3), contrast->GetContrast(2), contrast->GetContrast(1),
                       contrast->GetContrast(0));
}

}  // namespace

ooClassRegistration OButtonColor::sClass(kOButtonColorClassId, kooObjClassId, "OButtonColor", "Button Color",
                                         OButtonColor::New);

DM_DEFINE_PERSISTENT(OButtonColor, ooObj, kOButtonColorClassId)

CZuzRecordMember* OButtonColor::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OButtonColor, mSelectionColor), kOButtonColorSelectionColorId,
             "Selection Color", kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OButtonColor, mSelectionContrast), kOButtonColorSelectionContrastId,
              "Selection Contrast", kOContrastClassId)
      .Handle(ZUZ_FIELD_OFFSET(OButtonColor, mActionColor), kOButtonColorActionColorId, "Action Color",
              kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OButtonColor, mActionContrast), kOButtonColorActionContrastId,
              "Action Contrast", kOContrastClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// This getter and the three below reach the owned sub-object behind the handle. Callers here allow
// for null.
OColor* OButtonColor::GetSelectionColor() {
  return dmReachPart<OColor>(this, mSelectionColor, kOColorClassId);
}
OContrast* OButtonColor::GetSelectionContrast() {
  return dmReachPart<OContrast>(this, mSelectionContrast, kOContrastClassId);
}
OColor* OButtonColor::GetActionColor() { return dmReachPart<OColor>(this, mActionColor, kOColorClassId); }
OContrast* OButtonColor::GetActionContrast() {
  return dmReachPart<OContrast>(this, mActionContrast, kOContrastClassId);
}

void OButtonColor::InitNew() {
  ooObj::InitNew();
  // The defaults are written straight into the parts, without TakeLevels, so a new set sends no
  // message and doesn't mark a track.
  SetButtonLevels(GetSelectionColor(), kButtonSelectionColors);
  SetButtonLevels(GetSelectionContrast(), kButtonContrasts);
  SetButtonLevels(GetActionColor(), kButtonActionColors);
  SetButtonLevels(GetActionContrast(), kButtonContrasts);
}

void OButtonColor::DeleteContents() {
  ooObj::DeleteContents();
  // The set owns its four parts, so each has to be let go here; a part added to the class needs
  // its own line.
  dmLetPartGo(this, mSelectionColor, kOColorClassId);
  dmLetPartGo(this, mSelectionContrast, kOContrastClassId);
  dmLetPartGo(this, mActionColor, kOColorClassId);
  dmLetPartGo(this, mActionContrast, kOContrastClassId);
}

// The copy, then the track hook, then the message.
bool OButtonColor::TakeLevels(ooObj* part, const OSubPictureLevels& source, uint32_t memberId) {
  // The values are in place before the message goes out, so a listener that reads the set on
  // hearing it finds the new levels. Outside a highlight play there is no track to mark, but the
  // message is still sent.
  CopyLevelsInto(part, source);
  if (OHighlightPlay* play = GetHighlightPlay()) play->MarkTrackNotMultiplexed();
  Notify(int32_t(memberId), 0, 0);
  return true;
}

// The four setters differ only in the part and the member id they pass on. The given object is a
// source of values and does not become part of the set.
bool OButtonColor::SetSelectionColor(const OColor& color) {
  return TakeLevels(GetSelectionColor(), color, kOButtonColorSelectionColorId);
}
bool OButtonColor::SetSelectionContrast(const OContrast& contrast) {
  return TakeLevels(GetSelectionContrast(), contrast, kOButtonColorSelectionContrastId);
}
bool OButtonColor::SetActionColor(const OColor& color) {
  return TakeLevels(GetActionColor(), color, kOButtonColorActionColorId);
}
bool OButtonColor::SetActionContrast(const OContrast& contrast) {
  return TakeLevels(GetActionContrast(), contrast, kOButtonColorActionContrastId);
}

// Copies values between the two sets' own parts, so they share no sub-object afterwards. Unlike
// the setters it sends no message and does not mark the track; a caller that needs either has to
// see to it. A part missing in the other set leaves this one's values standing.
void OButtonColor::CopyFrom(OButtonColor& other) {
  if (&other == this) return;
  if (OColor* theirs = other.GetSelectionColor()) CopyLevelsInto(GetSelectionColor(), *theirs);
  if (OContrast* theirs = other.GetSelectionContrast()) CopyLevelsInto(GetSelectionContrast(), *theirs);
  if (OColor* theirs = other.GetActionColor()) CopyLevelsInto(GetActionColor(), *theirs);
  if (OContrast* theirs = other.GetActionContrast()) CopyLevelsInto(GetActionContrast(), *theirs);
}

// Colour and contrast of the selected state go out together, since the pack format pairs them;
// GetActionColors does the same for the activated state.
void OButtonColor::GetSelectionColors(CButtonColor& colors) {
  FillButtonColor(colors, GetSelectionColor(), GetSelectionContrast());
}

void OButtonColor::GetActionColors(CButtonColor& colors) {
  FillButtonColor(colors, GetActionColor(), GetActionContrast());
}

// Null for a set that has no highlight play above it, which TakeLevels allows for.
OHighlightPlay* OButtonColor::GetHighlightPlay() {
  return dynamic_cast<OHighlightPlay*>(FindParentOfClass(kOHighlightPlayClassId));
}

// No cases of its own: the rows added below carry the sub-objects, which hold the values, and
// other ids belong to the base class.
bool OButtonColor::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::GetPropertyValue(entry, id, value);
}

bool OButtonColor::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::SetPropertyValue(entry, id, value);
}

bool OButtonColor::CanModify(CPropertyEntry* entry, uint32_t id) {
  // Tests a range, so the four member ids must stay consecutive, with the selection colour first
  // and the action contrast last.
  if (id >= kOButtonColorSelectionColorId && id <= kOButtonColorActionContrastId) return true;
  return ooObj::CanModify(entry, id);
}

bool OButtonColor::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

// Each row edits the sub-object itself.
void OButtonColor::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(GetSelectionColor(), kOButtonColorSelectionColorId, PropertyKind("colr"), false);
  group->AddEntry(GetSelectionContrast(), kOButtonColorSelectionContrastId, PropertyKind("ctst"), false);
  group->AddEntry(GetActionColor(), kOButtonColorActionColorId, PropertyKind("colr"), false);
  group->AddEntry(GetActionContrast(), kOButtonColorActionContrastId, PropertyKind("ctst"), false);
}

void OButtonColor::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

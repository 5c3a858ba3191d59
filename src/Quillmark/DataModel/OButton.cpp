// Buttons of a highlight play: number, the three areas and their screen
// check, colour set, auto action, the four neighbours, and the rows.
#include "OHighlightPlay.h"
#include "OTrack.h"
#include "dmLink.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "OPoint.h"
#include "ooList.h"

#include "MRect.h"
#include "MessageAction.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <array>
#include <string_view>

namespace {

// Left and top of each area of a new button, with the width and height below: every group starts
// as 10, 10, 100, 100, which lies inside the limits for both NTSC and PAL.
constexpr int16_t kNewAreaPlace = 10;
constexpr int16_t kNewAreaSize = 100;
// Shown lines and pixels of a sub-picture: 720 pixels a line, lines 2 to
// 479 (NTSC) or 574 (PAL).
constexpr int32_t kLastPixel = 719;
constexpr int32_t kFirstLine = 2;
constexpr int32_t kLastLineNtsc = 479;
constexpr int32_t kLastLinePal = 574;

// Same order as kRemoveLinkCommands, because DoCommand uses a command's index there to pick the
// neighbour here. Both lists have to change together.
constexpr std::array<uint32_t, 4> kNeighbourIds = {kOButtonLeftButtonId, kOButtonRightButtonId,
                                                   kOButtonUpButtonId, kOButtonDownButtonId};
constexpr std::array<const char16_t*, 4> kRemoveLinkCommands = {u"Remove Left Link", u"Remove Right Link",
                                                                u"Remove Up Link", u"Remove Down Link"};

// The X messages carry their limit in the text and have one placeholder, so their callers pass 0
// for last. The Y messages print it, as it depends on the track.
void ReportCoordinate(OButton* sender, const char16_t* format, int32_t value, int32_t last) {
  MString text;
  text.Format(format, int(value), int(last));
  CMessageAction::Error(sender, text.c_str());
}

}  // namespace

ooClassRegistration OButton::sClass(kOButtonClassId, kOElementClassId, "OButton", "Button", OButton::New);

DM_DEFINE_PERSISTENT(OButton, OElement, kOButtonClassId)

CZuzRecordMember* OButton::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The areas are registered as one family: handles lying side by side in mHighlightArea, with ids
  // counted up from kOButtonHighlightAreaId. StoreArea, CanModify and AddPropertyEntry rely on
  // that when they add the group to the id.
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

void OButton::InitNew() {
  OElement::InitNew();
  mButtonNumber = 0;
  mColorIndex = 0;
  mAutoActionMode = 0;
  // A button that is its own neighbour has no link in that direction, and a new button starts so
  // in all four. Linking directly, not through SetNeighbour, sends no message and leaves the
  // track's multiplexed state alone.
  for (const uint32_t id : kNeighbourIds) dmLink(this, *NeighbourField(id), kOButtonClassId, this, id);
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
    if (ORect* area = GetHighlightArea(group))
      area->SetRect(MRect(kNewAreaPlace, kNewAreaPlace, kNewAreaSize, kNewAreaSize));
  }
}

OHighlightPlay* OButton::GetHighlightPlay() {
  return dynamic_cast<OHighlightPlay*>(FindParentOfClass(kOHighlightPlayClassId));
}

// Makes the track count as not multiplexed after a change to the button. A button outside a
// highlight play has no track to mark, and nothing happens.
void OButton::ButtonChanged() {
  if (OHighlightPlay* play = GetHighlightPlay()) play->MarkTrackNotMultiplexed();
}

// ---- number, colour set, auto action --------------------------------------------------------------

void OButton::StoreButtonNumber(uint16_t number) {
  // Numbers are stored from 0 and shown from 1. This stores the number as it comes, without
  // looking at the other buttons.
  mButtonNumber = number;
  Notify(int32_t(kOButtonNumberId), 0, 0);
  MakeDirty(kOButtonNumberId);
}

// A direct call stores the number at once, so the caller answers for its fitting in with the other
// buttons. Otherwise the highlight play renumbers, and a button outside a play is refused.
bool OButton::SetButtonNumber(uint16_t number, bool direct) {
  if (direct) {
    StoreButtonNumber(number);
    return true;
  }
  OHighlightPlay* play = GetHighlightPlay();
  return play && play->RenumberButton(this, number);
}

bool OButton::SetColorIndex(int16_t index) {
  // An index outside the groups is replaced by the present one, so -1 on a button with colour set
  // 1 asks for 1 again and the stored value stays valid.
  if (index < 0 || index >= kOHighlightButtonGroups) index = mColorIndex;
  return dmSetNumber(this, mColorIndex, index, kOButtonColorIndexId, [this] { ButtonChanged(); });
}

bool OButton::SetAutoActionMode(uint8_t mode) {
  return dmSetNumber(this, mAutoActionMode, mode, kOButtonAutoActionModeId, [this] { ButtonChanged(); });
}

// ---- areas ----------------------------------------------------------------------------------------

ORect* OButton::GetHighlightArea(int32_t group) {
  // The group is checked before it indexes the array, so callers may pass any number but must
  // expect null.
  if (group < 0 || group >= kOHighlightButtonGroups) return nullptr;
  return dmReachPart<ORect>(this, mHighlightArea[group], kORectClassId);
}

// Gives back the rectangle itself when all four edges are on the screen, else the stored one. Each
// edge is tested even after a failure, so the user hears of every bad coordinate at once.
// StoreArea recognises a refusal by the result differing from what it passed in.
MRect OButton::ValidateHighlightArea(int32_t group, const MRect& rect) {
  auto* track = dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId));
  const int32_t lastLine = !track || track->GetResolution() == 0 ? kLastLineNtsc : kLastLinePal;
  bool valid = true;
  if (rect.GetLeft() < 0 || rect.GetLeft() > kLastPixel) {
    ReportCoordinate(this, u"Start X-coordinate(%d) value shall be in the range of 0 to 719.", rect.GetLeft(),
                     0);
    valid = false;
  }
  if (rect.GetRight() < 0 || rect.GetRight() > kLastPixel) {
    ReportCoordinate(this, u"End X-coordinate(%d) value shall be in the range of 0 to 719.", rect.GetRight(),
                     0);
    valid = false;
  }
  if (rect.GetTop() < kFirstLine || rect.GetTop() > lastLine) {
    ReportCoordinate(this, u"Start Y-coordinate(%d) value shall be in the range of 2 to %d.", rect.GetTop(),
                     lastLine);
    valid = false;
  }
  if (rect.GetBottom() < kFirstLine || rect.GetBottom() > lastLine) {
    ReportCoordinate(this, u"End Y-coordinate(%d) value shall be in the range of 2 to %d.", rect.GetBottom(),
                     lastLine);
    valid = false;
  }
  if (valid) return rect;
  MRect stored;
  // If the stored area can't be reached, the call leaves the rectangle as constructed and that is
  // returned.
  GetHighlightAreaRect(group, stored);
  return stored;
}

// A refused rectangle changes nothing and tells nobody: the track stays
// multiplexed and no listener hears of a change that did not happen.
bool OButton::StoreArea(int32_t group, MRect& rect, bool clamp) {
  if (group < 0 || group >= kOHighlightButtonGroups) return false;
  if (clamp) {
    // With clamp set, a bad rectangle is not trimmed to the screen but refused whole. A left edge
    // of 800 leaves the area as it was, puts the stored values into rect for the caller and
    // returns false.
    const MRect checked = ValidateHighlightArea(group, rect);
    if (checked != rect) {
      rect = checked;
      return false;
    }
  }
  ORect* area = GetHighlightArea(group);
  if (!area) return false;
  // The parts are written one by one into the existing sub-object, which stays in place, and its
  // record is marked changed once after the last of them.
  area->SetLeft(int16_t(rect.GetLeft()), false);
  area->SetTop(int16_t(rect.GetTop()), false);
  area->SetWidth(int16_t(rect.GetWidth()), false);
  area->SetHeight(int16_t(rect.GetHeight()), false);
  area->MarkRecordChanged();
  // Only a checked store asks for new multiplexing. RefreshHighlightAreas writes back what is
  // already there and passes false, so it leaves the track's state alone.
  if (clamp) ButtonChanged();
  const uint32_t id = kOButtonHighlightAreaId + uint32_t(group);
  Notify(int32_t(id), 0, 0);
  MakeDirty(id);
  return true;
}

// Takes the values out of the given area and doesn't keep the object. After a refusal the loop
// back below writes the rectangle from StoreArea into it, so a caller's area shows the stored
// values again. With a group out of range the caller's area stays untouched.
bool OButton::SetHighlightArea(int32_t group, ORect* area, bool clamp) {
  if (!area) return false;
  MRect rect;
  area->GetMRect(rect);
  const bool stored = StoreArea(group, rect, clamp);
  if (!stored && group >= 0 && group < kOHighlightButtonGroups) {
    area->SetLeft(int16_t(rect.GetLeft()), false);
    area->SetTop(int16_t(rect.GetTop()), false);
    area->SetWidth(int16_t(rect.GetWidth()), false);
    area->SetHeight(int16_t(rect.GetHeight()), false);
  }
  return stored;
}

bool OButton::SetHighlightAreaRect(int32_t group, const MRect& rect, bool clamp) {
  // StoreArea may overwrite its argument on a refusal, so it gets a copy. The caller learns of the
  // refusal only from the result.
  MRect copy = rect;
  return StoreArea(group, copy, clamp);
}

bool OButton::GetHighlightAreaRect(int32_t group, MRect& rect) {
  ORect* area = GetHighlightArea(group);
  if (!area) return false;
  // MRect is built from width and height here, not from the right and bottom edges. On failure the
  // caller's rectangle keeps its values.
  rect = MRect(area->GetLeft(), area->GetTop(), area->GetWidth(), area->GetHeight());
  return true;
}

// Stores each area's own values again. The rectangles do not change, but listeners get a message
// for every group that can be reached and its member is marked dirty.
void OButton::RefreshHighlightAreas() {
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
    MRect rect;
    if (GetHighlightAreaRect(group, rect)) StoreArea(group, rect, false);
  }
}

MString OButton::GetAreaText(int32_t group) {
  MString text;
  MRect rect;
  if (!GetHighlightAreaRect(group, rect)) return text;
  // The number is shown from 1 and the rectangle by its edges: stored number 0 reads as button 1.
  // A group without an area gives an empty text.
  text.Format(u"button %d: %d, %d, %d, %d", int(mButtonNumber) + 1, int(rect.GetLeft()), int(rect.GetTop()),
              int(rect.GetRight()), int(rect.GetBottom()));
  return text;
}

// ---- neighbours -----------------------------------------------------------------------------------

TZuzIDSwizzler<ooObj>* OButton::NeighbourField(uint32_t id) {
  // Null also serves as the test for an id that is no neighbour, in SetNeighbour and LinkObject.
  // The loops over kNeighbourIds dereference without asking, so every id in that list needs a case
  // here.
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

// For a direction without a link this getter, like the three below, gives the button itself as
// long as the self link from InitNew stands. Callers that follow links must expect that and not
// only null.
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

// Sets one direction only: the other button's link back is not touched. An unknown id or a failed
// link returns false before any message goes out or the track is marked.
bool OButton::SetNeighbour(uint32_t id, OButton* button) {
  TZuzIDSwizzler<ooObj>* field = NeighbourField(id);
  if (!field || !dmLink(this, *field, kOButtonClassId, button, id)) return false;
  ButtonChanged();
  Notify(int32_t(id), 0, 0);
  MakeDirty(id);
  return true;
}

bool OButton::SetLeftButton(OButton* button) { return SetNeighbour(kOButtonLeftButtonId, button); }
bool OButton::SetRightButton(OButton* button) { return SetNeighbour(kOButtonRightButtonId, button); }
bool OButton::SetUpButton(OButton* button) { return SetNeighbour(kOButtonUpButtonId, button); }
bool OButton::SetDownButton(OButton* button) { return SetNeighbour(kOButtonDownButtonId, button); }

// The number goes through StoreButtonNumber so that the Buttons list
// moves the entry's key along: searches by number find the button again.
void OButton::OnButtonRemoved(OButton* button) {
  if (!button || button == this) return;
  // Links to the removed button turn back to this one, the state of a direction without a link.
  for (const uint32_t id : kNeighbourIds)
    if (dmLinkedObject(*NeighbourField(id), kOButtonClassId) == button) SetNeighbour(id, this);
  // Closes the gap in the numbers: when button 2 goes, 3 becomes 2 and 1 stays. The removed button
  // must still have its old number at this point.
  if (button->GetButtonNumber() < mButtonNumber) StoreButtonNumber(uint16_t(mButtonNumber - 1));
}

void OButton::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  auto* target = dynamic_cast<OButton*>(object);
  if (!NeighbourField(id) || !target) {
    OElement::LinkObject(object, id, value);
    return;
  }
  OHighlightPlay* own = GetHighlightPlay();
  // A target from another highlight play, or from none, is replaced by this play's button with the
  // same number, so links do not lead out of the play. Where no such button can be had, null goes
  // to SetNeighbour.
  if (target->GetHighlightPlay() != own) target = own ? own->GetButton(target->GetButtonNumber()) : nullptr;
  SetNeighbour(id, target);
}

void OButton::DropReferences() {
  OElement::DropReferences();
  // Here the links go to null and not to the button itself, so it holds no reference even to
  // itself. No message is sent.
  for (const uint32_t id : kNeighbourIds) dmLink(this, *NeighbourField(id), kOButtonClassId, nullptr, id);
}

bool OButton::RemoveThisSelf() {
  OHighlightPlay* play = GetHighlightPlay();
  // The play does the removing, since it holds the buttons; outside a play the call fails.
  return play && play->RemoveChild(this);
}

bool OButton::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OElement::CleanUp(entry, where)) return false;
  if (!entry) return true;
  if (entry->GetPasting()) {
    OHighlightPlay* play = GetHighlightPlay();
    const int32_t count = play ? play->GetButtonCount() : 0;
    // A pasted button takes the last number: with 4 buttons in the play it gets 3, shown as 4. The
    // direct store leaves the other buttons' numbers as they are.
    if (count > 0) SetButtonNumber(uint16_t(count - 1), true);
  } else if (entry->GetImporting()) {
    for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
      ORect* area = GetHighlightArea(group);
      if (!area || area->GetTop() >= kFirstLine) continue;
      area->SetTop(kFirstLine, false);
      // The area is already changed in place. Storing it into its own group adds the message and
      // the dirty mark, with the screen check off.
      SetHighlightArea(group, area, false);
    }
  }
  return true;
}

// ---- rows -----------------------------------------------------------------------------------------

MString OButton::GetObjectText() {
  MString text;
  text.Format(u"Button %d", int(mButtonNumber) + 1);
  return text;
}

MString OButton::GetQuickDescription(int32_t) {
  MString text;
  text.Format(u"button %d", int(mButtonNumber) + 1);
  return text;
}

// Values leave in the width their row expects, not that of the field: the colour index goes out as
// 32 bits. The number is raised by one for display.
bool OButton::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOButtonAutoActionModeId:
      *static_cast<uint8_t*>(value) = mAutoActionMode;
      return true;
    case kOButtonColorIndexId:
      *static_cast<int32_t*>(value) = mColorIndex;
      return true;
    case kOButtonNumberId:
      *static_cast<int16_t*>(value) = int16_t(mButtonNumber + 1);
      return true;
    default:
      return OElement::GetPropertyValue(entry, id, value);
  }
}

bool OButton::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOButtonAutoActionModeId:
      return SetAutoActionMode(*static_cast<const uint8_t*>(value));
    case kOButtonColorIndexId:
      return SetColorIndex(int16_t(*static_cast<const int32_t*>(value)));
    case kOButtonNumberId:
      // The shown number is turned back to the stored one, so 3 becomes 2. While values move in,
      // it is stored directly, without having the play renumber; an edit by the user goes through
      // the play.
      return SetButtonNumber(uint16_t(*static_cast<const int16_t*>(value) - 1),
                             entry && entry->GetMovingIn());
    default:
      return OElement::SetPropertyValue(entry, id, value);
  }
}

void OButton::AddPropertyEntry(CPropertyEntry* group) {
  OElement::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOButtonNumberId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOButtonColorIndexId, PropertyKind("enum"), false);
  group->AddEntry(this, kOButtonAutoActionModeId, PropertyKind("bool"), false);
  // An area row is given the rectangle object and a neighbour row the linked button, so neither
  // kind needs a case in GetPropertyValue.
  for (int32_t n = 0; n < kOHighlightButtonGroups; ++n)
    group->AddEntry(GetHighlightArea(n), kOButtonHighlightAreaId + uint32_t(n), PropertyKind("rect"), false);
  for (const uint32_t id : kNeighbourIds)
    group->AddEntry(dmLinkedObject(*NeighbourField(id), kOButtonClassId), id, PropertyKind("bref"), false);
}

void OButton::AddEnum(CPropertyEntry* entry) {
  if (entry && entry->GetTag() == kOButtonColorIndexId) {
    // The choices count from 1 while the stored index counts from 0.
    entry->AddEnum(0, u"1");
    entry->AddEnum(1, u"2");
    entry->AddEnum(2, u"3");
    return;
  }
  OElement::AddEnum(entry);
}

bool OButton::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOButtonNumberId:
    case kOButtonColorIndexId:
    case kOButtonAutoActionModeId:
      return true;
    default:
      // The area ids form one run, a group each, with the end excluded. Neighbour rows fall
      // through to the base class.
      if (id >= kOButtonHighlightAreaId && id < kOButtonHighlightAreaId + kOHighlightButtonGroups)
        return true;
      return OElement::CanModify(entry, id);
  }
}

// A button's name is never shown.
bool OButton::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kOElementNameId) return false;
  return OElement::CanShow(entry, id);
}

void OButton::AddCommands(ooObjectCommands* commands) {
  OElement::AddCommands(commands);
  if (!commands) return;
  for (const char16_t* command : kRemoveLinkCommands) commands->AddCommand(command, true);
  commands->AddCommand(kOButtonRemoveAllLinksCommand, true);
}

bool OButton::DoCommand(MString& text, int32_t number) {
  const std::u16string_view command = text.view();
  if (command == std::u16string_view(kOButtonRemoveAllLinksCommand)) {
    // Removing a link means pointing it at the button itself. Going through SetNeighbour sends a
    // message for each direction and marks the track.
    for (const uint32_t id : kNeighbourIds) SetNeighbour(id, this);
    return true;
  }
  for (size_t i = 0; i < kRemoveLinkCommands.size(); ++i) {
    // Views are compared because the text has to match by content; comparing the plain pointers
    // would compare addresses. The index found also picks the neighbour id. Unknown commands go on
    // to the base class.
    if (command != std::u16string_view(kRemoveLinkCommands[i])) continue;
    SetNeighbour(kNeighbourIds[i], this);
    return true;
  }
  return OElement::DoCommand(text, number);
}

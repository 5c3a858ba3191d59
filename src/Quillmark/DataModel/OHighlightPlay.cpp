// Highlight plays: button groups and modes, colour sets, the Buttons list
// with its numbering, limits and links, the forced buttons, the play in
// its track, stories and angles, its validity check and its rows. The
// buttons themselves are in OButton.cpp.
#include "OHighlightPlay.h"

#include "OCell.h"
#include "ODVD.h"
#include "OData.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoTE.h"
#include "OMenu.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "dmKeyedList.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "OIcon.h"
#include "ooEngineThread.h"
#include "OPoint.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MRect.h"
#include "MessageAction.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"
#include "ZuzTypes.h"

#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr int16_t kHighlightScreenWidth = 720;
constexpr int16_t kHighlightScreenHeight = 480;
// Highest offset number that SetOffsetNumber takes when it validates.
constexpr uint16_t kLastOffsetNumber = 255;
constexpr uint8_t kLastButtonMode = 7;
// Stands for whichever button is selected, not for a button number. SetForcedActivatedButton
// therefore takes it whatever the button count is, and its row shows it as "Selected".
constexpr uint16_t kSelectedButton = 63;
// Equal to the most buttons that Total 1 allows. The rows offer all of these choices whatever the
// real count is, and the setters then keep out the ones that are too high.
constexpr int32_t kForcedButtonChoices = 36;
constexpr const char16_t* kRemoveAllButtonLinksCommand = u"Remove All Button Links";

// InitNew and GetButtonList both pass this shape, so the list is keyed by button number whichever
// of them reaches it first. GetButton searches by the same key.
constexpr dmListShape kButtonsShape = {kOButtonClassId, kListShortKey, kOButtonNumberId};

// The most buttons of Total 1, 2 and 3 and what a refusal says.
struct ButtonLimit {
  int32_t most;
  const char16_t* refusal;
};
// Indexed by Total - 1. Each row times its number of groups gives the same 36 entries: 1 x 36, 2 x
// 18, 3 x 12.
constexpr ButtonLimit kButtonLimits[kOHighlightButtonGroups] = {
    {36, u"Maximum Number of Buttons is 36 in case of button group 1."},
    {18, u"Maximum Number of Buttons is 18 in case of button group 2."},
    {12, u"Maximum Number of Buttons is 12 in case of button group 3."}};

struct ModeText {
  int32_t mode;
  const char16_t* text;
};
// The order is the one shown in the row and not the numeric one (4 stands before 3), so the table
// must be walked and not indexed by mode. Combined modes are sums of the single ones, such as 5 =
// 1 + 4 for Wide/Pan.
constexpr ModeText kButtonModeTexts[] = {{0, u"Normal"},     {1, u"Wide"},           {2, u"Letter"},
                                         {4, u"Pan"},        {3, u"Wide/Letter"},    {5, u"Wide/Pan"},
                                         {6, u"Letter/Pan"}, {7, u"Wide/Letter/Pan"}};

// A null element gives an empty text, so a message can still be built for a play that has no
// track.
MString NameOf(OElement* element) {
  char16_t buffer[256] = {};
  return MString(element ? element->GetName(buffer) : u"");
}

// The menus linked to the play, held while they are told.
std::vector<TZuzSwizzler<ooObj>> LinkedMenus(ooObj* play) {
  // The walk is finished before the caller tells the first menu, so a menu that changes its links
  // while being told cannot disturb the iterator.
  std::vector<TZuzSwizzler<ooObj>> menus;
  std::unique_ptr<ooIterator> walk(play->NewDependentsIterator(0, true, -1));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (object->IsInstanceOf(kOMenuClassId)) menus.emplace_back(object);
  return menus;
}

}  // namespace

ooClassRegistration OHighlightPlay::sClass(kOHighlightPlayClassId, kOTrackPlayClassId, "OHighlightPlay",
                                           "Highlight Play", OHighlightPlay::New);

DM_DEFINE_PERSISTENT(OHighlightPlay, OTrackPlay, kOHighlightPlayClassId)

OHighlightPlay::OHighlightPlay() = default;

// Describes each stored field by its offset, member id and label. The two families take
// consecutive ids from their base id, one for each group, with labels counted from 1: group 0 is
// "Button Mode 1". The setters and the row code rely on this when they compute base id + group, so
// the ids after each base must stay free.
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

// The base class is set up first, then the empty button list and the 720 x 480 screen. The colour
// sets are not filled here because their defaults come from the project settings, which
// BeforeInsert looks up in the database.
void OHighlightPlay::InitNew() {
  OTrackPlay::InitNew();
  dmPrepareKeyedList(this, mButtons, kButtonsShape);
  if (OSize* size = GetScreenSize()) {
    size->SetX(kHighlightScreenWidth, false);
    size->SetY(kHighlightScreenHeight, false);
  }
}

// A group outside the array reads as mode 0, which is also the valid mode "Normal".
uint8_t OHighlightPlay::GetButtonMode(int32_t group) const {
  return group >= 0 && group < kOHighlightButtonGroups ? mButtonMode[group] : 0;
}

ooOrderedList* OHighlightPlay::GetButtonList() { return dmReachKeyedList(this, mButtons, kButtonsShape); }

// A list that cannot be reached counts as empty.
int32_t OHighlightPlay::GetButtonCount() {
  ooOrderedList* buttons = GetButtonList();
  return buttons ? buttons->GetCount() : 0;
}

// The check guards the array access. Groups are 0-based here, while the member labels count from
// 1.
OButtonColor* OHighlightPlay::GetButtonColor(int32_t group) {
  if (group < 0 || group >= kOHighlightButtonGroups) return nullptr;
  return dmReachPart<OButtonColor>(this, mButtonColor[group], kOButtonColorClassId);
}

OSize* OHighlightPlay::GetScreenSize() { return dmReachPart<OSize>(this, mScreenSize, kOSizeClassId); }

// An icon of 0 x 0 means not drawn yet. On the engine thread the icon is reached and filled at
// once. On other threads only the stored icon is returned and the drawing is posted, so the first
// call may give null or an empty icon and a later call the finished one.
OIcon* OHighlightPlay::GetIcon() {
  if (!ZuzIsEngineThread()) {
    OIcon* stored = GetStoredIcon();
    if (!stored || (stored->GetWidth() == 0 && stored->GetHeight() == 0)) DrawIconForEngine();
    return stored;
  }
  auto* icon = dmReachPart<OIcon>(this, mIcon, kOIconClassId);
  if (!icon || icon->GetWidth() != 0 || icon->GetHeight() != 0) return icon;
  // The track needs no null check of its own: GetMainPicture answers null without a track, so the
  // track is used only when there is one. The play's time is moved by the track's video offset to
  // get the time within the picture's file.
  OTrack* track = GetTrack();
  if (auto* picture = dynamic_cast<ODataFile*>(GetMainPicture()))
    picture->FillIcon(icon, GetStartTimeToVideo() - track->GetVideoOffset(), true);
  return icon;
}

// Splits the work between two threads: the picture is drawn on the calling thread, and only
// storing it in the icon is left to the engine thread.
void OHighlightPlay::DrawIconForEngine() {
  OTrack* track = GetTrack();
  auto* source = dynamic_cast<ODataFile*>(GetMainPicture());
  SIconPicture picture;
  if (!track || !source || !source->DrawIconAt(GetStartTimeToVideo() - track->GetVideoOffset(), picture))
    return;
  // The posted work runs after this method may have returned, so it holds the play itself and
  // carries its own copy of the picture.
  TZuzSwizzler<OHighlightPlay> held(this);
  ooPostToEngineThread([held, picture] {
    // Drawn meanwhile on the engine thread: that picture stays.
    auto* icon = dmReachPart<OIcon>(held.Get(), held->mIcon, kOIconClassId);
    if (icon && icon->GetWidth() == 0 && icon->GetHeight() == 0) icon->SetPicture(picture);
  });
}

OIcon* OHighlightPlay::GetStoredIcon() { return dynamic_cast<OIcon*>(dmLoadOwned(mIcon)); }

// ---- buttons --------------------------------------------------------------------------------------

ooIterator* OHighlightPlay::NewButtonIterator(ooKey* key, bool forward, int32_t start) {
  ooOrderedList* buttons = GetButtonList();
  return buttons ? buttons->NewIterator(key, forward, start) : nullptr;
}

// Button numbers start at 0, so a negative one cannot match. The number goes to the search as a
// double, which holds such small integers exactly.
OButton* OHighlightPlay::GetButton(int32_t number) {
  if (number < 0) return nullptr;
  return dynamic_cast<OButton*>(
      dmFindKeyed(GetButtonList(), kOButtonNumberId, double(number), true, kdmKeyEqual, true));
}

// A Total outside 1 to 3 counts as one group, which keeps the index into kButtonLimits in range.
// CheckValidity looks at mTotal itself and reports such a value.
int32_t OHighlightPlay::GetButtonGroupCount() const {
  return mTotal >= 1 && mTotal <= kOHighlightButtonGroups ? mTotal : 1;
}

// Not a silent query: a refusal is shown to the user. With Total 2, the 18th button is allowed (17
// < 18) and the 19th is refused.
bool OHighlightPlay::CanAddButton() {
  const ButtonLimit& limit = kButtonLimits[GetButtonGroupCount() - 1];
  if (GetButtonCount() < limit.most) return true;
  CMessageAction::Error(this, limit.refusal);
  return false;
}

// Makes a button and puts it at the end of the numbering. The count is taken before the button is
// added and becomes its number: with three buttons, 0 to 2, the new one is number 3. Returns null
// when the limit is reached or the button cannot be made.
OButton* OHighlightPlay::CreateButton(const char16_t* name) {
  if (!CanAddButton()) return nullptr;
  ooOrderedList* buttons = GetButtonList();
  if (!buttons) return nullptr;
  const int32_t count = GetButtonCount();
  MString wanted(u"Button");
  if (name) {
    wanted = MString(name);
  } else if (auto* subPic = dynamic_cast<OElement*>(GetSubPicData(1))) {
    // Without a given name, the button is named after the sub-picture that stream 1 shows at the
    // start of the play. A sub-picture "Main" with 2 dependents and 3 buttons in the play gives
    // "Main_btn_2_3", which is then made unique in the database.
    wanted.Format(u"%s_btn_%d_%d", NameOf(subPic).c_str(), int(subPic->GetDependentCount()), int(count));
  }
  const MString unique = OElement::MakeUniqueNameInDatabase(wanted.view(), GetDatabase());
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOButtonClassId));
  auto* button = dynamic_cast<OButton*>(made.Get());
  if (!button) return nullptr;
  button->SetName(unique.view(), false, false);
  button->RefreshHighlightAreas();
  // The number is the list's key, so it has to be set before the button is added.
  button->SetButtonNumber(uint16_t(count), true);
  buttons->Add(button, true);
  // Must follow the Add, since it reads the count from the list.
  ButtonCountChanged();
  for (const auto& menu : LinkedMenus(this))
    if (auto* m = dynamic_cast<OMenu*>(menu.Get())) m->AddButtonCommand();
  // The local holder lets go when the method returns, so the button is handed to the thread's
  // holder to stay alive for the caller.
  return dynamic_cast<OButton*>(ooObjectHolder::Hold(button));
}

// The number of numerically selectable buttons follows the button count, so a lower value set
// earlier is replaced: with 5 buttons and the value 3, adding one stores 6. As an unvalidated
// store it does not mark the track as not multiplexed.
void OHighlightPlay::ButtonCountChanged() { SetNumericalSelectButtons(uint16_t(GetButtonCount()), false); }

// Tells every button of the removal, takes the button out of the list, updates the count and then
// tells the linked menus. Returns false when there is no button with that number.
bool OHighlightPlay::RemoveButton(int32_t number) {
  OButton* removed = GetButton(number);
  ooOrderedList* buttons = GetButtonList();
  if (!removed || !buttons) return false;
  // Keeps the button alive through the calls below, which still use it while the list lets it go.
  TZuzSwizzler<ooObj> keep(removed);
  // Taken in list order first: renumbering moves the list's entries.
  std::vector<TZuzSwizzler<ooObj>> told;
  for (int32_t i = 0, count = buttons->GetCount(); i < count; ++i) told.emplace_back(buttons->GetObjectAt(i));
  for (const auto& held : told)
    if (auto* button = dynamic_cast<OButton*>(held.Get())) button->OnButtonRemoved(removed);
  // The list lets its links go and puts it into the trash.
  buttons->Remove(removed, true);
  ButtonCountChanged();
  // The menus get the number the button had before the removal, because the remaining buttons may
  // carry other numbers by now.
  for (const auto& menu : LinkedMenus(this))
    if (auto* m = dynamic_cast<OMenu*>(menu.Get())) m->RemoveButtonCommand(number);
  return true;
}

// Moves one button to another number and shifts those between by one to close the gap. Moving 1 to
// 3 makes 2 into 1 and 3 into 2; moving 3 to 1 makes 2 into 3 and 1 into 2. A number outside 0 to
// count - 1 is taken as the old one, so nothing changes and the result is false.
bool OHighlightPlay::RenumberButton(OButton* button, int32_t number) {
  if (!button) return false;
  const int32_t old = button->GetButtonNumber();
  if (number < 0 || number >= GetButtonCount()) number = old;
  if (number == old) return false;
  // Found by number before any of them moves.
  std::vector<TZuzSwizzler<ooObj>> between;
  const int32_t step = old < number ? 1 : -1;
  // Starts next to the button's old place and ends with the target number included, in either
  // direction.
  for (int32_t n = old + step; n != number + step; n += step) between.emplace_back(GetButton(n));
  // Until the moved button gets its new number below, two buttons share one number, so no search
  // by number may come in between.
  for (const auto& held : between)
    if (auto* other = dynamic_cast<OButton*>(held.Get()))
      other->StoreButtonNumber(uint16_t(other->GetButtonNumber() - step));
  button->StoreButtonNumber(uint16_t(number));
  return true;
}

// Joins the buttons into a ring in number order. Mode 1 sets only left and right, mode 2 only up
// and down, any other mode both pairs. Links that already lead to another button are kept.
void OHighlightPlay::LinkButtons(int32_t mode) {
  const int32_t count = GetButtonCount();
  // A single button could only be linked to itself, which counts as no link here.
  if (count < 2) return;
  std::vector<TZuzSwizzler<ooObj>> held;
  // Fetched by number and not by list position, so neighbours are those next to each other in the
  // numbering. A number without a button leaves a null entry, which the loop skips.
  for (int32_t n = 0; n < count; ++n) held.emplace_back(GetButton(n));
  auto at = [&held](int32_t n) { return dynamic_cast<OButton*>(held[size_t(n)].Get()); };
  for (int32_t n = 0; n < count; ++n) {
    OButton* button = at(n);
    if (!button) continue;
    // The ends wrap round: with three buttons, button 0 gets 2 as its lower neighbour and 1 as its
    // higher one, and button 2 gets 1 and 0.
    OButton* lower = at(n == 0 ? count - 1 : n - 1);
    OButton* higher = at(n == count - 1 ? 0 : n + 1);
    // A link from a button to itself is treated like a missing one and may be replaced.
    auto free = [button](OButton* linked) { return !linked || linked == button; };
    if (mode != 2) {
      if (free(button->GetLeftButton())) button->SetLeftButton(lower);
      if (free(button->GetRightButton())) button->SetRightButton(higher);
    }
    if (mode != 1) {
      if (free(button->GetUpButton())) button->SetUpButton(lower);
      if (free(button->GetDownButton())) button->SetDownButton(higher);
    }
  }
}

bool OHighlightPlay::RemoveChild(ooObj* child) {
  auto* button = dynamic_cast<OButton*>(child);
  // Goes through RemoveButton, so the other buttons and the linked menus are told as for any
  // removal. A child that is not a button is refused.
  return button && RemoveButton(button->GetButtonNumber());
}

// ---- members --------------------------------------------------------------------------------------

template <class T>
bool OHighlightPlay::SetChecked(T& field, T value, bool validate, bool valid, uint32_t memberId) {
  // An invalid value is replaced by the current one, so the next test ends the call with false:
  // nothing is stored, and no message is shown.
  if (validate && !valid) value = field;
  if (field == value) return false;
  field = value;
  // The field is already set when the track is marked and the listeners are told, so they read the
  // new value. Unvalidated stores, as used while moving in, skip the mark but still notify and
  // make the member dirty.
  if (validate) MarkTrackNotMultiplexed();
  Notify(int32_t(memberId), 0, 0);
  MakeDirty(memberId);
  return true;
}

bool OHighlightPlay::SetTotal(uint16_t value, bool validate) {
  // Checked even when validate is false, because the value is used as an index into kButtonLimits
  // below.
  if (value < 1 || value > kOHighlightButtonGroups) {
    MString text;
    text.Format(u"Total<%d> is refused: a highlight has 1 to %d button groups.", int(value),
                int(kOHighlightButtonGroups));
    CMessageAction::Error(this, text.c_str());
    return false;
  }
  // The groups share the 36 button entries of a navigation pack: fewer
  // groups than the buttons need would leave buttons out.
  const ButtonLimit& limit = kButtonLimits[value - 1];
  // Storing the same Total again never brings up the limit message. With 20 buttons, a change from
  // 1 to 2 groups is refused, since 2 groups hold 18.
  if (validate && value != mTotal && GetButtonCount() > limit.most) {
    CMessageAction::Error(this, limit.refusal);
    return false;
  }
  return SetChecked(mTotal, value, validate, true, kOHighlightPlayTotalId);
}

bool OHighlightPlay::SetButtonMode(int32_t group, uint8_t value, bool validate) {
  // The group is checked in any case, as it picks the array entry and the member id; validate
  // concerns only the mode.
  if (group < 0 || group >= kOHighlightButtonGroups) return false;
  // Validated, a mode is one the mode texts name: the display bits 1
  // wide, 2 letterbox and 4 pan-scan in any combination (0 to 7).
  return SetChecked(mButtonMode[group], value, validate, value <= kLastButtonMode,
                    kOHighlightPlayButtonModeId + uint32_t(group));
}

bool OHighlightPlay::SetOffsetNumber(uint16_t value, bool validate) {
  return SetChecked(mOffsetNumber, value, validate, value <= kLastOffsetNumber,
                    kOHighlightPlayOffsetNumberId);
}

bool OHighlightPlay::SetNumericalSelectButtons(uint16_t value, bool validate) {
  // The button list is reached only when validating. A value equal to the count is allowed.
  const bool valid = !validate || int32_t(value) <= GetButtonCount();
  return SetChecked(mNumericalSelectButtons, value, validate, valid, kOHighlightPlayNumericalSelectButtonsId);
}

bool OHighlightPlay::SetForcedSelectedButton(uint16_t value, bool validate) {
  // Forced buttons count from 1, with 0 for none, while button numbers start at 0. With 5 buttons,
  // 5 is accepted and 6 leaves the old value.
  const bool valid = !validate || int32_t(value) <= GetButtonCount();
  return SetChecked(mForcedSelectedButton, value, validate, valid, kOHighlightPlayForcedSelectedButtonId);
}

bool OHighlightPlay::SetForcedActivatedButton(uint16_t value, bool validate) {
  const bool valid = !validate || value == kSelectedButton || int32_t(value) <= GetButtonCount();
  return SetChecked(mForcedActivatedButton, value, validate, valid, kOHighlightPlayForcedActivatedButtonId);
}

bool OHighlightPlay::SetHasStop(bool value) {
  return dmSetNumber(this, mHasStop, uint8_t(value ? 1 : 0), kOHighlightPlayHasStopId,
                     [this] { MarkTrackNotMultiplexed(); });
}

bool OHighlightPlay::SetEndTimeOfSelect(const CTimecode& time, bool notify) {
  // Without notify the field is only stored: the track is not marked, nobody is told and the
  // member is not made dirty.
  if (time == mEndTimeOfSelect) return false;
  mEndTimeOfSelect = time;
  if (!notify) return true;
  MarkTrackNotMultiplexed();
  Notify(int32_t(kOHighlightPlayEndTimeOfSelectId), 0, 0);
  MakeDirty(kOHighlightPlayEndTimeOfSelectId);
  return true;
}

bool OHighlightPlay::SetScreenSize(int16_t width, int16_t height) {
  OSize* size = GetScreenSize();
  if (!size) return false;
  size->SetX(width, true);
  size->SetY(height, true);
  // True means that the size object was reached, not that a value changed.
  return true;
}

// ---- the play in its track ------------------------------------------------------------------------

OTrack* OHighlightPlay::GetTrack() { return dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId)); }

ooObj* OHighlightPlay::GetMainPicture() {
  OTrack* track = GetTrack();
  return track ? track->GetMainData() : nullptr;
}

ooObj* OHighlightPlay::GetSubPicStream(int32_t number) {
  // A play inside a story or an angle uses the sub-picture streams of that alternative play; only
  // otherwise do the track's own streams count.
  if (auto* owner = dynamic_cast<OAlternativeVideoPlay*>(FindParentOfClass(kOAlternativeVideoPlayClassId)))
    return owner->GetSubPicStream(number);
  OTrack* track = GetTrack();
  return track ? track->GetSubPicStream(int16_t(number)) : nullptr;
}

// Looks at the moment the highlight starts, so a sub-picture that begins later in the highlight is
// not found.
ooObj* OHighlightPlay::GetSubPicData(int32_t number) {
  auto* stream = dynamic_cast<ODataStream*>(GetSubPicStream(number));
  OPlayReference* play = stream ? stream->GetPlayAt(GetStartTimeToVideo()) : nullptr;
  return play ? play->GetData() : nullptr;
}

bool OHighlightPlay::HasDisplayStop() {
  auto* subPic = dynamic_cast<OSubPic*>(GetSubPicData(1));
  // Without a sub-picture in stream 1 at the start of the highlight, the answer is true.
  return !subPic || subPic->HasDisplayStop();
}

ooObj* OHighlightPlay::GetScene() {
  OTrack* track = GetTrack();
  // Scenes are found by track time, so the play's time, which is relative to the video, is
  // converted first.
  OScene* scene = track ? track->GetSceneAt(ToTrackTime(GetStartTimeToVideo())) : nullptr;
  if (!scene) return nullptr;
  // A play inside an angle or a story gets that stream's own scene instead of the track's scene
  // around it.
  if (auto* angle = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOAngleClassId)))
    return scene->GetAngleScene(angle->GetStreamNumber());
  if (auto* story = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOStoryClassId)))
    return scene->GetStoryScene(story->GetStreamNumber());
  return scene;
}

// ---- database -------------------------------------------------------------------------------------

void OHighlightPlay::BeforeInsert(CZuzDatabaseBase* database) {
  OTrackPlay::BeforeInsert(database);
  // The look-ups hold other objects for this thread: what the thread held
  // (often this new play alone) stays alive and is held again afterwards.
  TZuzSwizzler<ooObj> held(ooObjectHolder::GetHeld());
  TZuzSwizzler<ooObj> self(this);
  // A database without project settings (a clipboard's) makes none here:
  // the sets keep the button defaults.
  ODVD* root = ODVD::FindDVD(database);
  auto* settings = root ? dynamic_cast<ODefaultInfo*>(root->LoadPart(kODVDSettingsId)) : nullptr;
  ODefaultInfoTE* defaults = settings ? settings->GetDefaultInfoTE() : nullptr;
  // Where the settings have defaults, all three sets are overwritten, including colours the play
  // had before it was inserted.
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
    OButtonColor* set = GetButtonColor(group);
    if (defaults && set) defaults->CopyButtonColorTo(uint16_t(group), set);
  }
  ooObjectHolder::Hold(held.Get());
}

void OHighlightPlay::DescendantChanged(ooObj* changed, uint32_t id) {
  // A change of the play's own dependents list stops here and does not reach the base class's
  // handling.
  if (changed && changed == static_cast<ooObj*>(GetDependentsList())) return;
  OTrackPlay::DescendantChanged(changed, id);
}

// The " Story n" or " Angle n" that follows "Track(<name>)" in the
// messages of a highlight inside a story or angle play.
MString OHighlightPlay::PlaceText() {
  MString text;
  if (auto* story = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOStoryClassId)))
    text.Format(u" Story %d", int(story->GetStreamNumber()));
  else if (auto* angle = dynamic_cast<OTrackDataStream*>(FindParentOfClass(kOAngleClassId)))
    text.Format(u" Angle %d", int(angle->GetStreamNumber()));
  return text;
}

// Does not stop at the first problem: each one is reported to the given target, and the result is
// false if there was at least one.
bool OHighlightPlay::CheckValidity(message_action_t target) {
  bool valid = true;
  OTrack* track = GetTrack();
  MString at;
  GetStartTimeToVideo().GetTime(at);
  const MString trackName = NameOf(track);
  const MString place = PlaceText();
  // Each format takes the start time, the track name and the place, in that order, and may end
  // with one number. A format without a number ignores the last argument.
  auto report = [&](const char16_t* format, int32_t number) {
    MString text;
    text.Format(format, at.c_str(), trackName.c_str(), place.c_str(), int(number));
    CMessageAction::Error(nullptr, text.c_str(), target);
    valid = false;
  };
  if (GetButtonCount() == 0) report(u"There are no buttons in Highlight %s in Track(%s)%s.", 0);
  // The button groups a navigation pack can describe, and the buttons they
  // hold: a project written elsewhere may hold more.
  if (mTotal < 1 || mTotal > kOHighlightButtonGroups)
    report(u"Highlight %s in Track(%s)%s has Total<%d>; a highlight has 1 to 3 button groups.", mTotal);
  else if (GetButtonCount() > kButtonLimits[mTotal - 1].most) {
    MString text;
    text.Format(u"Highlight %s in Track(%s)%s has %d buttons, but %d button groups hold %d.", at.c_str(),
                trackName.c_str(), place.c_str(), int(GetButtonCount()), int(mTotal),
                int(kButtonLimits[mTotal - 1].most));
    CMessageAction::Error(nullptr, text.c_str(), target);
    valid = false;
  }

  auto* owner = dynamic_cast<OVideoPlay*>(FindParentOfClass(kOAlternativeVideoPlayClassId));
  ooOrderedList* streams = owner   ? owner->GetSubPicStreamList()
                           : track ? track->GetSubPicStreamList()
                                   : nullptr;
  const CTimecode start = GetStartTimeToVideo();
  const CTimecode end = GetEndTimeToVideo();
  // Display stop of stream 1, with which the later streams are compared. This depends on stream 1
  // coming before the others in the list.
  bool stopOfFirst = false;
  for (int32_t i = 0, count = streams ? streams->GetCount() : 0; i < count; ++i) {
    auto* stream = dynamic_cast<OTrackDataStream*>(streams->GetObjectAt(i));
    if (!stream) continue;
    const int32_t number = stream->GetStreamNumber();
    OPlayReference* play = stream->GetPlayAt(start);
    // The sub-picture has to cover exactly the same time as the highlight. For a highlight from 10
    // s to 20 s, a sub-picture from 10 s to 25 s is reported.
    if (!play || play->GetStartTimeToVideo() != start || play->GetEndTimeToVideo() != end) {
      report(u"No valid Sub-Picture exists for highlight %s in Track(%s)%s Sub-Picture stream %d.", number);
      continue;
    }
    auto* subPic = dynamic_cast<OSubPic*>(play->GetData());
    if (subPic && !subPic->IsForcedStart()) {
      report(u"The Sub-Picture %s in Track(%s)%s Sub-Picture stream %d does not have 'Forced Start'.",
             number);
      continue;
    }
    auto* subPicPlay = dynamic_cast<OSubPicPlay*>(play);
    // The display stop is asked of the play in the stream, while the forced start above is asked
    // of its data.
    const bool stop = subPicPlay && subPicPlay->HasDisplayStop();
    if (number == 1)
      stopOfFirst = stop;
    else if (stop != stopOfFirst)
      report(
          u"The Sub-Picture %s in Track(%s)%s Sub-Picture stream %d does not have a consistance display "
          u"stop to match the Sub-Picture in Sub-Picture Stream 1",
          number);
  }
  return valid;
}

// ---- rows -----------------------------------------------------------------------------------------

bool OHighlightPlay::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id >= kOHighlightPlayButtonModeId && id < kOHighlightPlayButtonModeId + kOHighlightButtonGroups) {
    *static_cast<int32_t*>(value) = mButtonMode[id - kOHighlightPlayButtonModeId];
    return true;
  }
  // The type written must match the row kind given in AddPropertyEntry and the type
  // SetPropertyValue reads: "enum" rows carry an int32_t, "usht" rows a uint16_t. The forced
  // buttons are therefore widened here, though their setters take 16 bits.
  switch (id) {
    case kOHighlightPlayHasStopId:
      *static_cast<uint8_t*>(value) = mHasStop;
      return true;
    case kOHighlightPlayTotalId:
      *static_cast<uint16_t*>(value) = mTotal;
      return true;
    case kOHighlightPlayEndTimeOfSelectId:
      *static_cast<CTimecode*>(value) = mEndTimeOfSelect;
      return true;
    case kOHighlightPlayOffsetNumberId:
      *static_cast<uint16_t*>(value) = mOffsetNumber;
      return true;
    case kOHighlightPlayNumericalSelectButtonsId:
      *static_cast<uint16_t*>(value) = mNumericalSelectButtons;
      return true;
    case kOHighlightPlayForcedSelectedButtonId:
      *static_cast<int32_t*>(value) = mForcedSelectedButton;
      return true;
    case kOHighlightPlayForcedActivatedButtonId:
      *static_cast<int32_t*>(value) = mForcedActivatedButton;
      return true;
    default:
      return OTrackPlay::GetPropertyValue(entry, id, value);
  }
}

bool OHighlightPlay::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // Values being moved in are stored unvalidated. Otherwise a forced button would be measured
  // against the number of buttons present at that moment and could be dropped.
  const bool validate = !(entry && entry->GetMovingIn());
  if (id >= kOHighlightPlayButtonModeId && id < kOHighlightPlayButtonModeId + kOHighlightButtonGroups)
    return SetButtonMode(int32_t(id - kOHighlightPlayButtonModeId),
                         uint8_t(*static_cast<const int32_t*>(value)), validate);
  switch (id) {
    case kOHighlightPlayHasStopId:
      // Stored straight into the field, without SetHasStop and its call to
      // MarkTrackNotMultiplexed.
      mHasStop = *static_cast<const uint8_t*>(value);
      MarkRecordChanged();
      return true;
    case kOHighlightPlayTotalId:
      return SetTotal(*static_cast<const uint16_t*>(value), validate);
    case kOHighlightPlayEndTimeOfSelectId:
      return SetEndTimeOfSelect(*static_cast<const CTimecode*>(value), true);
    case kOHighlightPlayOffsetNumberId:
      return SetOffsetNumber(*static_cast<const uint16_t*>(value), validate);
    case kOHighlightPlayNumericalSelectButtonsId:
      return SetNumericalSelectButtons(*static_cast<const uint16_t*>(value), validate);
    case kOHighlightPlayForcedSelectedButtonId:
      return SetForcedSelectedButton(uint16_t(*static_cast<const int32_t*>(value)), validate);
    case kOHighlightPlayForcedActivatedButtonId:
      return SetForcedActivatedButton(uint16_t(*static_cast<const int32_t*>(value)), validate);
    default:
      return OTrackPlay::SetPropertyValue(entry, id, value);
  }
}

void OHighlightPlay::AddPropertyEntry(CPropertyEntry* group) {
  OTrackPlay::AddPropertyEntry(group);
  if (!group) return;
  // The icon is a view of the picture and not moved with the play. Leaving it out also avoids
  // calling GetIcon, which may start drawing.
  if (!group->GetMovingOut() && !group->GetMovingIn())
    group->AddEntry(GetIcon(), kOHighlightPlayIconId, PropertyKind("icon"), false);
  // The modes are added although CanShow hides them, and no row is added here for Total. CleanUp
  // works Total out from the modes after a move.
  for (int32_t n = 0; n < kOHighlightButtonGroups; ++n)
    group->AddEntry(this, kOHighlightPlayButtonModeId + uint32_t(n), PropertyKind("enum"), false);
  for (int32_t n = 0; n < kOHighlightButtonGroups; ++n)
    group->AddEntry(GetButtonColor(n), kOHighlightPlayButtonColorId + uint32_t(n), PropertyKind("obj "),
                    false);
  group->AddEntry(GetButtonList(), kOHighlightPlayButtonsId, PropertyKind("list"), false);
  group->AddEntry(GetScreenSize(), kOHighlightPlayScreenSizeId, PropertyKind("obj "), false);
  group->AddEntry(this, kOHighlightPlayEndTimeOfSelectId, PropertyKind("time"), false);
  group->AddEntry(this, kOHighlightPlayOffsetNumberId, PropertyKind("usht"), false);
  group->AddEntry(this, kOHighlightPlayNumericalSelectButtonsId, PropertyKind("usht"), false);
  group->AddEntry(this, kOHighlightPlayForcedSelectedButtonId, PropertyKind("enum"), false);
  group->AddEntry(this, kOHighlightPlayForcedActivatedButtonId, PropertyKind("enum"), false);
}

void OHighlightPlay::AddEnum(CPropertyEntry* entry) {
  const uint32_t id = entry ? entry->GetTag() : 0;
  if (id >= kOHighlightPlayButtonModeId && id < kOHighlightPlayButtonModeId + kOHighlightButtonGroups) {
    for (const ModeText& mode : kButtonModeTexts) entry->AddEnum(mode.mode, mode.text);
    return;
  }
  if (id == kOHighlightPlayForcedSelectedButtonId || id == kOHighlightPlayForcedActivatedButtonId) {
    entry->AddEnum(0, u"Nonexistent");
    // All 36 numbers are offered, even those above the play's button count; choosing one of those
    // leaves the old value in place.
    for (int32_t n = 1; n <= kForcedButtonChoices; ++n) {
      MString text;
      text.Format(u"%d", int(n));
      entry->AddEnum(n, text.c_str());
    }
    if (id == kOHighlightPlayForcedActivatedButtonId) entry->AddEnum(kSelectedButton, u"Selected");
    return;
  }
  OTrackPlay::AddEnum(entry);
}

bool OHighlightPlay::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id >= kOHighlightPlayButtonColorId && id < kOHighlightPlayButtonColorId + kOHighlightButtonGroups)
    return true;
  switch (id) {
    case kOHighlightPlayTotalId:
    case kOHighlightPlayButtonsId:
      return false;
    case kOHighlightPlayOffsetNumberId:
    case kOHighlightPlayNumericalSelectButtonsId:
    case kOHighlightPlayForcedSelectedButtonId:
    case kOHighlightPlayForcedActivatedButtonId:
      return true;
    case kOHighlightPlayEndTimeOfSelectId:
      // Inside a still menu track the end time of select cannot be edited.
      return !FindParentOfClass(kOStillMenuTrackClassId);
    default:
      return OTrackPlay::CanModify(entry, id);
  }
}

bool OHighlightPlay::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id >= kOHighlightPlayButtonModeId && id < kOHighlightPlayButtonModeId + kOHighlightButtonGroups)
    return false;
  if (id == kOHighlightPlayHasStopId || id == kOHighlightPlayTotalId || id == kOPlayStartTimeId) return false;
  // Calls CPropertyObject directly, so the rules that OTrackPlay has for showing rows do not apply
  // here.
  return CPropertyObject::CanShow(entry, id);
}

void OHighlightPlay::AddCommands(ooObjectCommands* commands) {
  OTrackPlay::AddCommands(commands);
  if (commands) commands->AddCommand(kRemoveAllButtonLinksCommand, true);
}

bool OHighlightPlay::DoCommand(MString& text, int32_t number) {
  if (text.view() != std::u16string_view(kRemoveAllButtonLinksCommand))
    return OTrackPlay::DoCommand(text, number);
  // Passes the work on to each button's own command for removing links. The command counts as done
  // even when there are no buttons.
  ooOrderedList* buttons = GetButtonList();
  for (int32_t i = 0, count = buttons ? buttons->GetCount() : 0; i < count; ++i) {
    auto* button = dynamic_cast<OButton*>(buttons->GetObjectAt(i));
    // Made anew for each button, because DoCommand takes the text by non-const reference and may
    // change it.
    MString command(kOButtonRemoveAllLinksCommand);
    if (button) button->DoCommand(command, number);
  }
  return true;
}

bool OHighlightPlay::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OTrackPlay::CleanUp(entry, where)) return false;
  // Only a real paste is reported to the highlight stream, not an import that also sets the
  // pasting flag.
  if (entry && entry->GetPasting() && !entry->GetImporting()) {
    if (auto* stream = dynamic_cast<OHighlightStream*>(GetDataStream())) stream->HighlightPasted(this);
  }
  // With the first mode at 0, the modes tell nothing about the number of groups, and Total stays
  // as it is.
  if (!entry || !entry->GetMovingIn() || mButtonMode[0] == 0) return true;
  // One group, plus one for each later group with a mode other than 0: modes 1, 2, 0 give 2 and
  // modes 1, 2, 4 give 3. Stored unvalidated, so the button limit is not tested here;
  // CheckValidity reports a play with too many buttons.
  SetTotal(uint16_t(1 + (mButtonMode[1] != 0 ? 1 : 0) + (mButtonMode[2] != 0 ? 1 : 0)), false);
  return true;
}

// CTimeCommandHandler: the time-code field, the spin button and the two
// mode commands of a tool bar.
#include "TimeCommandHandler.h"

#include <QAction>
#include <QFont>

#include <iterator>
#include <tuple>

#include "DummyCmdUI.h"
#include "OScene.h"
#include "QuillmarkToolBar.h"
#include "TimeWrapper.h"
#include "Timecode.h"
#include "ToolBarButtons.h"
#include "ViewUtils.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

namespace {

// Kept enabled when the frame takes no command of the button.
constexpr uint32_t kControlButtonStyle = 0x10000000;
// Child, border, centred text, want-return; child.
constexpr uint32_t kTimeFieldWindowStyle = 0x40801001;
constexpr uint32_t kSpinWindowStyle = 0x40000000;
// Widths with their second size value packed above them, and the height.
constexpr uint32_t kTimeFieldSize = 80u | (40u << 16);
// The width sits in the low 16 bits and the second value in the high 16: 14 and 40 give
// 0x0028000E.
constexpr uint32_t kSpinSize = 14u | (40u << 16);
constexpr uint32_t kControlHeight = 18;
// The spin's lower half, middle and upper half.
constexpr int kSpinDown = 0;
// The spin rests here, so a position of 0 or 2 always means one step down or up.
constexpr int kSpinMiddle = 1;
constexpr int kSpinUp = 2;

}  // namespace

CTimeCommandHandler::CTimeCommandHandler() : mThreadId(std::this_thread::get_id()) {}

CTimeCommandHandler::~CTimeCommandHandler() {
  // The field comes from the tool bar and may outlive this handler, so the handler must leave its
  // listener list or later notifications would reach a dead object.
  if (mTimeField) mTimeField->RemoveListener(this);
}

// These ids must be set before ResetSelf, which copies the two control buttons into the map, and
// before SetUpControls, which finds the mode buttons by id.
void CTimeCommandHandler::SetCommandIds(uint32_t trackCommand, uint32_t dataCommand, uint32_t editButton,
                                        uint32_t spinButton) {
  mTrackCommand = trackCommand;
  mDataCommand = dataCommand;
  mEditButton = editButton;
  mSpinButton = spinButton;
}

// ---- the tool bar ----------------------------------------------------------------------------------

void CTimeCommandHandler::ResetSelf() {
  if (!mToolBar) return;
  const struct {
    ToolBarButtonFactory factory;
    uint32_t button;
    uint32_t control;
    uint32_t windowStyle;
    uint32_t size;
  } controls[] = {{&CToolBarTimecodeEdit::CreateButton, mEditButton, kTimeFieldControl, kTimeFieldWindowStyle,
                   kTimeFieldSize},
                  {&CToolBarUpDown::CreateButton, mSpinButton, kSpinControl, kSpinWindowStyle, kSpinSize}};
  // Ties the local table to the member array, so adding a control to one without the other fails
  // to compile instead of reading past the table.
  static_assert(std::size(controls) == std::tuple_size_v<decltype(mEntries)>);
  for (size_t i = 0; i < mEntries.size(); ++i) {
    SToolBarMapEntry& entry = mEntries[i];
    entry = SToolBarMapEntry{};
    entry.factory = controls[i].factory;
    entry.commandId = controls[i].button;
    entry.style = kControlButtonStyle;
    entry.data[0] = controls[i].control;
    entry.data[1] = controls[i].windowStyle;
    entry.data[2] = controls[i].size;
    entry.data[3] = kControlHeight;
  }
  // The map lives in a member, so the pointer handed over stays valid as long as the handler does.
  mToolBar->AddButtonsMap(mEntries.data(), int(mEntries.size()));
}

bool CTimeCommandHandler::SetButtons(const uint32_t* ids, int count) {
  // The controls are looked up only when the base call returns false, and the result is the
  // opposite of the base's.
  if (CCommandHandler::SetButtons(ids, count)) return false;
  SetUpControls();
  return true;
}

void CTimeCommandHandler::SetUpControls() {
  // This can run more than once, so the handler leaves the old field first; otherwise it would
  // stay registered with a field it no longer uses.
  if (mTimeField) mTimeField->RemoveListener(this);
  mTimeField = mToolBar ? dynamic_cast<CTimeField*>(mToolBar->GetControl(kTimeFieldControl)) : nullptr;
  mSpin = mToolBar ? qobject_cast<QSpinBox*>(mToolBar->GetControl(kSpinControl)) : nullptr;
  if (mSpin) {
    mSpin->setRange(kSpinDown, kSpinUp);
    mSpin->setValue(kSpinMiddle);
  }
  if (mTimeField) {
    // Its map entry asks for centred text.
    mTimeField->setAlignment(Qt::AlignCenter);
    if (const QFont* font = UViewUtils::GetFont(false)) mTimeField->setFont(*font);
    mTimeField->update();
    mTimeField->AddListener(this);
  }
  // The mode buttons' tool tips, where the bar has them.
  const std::pair<uint32_t, const char16_t*> tips[] = {{mTrackCommand, kTrackTimecodeTip},
                                                       {mDataCommand, kDataTimecodeTip}};
  for (const auto& [id, tip] : tips) {
    CToolBarButton* button = mToolBar ? mToolBar->GetButton(mToolBar->GetItemIndex(id)) : nullptr;
    if (button && button->GetAction()) button->GetAction()->setToolTip(QString::fromUtf16(tip));
  }
}

// Both check marks come from IsTrackMode, so exactly one mode shows as chosen. Without a track
// that is the data mode, even if track mode was the last one asked for.
bool CTimeCommandHandler::UpdateCommandState(CDummyCmdUI& state, uint32_t id) {
  if (id == mTrackCommand) {
    state.Enable(bool(mTrack));
    state.SetCheck(IsTrackMode() ? 1 : 0);
    return true;
  }
  if (id == mDataCommand) {
    state.Enable(bool(mDataFile));
    state.SetCheck(IsTrackMode() ? 0 : 1);
    return true;
  }
  return CCommandHandler::UpdateCommandState(state, id);
}

bool CTimeCommandHandler::HandleCommand(uint32_t id) {
  if (id == mTrackCommand) {
    mTrackMode = 1;
    // Without a track IsTrackMode stays false although the mode was just set, so the data file is
    // passed. TimeChanged ignores any object but the shown one, so the argument has to follow the
    // same rule.
    TimeChanged(IsTrackMode() ? mTrack.Get() : mDataFile.Get());
    return true;
  }
  if (id == mDataCommand) {
    mTrackMode = 0;
    TimeChanged(mDataFile.Get());
    return true;
  }
  return CCommandHandler::HandleCommand(id);
}

bool CTimeCommandHandler::VScroll(int /*code*/, int position, QWidget* scrollBar) {
  if (!mSpin || scrollBar != mSpin.data()) return false;
  // The middle position is refused, so setting the spin back to it below cannot count as another
  // step.
  if (position != kSpinDown && position != kSpinUp) return false;
  if (mTimeField) {
    if (position == kSpinDown)
      mTimeField->DownTime();
    else
      mTimeField->UpTime();
  }
  if (mSpin) mSpin->setValue(kSpinMiddle);
  return true;
}

// ---- what it follows -------------------------------------------------------------------------------

ooObj* CTimeCommandHandler::GetTrack() const { return mTrack.Get(); }

ooObj* CTimeCommandHandler::GetDataFile() const { return mDataFile.Get(); }

// mTrackMode holds the mode asked for, and it takes effect only while there is a track. When a
// track is set again, track mode returns without a new command.
bool CTimeCommandHandler::IsTrackMode() const { return mTrack && mTrackMode == 1; }

ooObj* CTimeCommandHandler::GetShownObject() const { return IsTrackMode() ? mTrack.Get() : mDataFile.Get(); }

// A track is taken as it is, and a scene, track play or data stream leads to its parent track. An
// object of another class leaves the current track alone; null clears it.
void CTimeCommandHandler::SetCurrentObject(ooObj* object) {
  if (!object) {
    mTrack.Clear();
  } else if (object->IsInstanceOf(kOTrackClassId)) {
    mTrack = object;
  } else if (object->IsInstanceOf(kOSceneClassId) || object->IsInstanceOf(kOTrackPlayClassId) ||
             object->IsInstanceOf(kOTrackDataStreamClassId)) {
    mTrack = object->FindParentOfClass(kOTrackClassId);
  }
  // The track is followed in preference here, while SetDataObject prefers the data file. With both
  // set, the setter called last therefore decides what is followed, independently of the mode
  // shown.
  if (mTrack)
    SetInterest(mTrack.Get(), kOTrackClassId);
  else
    SetInterest(mDataFile.Get(), kODataFileClassId);
}

void CTimeCommandHandler::SetDataObject(ooObj* object) {
  mDataFile = object;
  if (mDataFile)
    SetInterest(mDataFile.Get(), kODataFileClassId);
  else
    SetInterest(mTrack.Get(), kOTrackClassId);
}

void CTimeCommandHandler::TimeChanged(ooObj* object) {
  // Changes of the object not shown are dropped, so a moving data file cannot overwrite the
  // track's time in the field. If GetTime fails, the field keeps its old value.
  if (!mTimeField || object != GetShownObject()) return;
  CTimecode time;
  if (GetTime(object, time, true)) mTimeField->SetTime(time);
}

bool CTimeCommandHandler::ListenToMessage(int32_t message, void* parameter) {
  // The parameter arrives as a bare pointer, so the field is cast to CMaskedEntryField before
  // comparing; with several base classes the derived object's address could differ.
  if (message == kMsgFieldChanged && mTimeField &&
      parameter == static_cast<CMaskedEntryField*>(mTimeField.data())) {
    OnFieldEdited();
    return true;
  }
  const auto* wrapper =
      message == kMessageFollowedTimeChanged ? static_cast<CTimeWrapper*>(parameter) : nullptr;
  // Worked out before the base handler runs, so that the wrapper is not touched after that call.
  const bool letGo = wrapper && !wrapper->GetObject();
  const bool handled = CTimeInterest::ListenToMessage(message, parameter);
  // A wrapper that let go of its object (its project closed): the handler
  // lets go of what it no longer follows too.
  if (letGo) {
    // Only objects without a wrapper are released; one that is still followed stays set.
    if (mTrack && !FindWrapper(mTrack.Get())) mTrack.Clear();
    if (mDataFile && !FindWrapper(mDataFile.Get())) mDataFile.Clear();
  }
  return handled;
}

void CTimeCommandHandler::OnFieldEdited() {
  if (!mTimeField) return;
  CTimecode time = mTimeField->GetTime();
  ooObj* object = GetShownObject();
  SetTime(object, time);
  // The time is read back from the object, so the field ends up showing what the object now holds,
  // whether or not it took the typed value. If no time can be read, the typed text stays.
  if (GetTime(object, time, true)) mTimeField->SetTime(time);
}

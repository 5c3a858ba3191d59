// The player thread base: command posting, the message map, the settings
// and the button highlight logic shared by the players.
#include "SimThread.h"

#include "ByteFields.h"
#include "Clock.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "NavigationButton.h"
#include "SimDesignView.h"
#include "ThreadSimWindow.h"

namespace {

constexpr int32_t kMessageDesignRepainted = 7450;
constexpr int32_t kMessageDesignResized = 7452;
constexpr int32_t kMessageDesignMoved = 7453;
// With this still time ButtonEnd returns at once, so the highlight stays open and no forced button
// fires.
constexpr int32_t kInfiniteStillTime = 255;
// As a forced button number this stands for whichever button is current when the highlight ends.
constexpr int32_t kForcedCurrentButton = 63;
// Shared evenly by the button groups: 36 numbers for one group, 18 each for two, 12 each for
// three.
constexpr int32_t kHighlightButtonCount = 36;

}  // namespace

std::atomic<CSimThread*> CSimThread::sSimThread{nullptr};

CSimThread::CSimThread() { sSimThread.store(this); }

CSimThread::~CSimThread() {
  // Other threads may still broadcast to this listener.
  LeaveAllBroadcasters();
  DestroyWindow();  // a thread that never ran
  CSimThread* self = this;
  // Clears the pointer only if it still names this thread, so a player registered later stays
  // registered. The local copy is needed because a failed exchange writes the found value into it.
  sSimThread.compare_exchange_strong(self, nullptr);
  delete mButtonNavigator;
}

uint32_t CSimThread::Now() { return static_cast<uint32_t>(CClock::Get().NowMilliseconds()); }

void CSimThread::Stop(bool discard, bool repaint) {
  // Set before posting, because OnStop ignores a stop message that finds the flag clear. The draw
  // request in ListenToMessage also reads it to hold back the design view while the stop is
  // pending.
  mStopRequested.store(true);
  SelfMessage(kMsgStop, repaint ? 1 : 0, discard ? 1 : 0);
}

void CSimThread::ChangeColorPalette(const CColorArray& palette) {
  mPalette = palette;
  SelfMessage(kMsgChangeColorPalette, 0, 0);
}

void CSimThread::SetVolume(long level) {
  if (level < 0 || level > 10) return;
  // The exchange stores and compares in one step, so repeating the current level posts nothing.
  // The message carries no level; it is in mVolume. At 10, IncreaseVolume asks for 11, which the
  // range test above drops.
  if (mVolume.exchange(level) == level) return;
  SelfMessage(kMsgSetVolume, 0, 0);
}

void CSimThread::SetVobFile(const MFileSpecWin& file, int64_t start, int64_t end) {
  mVobFile = file;
  mVobStart = start;
  mVobEnd = end;
}

void CSimThread::SetDesignView(CSimDesignView* view) {
  CSimDesignView* previous = mDesignView.exchange(view);
  // Attaching the same view again ends here, before this listener could be added to its
  // broadcaster a second time.
  if (previous == view) return;
  if (previous != nullptr && previous->GetBroadcaster() != nullptr)
    previous->GetBroadcaster()->RemoveListener(this);
  if (view != nullptr && view->GetBroadcaster() != nullptr) view->GetBroadcaster()->AddListener(this);
  // An existing window is kept when the view changes, and detaching with null doesn't destroy it
  // either.
  if (view != nullptr) CreateWindow(view);
}

void CSimThread::CreateWindow(CSimDesignView* view) {
  if (mWindow.load() != nullptr) return;
  CThreadSimWindow* window = CThreadSimWindow::CreateSimWindow(view);
  CThreadSimWindow* none = nullptr;
  // SetDesignView and InitInstance can get here on different threads. The exchange lets one window
  // in; the loser deletes its own before it has a listener or a wake call.
  if (!mWindow.compare_exchange_strong(none, window)) {
    delete window;
    return;
  }
  window->AddListener(this);
  // The window's queue is emptied on the player thread: the wake call posts kMsgWindowMessages,
  // and OnThreadMessage answers it with DispatchMessages.
  window->SetWakeCall([this] { return PostThreadMessage(kMsgWindowMessages, 0, 0); });
}

// The pointer is taken out before the delete, so a later load finds null. A second call, as from
// the destructor after ExitInstance, deletes null, which does nothing.
void CSimThread::DestroyWindow() { delete mWindow.exchange(nullptr); }

void CSimThread::ShowWindow() {
  if (CThreadSimWindow* window = mWindow.load()) window->Show();
}

void CSimThread::HideWindow() {
  if (CThreadSimWindow* window = mWindow.load()) window->Hide();
}

void CSimThread::OnMoveWindow(unsigned /*wParam*/, long /*lParam*/) {
  CSimDesignView* view = mDesignView.load();
  CThreadSimWindow* window = mWindow.load();
  if (view == nullptr || window == nullptr) return;
  const MRect inside = view->GetInsideRect();
  if (inside.GetWidth() <= 0 || inside.GetHeight() <= 0) return;
  // The player learns the new video rectangle before the window moves over it; true marks this as
  // a move.
  SetDrawRect(&inside, true);
  window->MoveOver(inside);
  window->Show();
}

void CSimThread::OnPaintWindow(unsigned /*wParam*/, long /*lParam*/) {
  CThreadSimWindow* window = mWindow.load();
  if (mDesignView.load() != nullptr && window != nullptr) window->Invalidate();
}

uint32_t CSimThread::GetPassedTime() const {
  const uint32_t start = mPlayStartTick.load();
  const uint32_t last = mLastIdleTick.load();
  // A start at 1000 and an idle tick at 1450 give 450. An idle tick left from an earlier run, say
  // 900, gives 0 instead of wrapping the unsigned subtraction. Both ticks are loaded once, so the
  // test and the result use the same values.
  if (mStillShow || last <= start) return 0;
  return last - start;
}

void CSimThread::GetDrawRect(MRect& rect) const {
  if (CSimDesignView* view = mDesignView.load()) rect = view->GetInsideRect();
}

bool CSimThread::SetAngle(unsigned long number) {
  if (mAngle == number) return false;
  mAngle = number;
  return true;
}

bool CSimThread::SetAudio(unsigned long number) {
  if (mAudio == number) return false;
  mAudio = number;
  return true;
}

bool CSimThread::SetSubPic(unsigned long number) {
  if (mSubPic == number) return false;
  mSubPic = number;
  return true;
}

int32_t CSimThread::GetSelectedButton() {
  return mButtonNavigator != nullptr ? mButtonNavigator->GetCurrentButtonNumber() : 0;
}

void CSimThread::SetButtonNavigator(CNavigationButton* navigator) {
  // Installing the current navigator again must not delete it.
  if (navigator == mButtonNavigator) return;
  delete mButtonNavigator;
  mButtonNavigator = navigator;
}

// Picks the button group that suits the display mode, shifts the button number into that group,
// looks up its rectangle and colours, and passes them to the virtual setters that a player
// overrides.
bool CSimThread::SetButtonHilightInformation(int32_t button, button_state_t state) {
  if (mButtonNavigator == nullptr) return true;
  int32_t group = 1;
  const int32_t groups = mButtonNavigator->GetNumberOfButtonGroup();
  if (groups > 1) {
    // The wanted value is a bit looked for in each group's type. It stays 0 for a mode outside the
    // switch, which leaves group 1 chosen.
    int32_t wanted = 0;
    switch (mDisplayMode) {
      case kTvShapeLetterbox:
        wanted = 2;
        break;
      case kTvShapePanScan:
        wanted = 4;
        break;
      case kTvShapeWide:
      case kTvShapeNormal:
        wanted = 1;
        break;
    }
    if (wanted != 0) {
      // The first matching group wins; with no match group 1 stays.
      for (int32_t candidate = 1; candidate <= 3; ++candidate) {
        if ((mButtonNavigator->GetButtonGroupType(candidate) & wanted) != 0) {
          group = candidate;
          break;
        }
      }
    }
    // With two groups, button 5 of group 2 becomes 5 + 18 = 23; with three, button 5 of group 3
    // becomes 5 + 24 = 29.
    button += (group - 1) * (kHighlightButtonCount / groups);
  }
  int32_t colorTable = 0, startX = 0, endX = 0, startY = 0, endY = 0;
  // When the lookup answers 0, everything is zeroed, so colour table 0 and an empty rectangle are
  // sent on.
  if (mButtonNavigator->GetButtonPosition(button, colorTable, startX, endX, startY, endY) == 0) {
    colorTable = startX = endX = startY = endY = 0;
  }
  uint8_t selection[4] = {0, 0, 0, 0};
  uint8_t action[4] = {0, 0, 0, 0};
  mButtonNavigator->GetButtonColorInformation(colorTable, selection, action);
  SetButtonColors(static_cast<uint32_t>(GetMB32(selection)), static_cast<uint32_t>(GetMB32(action)));
  SetButtonPosition(static_cast<uint16_t>(group), static_cast<uint16_t>(button),
                    static_cast<uint16_t>(startX), static_cast<uint16_t>(startY),
                    static_cast<uint16_t>(endX - startX), static_cast<uint16_t>(endY - startY));
  // The state goes last, once the colours and the position it applies to have been handed over.
  SetButtonState(state);
  return true;
}

void CSimThread::ButtonStart() {
  // A zero timer id means no highlight period is due. OnTimer therefore calls this before it stops
  // the timer.
  if (mButtonStartTimer == 0) return;
  mButtonsActive = true;
  if (mButtonNavigator == nullptr) return;
  mButtonNavigator->SetHLI();
  SetButtonHilightInformation(mButtonNavigator->InitButton(), kButtonSelected);
}

void CSimThread::ButtonEnd() {
  if (mButtonEndTimer == 0 || mCellStillTime == kInfiniteStillTime) return;
  if (mButtonsActive && mButtonNavigator != nullptr) {
    // 0 means that no button is forced, and 63 is replaced by the current button's number.
    int32_t forced = mButtonNavigator->GetForcedActivateButtonNumber();
    if (forced == kForcedCurrentButton) forced = mButtonNavigator->GetCurrentButtonNumber();
    if (forced != 0) {
      SetButtonHilightInformation(forced, kButtonSelected);
      // The navigator is updated before OnEnter, whose broadcast carries only the thread; a
      // listener that asks for the selected button relies on this order.
      mButtonNavigator->SetCurrentButton(forced);
      OnEnter(0, 0);
    }
  }
  mButtonsActive = false;
  // Cleared only after the forced button has been handled, since that step still reads the
  // navigator's button data.
  if (mButtonNavigator != nullptr) mButtonNavigator->ClearButtonInfo();
  mHighlightTaken = false;
}

void CSimThread::SetupButtonStartTimer(int32_t ms, void* /*unused*/) {
  StopButtonStartTimer();
  mButtonStartTimer = SetTimer(ms, false);
}

void CSimThread::SetupButtonEndTimer(int32_t ms) {
  StopButtonEndTimer();
  mButtonEndTimer = SetTimer(ms, false);
}

void CSimThread::StopButtonStartTimer() { KillEntryTimer(mButtonStartTimer); }

void CSimThread::StopButtonEndTimer() { KillEntryTimer(mButtonEndTimer); }

void CSimThread::StartEntryTimer(uint32_t& timer, int32_t ms) {
  KillEntryTimer(timer);
  timer = SetTimer(ms, false);
}

// Id 0 stands for no timer. Clearing the id matters beyond the kill, as ButtonStart, ButtonEnd and
// OnTimer all judge by it.
void CSimThread::KillEntryTimer(uint32_t& timer) {
  if (timer == 0) return;
  KillTimer(timer);
  timer = 0;
}

void CSimThread::OnTimer(uint32_t timerId) {
  // The timer procedures reach the live thread only.
  CSimThread* thread = sSimThread.load();
  // Id 0 must be turned away here because a stopped timer's field also holds 0 and would match
  // below.
  if (thread != this || timerId == 0) return;
  if (timerId == mButtonStartTimer) {
    ButtonStart();
    StopButtonStartTimer();
  } else if (timerId == mButtonEndTimer) {
    ButtonEnd();
    StopButtonEndTimer();
  }
}

void CSimThread::OnStop(unsigned wParam, long lParam) {
  // The exchange consumes the request, so two stops queued together are carried out once and the
  // second message does nothing.
  if (!mStopRequested.exchange(false)) return;
  StopButtonStartTimer();
  StopButtonEndTimer();
  // The message carries repaint in wParam and discard in lParam, the reverse of this argument
  // order. The highlight timers are already stopped, whatever the answer.
  if (StopSelf(lParam != 0, wParam != 0)) {
    // Cleared before the broadcast, so a listener that asks IsPlaying gets false.
    mPlaying.store(false);
    BroadcastMessage(kMessageSimStopped, this);
  }
}

void CSimThread::MoveToButton(int32_t button, unsigned wParam, long lParam) {
  SetButtonHilightInformation(button, kButtonSelected);
  // Uses the number as the navigator gave it; the group offset was added only to the highlight
  // call's own copy.
  if (mButtonNavigator != nullptr && mButtonNavigator->GetAutoActionMode(button) != 0)
    OnEnter(wParam, lParam);
}

void CSimThread::OnUp(unsigned wParam, long lParam) {
  if (mButtonNavigator != nullptr) MoveToButton(mButtonNavigator->GetUpperButtonNumber(), wParam, lParam);
}

void CSimThread::OnDown(unsigned wParam, long lParam) {
  if (mButtonNavigator != nullptr) MoveToButton(mButtonNavigator->GetLowerButtonNumber(), wParam, lParam);
}

void CSimThread::OnLeft(unsigned wParam, long lParam) {
  if (mButtonNavigator != nullptr) MoveToButton(mButtonNavigator->GetLeftButtonNumber(), wParam, lParam);
}

void CSimThread::OnRight(unsigned wParam, long lParam) {
  if (mButtonNavigator != nullptr) MoveToButton(mButtonNavigator->GetRightButtonNumber(), wParam, lParam);
}

// Shared end of the enter key, auto action, a typed number and a forced button. It shows the
// activated state first, then tells the listeners.
void CSimThread::OnEnter(unsigned /*wParam*/, long /*lParam*/) {
  SetButtonState(kButtonActivated);
  BroadcastMessage(kMessageSimButtonActivated, this);
}

void CSimThread::OnNumericalButton(unsigned /*wParam*/, long lParam) {
  if (mButtonNavigator == nullptr) return;
  // The typed number arrives in lParam. An answer below 1 is a refusal: the error is shown and the
  // highlight stays as it was. An accepted button is activated at once, without the auto action
  // test the arrow keys apply.
  const int32_t button = mButtonNavigator->SetCurrentButtonNumber(static_cast<int32_t>(lParam));
  if (button < 1) {
    CMessageAction::Error(nullptr, u"Only directional buttons can be selected", kMessageTargetSimulation);
    return;
  }
  SetButtonHilightInformation(button, kButtonSelected);
  OnEnter(0, 0);
}

// Runs on the sender's thread, so repaints and moves are only posted to the player thread. The
// view is loaded once, and messages about a view that is no longer attached are swallowed.
bool CSimThread::ListenToMessage(int32_t message, void* parameter) {
  CSimDesignView* view = mDesignView.load();
  switch (message) {
    case kMessageDesignRepainted:
      if (view != nullptr && parameter == view) RepaintWindow();
      return true;
    case kMessageDesignResized:
    case kMessageDesignMoved:
      if (view != nullptr && parameter == view) MoveWindow();
      return true;
    case kMessageBroadcasterDied:
      // The exchange clears the pointer only if this view is still attached, so one set in the
      // meantime survives. No RemoveListener is needed for a broadcaster that is going away.
      if (view != nullptr && parameter == view->GetBroadcaster())
        mDesignView.compare_exchange_strong(view, nullptr);
      return true;
    case kMessageSimWindowDraw: {
      auto* request = static_cast<SSimDrawRequest*>(parameter);
      if (request == nullptr || request->window == nullptr || request->window != mWindow.load() ||
          view == nullptr)
        return true;
      // While playing, or with a stop pending, the view draws nothing, yet the request is still
      // marked handled.
      if (!mPlaying.load() && !mStopRequested.load()) view->DrawInto(request->dc);
      request->handled = true;
      return true;
    }
    default:
      return false;
  }
}

void CSimThread::Quit() {
  // Detached first, so the view's broadcaster stops reaching a thread that is shutting down.
  SetDesignView(nullptr);
  CQuillmarkWinThread::Quit();
}

bool CSimThread::InitInstance() {
  CQuillmarkWinThread::InitInstance();
  // The constructor registered this thread already, but another one built since then may have
  // taken the place; the one that starts running takes it back.
  sSimThread.store(this);
  // Does nothing if SetDesignView already made the window before the start.
  CreateWindow(mDesignView.load());
  return true;
}

int CSimThread::ExitInstance() {
  StopButtonStartTimer();
  StopButtonEndTimer();
  CSimThread* self = this;
  // Unregistered before the window goes, so GetSimThread no longer hands out a thread that is
  // being taken down.
  sSimThread.compare_exchange_strong(self, nullptr);
  DestroyWindow();
  return CQuillmarkWinThread::ExitInstance();
}

bool CSimThread::OnIdle(long count) {
  CQuillmarkWinThread::OnIdle(count);
  // Stamped only while playing, so GetPassedTime stands still after a stop.
  if (mPlaying.load()) mLastIdleTick.store(Now());
  return true;
}

// Turns each posted command into its virtual handler on the player thread, so a player overrides
// the handler and leaves this table alone. A new command needs a case here, or it falls through to
// the base class.
void CSimThread::OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) {
  const auto w = static_cast<unsigned>(first);
  const auto l = static_cast<long>(second);
  switch (message) {
    case kMsgPause:
      OnPause(w, l);
      break;
    case kMsgResume:
      OnResume(w, l);
      break;
    case kMsgSlow:
      OnSlow(w, l);
      break;
    case kMsgStep:
      OnStep(w, l);
      break;
    case kMsgBackSkip:
      OnBackSkip(w, l);
      break;
    case kMsgRewind:
      OnRewind(w, l);
      break;
    case kMsgFastForward:
      OnFastForward(w, l);
      break;
    case kMsgForwardSkip:
      OnForwardSkip(w, l);
      break;
    case kMsgPlay:
      OnPlay(w, l);
      break;
    case kMsgStop:
      OnStop(w, l);
      break;
    case kMsgChangeSetting:
      OnChangeSetting(w, l);
      break;
    case kMsgChangeColorPalette:
      OnChangeColorPalette(w, l);
      break;
    case kMsgUp:
      OnUp(w, l);
      break;
    case kMsgDown:
      OnDown(w, l);
      break;
    case kMsgLeft:
      OnLeft(w, l);
      break;
    case kMsgRight:
      OnRight(w, l);
      break;
    case kMsgEnter:
      OnEnter(w, l);
      break;
    case kMsgNumericalButton:
      OnNumericalButton(w, l);
      break;
    case kMsgSetVolume:
      OnSetVolume(w, l);
      break;
    case kMsgMoveWindow:
      OnMoveWindow(w, l);
      break;
    case kMsgSetHalfSize:
      OnSetHalfSize(w, l);
      break;
    case kMsgRepaintWindow:
      OnPaintWindow(w, l);
      break;
    case kMsgWindowMessages:
      if (CThreadSimWindow* window = mWindow.load()) window->DispatchMessages();
      break;
    default:
      // The base gets the parameters at full width, not the narrowed copies made for the handlers.
      CQuillmarkWinThread::OnThreadMessage(message, first, second);
      break;
  }
}

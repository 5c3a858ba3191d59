// The designer base: state, mode switching with the player thread and the
// controller, the cached picture and the player commands passed to the
// controller.
#include "NewObjectDesigner.h"

#include "HWSimThread.h"
#include "Image.h"
#include "OPoint.h"
#include "QuillmarkNavController.h"
#include "SWSimThread.h"
#include "SimThread.h"
#include "SimulationServices.h"
#include "ThreadDispatcher.h"
#include "ZuzObjectAccess.h"
#include "ooObj.h"
#include "ooReferenceLink.h"

namespace {

// The engine's player threads.
class CEnginePlayerThreadFactory : public IPlayerThreadFactory {
 public:
  CSimThread* CreateHardwareThread() override { return new CQuillmarkHWSimThread; }
  CSimThread* CreateSoftwareThread() override { return new CQuillmarkSWSimThread; }
};

}  // namespace

IDesignCanvas::~IDesignCanvas() = default;
IPlayerThreadFactory::~IPlayerThreadFactory() = default;

IPlayerThreadFactory& EnginePlayerThreadFactory() {
  // Built on the first call and kept until the program ends. Callers get a reference and never own
  // it.
  static CEnginePlayerThreadFactory engine;
  return engine;
}

IPlayerThreadFactory& CNewObjectDesigner::GetPlayerThreadFactory() {
  // The registered factory is read afresh on each call, so a change takes effect at the next mode
  // switch. A null entry means the engine's own threads.
  IPlayerThreadFactory* factory = *SimulationServices().playerThreads;
  return factory != nullptr ? *factory : EnginePlayerThreadFactory();
}

CNewObjectDesigner::CNewObjectDesigner()
    : mDisplayOutputMode(static_cast<display_output_mode_t>(kDisplayOutputPC)) {}

CNewObjectDesigner::~CNewObjectDesigner() {
  // The controller passes the player's stop on from the player thread:
  // no delivery may still be running in this designer below.
  LeaveAllBroadcasters();
  // Calls posted by PlaybackStopped carry a weak pointer to this token. Once it is reset they
  // return without touching the destroyed designer.
  mAlive.reset();
  mImage.reset();
  DeleteController();
  // Sent after the controller is gone, so that listeners holding it let go of it.
  Broadcast(kMessageDesignerControllerReplaced);
  // SetMode made the thread delete itself, so it is only told to quit and the pointer dropped.
  // Deleting it here would free it twice.
  if (mPlayerThread != nullptr) mPlayerThread->Quit();
  mPlayerThread = nullptr;
}

void CNewObjectDesigner::DeleteController() {
  // The designer leaves the controller's listeners while the controller still exists. Without a
  // controller the call does nothing.
  if (mController) mController->RemoveListener(this);
  mController.reset();
}

// ---- viewing state ----------------------------------------------------------------------

void CNewObjectDesigner::SetHalfSize(bool half) {
  if (half == mHalfSize) return;
  mHalfSize = half;
  Invalidate(1);
  Broadcast(kMessageDesignerHalfSizeChanged);
}

// The colour view is compared as a whole value, not bit by bit: in design mode 2 gives the edit
// bar and the design tools, while a combination such as 3 matches no case and gives 0.
int32_t CNewObjectDesigner::GetEditAbilities() {
  if (mMode == kDesignerModeDesign) {
    switch (mSubPicColorMode) {
      case 1:
        return kEditAbilityEditBar | kEditAbilitySubtitleText;
      case 2:
      case 4:
      case 8:
      case 0x10:
        return kEditAbilityEditBar | kEditAbilityDesignTools;
      default:
        return 0;
    }
  }
  if (mMode == kDesignerModePreview || mMode == kDesignerModeHardwareSimulation ||
      mMode == kDesignerModeSoftwareSimulation)
    return kEditAbilityPlayer;
  return 0;
}

bool CNewObjectDesigner::IsPlaying() { return mPlayerThread != nullptr && mPlayerThread->IsPlaying(); }

// Both tests are needed: switching back to design mode drops the thread but keeps the controller,
// so a controller alone does not mean that something plays. The player commands below depend on
// this test.
bool CNewObjectDesigner::IsPlayingWithController() { return IsPlaying() && mController != nullptr; }

void CNewObjectDesigner::DescribeObject(ooObj* object, MString& text) {
  if (object == nullptr) {
    text = MString(u"No object selected");
    // Describing also decides whether Play may start: with no object the flag is cleared and Play
    // returns at once.
    mObjectShown = false;
    return;
  }
  CZuzObjectAccess access;
  text = object->GetObjectName();
  text += u": ";
  text += access.GetObjectText(object, kOElementNameId);
  mObjectShown = true;
}

int32_t CNewObjectDesigner::GetAllowedDisplayOutputModes() {
  // Only the hardware value 1 adds TV output. Any other non-zero value still allows the hardware
  // modes in GetAllowedModes, but with PC output alone.
  return CQuillmarkHWSimThread::s_iHardware == 1 ? kDisplayOutputPC | kDisplayOutputTV : kDisplayOutputPC;
}

void CNewObjectDesigner::ResetDisplayOutputMode() {
  SetDisplayOutputMode(static_cast<display_output_mode_t>(kDisplayOutputPC));
}

void CNewObjectDesigner::SetDisplayOutputMode(display_output_mode_t mode) {
  if (mode == mDisplayOutputMode) return;
  mDisplayOutputMode = mode;
  if (mPlayerThread != nullptr) mPlayerThread->SetDisplayOutputMode(mode);
}

void CNewObjectDesigner::ValidateDisplayMode() {
  const int32_t capable = GetCapableDisplayMode();
  // One shared bit is enough to keep the current shape. If the content can only be shown wide and
  // the current shape is normal, no bit is shared and wide is chosen; if it can do neither, the
  // choice falls back to normal.
  if ((capable & mDisplayMode) != 0) return;
  const bool wideOnly = (capable & kTvShapeWide) != 0 && (capable & kTvShapeNormal) == 0;
  SetDisplayMode(wideOnly ? kTvShapeWide : kTvShapeNormal);
}

void CNewObjectDesigner::SetDisplayMode(decoder_tv_shape_t mode) {
  // During playback the change goes to the controller only; the stored shape stays as it is and is
  // handed over again at the next start.
  if (IsPlayingWithController()) {
    mController->SetDisplayMode(mode);
    return;
  }
  if (mode == mDisplayMode) return;
  // Stored before Invalidate, because outside design mode Invalidate makes the new picture at once
  // and it must already see the new shape.
  StoreDisplayMode(mode);
  Invalidate(1);
  Broadcast(kMessageDesignerRedraw);
}

// ---- modes, threads and controllers -----------------------------------------------------

int32_t CNewObjectDesigner::GetAllowedModes() {
  int32_t modes = kDesignerModeDesign;
  if (CQuillmarkSWSimThread::Initialize()) modes |= kDesignerModeSoftwareSimulation;
  if (CQuillmarkHWSimThread::s_iHardware != 0)
    modes |= kDesignerModePreview | kDesignerModeHardwareSimulation;
  return modes;
}

void CNewObjectDesigner::SetMode(int32_t mode) {
  // A mode that is not allowed, or the current one, changes nothing: no thread is restarted and
  // nothing is broadcast.
  if ((mode & GetAllowedModes()) == 0 || mode == mMode) return;
  mMode = mode;
  if (mPlayerThread != nullptr) {
    // It detaches from the view and deletes itself; nobody waits for it.
    mPlayerThread->Quit();
    mPlayerThread = nullptr;
  }
  IPlayerThreadFactory& factory = GetPlayerThreadFactory();
  CSimThread* thread = nullptr;
  if (mode == kDesignerModePreview || mode == kDesignerModeHardwareSimulation)
    thread = factory.CreateHardwareThread();
  else if (mode == kDesignerModeSoftwareSimulation)
    thread = factory.CreateSoftwareThread();
  if (thread != nullptr) {
    // Attached before it begins, so that its first message finds the view.
    thread->SetAutoDelete(true);
    thread->SetDesignView(mDesignView);
    if (!thread->CreateThread()) {
      // A thread that never began cannot delete itself, so it is deleted here and the block below
      // is skipped, which leaves the controller as it was.
      delete thread;
      thread = nullptr;
    }
  }
  if (thread != nullptr) {
    mPlayerThread = thread;
    // The old controller goes before CreateController makes one for the present content. That may
    // give none, so each use of mController tests for null.
    DeleteController();
    mController.reset(CreateController());
    Broadcast(kMessageDesignerControllerReplaced);
  }
  Broadcast(kMessageDesignerModeChanged);
  if (mMode == kDesignerModeDesign) Invalidate(1);
}

void CNewObjectDesigner::ShowObject(ooObj* object) {
  if (IsPlaying()) return;
  SetDesignMode();
  // SetContent answers whether the content changed. Showing the same object again therefore
  // broadcasts nothing and leaves the controller alone, but ContentShown still runs.
  if (SetContent(object)) {
    Broadcast(kMessageDesignerObjectShown);
    if (mController && object != nullptr) mController->SetPlayObject(object);
    mObjectShown = true;
  }
  ContentShown();
}

// ---- the picture ------------------------------------------------------------------------

void CNewObjectDesigner::Invalidate(uint8_t flags) {
  // While DrawImage paints, mCacheEnabled is false, so an Invalidate arriving then cannot free the
  // picture being drawn.
  if (mImage && mCacheEnabled && mPictureValid) {
    mPictureValid = false;
    mImage.reset();
    mPictureValid = true;
  }
  mDirtyFlags |= flags;
  // In design mode the picture waits for the next DrawImage, so several changes in a row cost one
  // rendering. In the other modes it is asked for at once.
  if (mMode != kDesignerModeDesign) EnsureImage();
  Broadcast(kMessageDesignerRedraw);
}

void CNewObjectDesigner::EnsureImage() {
  // When CreateImage gives null the slot stays empty, and the next call asks again.
  if (!mImage && mCacheEnabled) mImage.reset(CreateImage());
}

bool CNewObjectDesigner::DrawImage(IDesignCanvas* canvas) {
  // Done before the canvas test, so a call with a null canvas still prepares the picture although
  // it returns false.
  EnsureImage();
  if (canvas == nullptr) return false;
  mCacheEnabled = false;
  if (mImage && mPictureValid) canvas->DrawImage(mImage.get(), 0, 0, GetDisplayWidth(), GetDisplayHeight());
  mCacheEnabled = true;
  return true;
}

// ---- design geometry --------------------------------------------------------------------

SViewRect CNewObjectDesigner::DragRect(SViewPoint point) {
  DragPoint(point);
  return GetCurrentRect();
}

bool CNewObjectDesigner::RectToObject(const SViewRect& rect, ORect* object) {
  if (object == nullptr) return false;
  // Objects store a position and a size in 16 bits, view rectangles store edges. Left 100 and
  // right 420 become left 100 and width 320, and ObjectToRect adds them back to 420.
  object->SetLeft(static_cast<int16_t>(rect.left), true);
  object->SetTop(static_cast<int16_t>(rect.top), true);
  object->SetWidth(static_cast<int16_t>(rect.right - rect.left), true);
  object->SetHeight(static_cast<int16_t>(rect.bottom - rect.top), true);
  return true;
}

bool CNewObjectDesigner::ObjectToRect(ORect* object, SViewRect& rect) {
  if (object == nullptr) return false;
  rect.left = object->GetLeft();
  rect.top = object->GetTop();
  rect.right = rect.left + object->GetWidth();
  rect.bottom = rect.top + object->GetHeight();
  return true;
}

int32_t CNewObjectDesigner::BeginDrag(SViewPoint point, const SViewRect& rect, int32_t allowed) {
  // The rectangle, the point and the allowed edges are all set before StartDrag begins the drag;
  // the type returned is read after it.
  SetOrigRect(rect);
  SetOrigPoint(point);
  SetAllowDrag(allowed);
  StartDrag();
  return GetDragType();
}

void CNewObjectDesigner::NotifyDesignChanged() {
  if (mMode == kDesignerModeDesign) Broadcast(kMessageDesignerDesignChanged);
}

// ---- playing ----------------------------------------------------------------------------

void CNewObjectDesigner::Play() {
  if (!mController || !mObjectShown) return;
  // Handed over at each start, because every mode switch replaces the designer's thread or sets it
  // to null.
  mController->SetThread(mPlayerThread);
  // A Play during playback skips the preparation, so the shape and sub-picture state chosen while
  // playing are not overwritten by the stored ones.
  if (!IsPlaying()) {
    PrepareToPlay();
    PrepareControllerSettings();
  }
  mController->Play();
  mController->AddListener(this);
}

void CNewObjectDesigner::PrepareControllerSettings() {
  if (!mController) return;
  mController->SetHalfSize(mHalfSize);
  mController->SetCurrentDisplayMode(mDisplayMode);
  mController->SetDisplayMode(mDisplayMode);
  // When Play calls this nothing is playing yet, so IsSubPicOn answers with the designer's own
  // switch, and playback starts with the overlay as the design showed it.
  mController->InitializeSubPicEnable(IsSubPicOn());
}

void CNewObjectDesigner::Stop() {
  if (!mController) return;
  mController->Stop();
  // Removed only after the stop, so a stop message sent from within Stop still reaches
  // ListenToMessage.
  mController->RemoveListener(this);
}

void CNewObjectDesigner::Pause() {
  if (mPlayerThread != nullptr) mPlayerThread->Pause();
}

void CNewObjectDesigner::Left() {
  // The navigation commands have no meaning in the design and are dropped unless the controller is
  // playing.
  if (IsPlayingWithController()) mController->Left();
}

void CNewObjectDesigner::Right() {
  if (IsPlayingWithController()) mController->Right();
}

void CNewObjectDesigner::Up() {
  if (IsPlayingWithController()) mController->Up();
}

void CNewObjectDesigner::Down() {
  if (IsPlayingWithController()) mController->Down();
}

void CNewObjectDesigner::Enter() {
  if (IsPlayingWithController()) mController->Enter();
}

void CNewObjectDesigner::BackSkip() {
  if (IsPlayingWithController()) mController->BackwardSkip();
}

void CNewObjectDesigner::ForwardSkip() {
  if (IsPlayingWithController()) mController->ForwardSkip();
}

int32_t CNewObjectDesigner::GetAngleNumber() {
  // The controller knows the stream while playing; otherwise the designer's own number counts. The
  // audio and sub-picture numbers follow the same rule.
  if (IsPlayingWithController()) return static_cast<int32_t>(mController->GetAngleId());
  return GetAngleNumberSelf();
}

// During playback the answer is true whatever the designer's count; otherwise a second stream is
// needed. Audio and sub-picture are answered alike.
bool CNewObjectDesigner::CanNextAngle() { return IsPlayingWithController() || GetAngleCount() > 1; }

void CNewObjectDesigner::NextAngle() {
  if (IsPlayingWithController()) mController->NextAngle();
}

bool CNewObjectDesigner::CanNextAudio() { return IsPlayingWithController() || GetAudioCount() > 1; }

int32_t CNewObjectDesigner::GetAudioNumber() {
  if (IsPlayingWithController()) return static_cast<int32_t>(mController->GetAudioId());
  return GetAudioNumberSelf();
}

void CNewObjectDesigner::NextAudio() {
  if (IsPlayingWithController())
    mController->NextAudio();
  else
    NextAudioSelf();
}

bool CNewObjectDesigner::IsSubPicOn() {
  if (IsPlayingWithController()) return mController->IsSubPicEnabled();
  return IsSubPicOnSelf();
}

void CNewObjectDesigner::SwitchSubPic() {
  if (IsPlayingWithController())
    mController->EnableSubPic(!mController->IsSubPicEnabled());
  else
    SwitchSubPicSelf();
}

bool CNewObjectDesigner::CanNextSubPic() { return IsPlayingWithController() || GetSubPicCount() > 1; }

int32_t CNewObjectDesigner::GetSubPicNumber() {
  if (IsPlayingWithController()) return static_cast<int32_t>(mController->GetSubPicId());
  return GetSubPicNumberSelf();
}

void CNewObjectDesigner::NextSubPic() {
  if (IsPlayingWithController())
    mController->NextSubPicSelf();
  else
    NextSubPicSelf();
}

void CNewObjectDesigner::IncreaseVolume() {
  // Volume belongs to the thread, so it needs neither a controller nor running playback, only a
  // thread. Without one GetVolume answers 0.
  if (mPlayerThread != nullptr) mPlayerThread->IncreaseVolume();
}

void CNewObjectDesigner::DecreaseVolume() {
  if (mPlayerThread != nullptr) mPlayerThread->DecreaseVolume();
}

long CNewObjectDesigner::GetVolume() const {
  return mPlayerThread != nullptr ? mPlayerThread->GetVolume() : 0;
}

void CNewObjectDesigner::Title() {
  if (IsPlayingWithController()) mController->Title();
}

void CNewObjectDesigner::Menu() {
  if (IsPlayingWithController()) mController->Menu();
}

void CNewObjectDesigner::Return() {
  if (IsPlayingWithController()) mController->Return();
}

void CNewObjectDesigner::TakeStreamNumbersFromController() {
  if (!mController) return;
  // Copies the streams last played into the designer's own numbers, so that the design goes on
  // with the angle, audio and sub-picture the playback ended on.
  SetAngleNumber(static_cast<int32_t>(mController->GetAngleId()));
  SetAudioNumber(static_cast<int32_t>(mController->GetAudioId()));
  SetSubPicNumber(static_cast<int32_t>(mController->GetSubPicId()));
}

// ---- the controller's messages ----------------------------------------------------------

bool CNewObjectDesigner::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageSimStopped) {
    PlaybackStopped();
    return true;
  }
  return CTimeInterest::ListenToMessage(message, parameter);
}

void CNewObjectDesigner::PlaybackStopped() {
  // The stop comes on the player thread; the stream numbers and their
  // views belong to the user-interface thread.
  if (CThreadDispatcher::NeedsMarshalling()) {
    // The token is copied into the call by value and tested when the call runs, since the designer
    // may be destroyed between posting and running.
    std::weak_ptr<char> alive = mAlive;
    CThreadDispatcher::PostCall([this, alive] {
      if (alive.expired()) return;
      TakeStreamNumbersFromController();
      UpdateStreamViews(true);
    });
    return;
  }
  // Already on the right thread: the numbers are taken first, because the stream views are updated
  // from them.
  TakeStreamNumbersFromController();
  UpdateStreamViews(true);
}

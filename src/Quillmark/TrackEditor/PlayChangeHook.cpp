// The process-wide play-change hook and the calls that skip it when none
// is installed.
#include "PlayChangeHook.h"

#include <atomic>

namespace playchange {

namespace {
std::atomic<IPlayChangeHook*> gHook{nullptr};
}  // namespace

// Swapping in one atomic step hands the caller exactly the hook it replaced, so it can be
// installed again later.
IPlayChangeHook* InstallHook(IPlayChangeHook* hook) { return gHook.exchange(hook); }

IPlayChangeHook* GetHook() { return gHook.load(); }

void TellPlayChanged(EPlayKind kind, OPlayReference* play) {
  // The pointer is read once, so the test and the call below use the same hook even when another
  // thread installs a different one in between.
  IPlayChangeHook* hook = GetHook();
  if (!hook || !play) return;
  switch (kind) {
    case EPlayKind::kVideo:
      hook->VideoPlayChanged(play);
      break;
    case EPlayKind::kAudio:
      hook->AudioPlayChanged(play);
      break;
    case EPlayKind::kSubPicture:
      hook->SubPicturePlayChanged(play);
      break;
    case EPlayKind::kHighlight:
      hook->HighlightPlayChanged(play);
      break;
  }
}

void TellDesigner(ooObj* object) {
  IPlayChangeHook* hook = GetHook();
  if (hook && object) hook->NotifyDesigner(object);
}

}  // namespace playchange

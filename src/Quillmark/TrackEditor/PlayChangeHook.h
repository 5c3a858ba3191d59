// The track editor's line to the simulation designer: when a play's timing
// or a scene's time changes on a row, the designer (when one is open) is
// told so that its preview follows. The simulation window installs its
// supervisor here for the program run; with nothing installed the rows
// skip the calls. The installer is process-wide and may be read from any
// thread; the calls themselves come from the user-interface thread.
#pragma once

class OPlayReference;
class ooObj;

class IPlayChangeHook {
 public:
  virtual ~IPlayChangeHook() = default;
  virtual void VideoPlayChanged(OPlayReference* play) = 0;
  virtual void AudioPlayChanged(OPlayReference* play) = 0;
  virtual void SubPicturePlayChanged(OPlayReference* play) = 0;
  virtual void HighlightPlayChanged(OPlayReference* play) = 0;
  // Hands an object (a moved scene) to the open designer.
  virtual void NotifyDesigner(ooObj* object) = 0;
};

namespace playchange {

// Installs the hook (null removes it) and answers the one it replaced.
// The caller keeps the hook alive while it is installed.
IPlayChangeHook* InstallHook(IPlayChangeHook* hook);
// The installed hook or null.
IPlayChangeHook* GetHook();

// The kinds of rows whose play changes reach the hook.
enum class EPlayKind { kVideo, kAudio, kSubPicture, kHighlight };
// Tells the installed hook of the play by its kind; nothing without one.
void TellPlayChanged(EPlayKind kind, OPlayReference* play);
// Tells the installed hook's designer of the object; nothing without one.
void TellDesigner(ooObj* object);

}  // namespace playchange

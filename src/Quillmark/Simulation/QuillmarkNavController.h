// CQuillmarkNavController: the application's base of the player
// controllers, over the engine's CNavController. It adds the object being
// previewed, the time where playing starts, the preparation thread that
// multiplexes a preview VOB while the player waits (the track module's
// CMuxThread, listened to while it exists), the names of temporary preview
// files, the warning VOBs shown when nothing playable exists, and the stop
// that tells the player to delete temporary files. The scenario, track and
// data controllers derive from it.
//
// Temporary preview files are "___<object>__<tick>_" with ".vob" and
// ".vof" in the project's Multiplexer Directory, or, when that is empty, in
// one private folder of this process (mode 0700, made on first use and
// removed with its files when the process ends). The player is told to
// delete on its stop only the files made for a preview, never a track's
// own VOB, information or out-list file.
//
// Threads: the controller lives on the user-interface thread (the object
// layer's engine thread). The preparation thread's progress is read from
// there by ShouldPlayNow; its end (29002 from its destructor) comes there
// too, since a finished self-deleting task is deleted on that thread.
#pragma once

#include "NavController.h"

#include "MString.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <atomic>
#include <cstdint>

class CMuxThread;
class OTrack;
class ooObj;

class CQuillmarkNavController : public CNavController {
 public:
  // Bytes of preparation the player waits for: ShouldPlayNow holds playing
  // back until the preparation thread's position passes it.
  static constexpr int64_t kPreparedBytesToPlay = 32768;
  // The byte range end that stands for the whole file.
  static constexpr int64_t kWholeFileEnd = (int64_t(1) << 62) - 1;

  CQuillmarkNavController();
  // Kills a running preparation thread and stops listening to it.
  ~CQuillmarkNavController() override;

  // ---- added virtual operations, in order --------------------------------------------
  // The object to preview (held; replaced only by a different one).
  // Subclasses take only the classes they play.
  virtual void SetPlayObject(ooObj* object);
  // The track being played; none here.
  virtual OTrack* GetCurrentTrack() { return nullptr; }
  // The start timecode becomes ConvertTime of the time.
  virtual void SetStartTimecode(const CTimecode& time);
  // The time unchanged here.
  virtual CTimecode ConvertTime(const CTimecode& time) { return time; }
  // A hook with one argument that no controller of this family uses.
  virtual void UnusedHook(void* /*argument*/) {}
  // The preparation thread ends: while a temporary preview plays, the
  // player is to delete its files when it stops; the thread is forgotten.
  virtual void PreparationFinished();
  // The resolution that chooses a warning VOB (0 NTSC, 1 PAL); 2 here,
  // which means none (the NTSC warning).
  virtual int32_t GetResolution();

  // ---- the engine's operations ---------------------------------------------------------
  // Kills the preparation thread (still listening: it is forgotten when
  // its end arrives); while a temporary preview plays, the player is to
  // delete its files; then the engine's stop.
  bool Stop() override;
  // True without a preparation thread, else once its position passes
  // kPreparedBytesToPlay.
  bool ShouldPlayNow() override;
  // 29002 from the preparation thread itself: PreparationFinished, true.
  // Anything else goes to the engine.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // ---- services of the subclasses ----------------------------------------------------
  // Forgets an old preparation thread (killed, no longer listened to),
  // then makes a new one for the object and angle that writes the VOB and
  // VOB information files of the controller, and listens to it. The caller
  // gives it its span and starts it.
  CMuxThread* StartPreparation(ooObj* object, int32_t angle);
  // The start timecode plus the time the player has played.
  CTimecode GetCurrentTimecode();
  // Names the temporary preview files of the object as the VOB and VOB
  // information files; no out-list file is named (the preview makes none).
  // False without an object, or when no folder for them can be had.
  bool PrepareTemporaryVob(ooObj* object);
  // The track's own out-list (".olt") and information (".vof") files to
  // the player; false without a track.
  bool UseTrackMuxFiles(OTrack* track);
  // Plays the warning VOB of GetResolution, the place-holder one when the
  // place-holder flag is set, else the missing-VOB one, whole, through
  // the delayed play. A warning VOB that is not there is reported on the
  // "Simulation" page with its path, and nothing plays.
  void PlayWarningVob();

  ooObj* GetPlayObject() const;
  const CTimecode& GetStartTimecode() const { return mStartTimecode; }
  CMuxThread* GetPreparationThread() const { return mPreparationThread.load(); }
  bool IsTemporaryPreview() const { return mTemporaryPreview; }
  bool IsPlaceHolder() const { return mPlaceHolder; }

  // The private folder of temporary preview files (with a final "/"): made
  // on first use; empty when it cannot be made.
  static MString GetPrivatePreviewFolder();

 protected:
  // The multiplexing task StartPreparation makes (the track module's;
  // tests put a stand-in in its place).
  virtual CMuxThread* NewMuxThread(ooObj* object, int32_t angle);
  // The player is about to get files that are not a temporary preview's:
  // no temporary preview, and nothing to delete at the stop.
  void EndTemporaryPreview();

  TZuzSwizzler<ooObj> mPlayObject;
  CTimecode mStartTimecode;
  std::atomic<CMuxThread*> mPreparationThread{nullptr};
  bool mTemporaryPreview = false;
  bool mPlaceHolder = false;

 private:
  // Kills the thread, stops listening to it and forgets it.
  void DropPreparation();
};

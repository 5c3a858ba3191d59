// The simulation supervisors and the simulation window's interface.
//
// CNewSimSupervisor holds what every supervisor has: the lock and the
// process-wide access to the one live supervisor. CNewQuillmarkSimSupervisor,
// the application's, follows the application-wide selection (5801): it
// maps a selected object to one the simulator can show (a track, a data
// file or a navigation object; a scene, a track play or a track stream
// becomes its track) and hands it to the window through its CSimInterface.
// While locked the current object keeps following the selection silently;
// unlocking takes the selection up again. It also relays the track
// editor's row changes to the window's designer.
//
// CSimInterface is the small table the simulation window fills in; every
// operation defaults to doing nothing, so that the supervisor and the
// editors may call it whatever the window is.
//
// Threads: the selection, the supervisor and the window belong to the
// user-interface thread; nothing here is locked.
#pragma once

#include "Broadcaster.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class CNewObjectDesigner;
class IPlayChangeHook;
class QWidget;
class ooObj;

// Broadcast by the supervisor (itself as parameter) when the object it
// shows changed.
inline constexpr int32_t kMessageSimSupervisorObjectChanged = 44658;

class CSimInterface {
 public:
  virtual ~CSimInterface();
  // Kept in its place in the table; ignores its argument.
  virtual void Reserved1(void* /*argument*/) {}
  virtual void SetObject(ooObj* /*object*/) {}
  virtual CNewObjectDesigner* GetDesigner() { return nullptr; }
  virtual QWidget* GetDesignView() { return nullptr; }
  // The track editor's row changes, for the designer.
  virtual void OnAngleChanged(ooObj* /*object*/) {}
  virtual void OnAudioChanged(ooObj* /*object*/) {}
  virtual void OnSubPicChanged(ooObj* /*object*/) {}
  virtual void OnHighlightChanged(ooObj* /*object*/) {}
  virtual void OnSceneChanged(ooObj* /*object*/) {}
  virtual void UpdateTitle() {}
  virtual void Reserved2() {}
  virtual void UpdateDesignTools() {}
  virtual void UpdateClock() {}

  // With a designer: SetObject with the live supervisor's current object.
  void ShowSupervisorObject();
  // True while the designer plays; false without a designer.
  bool IsBusy();
};

class CNewSimSupervisor : public LBroadcaster {
 public:
  // Registers as the live supervisor.
  CNewSimSupervisor();
  // Clears the live pointer (when it is this one).
  ~CNewSimSupervisor() override;
  CNewSimSupervisor(const CNewSimSupervisor&) = delete;
  CNewSimSupervisor& operator=(const CNewSimSupervisor&) = delete;

  virtual void ClearObject() {}
  // A query no caller asks yet; the base answers false.
  virtual bool ReservedQuery() { return false; }
  virtual void ForgetObjects() {}
  virtual void TakeSelection() {}
  virtual void ShowCurrentObject(bool /*force*/) {}
  virtual void OnIdle() {}

  // The live supervisor or null.
  static CNewSimSupervisor* GetSupervisor();
  // A change of the lock is stored; unlocking takes the selection up.
  void SetLocked(bool lock);
  bool IsLocked() const { return mLocked; }

 private:
  bool mLocked = false;
};

class CNewQuillmarkSimSupervisor : public CNewSimSupervisor, public LListener {
 public:
  // Listens to the application-wide selection when there is one.
  CNewQuillmarkSimSupervisor();
  // Lets go of its objects before the base goes.
  ~CNewQuillmarkSimSupervisor() override;
  CNewQuillmarkSimSupervisor(const CNewQuillmarkSimSupervisor&) = delete;
  CNewQuillmarkSimSupervisor& operator=(const CNewQuillmarkSimSupervisor&) = delete;

  // The live supervisor when it is an application supervisor, else null.
  static CNewQuillmarkSimSupervisor* GetLive();

  // The current object becomes none (the window told unless locked).
  void ClearObject() override;
  bool ReservedQuery() override { return true; }
  // Lets go of the current and pending objects without showing anything.
  void ForgetObjects() override;
  // The first selected object that passes FilterObject becomes current
  // and is shown; no lock test and no 44658.
  void TakeSelection() override;
  // A showable current object (or none, when forced) to the window.
  void ShowCurrentObject(bool force) override;

  // The window's interface (null: no window); not owned.
  void SetSimInterface(CSimInterface* simInterface) { mSimInterface = simInterface; }
  CSimInterface* GetSimInterface() const { return mSimInterface; }
  ooObj* GetCurrentObject() const;

  // The track editor's rows: passed to the window when there is one.
  void AngleChanged(ooObj* object);
  void AudioChanged(ooObj* object);
  void SubPicChanged(ooObj* object);
  void HighlightChanged(ooObj* object);
  void SceneChanged(ooObj* object);

  // 5801: the selection's first object to SelectObject; true. Every other
  // message false.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // Null or the current object re-shows it; else a showable result of
  // FilterObject becomes current.
  void SelectObject(ooObj* object);
  // Tracks, data files and navigation objects pass; track plays, track
  // streams and scenes give their track; anything else null.
  static ooObj* FilterObject(ooObj* object);
  void SetPendingObject(ooObj* object, bool force);
  // A different object becomes current; unless locked it is shown and
  // 44658 broadcast.
  void SetCurrentObject(ooObj* object, bool force);

 private:
  CSimInterface* mSimInterface = nullptr;
  TZuzSwizzler<ooObj> mPendingObject;
  TZuzSwizzler<ooObj> mCurrentObject;
};

// The track editor's play-change hook over the live supervisor: video
// plays to AngleChanged, audio to AudioChanged, sub-pictures to
// SubPicChanged, highlights to HighlightChanged and moved scenes to
// SceneChanged; nothing while no supervisor lives. The program hands it
// to the track editor for the whole run.
IPlayChangeHook& SupervisorPlayChangeHook();

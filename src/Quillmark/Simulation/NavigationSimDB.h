// CNavigationSimDB: the navigation simulator over the project. The engine's
// virtual machine (CNavigationSimAbstract) knows nothing of the project;
// this class answers its lookups from the scenario of the start object's
// project (first play, parts of title, titles and menus by number, menu id
// and language), turns its requests to the player into broadcasts that the
// player controller hears (56900 to 56909 answered by the engine's
// controller, 57001 to 57004 by the scenario controller), and writes its
// texts to the "Simulation" page. CThreadNavigationSimDB is the same class
// under a second identity, the one the scenario controller owns.
//
// Threads: every call comes on the user-interface thread (the object
// layer's engine thread); broadcasts are synchronous.
#pragma once

#include "NavigationPlayInfoDB.h"
#include "NavigationSimAbstract.h"

#include "Broadcaster.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>

class CZuzDatabaseBase;
class OHighlightPlay;
class OLanguage;
class OPGCAbstract;
class ooObj;

// Messages to the scenario player controller.
inline constexpr int32_t kMessageNavRequestScene = 57001;
inline constexpr int32_t kMessageNavRequestScenePlay = 57002;
inline constexpr int32_t kMessageNavSetCellPlayCount = 57003;
inline constexpr int32_t kMessageNavGetCellPlayCount = 57004;

// The kinds of FindMenuLanguage: a video manager menu language, a title
// set menu language (the position's domains 2 and 6).
inline constexpr int32_t kMenuLanguageOfManager = 2;
inline constexpr int32_t kMenuLanguageOfTitleSet = 6;

class CNavigationSimDB : public CNavigationSimAbstract, public LBroadcaster {
 public:
  CNavigationSimDB();
  // Over the position record given (a plain one for null), which takes
  // this simulator as its own.
  explicit CNavigationSimDB(std::unique_ptr<CNavigationPlayInfoDB> position);
  CNavigationSimDB(const CNavigationSimDB&) = delete;
  CNavigationSimDB& operator=(const CNavigationSimDB&) = delete;
  ~CNavigationSimDB() override;

  // ---- the engine's operations, in slot order ----------------------------------------
  // The start position into the current position: its domain (2, 4, 6 or
  // 8), 9 when nothing plays.
  int32_t GetFirstPlayInfo() override;
  // Each fills the position; 0, or -1 when there is no such target (after
  // the text saying why, except where the engine expects silence).
  int32_t GetPlayPTTInfo(int32_t title, int32_t partOfTitle, CNavigationPlayNumberInfo* info) override;
  int32_t GetPlayVTS_TTInfo(int32_t vts, int32_t vtsTitle, CNavigationPlayNumberInfo* info) override;
  int32_t GetPlayVTS_PTTInfo(int32_t vts, int32_t vtsTitle, int32_t partOfTitle,
                             CNavigationPlayNumberInfo* info) override;
  // Kind 0 first play, 1 video manager menu by menu id, 2 title set menu
  // by menu id, 3 video manager menu by PGC number.
  int32_t GetPlayJumpSSInfo(int32_t kind, int32_t menuId, int32_t pgc, int32_t vts,
                            CNavigationPlayNumberInfo* info) override;
  int32_t GetPlayCallSSInfo(int32_t kind, int32_t menuId, int32_t pgc,
                            CNavigationPlayNumberInfo* info) override;
  // Marks the stream finished, then broadcasts 56901 with the simulator.
  void StopPlayer() override;
  // The engine's start, the disc information and region checks, the first
  // play into a fresh target and PlayTo; true when that answers 0 or more.
  bool Start() override;
  void Play() override;
  // The engine's stop, StopPlayer, then the registers' defaults.
  void Stop() override;
  CNavigationPlayInfo* GetPlayInfo() override { return mCurrent.get(); }
  // The engine's tick, unless commands run one at a time (debugging mode 1).
  void DoTimerInterrupt() override;
  // To the "Simulation" page; a text that comes while one is being handed
  // on is dropped.
  void WriteInfo(const char16_t* text) override;
  void WriteWarning(const char16_t* text) override;
  void WriteError(const char16_t* text) override;
  // 56902 with a 64-bit 0 that the controller fills.
  int64_t GetPlaybackLocation() override;
  // 56908 with {0, stream} whose result the controller fills.
  uint32_t GetSpSynca(int32_t stream) override;
  virtual void SkipPrevious();
  virtual void SkipNext();

  // ---- the scenario controller's operations ------------------------------------------
  // The navigation object whose project supplies the scenario and where a
  // start begins (held; replaced only by another); the low byte of the mode
  // becomes the position's command-debugging mode.
  void SetStartObject(OPGCAbstract* object, int32_t mode);
  OPGCAbstract* GetStartObject() const;
  // User operation n of the current PGC; non-zero is prohibited. 0 without
  // a PGC node (before the first start).
  int32_t GetUserOperation(int32_t n);
  // The current cell's still time; 0 without a cell node.
  uint16_t GetCellStillTime();
  // 1 when the current cell's still time has elapsed, else 0.
  int32_t IsCellStillDone();
  // The decoding stream of audio (sub-picture) stream n of the current
  // PGC; 0 without a PGC node.
  uint16_t GetAudioDecodingStream(int32_t n);
  uint16_t GetSubPicDecodingStream(int32_t n);
  // Runs the command of button n (1-based) of the first menu linked to the
  // highlight play whose cell lies in the current cell's video space and
  // domain kind; nothing without one.
  void DoHighlightButton(OHighlightPlay* highlight, int32_t button);

  // ---- the navigation nodes' requests to the player controller -----------------------
  void SetResumeOffset(int64_t offset);
  void NotifySceneStopped();
  // Stream n is sent as the current PGC's decoding stream plus 1 (as n
  // plus 1 without a PGC node).
  void SelectAudioStream(int32_t n);
  void SelectSubPicStream(int32_t n);
  void SetSubPicDisplay(bool on);
  // Angle n (1-based) is sent as n - 1.
  void SelectAngle(int32_t n);
  // 56909 with 8 that the controller overwrites with its shape.
  uint32_t GetDisplayShape();
  bool RequestScene(ooObj* scene);
  bool RequestScenePlay();
  void SetCellPlayCount(int32_t n);
  // 57004 with 0 that the controller fills.
  int32_t GetCellPlayCount();

  // ---- lookups -------------------------------------------------------------------------
  // The menu language of the two-letter symbol: of the video manager (kind
  // 2, quietly null when missing) or of title set `vts` (kind 6: the set's
  // first language, with a text, when it has none of that name); null for
  // other kinds. The answer is parked in the thread's object holder.
  OLanguage* FindMenuLanguage(int32_t kind, int32_t vts, const char16_t* symbol);
  // The language's PGC with the menu id; null without. Parked likewise.
  OPGCAbstract* FindMenuPGC(OLanguage* language, int32_t menuId);
  // "No_Menu" ... "PTT_Menu" for menu ids 0 to 7; "" for any other.
  static const char16_t* GetMenuIdName(int32_t menuId);

  // The current position record.
  CNavigationPlayInfoDB& GetCurrentPosition() { return *mCurrent; }

 private:
  // Hands the text to the page unless a text is being handed on.
  void WriteMessage(void (*write)(const void*, const char16_t*, int32_t), const char16_t* text);
  // Fills the position for a menu PGC: program 1 and cell 0, or -1 and -1
  // without programs.
  static void SetMenuEntry(CNavigationPlayNumberInfo* info, OPGCAbstract* pgc);
  // The start object's project; null without a start object.
  CZuzDatabaseBase* GetProjectDatabase() const;

  bool mMessageOutput = true;
  TZuzSwizzler<ooObj> mStartObject;
  std::unique_ptr<CNavigationPlayInfoDB> mCurrent;
};

// The simulator the scenario player controller owns: the same class under
// its own identity.
class CThreadNavigationSimDB : public CNavigationSimDB {
 public:
  using CNavigationSimDB::CNavigationSimDB;
};

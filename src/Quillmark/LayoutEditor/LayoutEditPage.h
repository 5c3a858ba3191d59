// CLayoutEditPage: the layout page without its window: the author's
// choices on the three-step page (SLayoutPageSettings), the state of its
// controls (a CControlTable keyed as LayoutPageControls.h says) and the
// rules that keep them (which controls are enabled and shown, the format,
// sector size, scramble type and key lists, the premastering device list,
// when "Start" is enabled), the project it is bound to with its disc and
// layout information, which it listens to and writes the author's choices
// back to, the primary volume descriptor texts, the MID texts, the build
// it runs from "Start" (its checks, the build thread it owns and watches
// through the window's timer, the dual-layer premastering passes, the
// message boxes through the ask-the-user service), and the work-file paths
// a build prepares from the target directory. Its record builders turn the choices into the argument
// records of the build steps, writing on the way the files those steps
// expect: the disc information file ("discinfo.ifo", and per layer for a
// dual-layer disc) and the volume header file ("vhead.lst"). The layout
// page's window shows the control table and hands the author's events to
// the page (OnClicked, OnSelectionChanged).
//
// Every work file is the target directory joined with one separator and
// the file's name (LayoutBuildFiles::PathIn). Builders report a failure on
// the default message page and answer null; the records they answer are
// the caller's.
//
// Threads: the user-interface (engine) thread; the project's notifications
// arrive there synchronously. The build thread's own ends reach
// ListenToMessage on its worker thread (see there).
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "CommandIds.h"
#include "Broadcaster.h"
#include "ControlTable.h"
#include "MString.h"
#include "ScsiDeviceList.h"
#include "VolHead.h"
#include "ZuzSwizzler.h"

class CLayoutThread;
class CZuzDatabaseBase;
struct SLayoutSettings;
class GenFilesParams;
class MMorphaneArg;
class MOlvaneArg;
class ODiscInfo;
class OLayoutInfo;
class SectoristParams;

// The page's settings, as the page starts.
struct SLayoutPageSettings {
  enum format_kind_t : int32_t { kDvdVideo = 0, kDvdRom = 1, kEnhancedDvd = 2 };
  enum dlt_format_t : int32_t { kDdp20 = 0, kMid = 1, kDdp21 = 2, kDdv10 = 3 };
  enum sector_size_t : int32_t { kSector2048 = 1, kSector2054 = 2, kSector2064 = 3, kNoSectorSize = -1 };
  enum key_t : int32_t { kWithoutCss = 0, kWithCss = 1, kOtherKey = 10 };

  int32_t formatKind = kDvdVideo;
  int32_t createDvdVideo = 0;
  int32_t createDiscImage = 0;
  int32_t premastering = 0;
  int32_t simulatedWrite = 0;
  int32_t keepDvdRoot = 1;  // "Delete When Done" of the DVD root not ticked
  int32_t deleteMux = 0;    // "Delete When Done" of the multiplexer directory
  int32_t vtsLog = 0;
  int32_t split = 0;  // "Split into 2GB Files"
  int32_t volumeAnchorOnly = 0;
  int32_t deviceIndex = -1;  // in the device list; -1 none
  int32_t dltFormat = -1;    // dlt_format_t; -1 until chosen
  int32_t scrambleType = 1;  // 1 Partial, 2 Full, -1 other
  int32_t key = kWithoutCss;
  int32_t sectorSize = kSector2048;
  MString targetDirectory;
  MString dvdRootDirectory;
  MString muxDirectory;
  MString pcDirectory;

  // 2048, 2054 or 2064 bytes; 0 for no size.
  int32_t GetSectorBytes() const;
};

// What a build prepares before the records are made (the generator's
// paths are copied from here).
struct SLayoutBuildPaths {
  MString discInfoFile;
  MString layoutLog;
  MString muxLog;
  MString fileList;
  MString jacketList;
  MString segmentList;
  MString formatList;
  MString locationOrder;  // empty without "LOCATIONORDER_FILENAME"
  // Lay out only the volume and anchor files (the converter makes the
  // image, or the author asked for them alone).
  bool intermediateLayout = false;
  bool jacketPresent = false;
};

// What the page asks of its window.
class ILayoutPageHost {
 public:
  virtual ~ILayoutPageHost();
  // Starts the timer of the id every interval, restarting it when it
  // runs; false when no timer can be started.
  virtual bool StartTimer(int32_t id, int32_t milliseconds) = 0;
  virtual void StopTimer(int32_t id) = 0;
  // The controls changed outside an event of the window (a notification
  // of the project).
  virtual void ControlsChanged() {}
  // Whether the left Ctrl key is held down (Start then defers the
  // generation step's start).
  virtual bool IsLeftControlDown() { return false; }
  // The wait cursor on or off around the medium prompt's pause.
  virtual void ShowWaitCursor(bool /*on*/) {}
  // The folder picker over the page with the title: true with the chosen
  // folder, false (folder unchanged) when the author cancels.
  virtual bool BrowseFolder(const MString& /*title*/, MString& /*folder*/) { return false; }
  // The volume descriptor editor on the disc information (null: none) and
  // the volume header: true when it closed with OK.
  virtual bool EditVolumeDescriptor(ODiscInfo* /*disc*/, VolHead& /*header*/) { return false; }
  // The dual-layer layout editor of the format kind on the input file
  // list: true when it closed with OK.
  virtual bool EditDualLayer(int32_t /*formatKind*/, const MString& /*listPath*/) { return false; }
  // The MID settings dialog on the date, author name, customer name and
  // disc number, which it may change.
  virtual void EditMidSettings(MString (&/*texts*/)[4]) {}
  // Brings the window of the messages forward: a build that cannot start
  // has said why there.
  virtual void ShowMessages() {}
};

// The simulation front end as a build's start sees it: a simulator that
// plays is stopped first. The front end installs its window's.
class ILayoutSimulator {
 public:
  virtual ~ILayoutSimulator();
  virtual bool IsPlaying() = 0;
  // A command of the simulation window (kCmdStop).
  virtual void SendCommand(int32_t command) = 0;
};

// Where the page's ticks are kept between sessions: the program keeps them
// in its settings, so that a check box ticked once is ticked again the next
// time a project is opened. Without one the page starts as it is made.
class ILayoutTickMemory {
 public:
  virtual ~ILayoutTickMemory();
  // The remembered state of the check box (0 or 1); -1 when none is kept.
  virtual int32_t Recall(int32_t id) = 0;
  virtual void Remember(int32_t id, int32_t ticked) = 0;
};

// The build the page runs and watches.
struct SLayoutBuildState {
  bool running = false;  // a build started from the page is in progress
  int32_t timerId = 0;   // the watch timer's id while it runs, else 0
  // The estimated size of the DVD-Video files on each layer (kilobytes),
  // from the module refresh.
  double layer0VideoSize = 0;
  double layer1VideoSize = 0;
  // What the build thread reported as it ended (0 success, -10000
  // cancelled, else failed); set on its worker thread.
  std::atomic<int32_t> lastStepStatus{0};
  // The position in a dual-layer disc's premastering passes: 0 to 6, 10
  // all done, 11 a medium prompt cancelled.
  int32_t dualStage = 0;
};

inline constexpr int32_t kLayoutBuildTaskType = 42;
inline constexpr int32_t kLayoutWatchTimerId = 150;
inline constexpr int32_t kLayoutWatchInterval = 2000;  // ms
// The scan's capability mask: every premastering device.
inline constexpr uint32_t kLayoutDeviceScanMask = 0x80000000u;

// A step's status when the author cancelled it.
inline constexpr int32_t kLayoutStepCancelled = -10000;
// Disc capacity in kilobytes: a single-layer disc, one layer of a
// dual-layer disc.
inline constexpr double kSingleLayerCapacity = 4589824;
inline constexpr double kDualLayerCapacity = 4169920;
// The dual-layer premastering stages that start nothing.
inline constexpr int32_t kDualStageDone = 10;
inline constexpr int32_t kDualStageCancelled = 11;

inline constexpr char16_t kNoSuitableScsiDevice[] = u"No suitable SCSI device found";
inline constexpr char16_t kFullScrambleQuestion[] =
    u"Full implemented but not recommended. Click OK to use Full, Cancel to use Partial";

class CLayoutEditPage : public LResponder {
 public:
  static constexpr int kMidTexts = 5;

  // The MID texts start as today ("%Y/%m/%d", local time on the injectable
  // clock), "Unknown", "Unknown", "Unknown" and "1". The controls start as
  // the page creates them (the DLT formats "DDP 2.1 Format" and "DDV 1.0
  // Format" only when the environment has "DDPDDV"), then the group rules
  // run with the three steps unticked and then the Start rule.
  CLayoutEditPage();
  CLayoutEditPage(const CLayoutEditPage&) = delete;
  // Today as the MID texts write a date ("%Y/%m/%d", local time on the
  // injectable clock).
  static MString TodayAsMidDate();
  CLayoutEditPage& operator=(const CLayoutEditPage&) = delete;
  // Stops listening, releases the project's objects and stops the watch
  // timer. A build it holds is waited for in steps of 20 ms on the
  // injectable clock, at most ten of them, and deleted as soon as no disc
  // build runs; one still running then is left to its worker (deleting it
  // would wait for its end).
  ~CLayoutEditPage() override;

  // Binds the page to a project's database and its disc information (none:
  // both references emptied), without the rest of SetDatabase.
  void SetProject(CZuzDatabaseBase* database);
  CZuzDatabaseBase* GetDatabase() const { return mDatabase; }
  ODiscInfo* GetDiscInfo() const;
  OLayoutInfo* GetLayoutInfo() const;

  // ---- the window --------------------------------------------------------------
  // Not owned; null: no window (no timers).
  void SetHost(ILayoutPageHost* host) { mHost = host; }
  CControlTable& Controls() { return mControls; }
  const CControlTable& Controls() const { return mControls; }

  // The author's events: a click of a button or check box (checked: the
  // box's new state) and a list's new selection (-1: none).
  void OnClicked(int32_t id, bool checked = false);
  void OnSelectionChanged(int32_t id, int32_t index);

  // ---- binding -----------------------------------------------------------------
  // Binds the page to the project when it is another one or force is set:
  // listens to its disc and layout information, shows its Disc Type, its
  // four directories and the PC files size, loads the target's disc
  // information file and applies the page rule. When a disc build runs it
  // is marked; when the page holds it, the build is paused, the page
  // restored from its settings snapshot with the steps disabled, the watch
  // timer restarted and the build continued. Without a database both
  // references are emptied and the page keeps its texts.
  void SetDatabase(CZuzDatabaseBase* database, bool force);
  // The member notifications of the disc information (PC Directory, Disc
  // Type) and the layout information (the three directories).
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  // The module refresh: "Simulated Write" ticked by its setting, and the
  // two video sizes estimated for the video manager's dual-layer scene (or
  // for none).
  void RefreshModule();
  // The five operations the module view forwards: the first answers 0,
  // the others do nothing.
  int32_t ForwardedOperation1() { return 0; }
  void ForwardedOperation2() {}
  void ForwardedOperation3() {}
  void ForwardedOperation4() {}
  void ForwardedOperation5() {}

  // ---- the rules -----------------------------------------------------------------
  // By format kind: the PC files row, the DVD root and multiplexer rows,
  // "Create DVD Video" (disabled with its group for DVD-ROM) and each step
  // group by its tick.
  void ApplyPageRule();
  // A step's group and the controls in it follow the state.
  void ApplyDvdVideoRule(bool on);
  void ApplyDiscImageRule(bool on);
  void ApplyPremasteringRule(bool on);
  // "Start" enabled when a step is ticked and every ticked step is ready.
  void ApplyStartRule();
  // The DLT and Mode rows and "Simulated Write" by the selected device.
  void ApplyPremasteringOptionRule();
  // The handlers of the format, sector size and scramble type lists.
  void ChangeFormat();
  void ChangeSectorSize();
  void ChangeScrambleType();
  // The device list rebuilt when Premastering is ticked (emptied when it
  // is not), then the rules that depend on it.
  void ScanDevices();
  // The format list and kind from the project's Disc Type.
  void ApplyDiscType();
  // The format and sector size from the target's "discinfo.ifo", when it
  // exists and reads.
  void LoadTargetDiscInfo();
  // The size of the PC files in the step 2 "Size:" field (kilobytes; null:
  // the input file list's total, the list written anew from the PC files
  // directory when it cannot be read). Nothing without a target or PC
  // files directory.
  void ShowPcFilesSize(const double* kilobytes);
  // Kilobytes as the size field shows them: "%1.1f MB", from 1024 MB on
  // "%1.2f GB" (in the C locale).
  static MString FormatPcFilesSize(double kilobytes);

  // ---- the work directories and the editor buttons --------------------------------
  // The four "Browse..." buttons: the folder picked through the window (a
  // final separator added), checked, stored in the layout information,
  // committed and shown as read back.
  void BrowseTargetDirectory();
  void BrowseDvdRootDirectory();
  void BrowseMuxDirectory();
  void BrowsePcFilesDirectory();
  // "PVD Editor": the volume header file of the target edited and written
  // back after OK.
  void EditVolumeDescriptor();
  // "Dual Layer Editor": the layer break of the PC files, then the size
  // check after OK.
  void EditDualLayer();
  // "Settings...": the date, two of the three "Unknown" texts and the disc
  // number through the MID settings dialog, copied back whatever it
  // answered.
  void EditMidSettings();

  // ---- the build ---------------------------------------------------------------
  // Takes the build thread (deleting an ended one held before).
  void AdoptBuildThread(CLayoutThread* thread);
  CLayoutThread* GetBuildThread() const { return mBuildThread.load(); }
  const SLayoutBuildState& BuildState() const { return mBuild; }
  // The simulation front end (not owned; null: none).
  static void SetSimulator(ILayoutSimulator* simulator);
  // The memory of the ticks (not owned; null: none).
  static void SetTickMemory(ILayoutTickMemory* memory);

  // "Start": with no build running, the checks, the records and the build
  // thread; while the page's build runs, a note that it stops at the next
  // opportunity; after it ended, the finishing path (the controls back).
  void Start();
  // The watch timer's ticks (other ids are the window's): once no disc
  // build runs, the next dual-layer premastering pass or the final box.
  void OnTimer(int32_t id);
  // The build thread's ends: 58900 takes its status, 58901 has it deleted
  // on the user-interface thread; 99999 goes to Respond.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // Whether the project fits the disc: the input file list's layer sizes
  // (none for DVD Video) with the project's Layer Type and Track Path.
  bool CheckProjectSize();
  // Every cell of the scenario plays a scene: a cell without one is named,
  // with its title or menu, in the message window, which is brought
  // forward; false then, and nothing is built.
  bool CheckCellsHaveScenes();
  // The capacity test on the figures (kilobytes) with the page's format
  // kind and video sizes; when the project may not fit the author is
  // asked whether to go on (No: "Cancel accepted", false).
  bool CheckCapacity(int32_t layerType, int32_t trackPath, double input0, double input1);
  // The steps ticked against the target's "discinfo.ifo" and the MID
  // format's sector size; false after its message box.
  bool CheckPreconditions();
  // Asks for the output medium and waits until the selected device is
  // ready: 0, or -1 when the author cancelled or no device is selected.
  int32_t PromptForMedium(bool change);
  // "Dump" or "Dump + Compare"; "Compare" or "Dump + Compare"; the
  // description format's bit of the operation mask.
  bool IsOutputMode() const;
  bool IsCompareMode() const;
  uint32_t GetFormatBit() const;

  // The paths of the disc information file, the logs and the lists, from
  // the target directory; the location order file from the environment.
  void PreparePaths();

  // The generator's record; the disc information file written to its path.
  GenFilesParams* MakeGenFilesParams();
  // The layout library's record; "vhead.lst" loaded, named and written.
  SectoristParams* MakeSectoristParams();
  // The disc converter's record (virtual: a test's page fails it).
  virtual MMorphaneArg* MakeMorphaneArg();
  // The premastering record of the selected device for a layer (which
  // matters only for a dual-layer disc, whose per-layer disc information
  // file is written here).
  MOlvaneArg* MakeOlvaneArg(int layer);
  // Writes the disc information of the project and the page to the path:
  // 0, 0xFFFD without a path, else the writer's status.
  uint16_t WriteDiscInfoFile(const MString& path);

  SLayoutPageSettings settings;
  SLayoutBuildPaths paths;
  VolHead volumeHeader;
  CScsiDeviceList devices;
  MString midTexts[kMidTexts];

 private:
  MString PathInTarget(const char16_t* name) const;
  // Control helpers: a list's selection (an index outside its items
  // leaves none), and a group of controls enabled or shown.
  void Select(int32_t id, int32_t index);
  void EnableAll(std::initializer_list<int32_t> ids, bool on);
  void ShowAll(std::initializer_list<int32_t> ids, bool on);
  void CreateControls();
  void StopListening();
  // Whether a disc build (task type 42) runs.
  static bool IsDiscBuildRunning();
  // The page as the held build's settings snapshot left it, its steps
  // disabled.
  void RestoreFromBuild();
  // The step check boxes as the tick memory keeps them, each ticked or
  // cleared as a click would (the premastering box, which scans the
  // devices, and the boxes the rules disable stay as they are).
  void RecallTicks();
  // Keeps the tick of a remembered check box in the tick memory.
  void RememberTick(int32_t id, int32_t ticked);
  bool StartWatchTimer();
  void StopWatchTimer();
  // The snapshot the build thread copies.
  SLayoutSettings FillLayoutSettings() const;
  // A new build thread with the records (owned from then on), listened
  // to, watched and executed; false (the records freed) after its message.
  bool LaunchBuild(GenFilesParams* generator, SectoristParams* layout, MMorphaneArg* converter,
                   MOlvaneArg* premaster);
  void DisableForBuild();
  void FinishBuild();
  // The next dual-layer premastering pass: true when one was started.
  bool RunPremasterPass();
  // The ended build thread deleted when the page still holds it.
  void DeleteEndedBuild(CLayoutThread* thread);
  // Every deletion of a build thread: on the user-interface thread only
  // (asserted), after its worker let go.
  void DeleteBuildThread(CLayoutThread* thread);
  void WaitForBuildEnd();
  void TellHost();
  MString GetDiscName() const;
  bool IsDualLayer() const;
  // The layer's disc information file, dump list and lead-in (the record's
  // fields 3 to 5); false after a reported failure.
  bool PrepareLayerFiles(int layer, MString& discInfo, MString& dumpList, MString& leadin) const;

  CZuzDatabaseBase* mDatabase = nullptr;
  TZuzSwizzler<ODiscInfo> mDiscInfo;
  TZuzSwizzler<OLayoutInfo> mLayoutInfo;
  CControlTable mControls;
  ILayoutPageHost* mHost = nullptr;
  SLayoutBuildState mBuild;
  // Owned; read by the build's worker thread as it ends.
  std::atomic<CLayoutThread*> mBuildThread{nullptr};
  // Whether the page still lives, for calls posted to it.
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
  // Set while an event of the window is handled (the window shows the
  // controls afterwards).
  int32_t mInEvent = 0;
};

// Running a disc build from the layout page: the checks before anything
// runs (the project's size against the disc, the steps against the
// target's disc information file), the records Start builds and the one
// build thread it starts with them, the watch timer that sees the build
// end, the premastering passes of a dual-layer disc one by one, the prompts
// for the output medium and the final message box.
//
// The build thread ends on its own worker thread (58900, then 58901): its
// status is taken there, and its deletion is posted to the user-interface
// thread, where the thread's destructor waits for the worker to let go.
#include "CommandIds.h"
#include "LayoutEditPage.h"

#include <cassert>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "AskUser.h"
#include "Clock.h"
#include "DiscInfo.h"
#include "FileListParser.h"
#include "FileSpec.h"
#include "GenFilesParams.h"
#include "LayoutBuildFiles.h"
#include "LayoutPageBoxes.h"
#include "LayoutPageControls.h"
#include "LayoutSettings.h"
#include "LayoutThread.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "OCell.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "PremasterArgs.h"
#include "ScsiCommands.h"
#include "SectoristParams.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "dmListReads.h"
#include "ooIterator.h"

namespace {

using Settings = SLayoutPageSettings;

// Apart from the two task messages it handles itself, ListenToMessage passes on this one number to
// LResponder and answers others with false.
constexpr int32_t kNotifyMessage = 99999;
constexpr int32_t kMediumWait = 2000;  // ms after the device is ready
// The mode list's entries.
enum : int32_t { kModeDump = 0, kModeDumpCompare = 1, kModeCompare = 2 };
// Operation mask bits of the premastering record.
constexpr uint32_t kMaskLeadin = 0x1;
// The mask bits don't overlap, so adding them works like a bitwise or as long as each is added
// once: Dump + Compare to a tape in MID format gives 0x10001 + 0x1000000 + 0x200 = 0x1010201.
constexpr uint32_t kMaskOutput = 0x10000;
constexpr uint32_t kMaskOutputAndLeadin = 0x10001;
constexpr uint32_t kMaskCompare = 0x1000000;
constexpr uint32_t kFormatBitDdp = 0x100;
constexpr uint32_t kFormatBitMid = 0x200;
// The premastering record's device kind of a DVD-R recorder.
constexpr int32_t kDeviceKindDvdr = 1;
// The disc information file's status values.
enum : int32_t { kStatusLayoutDone = 2, kStatusFormatDone = 6 };

// Set from outside through SetSimulator and not owned here. It may be null, which Start tests
// before it asks whether the simulator is playing.
ILayoutSimulator* gSimulator = nullptr;

using LayoutPageBoxes::Box;
using LayoutPageBoxes::FileExists;
using LayoutPageBoxes::OkCancel;

// One premastering pass of a dual-layer disc: the layer of its record
// (-1: none), the mask, the stage after it and whether the medium is
// changed first.
struct SPremasterPass {
  int32_t layer;
  uint32_t mask;
  int32_t next;
  bool changeMedium;
};

// Dump + Compare in DDP runs stages 0 and 1 with mask 0x101 for layers 0 and 1, stage 2 with
// 0x10000 and stage 3 with 0x1000000 for layer 0, then, on a changed medium, stage 4 with 0x10000
// and stage 5 with 0x1000000 for layer 1; stage 6 ends. Without compare, stage 3 already writes
// layer 1 and stage 5 ends. In Compare alone the masks of stages 0, 1, 2 and 4 are zero, yet their
// passes are still started.
SPremasterPass PassOfStage(int32_t stage, bool output, bool compare, uint32_t formatBit) {
  const uint32_t description = output ? formatBit + kMaskLeadin : 0;
  const uint32_t image = output ? kMaskOutput : 0;
  switch (stage) {
    case 0:
      return {0, description, 1, false};
    case 1:
      return {1, description, 2, false};
    case 2:
      return {0, image, 3, false};
    case 3:
      return compare ? SPremasterPass{0, kMaskCompare, 4, false} : SPremasterPass{1, image, 5, true};
    case 4:
      return {1, image, 5, true};
    case 5:
      return compare ? SPremasterPass{1, kMaskCompare, 6, false}
                     : SPremasterPass{-1, 0, kDualStageDone, false};
    case 6:
      return {-1, 0, kDualStageDone, false};
    default:
      // A stage outside the sequence comes back unchanged and without a layer, so asking about it
      // cannot start the sequence again.
      return {-1, 0, stage, false};
  }
}

}  // namespace

ILayoutSimulator::~ILayoutSimulator() = default;

void CLayoutEditPage::SetSimulator(ILayoutSimulator* simulator) { gSimulator = simulator; }

// ---- modes ---------------------------------------------------------------------------------

bool CLayoutEditPage::IsOutputMode() const {
  // Output and compare are not opposites: Dump + Compare answers true to both tests, and a list
  // without a selection (-1) answers false to both.
  const int32_t mode = mControls.At(kLayoutMode).selection;
  return mode == kModeDump || mode == kModeDumpCompare;
}

bool CLayoutEditPage::IsCompareMode() const {
  const int32_t mode = mControls.At(kLayoutMode).selection;
  return mode == kModeCompare || mode == kModeDumpCompare;
}

// Every format other than MID counts as DDP here, the two extra entries of the format list
// included.
uint32_t CLayoutEditPage::GetFormatBit() const {
  return settings.dltFormat == Settings::kMid ? kFormatBitMid : kFormatBitDdp;
}

// ---- the checks ------------------------------------------------------------------------------

bool CLayoutEditPage::CheckCapacity(int32_t layerType, int32_t trackPath, double input0, double input1) {
  // The four sizes must be in the unit of the capacity constants. A single-layer disc is measured
  // by its layer 0 sizes alone, a dual-layer disc by each layer, and any other layer type passes
  // unmeasured.
  const double video0 = mBuild.layer0VideoSize;
  const double video1 = mBuild.layer1VideoSize;
  bool tooLarge = false;
  if (layerType == 0) {
    tooLarge = input0 + video0 > kSingleLayerCapacity;
  } else if (layerType == 1) {
    double layer0 = video0;
    double layer1 = video1;
    if (settings.formatKind == Settings::kDvdRom) {
      layer0 = input0;
      layer1 = input1;
    } else if (settings.formatKind == Settings::kEnhancedDvd) {
      // The PC files go where the video leaves off. With no video on layer 1 they keep their own
      // layers: video 4000 and files 500 and 200 make layers of 4500 and 200. With 1000 of video
      // on layer 1 the files all follow it there, so the layers become 4000 and 500 + 1000 + 200 =
      // 1700.
      if (video1 == 0) {
        layer0 = input0 + video0;
        layer1 = input1 + video1;
      } else {
        layer0 = video0;
        layer1 = input0 + video1 + input1;
      }
    }
    // With track path 1, layer 1 may not be longer than layer 0: 3000 and 3500 raise the question
    // even if both fit their layers, while equal lengths pass.
    tooLarge =
        layer0 > kDualLayerCapacity || layer1 > kDualLayerCapacity || (trackPath == 1 && layer0 < layer1);
  }
  // Being too large is a question and not a refusal: the build goes on if the user accepts it, and
  // only a "no" returns false.
  if (!tooLarge) return true;
  if (CAskUser::YesNo(
          MString(u"Total project size might be larger than a DVD disc capacity. Do you want to continue?"),
          kAskIconQuestion))
    return true;
  CMessageAction::Inform(this, u"Cancel accepted");
  return false;
}

// Besides guarding Start, this runs after the PC files directory or the dual-layer split has
// changed, where the result is dropped and only the question matters. Without disc information the
// project is measured as a single-layer disc.
bool CLayoutEditPage::CheckProjectSize() {
  double input0 = 0;
  double input1 = 0;
  if (settings.formatKind != Settings::kDvdVideo) {
    try {
      CFileListParser list(PathInTarget(LayoutBuildFiles::kInputFileList));
      input0 = list.GetLayer0Size();
      input1 = list.GetLayer1Size();
    } catch (const CFileListException&) {
      // Both sizes go back to zero because the list may fail after layer 0 was read. An unreadable
      // list therefore counts as empty and does not stop the build by itself.
      input0 = input1 = 0;
    }
  }
  ODiscInfo* disc = GetDiscInfo();
  return CheckCapacity(disc ? disc->GetLayerType() : 0, disc ? disc->GetTrackPath() : 0, input0, input1);
}

// The cells are collected before anything is reported, so the message window keeps its contents
// when nothing is missing. Without a database there is nothing to check and the answer is true.
bool CLayoutEditPage::CheckCellsHaveScenes() {
  if (!mDatabase) return true;
  std::vector<MString> missing;
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(mDatabase, kOCellClassId, nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    auto* cell = dynamic_cast<OCell*>(object);
    // Cells out of the scenario (none of its titles or menus holds them)
    // are never built.
    OAction* domain = cell ? cell->GetDomain() : nullptr;
    if (!domain || cell->GetLinkedScene()) continue;
    missing.push_back(dmNameOrEmpty(domain) + MString(u": ") + dmNameOrEmpty(cell) +
                      MString(u" has no scene"));
  }
  if (missing.empty()) return true;
  CMessageAction::Clear(0);
  for (const MString& text : missing) CMessageAction::Error(this, text.c_str());
  CMessageAction::Error(this,
                        u"Give each cell a scene (drop a track or a scene on it), then press Start again.");
  if (mHost) mHost->ShowMessages();
  Box(missing.size() == 1 ? missing.front().c_str() : u"Some cells have no scene (See Message Window)");
  return false;
}

// This also sets paths.discInfoFile, which Start later uses to write the file. A missing file
// leaves the status at 0, the same as a target where no step has been done, and the sector size at
// 0.
bool CLayoutEditPage::CheckPreconditions() {
  paths.discInfoFile = PathInTarget(LayoutBuildFiles::kDiscInfo);
  int32_t status = 0;
  int32_t sectorBytes = 0;
  if (FileExists(paths.discInfoFile)) {
    DiscInfo info;
    if (info.ReadFrom(paths.discInfoFile) < 0) return false;  // the reader told the user
    status = info.GetStatus();
    sectorBytes = info.GetSectorSizeField();
  }
  const bool dvdVideo = settings.createDvdVideo != 0;
  const bool discImage = settings.createDiscImage != 0;
  const bool premastering = settings.premastering != 0;
  const char16_t* refusal = nullptr;
  if (status == 0 || status == 1) {
    // Nothing usable is in the target yet. Premastering alone is refused for want of an image, and
    // an image without DVD Video is refused too, except for DVD-ROM, which has no video step to
    // wait for.
    if (!dvdVideo && !discImage && premastering)
      refusal = u"Create Disc Image must be performed first.";
    else if (!dvdVideo && settings.formatKind != Settings::kDvdRom)
      refusal = u"Create DVD Video must be performed first.";
  } else if (status == kStatusLayoutDone) {
    if (premastering && !discImage) refusal = u"Create Disc Image must be performed .";
  } else if (status > kStatusLayoutDone && status < kStatusFormatDone) {
    if (premastering && !discImage) refusal = u"Create Disc Image must be performed first.";
  } else if (status == kStatusFormatDone) {
    // With status 6, premastering alone may use what is in the target. Creating DVD Video again in
    // the same run would leave the older image behind it, so the image must then be created again
    // too.
    if (dvdVideo && premastering && !discImage) refusal = u"Create Disc Image must be performed first.";
  }
  // MID takes 2048-byte sectors only. If this run creates the image, the chosen sector size
  // decides; otherwise the one recorded in the disc information file does, so 2054 there, or no
  // file at all (0), is refused.
  if (!refusal && settings.dltFormat == Settings::kMid && premastering) {
    if (discImage && settings.GetSectorBytes() != 2048)
      refusal = u"Mid Format must layout as 2048 bytes/sector.";
    else if (!discImage && sectorBytes != 2048)
      refusal = u"Please re-layout as 2048 bytes/sector.";
  }
  if (!refusal) return true;
  Box(refusal);
  return false;
}

// ---- the medium ---------------------------------------------------------------------------------

int32_t CLayoutEditPage::PromptForMedium(bool change) {
  // Returns 0 once the device reports ready and -1 if there is no device or the user gives up. A
  // caller must not start a pass on -1.
  Box(change ? u"Please change output medium" : u"Please insert output medium");
  const CScsiDeviceListItem* device = devices.GetAt(settings.deviceIndex);
  if (!device) return -1;
  uint8_t address[SScsiDeviceInfo::kAddressSize];
  device->Device().GetAddress(address);
  for (;;) {
    // The answers of CheckDeviceReady as used here: 0 is ready, 1 is a device without a medium,
    // and a negative value is a failure.
    int ready = CheckDeviceReady(address);
    if (ready == 1) {
      if (OkCancel(u"Please insert medium into premastering device")) continue;
      // Giving up ends the pass sequence. RunPremasterPass replaces this stage with the cancelled
      // one, since a plain "done" would let the build finish as a success.
      mBuild.dualStage = kDualStageDone;
      return -1;
    }
    // A failure gets one silent second try before the user is asked. If that try answers 1,
    // neither test below applies and the loop comes round to the question about the medium.
    if (ready < 0) ready = CheckDeviceReady(address);
    if (ready < 0) {
      if (OkCancel(u"The premastering device is not ready. Press OK to retry")) continue;
      mBuild.dualStage = kDualStageDone;
      return -1;
    }
    if (ready == 0) break;
  }
  if (mHost) mHost->ShowWaitCursor(true);
  // Nothing else can reach this mutex and condition variable and the predicate stays false, so the
  // wait ends at its deadline: begun at 10000 ms, it lasts until 12000. It goes through CClock,
  // the same clock that gives the starting time.
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  CClock& clock = CClock::Get();
  clock.WaitUntil(lock, never, clock.NowMilliseconds() + kMediumWait, [] { return false; });
  if (mHost) mHost->ShowWaitCursor(false);
  return 0;
}

// ---- Start ------------------------------------------------------------------------------------------

SLayoutSettings CLayoutEditPage::FillLayoutSettings() const {
  // The build thread gets this copy and not the live settings, so later changes on the page don't
  // reach a build under way. LaunchBuild takes a new one for each premastering pass.
  SLayoutSettings snapshot;
  snapshot.formatKind = uint32_t(settings.formatKind);
  snapshot.createDvdVideo = uint32_t(settings.createDvdVideo);
  snapshot.createDiscImage = uint32_t(settings.createDiscImage);
  snapshot.premastering = uint32_t(settings.premastering);
  snapshot.keepDvdRoot = uint32_t(settings.keepDvdRoot);
  snapshot.deviceIndex = uint32_t(settings.deviceIndex);
  snapshot.dltFormatIndex = uint32_t(settings.dltFormat < 0 ? 0 : settings.dltFormat);
  snapshot.simulatedWrite = uint32_t(settings.simulatedWrite);
  // A directory too long for the snapshot leaves its field empty; the
  // records carry the whole path.
  snapshot.SetTargetDirectory(settings.targetDirectory);
  snapshot.SetDvdRootDirectory(settings.dvdRootDirectory);
  snapshot.vtsLog = settings.vtsLog ? 1 : 0;
  // The key is read when the build is launched; without a host it counts as not pressed.
  snapshot.deferGeneratorStart = mHost && mHost->IsLeftControlDown() ? 1 : 0;
  snapshot.jacketPictures = paths.jacketPresent ? 1 : 0;
  return snapshot;
}

// This runs in two situations. With no build marked as running it checks, makes the records and
// launches; called by FinishBuild while the mark is still set, it only gives the controls back.
// Clearing the mark before that call would start a second build.
void CLayoutEditPage::Start() {
  if (mBuild.running) {
    if (IsDiscBuildRunning() && mBuildThread.load()) {
      CMessageAction::Inform(this, u"Stopping operation at next opportunity. Please wait..");
      return;
    }
    // The finishing path: the controls back as the rules want them.
    mBuild.running = false;
    // Everything is switched on first and the rules then switch off what the settings don't allow.
    // The other order would leave, for instance, the directory buttons enabled for DVD-ROM.
    EnableAll({kLayoutStart, kLayoutBrowseTarget, kLayoutBrowseDvdRoot, kLayoutBrowseMux,
               kLayoutBrowsePcFiles, kLayoutDeleteDvdRoot, kLayoutDeleteMux, kLayoutCreateDvdVideo,
               kLayoutCreateDiscImage, kLayoutPremastering, kLayoutFormatList},
              true);
    ApplyPageRule();
    ApplyStartRule();
    TellHost();
    return;
  }

  // The simulator is stopped before the checks, so it gets the stop command even if one of them
  // then refuses the build.
  if (gSimulator && gSimulator->IsPlaying()) gSimulator->SendCommand(kCmdStop);
  if (!CheckProjectSize()) return;
  if (!CheckPreconditions()) return;
  if (settings.createDvdVideo && !CheckCellsHaveScenes()) return;
  // The CSS directory is asked for only when the key is With CSS and the sectors have 2054 bytes;
  // with 2048-byte sectors the key setting is not considered.
  if (settings.createDvdVideo && settings.key == Settings::kWithCss &&
      settings.sectorSize == Settings::kSector2054) {
    OEncryptionInfo* encryption = mDatabase ? OEncryptionInfo::GetEncryptionInfo(mDatabase) : nullptr;
    if (!encryption || encryption->GetCSSDirectory().IsEmpty()) {
      Box(u"Please set CSS Files Directory");
      return;
    }
  }
  if (settings.premastering && PromptForMedium(false) != 0) return;
  // The messages are cleared after the checks have passed, so the list of cells without a scene
  // stays readable after a refused Start.
  CMessageAction::Clear(0);
  PreparePaths();

  bool ok = true;
  // These holders own the records until LaunchBuild takes them, so each early way out frees what
  // was made so far.
  std::unique_ptr<GenFilesParams> generator;
  std::unique_ptr<SectoristParams> layout;
  std::unique_ptr<MMorphaneArg> converter;
  std::unique_ptr<MOlvaneArg> premaster;
  if (settings.createDvdVideo) {
    generator.reset(MakeGenFilesParams());
    if (!generator) {
      CMessageAction::Error(this, u"DVD Files could not be created due to a setup error");
      ok = false;
    }
  }
  if (ok && settings.createDiscImage) {
    // DVD-ROM writes the disc information file anew for each image. The other kinds keep an
    // existing file and write one further down only if it is missing.
    if (settings.formatKind == Settings::kDvdRom && WriteDiscInfoFile(paths.discInfoFile) != 0) {
      CMessageAction::Error(this, u"Could not write the disc info file");
      ok = false;
    }
    if (ok) {
      if (settings.volumeAnchorOnly) {
        paths.intermediateLayout = true;
        if (settings.premastering) {
          Box(u"Cannot do Premaster - disabling Premastering step");
          // The setting and its tick are cleared together, so the premastering block below is
          // skipped and the page shows why. Neither is restored after the build.
          settings.premastering = 0;
          mControls.SetCheck(kLayoutPremastering, 0);
        }
      } else if (settings.sectorSize == Settings::kSector2048) {
        paths.intermediateLayout = false;
      } else {
        // Any sector size other than 2048, including none, goes through an intermediate layout and
        // needs the converter's record besides the layout's.
        paths.intermediateLayout = true;
        converter.reset(MakeMorphaneArg());
        // Without its record the volume-and-anchor-only layout would end
        // as a success that made no image.
        if (!converter) {
          CMessageAction::Error(this, u"DiscImage could not be created due to a setup error");
          ok = false;
        }
      }
    }
    if (ok && !FileExists(paths.discInfoFile) && WriteDiscInfoFile(paths.discInfoFile) != 0) {
      CMessageAction::Error(this, u"Could not write the disc info file");
      ok = false;
    }
    if (ok) {
      layout.reset(MakeSectoristParams());
      if (!layout) {
        CMessageAction::Error(this, u"DiscImage could not be created due to a setup error");
        ok = false;
      }
    }
    if (!ok) {
      generator.reset();
      converter.reset();
    }
  }
  if (ok && settings.premastering) {
    if (IsDualLayer()) {
      if (!settings.createDvdVideo && !settings.createDiscImage) {
        // With premastering as the only step there is no earlier build to wait for, so the first
        // pass is started right here and the stage moves to 1 for the next one.
        premaster.reset(MakeOlvaneArg(0));
        if (!premaster) {
          CMessageAction::Error(this, u"DiscImage could not be sent to device due to a setup error");
          ok = false;
        } else {
          premaster->SetOperationMask(GetFormatBit() + kMaskLeadin);
          mBuild.dualStage = 1;
        }
      } else {
        // The files or the image must be finished first, so no premastering record goes along.
        // OnTimer starts stage 0 once this build has ended with status 0.
        mBuild.dualStage = 0;
      }
    } else {
      premaster.reset(MakeOlvaneArg(0));
      if (!premaster) {
        CMessageAction::Error(this, u"DiscImage could not be sent to device due to a setup error");
        ok = false;
      } else {
        // A single-layer disc does its whole work in one pass: Dump in DDP gives 0x10001 + 0x100 =
        // 0x10101. A DVD-R recorder gets no format bit, so its Dump stays 0x10001.
        uint32_t mask = 0;
        if (IsOutputMode()) mask += kMaskOutputAndLeadin;
        if (IsCompareMode()) mask += kMaskCompare;
        if (premaster->GetDeviceKind() != kDeviceKindDvdr) mask += GetFormatBit();
        premaster->SetOperationMask(mask);
      }
    }
  }
  // Any failure above leaves no build: the records go with their holders.
  if (!ok || (!generator && !layout && !premaster)) return;
  LaunchBuild(generator.release(), layout.release(), converter.release(), premaster.release());
}

// Takes over the four records, any of which may be null: they go to the new thread, or are deleted
// here if it cannot be made. True means that the thread was started and the watch timer is
// running.
bool CLayoutEditPage::LaunchBuild(GenFilesParams* generator, SectoristParams* layout, MMorphaneArg* converter,
                                  MOlvaneArg* premaster) {
  const SLayoutSettings snapshot = FillLayoutSettings();
  // The pointer is emptied before the old thread is deleted, so a deletion already posted for that
  // thread finds no match in DeleteEndedBuild and does nothing.
  DeleteBuildThread(mBuildThread.exchange(nullptr));
  auto* build = new (std::nothrow) CLayoutThread(snapshot, generator, layout, converter, premaster);
  if (!build) {
    delete generator;
    delete layout;
    delete converter;
    delete premaster;
    Box(u"Out of memory - Layout could not be started");
    return false;
  }
  // The pointer is stored before the thread runs because ListenToMessage takes a status only from
  // the thread held here.
  mBuildThread = build;
  build->AddListener(this);
  // The timer comes before Execute: if none is to be had, the thread can still be deleted without
  // ever having worked, and no build runs without being watched.
  if (!StartWatchTimer()) {
    Box(u"Out of Timers - Layout could not be started");
    mBuildThread = nullptr;
    DeleteBuildThread(build);
    return false;
  }
  mBuild.running = true;
  DisableForBuild();
  TellHost();
  // Execution starts last, when the pointer, the listener and the timer that its end depends on
  // are in place.
  build->Execute();
  return true;
}

void CLayoutEditPage::DisableForBuild() {
  EnableAll({kLayoutStart, kLayoutCreateDvdVideo, kLayoutCreateDiscImage, kLayoutPremastering,
             kLayoutFormatList, kLayoutBrowseTarget, kLayoutBrowseDvdRoot, kLayoutBrowseMux,
             kLayoutBrowsePcFiles, kLayoutDeleteDvdRoot, kLayoutDeleteMux},
            false);
  // The groups have no list of their own here; their rules called with false switch them off
  // whatever the ticks say. The finishing path of Start brings them back.
  ApplyDvdVideoRule(false);
  ApplyDiscImageRule(false);
  ApplyPremasteringRule(false);
}

// ---- the watch ------------------------------------------------------------------------------

void CLayoutEditPage::OnTimer(int32_t id) {
  if (id != kLayoutWatchTimerId) return;
  if (IsDiscBuildRunning()) return;
  // A further pass follows only a successful step. A failed or cancelled one goes straight to
  // FinishBuild, whatever stages are left.
  if (mBuild.lastStepStatus.load() == 0 && settings.premastering && IsDualLayer() &&
      mBuild.dualStage != kDualStageDone) {
    // The watch is stopped before the pass because LaunchBuild starts it again for the new thread,
    // and the medium prompt in between should not meet another tick.
    StopWatchTimer();
    const bool started = RunPremasterPass();
    // A pass that was not started can mean three things. Cancelled and failed both turn the status
    // to -1; a stage of done means that the sequence is complete, and the status stays 0 for the
    // success message.
    if (mBuild.dualStage == kDualStageCancelled) {
      mBuild.lastStepStatus = -1;
    } else if (started) {
      return;
    } else if (mBuild.dualStage != kDualStageDone) {
      // The pass could not start (its record, thread or timer): reported,
      // and the build ends as failed rather than marked running forever.
      mBuild.lastStepStatus = -1;
    }
  }
  FinishBuild();
}

// Called with mBuild.running still set and the thread at its end, which is what sends Start down
// its finishing path. The timer is stopped before the message box, so a tick during the box cannot
// finish the build twice.
void CLayoutEditPage::FinishBuild() {
  Start();
  ApplyStartRule();
  StopWatchTimer();
  TellHost();
  const int32_t status = mBuild.lastStepStatus.load();
  Box(status == 0                      ? u"Layout Completed Sucessfully"
      : status == kLayoutStepCancelled ? u"The operation has been canceled."
                                       : u"Layout Failed (See Message Window)");
  // OnTimer continues a dual-layer disc only on status 0, so an old failure must not be carried
  // into the next build.
  mBuild.lastStepStatus = 0;
}

// True only if a new thread was launched. After the last pass of Dump + Compare the stage is 6,
// which has no layer: the stage becomes done and false is returned without any error.
bool CLayoutEditPage::RunPremasterPass() {
  const SPremasterPass pass = PassOfStage(mBuild.dualStage, IsOutputMode(), IsCompareMode(), GetFormatBit());
  if (pass.layer < 0) {
    mBuild.dualStage = pass.next;
    return false;
  }
  if (pass.changeMedium && PromptForMedium(true) != 0) {
    mBuild.dualStage = kDualStageCancelled;
    return false;
  }
  MOlvaneArg* record = MakeOlvaneArg(pass.layer);
  if (!record) {
    CMessageAction::Error(this, u"DiscImage could not be sent to device due to a setup error");
    return false;
  }
  record->SetOperationMask(pass.mask);
  // The stage moves on before the launch so that the next tick asks for the following pass. No
  // pass with a layer leads directly to done, so a failed launch is not mistaken for a completed
  // sequence.
  mBuild.dualStage = pass.next;
  return LaunchBuild(nullptr, nullptr, nullptr, record);
}

// ---- the build thread's ends ----------------------------------------------------------------

bool CLayoutEditPage::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageTaskCleanedUp: {
      auto* build = static_cast<CLayoutThread*>(parameter);
      // A thread that has been replaced must not overwrite the status of its successor, so only
      // the one held now is listened to.
      if (build && build == mBuildThread.load()) mBuild.lastStepStatus = build->GetLastStepStatus();
      return true;
    }
    case kMessageTaskFinished: {
      // Sent on the build's worker thread, which still runs the thread's
      // code: the deletion waits for the user-interface thread.
      auto* build = static_cast<CLayoutThread*>(parameter);
      // The page may be gone when the posted call runs. The weak pointer is tested before the page
      // is touched, and the captured thread pointer is only compared, not followed, until it
      // proves to be the one still held.
      std::weak_ptr<bool> alive = mAlive;
      CThreadDispatcher::PostCall([this, alive, build] {
        if (!alive.expired()) DeleteEndedBuild(build);
      });
      return true;
    }
    case kNotifyMessage:
      return LResponder::ListenToMessage(message, parameter);
    default:
      return false;
  }
}

void CLayoutEditPage::DeleteEndedBuild(CLayoutThread* thread) {
  CLayoutThread* held = mBuildThread.load();
  if (!thread || thread != held) return;  // replaced and deleted by a later Start
  // The page lets go of the pointer before the deletion, which blocks until the worker has left,
  // so nothing can find a half-deleted thread through it.
  mBuildThread = nullptr;
  DeleteBuildThread(held);
}

void CLayoutEditPage::DeleteBuildThread(CLayoutThread* thread) {
  if (!thread) return;
  // Off this thread the deletion could run inside the build's own worker.
  assert(CThreadDispatcher::IsInterfaceThread() && "a build thread is deleted on the user-interface thread");
  // The page stops listening first, so messages sent while the thread is being destroyed no longer
  // reach it.
  thread->RemoveListener(this);
  delete thread;  // waits for its worker to leave the thread's code
}

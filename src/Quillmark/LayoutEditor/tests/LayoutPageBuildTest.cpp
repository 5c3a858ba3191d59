// A disc build run from the layout page over the stand-in step libraries and
// the emulated SCSI devices: the capacity test, the preconditions, the
// records Start makes, the dual-layer premastering passes in their order
// with their layers and masks, the medium prompts, the final message box,
// and the build thread's ends (deleted on this thread, never held after).
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "AskUser.h"
#include "BoundedWait.h"
#include "Clock.h"
#include "DiscInfo.h"
#include "EmulatedScsi.h"
#include "LayoutPageRun.h"
#include "LayoutPageTest.h"
#include "LayoutThread.h"
#include "StepTaskHarness.h"
#include "ThreadAction.h"
#include "VolumeTestSupport.h"

namespace {

using Settings = SLayoutPageSettings;
using Lines = std::vector<std::string>;

// Answers the page's message boxes and questions, recording their texts;
// a hook may act before an answer (take the medium out).
class BoxAnswerer : public IAskUserAnswerer {
 public:
  // SetAnswerer hands back the answerer it replaces, and the destructor puts that one back.
  // Objects of this class must therefore end in the reverse order of their making.
  BoxAnswerer() : mPrevious(CAskUser::SetAnswerer(this)) {}
  ~BoxAnswerer() override { CAskUser::SetAnswerer(mPrevious); }
  // Each text is recorded first, then the hook runs, and last the text is compared with the
  // refused ones. A refusal needs the whole text to match exactly; with an empty refuse list every
  // box is answered with OK.
  bool Answer(SAskUserQuestion& question) override {
    const std::string text = question.text.ToUtf8();
    asked.push_back(text);
    // The hook is finished before the answer goes back, so a medium it takes out is already gone
    // when the page looks at the device again.
    if (onAsk) onAsk(text);
    for (const std::string& refused : refuse)
      if (text == refused) return false;
    return true;
  }
  Lines asked;
  Lines refuse;
  std::function<void(const std::string&)> onAsk;

 private:
  IAskUserAnswerer* mPrevious;
};

// The premastering stand-in's "premaster <mask> <file>" lines and the
// stand-ins' calls, from the "General" page.
class StandInCalls : public LListener {
 public:
  // Every object listens from its own construction on. A test can make one inside its loop and see
  // that case's lines alone, while the fixture's object goes on collecting for the whole test.
  StandInCalls() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~StandInCalls() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    // Messages without text or for another page are passed over. Every path returns true, whether
    // the line was kept or not.
    if (!info || !info->text || message != UserMessageId(kMessageTargetGeneral, kMessageKindInform))
      return true;
    std::lock_guard lock(mMutex);
    mLines.push_back(MString(info->text).ToUtf8());
    return true;
  }
  // Copies the matching lines under the lock in the order of their arrival, so a line posted
  // meanwhile from another thread cannot disturb the copy. The search from position 0 accepts the
  // prefix at the very start of a line, not further in.
  Lines Get(const std::string& prefix) {
    std::lock_guard lock(mMutex);
    Lines kept;
    for (const std::string& line : mLines)
      if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    return kept;
  }

 private:
  std::mutex mMutex;
  Lines mLines;
};

// The simulation front end as Start sees it: playing or not, and the
// commands sent to its window.
class RecordingSimulator : public ILayoutSimulator {
 public:
  // Registers itself with the page class, not with one page. The destructor sets null and restores
  // no predecessor, so two of these must not overlap.
  explicit RecordingSimulator(bool isPlaying) : playing(isPlaying) { CLayoutEditPage::SetSimulator(this); }
  ~RecordingSimulator() override { CLayoutEditPage::SetSimulator(nullptr); }
  bool IsPlaying() override { return playing; }
  void SendCommand(int32_t command) override { commands.push_back(command); }
  bool playing;
  std::vector<int32_t> commands;
};

// A page whose converter record cannot be made.
class NoConverterPage : public CLayoutEditPage {
 public:
  MMorphaneArg* MakeMorphaneArg() override { return nullptr; }
};

// A dual-layer disc as laid out: one track of 1000 sectors, format done.
void WriteLaidOutDiscInfo(const std::string& path, int32_t status, int32_t layerType, int32_t discType = 0) {
  DiscInfo laidOut;
  laidOut.SetDiscType(discType);
  laidOut.SetLayerType(layerType);
  laidOut.SetTrackPath(0);
  laidOut.AddTrack(MString(u"/image"), 1000, 2048, 0, 0);
  laidOut.SetStatus(status);
  laidOut.SetSectorSizeField(2048);
  // The name is a marker: a test reads it back through DiscNameIn to learn whether the page kept
  // this file or wrote its own over it.
  laidOut.SetText(DiscInfo::kDiscName, MString(u"MARKER"));
  // A failed assertion leaves this helper but not the test that called it, which goes on without a
  // usable file.
  ASSERT_EQ(laidOut.WriteTo(MString::FromUtf8(path)), 0);
}

// A file that cannot be read gives the word "unreadable", so it shows up as a plain mismatch in
// the caller's comparison.
std::string DiscNameIn(const std::string& path) {
  DiscInfo read;
  if (read.ReadFrom(MString::FromUtf8(path)) < 0) return "unreadable";
  return read.GetText(DiscInfo::kDiscName).ToUtf8();
}

class LayoutPageBuild : public layouttest::LayoutPageTest {
 protected:
  void SetUp() override {
    LayoutPageTest::SetUp();
    SetTarget(target);
    // The DVD root and the multiplexer folder are kept apart from each other; the choosers refuse
    // two work folders that are the same.
    ASSERT_TRUE(Layout()->SetDVDRootDirectory(MString::FromUtf8(files.Path() + "/dvd/").c_str(), false));
    ASSERT_TRUE(Layout()->SetMultiplexerDirectory(MString::FromUtf8(files.Path() + "/mux/").c_str(), false));
    filetest::WriteAll(target + "fslist.lst", "# DVD_FSLIST 0200\n");
    scsi.Add({0, 3, 0}, layouttest::kEmulatedTapeType, "QUANTUM", "DLT7000");
  }
  // The build is run to its end first, while the boxes, the clock and the emulated devices, all
  // members of this class, still exist for it to use.
  void TearDown() override {
    RunToEnd();
    LayoutPageTest::TearDown();
  }
  // The address must be the one SetUp added the tape drive under.
  CScsiEmulatedDevice* Tape() { return scsi.emulation.GetDevice({0, 3, 0}); }
  // Bound, with the steps ticked as given and the mode's entry chosen.
  void Prepare(bool dvdVideo, bool discImage, bool premastering, int32_t mode = 0) {
    Bind();
    // The steps are ticked through the page's own handlers, not by writing its settings, so the
    // controls and the settings change together as they do for a user.
    page->OnClicked(kLayoutCreateDvdVideo, dvdVideo);
    page->OnClicked(kLayoutCreateDiscImage, discImage);
    page->OnClicked(kLayoutPremastering, premastering);
    // The entries are 0 for Dump, 1 for Dump + Compare and 2 for Compare, as the dual-layer cases
    // below use them.
    page->OnSelectionChanged(kLayoutMode, mode);
  }
  void RunToEnd() {
    if (page) layouttest::RunPageToEnd(*page);
  }
  // Without any box the result is an empty string, since back() on an empty vector is undefined.
  std::string LastBox() const { return boxes.asked.empty() ? std::string() : boxes.asked.back(); }

  layouttest::StepTaskScope scope{layouttest::FakeStepFolder()};
  voltest::ScopedEnv noOrder{"LOCATION_ORDER_FILE", nullptr};
  voltest::ScopedEnv noLocation{"LOCATIONORDER_FILENAME", nullptr};
  voltest::ScopedEnv check{"NO_PRELAYOUT_CHECK", nullptr};
  // A case that forces a result makes a second ScopedEnv for the same variable inside its loop
  // body, so the forced value ends with that case.
  voltest::ScopedEnv noForced{"FAKE_OLVANE_RESULT", nullptr};
  layouttest::EmulatedScsi scsi;
  layouttest::JumpingClock clock;
  // Declared after the clock it refers to, so it is destroyed before that clock.
  CScopedClock installed{clock};
  BoxAnswerer boxes;
  layouttest::BuildPage build;
  StandInCalls calls;
};

TEST_F(LayoutPageBuild, CapacityIsAskedAboutOnlyAboveTheLimit) {
  // 589824 kilobytes of video on layer 0, none on layer 1.
  const layouttest::SizedTrackScenes title = Track(589824, 30, {0});
  ASSERT_TRUE(TitleSet(1)->AddTitleTrack(title.track, false));
  Bind();
  page->RefreshModule();
  // The sums in the cases below rest on this size, so the test stops here if it differs.
  ASSERT_EQ(page->BuildState().layer0VideoSize, 589824);
  struct Case {
    const char* what;
    int32_t format;
    // 0 is a single layer and 1 a dual one. The value 2 stands for a type the check has no limit
    // for: even 9999999 on both layers asks nothing.
    int32_t layerType;
    // 1 is the opposite track path, where layer 0 must not be smaller than layer 1: 100 against
    // 200 asks, 200 against 100 does not.
    int32_t trackPath;
    double input0, input1;
    bool asks;
  };
  // What is added up depends on the format. On a single layer of DVD Video, 589824 of video and
  // 4000000 of input make 4589824, which passes; one more asks. Dual Enhanced adds the video to
  // layer 0, so 3580096 + 589824 gives exactly 4169920. Dual DVD-ROM leaves the video out and
  // compares each input with 4169920. Dual DVD Video leaves the inputs out, so 9999999 does not
  // matter.
  const Case cases[] = {
      {"single layer at the limit", Settings::kDvdVideo, 0, 0, 4000000, 0, false},
      {"single layer one kilobyte more", Settings::kDvdVideo, 0, 0, 4000001, 0, true},
      {"dual DVD-ROM at the limit", Settings::kDvdRom, 1, 0, 4169920, 4169920, false},
      {"dual DVD-ROM layer 1 over", Settings::kDvdRom, 1, 0, 10, 4169921, true},
      {"dual DVD-ROM opposite path, layer 0 smaller", Settings::kDvdRom, 1, 1, 100, 200, true},
      {"dual DVD-ROM opposite path, layer 0 larger", Settings::kDvdRom, 1, 1, 200, 100, false},
      {"dual DVD Video: the video sizes", Settings::kDvdVideo, 1, 0, 9999999, 9999999, false},
      {"dual Enhanced at the limit", Settings::kEnhancedDvd, 1, 0, 3580096, 4169920, false},
      {"dual Enhanced over", Settings::kEnhancedDvd, 1, 0, 3580097, 0, true},
      {"other layer type", Settings::kDvdRom, 2, 0, 9999999, 9999999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page->settings.formatKind = c.format;
    boxes.asked.clear();
    // The result is true even for the cases that ask, because no text is refused yet and the
    // question is answered with OK.
    EXPECT_TRUE(page->CheckCapacity(c.layerType, c.trackPath, c.input0, c.input1));
    EXPECT_EQ(boxes.asked.size(), c.asks ? 1u : 0u);
  }
  // Answered No: refused with "Cancel accepted".
  boxes.refuse = {"Total project size might be larger than a DVD disc capacity. Do you want to continue?"};
  page->settings.formatKind = Settings::kDvdVideo;
  EXPECT_FALSE(page->CheckCapacity(0, 0, 4000001, 0));
  EXPECT_EQ(build.Lines(), Lines{"I:Cancel accepted"});
}

TEST_F(LayoutPageBuild, PreconditionsRowByRow) {
  struct Case {
    const char* what;
    // The values used below are 1 for in progress, 2 for layout done, 4 for no extent done and 6
    // for format done.
    int32_t status;  // -1: no "discinfo.ifo"
    // The sector size recorded in the disc information file, that is, of an image made earlier.
    // The page's own choice for the next layout is pageSector.
    int32_t fileSectorBytes;
    int32_t format;
    bool dvdVideo, discImage, premastering;
    int32_t dlt;
    int32_t pageSector;
    const char* refusal;  // null: passes
  };
  // For MID the sector size that counts depends on the steps. With Create Disc Image ticked it is
  // the page's, so 2054 is refused although the file says 2048. With Premastering alone the
  // present image is used, so a file with 2054 is refused although the page says 2048. In the same
  // way, status 6 satisfies Premastering alone, but not when DVD Video is made again without a new
  // image.
  const Case cases[] = {
      {"no file, Premastering alone", -1, 0, Settings::kDvdVideo, false, false, true, 0,
       Settings::kSector2048, "Create Disc Image must be performed first."},
      {"in progress, no DVD Video", 1, 2048, Settings::kEnhancedDvd, false, true, false, 0,
       Settings::kSector2048, "Create DVD Video must be performed first."},
      {"no file, DVD-ROM image", -1, 0, Settings::kDvdRom, false, true, false, 0, Settings::kSector2048,
       nullptr},
      {"layout done, premastering alone", 2, 2048, Settings::kDvdVideo, false, false, true, 0,
       Settings::kSector2048, "Create Disc Image must be performed ."},
      {"no extent done, premastering alone", 4, 2048, Settings::kDvdVideo, false, false, true, 0,
       Settings::kSector2048, "Create Disc Image must be performed first."},
      {"format done, DVD Video and premastering", 6, 2048, Settings::kDvdVideo, true, false, true, 0,
       Settings::kSector2048, "Create Disc Image must be performed first."},
      {"format done, premastering alone", 6, 2048, Settings::kDvdVideo, false, false, true, 0,
       Settings::kSector2048, nullptr},
      {"MID laying out 2054", 6, 2048, Settings::kDvdVideo, true, true, true, Settings::kMid,
       Settings::kSector2054, "Mid Format must layout as 2048 bytes/sector."},
      {"MID from a 2054 image", 6, 2054, Settings::kDvdVideo, false, false, true, Settings::kMid,
       Settings::kSector2048, "Please re-layout as 2048 bytes/sector."},
      {"MID from a 2048 image", 6, 2048, Settings::kDvdVideo, false, false, true, Settings::kMid,
       Settings::kSector2048, nullptr},
  };
  Bind();
  const std::string file = target + "discinfo.ifo";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the case before must go, or a case with status -1 would still find one. Removing
    // a missing file is no error.
    std::filesystem::remove(file);
    if (c.status >= 0) {
      DiscInfo info;
      info.SetStatus(c.status);
      info.SetSectorSizeField(c.fileSectorBytes);
      ASSERT_EQ(info.WriteTo(MString::FromUtf8(file)), 0);
    }
    // The settings are written directly, after a single Bind, so that each row decides all of them
    // itself and nothing is taken over from the file just written.
    Settings& s = page->settings;
    s.formatKind = c.format;
    s.createDvdVideo = c.dvdVideo;
    s.createDiscImage = c.discImage;
    s.premastering = c.premastering;
    s.dltFormat = c.dlt;
    s.sectorSize = c.pageSector;
    boxes.asked.clear();
    EXPECT_EQ(page->CheckPreconditions(), c.refusal == nullptr);
    // The whole list is compared: a refusal shows exactly one box, even where several steps are
    // wanting, and a pass shows none.
    EXPECT_EQ(boxes.asked, c.refusal ? Lines{c.refusal} : Lines{});
  }
}

TEST_F(LayoutPageBuild, DualLayerPassesRunInTheirOrder) {
  struct Case {
    const char* mode;
    // The index handed to Prepare as the mode; the name beside it only labels the trace.
    int32_t entry;
    Lines passes;
  };
  // Dump + Compare gives each layer a pass with 10000 and then one with 1000000. Dump leaves out
  // the 1000000 passes, which makes four lines instead of six. Compare still runs six, but with
  // mask 0 in place of 10000 on both layers and of 101 on layer 1; layer 0's first pass keeps its
  // 101. In every mode layer 0 is finished before layer 1's output begins.
  const Case cases[] = {
      {"Dump + Compare",
       1,
       {"premaster 101 discinfo_0.ifo", "premaster 101 discinfo_1.ifo", "premaster 10000 discinfo_0.ifo",
        "premaster 1000000 discinfo_0.ifo", "premaster 10000 discinfo_1.ifo",
        "premaster 1000000 discinfo_1.ifo"}},
      {"Compare",
       2,
       {"premaster 101 discinfo_0.ifo", "premaster 0 discinfo_1.ifo", "premaster 0 discinfo_0.ifo",
        "premaster 1000000 discinfo_0.ifo", "premaster 0 discinfo_1.ifo",
        "premaster 1000000 discinfo_1.ifo"}},
      {"Dump",
       0,
       {"premaster 101 discinfo_0.ifo", "premaster 101 discinfo_1.ifo", "premaster 10000 discinfo_0.ifo",
        "premaster 10000 discinfo_1.ifo"}},
  };
  // The project and the file must both say dual layer. Status 6 in the file is what lets
  // Premastering run alone, without a new image.
  ASSERT_TRUE(Disc()->SetLayerType(1));
  WriteLaidOutDiscInfo(target + "discinfo.ifo", 6, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    StandInCalls passes;
    boxes.asked.clear();
    Prepare(false, false, true, c.entry);
    page->Start();
    // Start returns while the build is still under way, so the locked controls can be looked at
    // before RunToEnd lets it finish.
    ASSERT_TRUE(page->BuildState().running);
    // The page is locked while its build runs.
    EXPECT_FALSE(Control(kLayoutStart).enabled);
    EXPECT_FALSE(Control(kLayoutPremastering).enabled);
    EXPECT_EQ(host.started.back(), (std::pair<int32_t, int32_t>{150, 2000}));
    RunToEnd();
    EXPECT_EQ(passes.Get("premaster "), c.passes);
    // The medium is asked for once per layer, not once per pass: Compare has six passes and still
    // just these two prompts before the final box.
    EXPECT_EQ(boxes.asked, (Lines{"Please insert output medium", "Please change output medium",
                                  "Layout Completed Sucessfully"}));
    EXPECT_EQ(page->GetBuildThread(), nullptr);
    EXPECT_TRUE(Control(kLayoutStart).enabled);
    EXPECT_EQ(page->BuildState().lastStepStatus.load(), 0);
  }
}

TEST_F(LayoutPageBuild, CancelledPromptsAndStepsEndTheirBuild) {
  struct Case {
    const char* what;
    // The form is mask:result. "10000:-10000" makes a pass with mask 10000 end with -10000, which
    // the page reports as cancelled; "101:3" makes one with mask 101 end with 3, which is a
    // failure. Null forces nothing.
    const char* forced;  // FAKE_OLVANE_RESULT
    bool takeMediumOut;  // at the change-medium prompt, then Cancel
    // The last line is the pass that failed, or the last one before the cancelled prompt. Nothing
    // may follow it.
    Lines passes;
    std::string finalBox;
  };
  // The two ways to cancel end differently: refusing the medium counts as a failed layout, while a
  // cancelled output pass has a final text of its own.
  const Case cases[] = {
      {"change-medium prompt cancelled",
       nullptr,
       true,
       {"premaster 101 discinfo_0.ifo", "premaster 101 discinfo_1.ifo", "premaster 10000 discinfo_0.ifo"},
       "Layout Failed (See Message Window)"},
      {"layer 0 output cancelled",
       "10000:-10000",
       false,
       {"premaster 101 discinfo_0.ifo", "premaster 101 discinfo_1.ifo", "premaster 10000 discinfo_0.ifo"},
       "The operation has been canceled."},
      {"layer 1 description failed",
       "101:3",
       false,
       {"premaster 101 discinfo_0.ifo"},
       "Layout Failed (See Message Window)"},
  };
  ASSERT_TRUE(Disc()->SetLayerType(1));
  WriteLaidOutDiscInfo(target + "discinfo.ifo", 6, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Kept until the end of the loop body, so the value is in place for the passes that start
    // during RunToEnd as well as for the first.
    voltest::ScopedEnv forced{"FAKE_OLVANE_RESULT", c.forced};
    // An earlier case may have left the drive empty.
    Tape()->SetMedium(true);
    StandInCalls passes;
    boxes.asked.clear();
    // The prompt to change the medium is itself answered with OK. The page then finds the drive
    // empty, and it is the box about the missing medium that is refused.
    boxes.refuse = {"Please insert medium into premastering device"};
    // The hook holds the case by reference, so the build has to end within the same turn of the
    // loop, which RunToEnd sees to.
    boxes.onAsk = [&](const std::string& text) {
      if (c.takeMediumOut && text == "Please change output medium") Tape()->SetMedium(false);
    };
    Prepare(false, false, true, 0);
    page->Start();
    RunToEnd();
    // "101:3" fails the first pass already (both descriptions share the mask).
    EXPECT_EQ(passes.Get("premaster "), c.passes);
    EXPECT_EQ(LastBox(), c.finalBox);
    EXPECT_EQ(page->GetBuildThread(), nullptr);
    // The status is back at 0 after a failed or cancelled build too, so the next Start does not
    // begin with an old error.
    EXPECT_EQ(page->BuildState().lastStepStatus.load(), 0);
  }
}

TEST_F(LayoutPageBuild, VolumeAnchorOnlyDropsPremasteringAndTheDiscInfoFileIsKept) {
  // A laid-out disc of another name: kept, since a DVD Video build writes
  // the file only when it is missing.
  WriteLaidOutDiscInfo(target + "discinfo.ifo", 2, 0);
  Prepare(false, true, true);
  // Ticked after Prepare, with Premastering already on, so that Start has to resolve the conflict
  // between the two.
  page->OnClicked(kLayoutVolumeAnchorOnly, true);
  page->Start();
  RunToEnd();
  // The prompt for the medium comes before Premastering is dropped, so the user sees it although
  // nothing is written to the device.
  EXPECT_EQ(boxes.asked,
            (Lines{"Please insert output medium", "Cannot do Premaster - disabling Premastering step",
                   "Layout Completed Sucessfully"}));
  // The tick on the page and the stored setting must both go; otherwise the page would show a step
  // that does not run.
  EXPECT_EQ(Control(kLayoutPremastering).check, 0);
  EXPECT_EQ(page->settings.premastering, 0);
  EXPECT_EQ(calls.Get("called "), Lines{"called sectorist with list"});
  const Lines lines = build.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "I:Creating Volume and Anchor files."), lines.end());
  EXPECT_EQ(DiscNameIn(target + "discinfo.ifo"), "MARKER");
}

TEST_F(LayoutPageBuild, DvdRomRewritesThePresentDiscInfoFile) {
  // The target's file says DVD-ROM, which the page takes.
  WriteLaidOutDiscInfo(target + "discinfo.ifo", 2, 0, Settings::kDvdRom);
  // The folder's last part, "pcfiles", is the disc name expected in the rewritten file.
  ASSERT_TRUE(Layout()->SetPCDirectory(MString::FromUtf8(files.Path() + "/pcfiles").c_str(), false));
  Prepare(false, true, false);
  // Prepare sets no format, so this value can only have come with Bind. The test means nothing for
  // another format.
  ASSERT_EQ(page->settings.formatKind, Settings::kDvdRom);
  page->Start();
  // Read before RunToEnd on purpose: the new file is in place by the time Start returns.
  EXPECT_EQ(DiscNameIn(target + "discinfo.ifo"), "pcfiles");
  RunToEnd();
}

TEST_F(LayoutPageBuild, SetupFaultsStartNothing) {
  struct Case {
    const char* what;
    bool noConverter;
    // How many timers the host grants before it refuses: 0 refuses the very first, and -1 never
    // refuses.
    int32_t refuseTimersAfter;
    Lines errors;
    Lines boxesAsked;
  };
  const Case cases[] = {
      // Without the converter's record the image would silently not be made.
      {"no converter record", true, -1, {"E:DiscImage could not be created due to a setup error"}, {}},
      {"no timer", false, 0, {}, {"Out of Timers - Layout could not be started"}},
  };
  WriteLaidOutDiscInfo(target + "discinfo.ifo", 2, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new page for each case, since the missing record is a matter of the page's class. It
    // replaces the one from SetUp and so needs its host set again.
    page = c.noConverter ? std::make_unique<NoConverterPage>() : std::make_unique<CLayoutEditPage>();
    page->SetHost(&host);
    host.refuseTimersAfter = c.refuseTimersAfter;
    // A separate listener for each case, so the error of the first does not turn up in the second.
    layouttest::BuildPage messages;
    boxes.asked.clear();
    Prepare(false, true, false);
    page->OnSelectionChanged(kLayoutSectorSize, 1);  // 2054 bytes: the converter makes the image
    page->Start();
    // A start that fails must leave nothing behind: no running flag, no thread held by the page
    // and no build task listed as running.
    EXPECT_FALSE(page->BuildState().running);
    EXPECT_EQ(page->GetBuildThread(), nullptr);
    EXPECT_EQ(CThreadAction::GetThreadAction()->IsThreadTypeRunning(kLayoutBuildTaskType), 0);
    Lines errors;
    // Only error lines are compared, so other messages sent on the way do not matter.
    for (const std::string& line : messages.Lines())
      if (line.rfind("E:", 0) == 0) errors.push_back(line);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(boxes.asked, c.boxesAsked);
    host.refuseTimersAfter = -1;
  }
}

// Start stops a playing simulator with its Stop command (33173) before
// anything else; a simulator at rest is left alone. With every step
// unticked the checks run and no build starts.
TEST_F(LayoutPageBuild, StartStopsAPlayingSimulatorFirst) {
  Prepare(false, false, false);
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "at rest");
    // Made anew in each turn, so the commands start empty and the page class has no simulator left
    // once the turn ends.
    RecordingSimulator simulator(playing);
    page->Start();
    EXPECT_EQ(simulator.commands, playing ? std::vector<int32_t>{kCmdStop} : std::vector<int32_t>{});
    EXPECT_FALSE(page->BuildState().running);
    EXPECT_EQ(page->GetBuildThread(), nullptr);
  }
}

// A dual-layer pass whose watch timer cannot start ends the build as failed
// instead of leaving the page running with a thread that never runs.
TEST_F(LayoutPageBuild, APassWithoutTimerEndsTheBuild) {
  ASSERT_TRUE(Disc()->SetLayerType(1));
  WriteLaidOutDiscInfo(target + "discinfo.ifo", 6, 1);
  Prepare(false, false, true, 0);
  host.refuseTimersAfter = 1;  // Start's timer only
  StandInCalls passes;
  page->Start();
  RunToEnd();
  // The first pass runs under the timer Start was granted. The second asks for another, is
  // refused, and never reaches the premastering step.
  EXPECT_EQ(passes.Get("premaster "), Lines{"premaster 101 discinfo_0.ifo"});
  // The refusal is told with the same text as in a failed Start, but here a build was already
  // running, so the final box follows.
  EXPECT_EQ(boxes.asked, (Lines{"Please insert output medium", "Out of Timers - Layout could not be started",
                                "Layout Failed (See Message Window)"}));
  EXPECT_FALSE(page->BuildState().running);
  EXPECT_EQ(page->GetBuildThread(), nullptr);
}

// Start while the page's build runs only says it stops at the next
// opportunity. The build cannot end before this thread hears its step's
// end, so it still runs at the second Start.
TEST_F(LayoutPageBuild, StartWhileRunningOnlyInforms) {
  WriteLaidOutDiscInfo(target + "discinfo.ifo", 2, 0);
  Prepare(false, true, false);
  page->Start();
  ASSERT_TRUE(page->BuildState().running);
  // Kept for comparing addresses only. After RunToEnd the thread is deleted, and the pointer must
  // not be followed.
  CLayoutThread* held = page->GetBuildThread();
  ASSERT_NE(CThreadAction::GetThreadAction()->IsThreadTypeRunning(kLayoutBuildTaskType), 0);
  page->Start();
  const Lines lines = build.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "I:Stopping operation at next opportunity. Please wait.."),
            lines.end());
  EXPECT_TRUE(page->BuildState().running);
  EXPECT_EQ(page->GetBuildThread(), held);
  RunToEnd();
  // The second Start did not break the build off: it ends as a completed one.
  EXPECT_EQ(LastBox(), "Layout Completed Sucessfully");
  EXPECT_NE(held, nullptr);
  EXPECT_EQ(page->GetBuildThread(), nullptr);
}

TEST_F(LayoutPageBuild, MediumPromptWaitsForTheDevice) {
  struct Case {
    const char* what;
    // Chooses between the first text for a new medium and the one for changing it; the rest of the
    // prompt behaves alike.
    bool change;
    bool medium;
    int32_t notReadyAnswers;  // TEST UNIT READY answered "not ready" this often first
    bool noDevice;
    bool cancel;
    // 0 lets the pass go on; -1 stands both for a cancelled box and for a device that is not
    // there.
    int32_t result;
    Lines asked;
  };
  // A single "not ready" is swallowed by a second try, so the user sees no extra box. Two in a row
  // bring up the retry box, whose OK tries again. Without a device the first prompt is still
  // shown, then the call fails with no further question.
  const Case cases[] = {
      {"ready at once", false, true, 0, false, false, 0, {"Please insert output medium"}},
      {"change", true, true, 0, false, false, 0, {"Please change output medium"}},
      {"no medium, then inserted",
       false,
       false,
       0,
       false,
       false,
       0,
       {"Please insert output medium", "Please insert medium into premastering device"}},
      {"no medium, cancelled",
       false,
       false,
       0,
       false,
       true,
       -1,
       {"Please insert output medium", "Please insert medium into premastering device"}},
      {"not ready once: asked again at once",
       false,
       true,
       1,
       false,
       false,
       0,
       {"Please insert output medium"}},
      {"not ready twice, retried",
       false,
       true,
       2,
       false,
       false,
       0,
       {"Please insert output medium", "The premastering device is not ready. Press OK to retry"}},
      {"not ready twice, cancelled",
       false,
       true,
       2,
       false,
       true,
       -1,
       {"Please insert output medium", "The premastering device is not ready. Press OK to retry"}},
      {"no device", false, true, 0, true, false, -1, {"Please insert output medium"}},
  };
  Prepare(false, false, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tape()->SetMedium(c.medium);
    // Opcode 0x00 is TEST UNIT READY, and sense key 2 means not ready in SCSI. The fault is used
    // up after the given number of answers, so an OK to the retry box then finds the drive ready.
    if (c.notReadyAnswers > 0)
      scsi.emulation.AddFault(
          {0x00, c.notReadyAnswers, -1, CScsiEmulation::EFault::kCheckCondition, 2, 4, 1});
    // Index 0 is the tape drive from SetUp, the only device added there; -1 means none is chosen.
    page->settings.deviceIndex = c.noDevice ? -1 : 0;
    boxes.asked.clear();
    // Both later boxes are refused in the cancelled cases, and each of those cases meets just one
    // of them. The first prompt is always accepted.
    boxes.refuse = c.cancel ? Lines{"Please insert medium into premastering device",
                                    "The premastering device is not ready. Press OK to retry"}
                            : Lines{};
    // OK to the missing medium's box puts it in.
    boxes.onAsk = [&](const std::string& text) {
      if (text == "Please insert medium into premastering device") Tape()->SetMedium(true);
    };
    const int64_t before = clock.NowMilliseconds();
    EXPECT_EQ(page->PromptForMedium(c.change), c.result);
    EXPECT_EQ(boxes.asked, c.asked);
    // Ready: a pause of 2000 ms on the clock before the pass goes on.
    EXPECT_EQ(clock.NowMilliseconds() - before, c.result == 0 ? 2000 : 0);
    // Cancelling also moves the dual-layer stage to its end, so no later layer is taken up after
    // it.
    if (c.cancel) {
      EXPECT_EQ(page->BuildState().dualStage, kDualStageDone);
    }
  }
}

// The page's build thread may be deleted only on the user-interface
// thread: a page that goes on another thread with its ended build aborts.
TEST_F(LayoutPageBuild, DeletingTheBuildOffTheInterfaceThreadAsserts) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out (NDEBUG)";
#else
  // The style is a global flag of the test library, so it is saved here and put back at the end
  // for the tests that follow.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // This style runs the test again in a fresh process instead of forking in place, which matters
  // because a build thread has been started here.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto* ended = new CLayoutThread(SLayoutSettings(), nullptr, nullptr, nullptr, nullptr);
  {
    layouttest::OwnedTaskEnd end(ended);
    page->AdoptBuildThread(ended);
    ASSERT_TRUE(ended->Execute());
    // The thread must have ended before the page is destroyed, so that the abort comes from the
    // wrong deleting thread and not from a build still running.
    end.Wait();
  }
  // The statement runs in the child process alone. In this process the page stays alive, and
  // TearDown can still use it.
  EXPECT_DEATH(std::thread([&] { page.reset(); }).join(), "deleted on the user-interface thread");
  GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace
